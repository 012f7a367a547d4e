#include "gui/tracking/TFotoPrecedente.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/VistaFotogramma.h"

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
    colonna->addWidget(Contenitore);
}

void TFotoPrecedente::Consegna(const QImage& fotogramma, const QImage& lucido)
{
    Contenitore->Mostra(fotogramma);
    if (lucido.size() == fotogramma.size())
        Contenitore->lucido().Copia(lucido);
}
