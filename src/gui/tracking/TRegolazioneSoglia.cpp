/*
 * Shows a frame with the mask that a typed threshold gives, and steps to the neighbouring frames.
 * The frame number and the threshold live in the label and the edit field, which Passo() reads as
 * text on every call. Prepara() has to run first, as it supplies the background and both texts.
 * The buttons, Enter and the typing pause all end in Passo(), which computes the preview and then
 * updates the label and the viewer.
 */
#include "gui/tracking/TRegolazioneSoglia.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/tracking/TVediFotogrammi.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/Anteprima.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

TRegolazioneSoglia::TRegolazioneSoglia(ContestoSchermate& menu, QWidget& genitore)
    : QDialog(&genitore), menu_(menu)
{
    setWindowTitle(QStringLiteral("Regola la soglia da applicare al fotogramma"));
    AspettoSchermata(*this, ColoreGiallo);

    Contenitore = new VistaFotogramma(this);
    Stringi = new QCheckBox(QStringLiteral("Stringi"), this);
    Label1 = CreaEtichetta(QStringLiteral("Soglia"), this, 10);
    Soglia_SUP_TXT = new QLineEdit(QStringLiteral("180"), this);
    StileCampo(Soglia_SUP_TXT);
    Soglia_SUP_TXT->setFixedWidth(60);
    Indietro_IMG = new BottoneImmagine(QStringLiteral("Fotogramma precedente"), this);
    Verso_LAB = CreaEtichetta(QStringLiteral("Soglia più alta: più primo piano (in blu)"), this, 10);
    NumeroAttualeTXT = CreaEtichetta(QStringLiteral("000"), this, 14);
    Avanti_IMG = new BottoneImmagine(QStringLiteral("Fotogramma successivo"), this);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Stringi);
    comandi->addSpacing(24);
    comandi->addWidget(Label1);
    comandi->addWidget(Soglia_SUP_TXT);
    comandi->addWidget(Verso_LAB);
    comandi->addStretch();
    comandi->addWidget(Indietro_IMG);
    comandi->addWidget(NumeroAttualeTXT);
    comandi->addWidget(Avanti_IMG);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(comandi);

    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TRegolazioneSoglia::Avanti_IMGClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TRegolazioneSoglia::Indietro_IMGClick);
    // The mask follows the value: at once on Enter, after a pause while typing.
    pausa_ = new QTimer(this);
    // Starting a running timer restarts it, so the redraw comes 500 ms after the last keystroke,
    // not once per key.
    pausa_->setSingleShot(true);
    pausa_->setInterval(500);
    connect(pausa_, &QTimer::timeout, this, [this] { Passo(0, true); });
    // textEdited is emitted for the user's typing but not for setText(), so Prepara() does not
    // start the pause. The overload without arguments keeps the interval set above.
    connect(Soglia_SUP_TXT, &QLineEdit::textEdited, pausa_, qOverload<>(&QTimer::start));
    connect(Soglia_SUP_TXT, &QLineEdit::returnPressed, this, [this] {
        // Without the stop, a pause still pending from the typing would redraw the same frame a
        // second time.
        pausa_->stop();
        Passo(0);
    });
}

void TRegolazioneSoglia::Prepara(const QImage& fotogramma, const MatriceRGB& media, const std::string& numero,
                                 const std::string& soglia)
{
    MediaIMG = media;
    NumeroAttualeTXT->setText(QTesto(numero));
    Soglia_SUP_TXT->setText(QTesto(soglia));
    // The frame handed over goes up before the quiet step, so it is still on show if that step
    // gives no preview or fails on the threshold text.
    MostraConStringi(*Contenitore, fotogramma, Stringi->isChecked());
    // The mask of the frame on show from the start, not only after a step.
    Passo(0, true);
}

void TRegolazioneSoglia::Avanti_IMGClick()
{
    Passo(1);
}

void TRegolazioneSoglia::Indietro_IMGClick()
{
    Passo(-1);
}

void TRegolazioneSoglia::Passo(int passo, bool silenzioso)
{
    try {
        const auto anteprima = PassoAnteprimaSoglia(menu_.rilievo(), MediaIMG, TestoUtf8(NumeroAttualeTXT->text()),
                                                    TestoUtf8(Soglia_SUP_TXT->text()), passo);
        // No preview leaves the number and the picture as they were, so the label keeps naming the
        // frame on show.
        if (!anteprima)
            return;
        NumeroAttualeTXT->setText(QTesto(TestoIntero(anteprima->Fotogramma)));
        Contenitore->Mostra(anteprima->Immagine);
        const MatriceRGB& maschera = anteprima->Maschera;
        if (!maschera.vuota())
            Contenitore->MostraMaschera(maschera, maschera.altezza(), maschera.larghezza());
        // This has to follow the mask, because it takes the viewer's composed picture, mask
        // included, as the image to show.
        if (Stringi->isChecked())
            MostraConStringi(*Contenitore, Contenitore->Composizione(), true);
    } catch (const Errore& e) {
        // The number is updated only once a preview exists, so an Errore while computing it leaves
        // the previous frame and number in place. A quiet call then ends without a message.
        if (!silenzioso)
            menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
    }
}
