/*
 * Shows one survey frame at a time in a window and steps it backwards or forwards. The number
 * label is the only record of the position: Prepara and MostraPunto write it, and Passo reads its
 * text back to find the next frame. MostraPunto and Passo load inside EseguiComando, so an Errore
 * ends in a message box and the viewer stays open. Every picture goes through MostraConStringi
 * with the tick as it stands at that moment.
 */
#include "gui/tracking/TVediFotogrammi.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/Anteprima.h"
#include "rilievo/Immagini.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

void MostraConStringi(VistaFotogramma& vista, const QImage& immagine, bool stringi)
{
    // The scaling uses the viewport's size at this call and does not keep the proportions. A null
    // picture has nothing to scale and is passed on as it is.
    if (stringi && !immagine.isNull())
        vista.Mostra(immagine.scaled(vista.viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        vista.Mostra(immagine);
}

TVediFotogrammi::TVediFotogrammi(ContestoSchermate& menu, QWidget& genitore) : QDialog(&genitore), menu_(menu)
{
    setWindowTitle(QStringLiteral("Vedi la sequenza dei fotogrammi"));
    setModal(false);
    AspettoSchermata(*this, ColoreGiallo);
    resize(900, 650);

    Contenitore = new VistaFotogramma(this);
    Stringi = new QCheckBox(QStringLiteral("Stringi"), this);
    Indietro_IMG = new BottoneImmagine(QStringLiteral("Fotogramma precedente"), this);
    NumeroAttualeTXT = CreaEtichetta(QStringLiteral("000"), this, 14);
    Avanti_IMG = new BottoneImmagine(QStringLiteral("Fotogramma successivo"), this);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Stringi);
    comandi->addStretch();
    comandi->addWidget(Indietro_IMG);
    comandi->addWidget(NumeroAttualeTXT);
    comandi->addWidget(Avanti_IMG);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    // Built on the dialog itself, this layout becomes the dialog's own. The stretch of 1 gives the
    // spare height to the picture, not to the row of commands.
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(comandi);

    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TVediFotogrammi::Avanti_IMGClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TVediFotogrammi::Indietro_IMGClick);
}

void TVediFotogrammi::Prepara(const QImage& fotogramma, const std::string& numero)
{
    NumeroAttualeTXT->setText(QTesto(numero));
    MostraConStringi(*Contenitore, fotogramma, Stringi->isChecked());
}

void TVediFotogrammi::MostraPunto(const PuntoDaControllare& punto)
{
    EseguiComando(menu_.dialoghi(), [&] {
        QImage immagine = ImmagineDaMatrice(CaricaFotogrammaRilievo(menu_.rilievo(), punto.Fotogramma));
        QPainter pittore(&immagine);
        pittore.setPen(QPen(Qt::magenta, 3));
        // The box is widened by 3 pixels on each side, so the 3-pixel pen does not cover the
        // vehicle's edges: Sinistra 100 and Destra 140 become 97 and 143.
        pittore.drawRect(QRect(QPoint(punto.Sinistra, punto.Alto), QPoint(punto.Destra, punto.Basso)).adjusted(-3, -3, 3, 3));
        pittore.end();
        NumeroAttualeTXT->setText(QTesto(TestoIntero(punto.Fotogramma)));
        MostraConStringi(*Contenitore, immagine, Stringi->isChecked());
    });
}

void TVediFotogrammi::Avanti_IMGClick()
{
    Passo(1);
}

void TVediFotogrammi::Indietro_IMGClick()
{
    Passo(-1);
}

void TVediFotogrammi::Passo(int passo)
{
    EseguiComando(menu_.dialoghi(), [&] {
        const Rilievo& r = menu_.rilievo();
        // No value means there is no frame to step to: label and picture stay as they are.
        const auto f = FotogrammaDelPasso(r.Generali, TestoUtf8(NumeroAttualeTXT->text()), passo);
        if (!f)
            return;
        // The frame is loaded before the label changes. If the load throws Errore, the label still
        // names the frame on show and the next step starts from there.
        const MatriceRGB fotogramma = CaricaFotogrammaRilievo(r, *f);
        NumeroAttualeTXT->setText(QTesto(TestoIntero(*f)));
        MostraConStringi(*Contenitore, ImmagineDaMatrice(fotogramma), Stringi->isChecked());
    });
}
