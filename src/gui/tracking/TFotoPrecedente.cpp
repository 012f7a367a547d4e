/*
 * Builds a window with one frame viewer and a close button; Consegna fills that viewer with a
 * frame and the drawing layer that belongs to it.
 */
#include "gui/tracking/TFotoPrecedente.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/VistaFotogramma.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFotoPrecedente::TFotoPrecedente(QWidget& genitore) : QDialog(&genitore)
{
    setWindowTitle(QStringLiteral("Veicoli nel fotogramma precedente"));
    setModal(false);
    AspettoSchermata(*this);
    resize(800, 600);
    Contenitore = new VistaFotogramma(this);
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->addWidget(Contenitore, 1);
    auto* comandi = new QHBoxLayout;
    comandi->setContentsMargins(6, 0, 6, 6);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    colonna->addLayout(comandi);
}

void TFotoPrecedente::Consegna(const QImage& fotogramma, const QImage& lucido)
{
    Contenitore->Mostra(fotogramma);
    // A layer of another size, such as a null image beside a real frame, is not copied: its boxes
    // would not line up with the frame.
    if (lucido.size() == fotogramma.size())
        Contenitore->lucido().Copia(lucido);
}
