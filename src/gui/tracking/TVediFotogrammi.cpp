#include "gui/tracking/TVediFotogrammi.h"

#include "gui/app/TMenuGEN.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/Anteprima.h"
#include "survey/NomiFotogrammi.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

void MostraConStringi(VistaFotogramma& vista, const QImage& immagine, bool stringi)
{
    if (stringi && !immagine.isNull())
        vista.Mostra(immagine.scaled(vista.viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        vista.Mostra(immagine);
}

TVediFotogrammi::TVediFotogrammi(TElaborazione& elaborazione) : QDialog(&elaborazione), menu_(elaborazione.menu())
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
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(comandi);

    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TVediFotogrammi::Avanti_IMGClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TVediFotogrammi::Indietro_IMGClick);
    elaborazione.ImpostaVediFotogrammi(this);
}

void TVediFotogrammi::Prepara(const QImage& fotogramma, const std::string& numero)
{
    NumeroAttualeTXT->setText(QTesto(numero));
    MostraConStringi(*Contenitore, fotogramma, Stringi->isChecked());
}

void TVediFotogrammi::MostraPunto(const PuntoDaControllare& punto)
{
    try {
        QImage immagine = ImmagineDaMatrice(FotogrammiDelRilievo(menu_.rilievo()).Carica(punto.Fotogramma));
        QPainter pittore(&immagine);
        pittore.setPen(QPen(Qt::magenta, 3));
        pittore.drawRect(QRect(QPoint(punto.Sinistra, punto.Alto), QPoint(punto.Destra, punto.Basso)).adjusted(-3, -3, 3, 3));
        pittore.end();
        NumeroAttualeTXT->setText(QTesto(TestoIntero(punto.Fotogramma)));
        MostraConStringi(*Contenitore, immagine, Stringi->isChecked());
    } catch (const Errore& e) {
        menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
    }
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
    const DatiGenerali& g = menu_.rilievo().Generali;
    try {
        const auto f = FotogrammaDelPasso(g, TestoUtf8(NumeroAttualeTXT->text()), passo);
        if (!f)
            return;
        const MatriceRGB fotogramma = FotogrammiDelRilievo(menu_.rilievo()).Carica(*f);
        NumeroAttualeTXT->setText(QTesto(TestoIntero(*f)));
        MostraConStringi(*Contenitore, ImmagineDaMatrice(fotogramma), Stringi->isChecked());
    } catch (const Errore& e) {
        menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
    }
}
