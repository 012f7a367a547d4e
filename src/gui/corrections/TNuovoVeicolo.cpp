/*
 * Adds a vehicle to the survey from a box given by two corner points, either as a new one or as
 * one already present. Apri has Prepara compute position, sizes and number into angoli_ and the
 * fields, then shows the dialog. Buttons and keys lead to Esegui, which collects the fields
 * through Campi, runs the chosen operation and draws its outcome. However the dialog ends,
 * FormClose empties the corners on the processing screen.
 */
#include "gui/corrections/TNuovoVeicolo.h"

#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "rilievo/NuovoVeicolo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TNuovoVeicolo::TNuovoVeicolo(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Aggiungi nuovo veicolo"));
    AspettoDialogo(*this, 286, 166);

    Etichetta(QStringLiteral("Numero"), this, 12, 14);
    Etichetta(QStringLiteral("Lunghezza"), this, 12, 44);
    Etichetta(QStringLiteral("Altezza"), this, 12, 74);
    Etichetta(QStringLiteral("[mm]"), this, 206, 44);
    Etichetta(QStringLiteral("[mm]"), this, 206, 74);
    NumeroVeicolo_TXT = new QLineEdit(QStringLiteral("000"), this);
    NumeroVeicolo_TXT->setGeometry(96, 10, 70, 24);
    NumeroVeicolo_TXT->setToolTip(QStringLiteral("F12 già presente - INVIO nuovo"));
    Lunghezza_TXT = new QLineEdit(QStringLiteral("000,000"), this);
    Lunghezza_TXT->setGeometry(96, 40, 104, 24);
    Altezza_TXT = new QLineEdit(QStringLiteral("000,000"), this);
    Altezza_TXT->setGeometry(96, 70, 104, 24);
    for (QLineEdit* c : {NumeroVeicolo_TXT, Lunghezza_TXT, Altezza_TXT}) {
        StileCampo(c);
        c->installEventFilter(this);
    }
    // These labels are never shown: they carry the position from Prepara to Campi as text.
    x_TXT = new QLabel(QStringLiteral("000"), this);
    y_TXT = new QLabel(QStringLiteral("000"), this);
    x_TXT->hide();
    y_TXT->hide();
    Barra(this, ColoreGiallo, 108, 286);
    // The two buttons fill the width of 286 evenly: 6 to 140 and 146 to 280, with 6 pixels at each
    // edge and between them.
    GiaPresente_IMG = Bottone(QStringLiteral("Già presente"), this, 6, 124, 134);
    Nuovo_IMG = Bottone(QStringLiteral("Nuovo"), this, 146, 124, 134);
    setTabOrder(NumeroVeicolo_TXT, Lunghezza_TXT);
    setTabOrder(Lunghezza_TXT, Altezza_TXT);

    connect(GiaPresente_IMG, &BottoneImmagine::clicked, this, &TNuovoVeicolo::GiaPresente_IMGClick);
    connect(Nuovo_IMG, &BottoneImmagine::clicked, this, &TNuovoVeicolo::Nuovo_IMGClick);
    ChiudiInBasso(*this);
}

void TNuovoVeicolo::Prepara(const QString& x1, const QString& y1, const QString& x2, const QString& y2)
{
    // Runs before the fields are touched, so if it throws they keep their earlier texts.
    angoli_ = NuovoVeicoloDaDuePunti(menu_.rilievo(), TestoUtf8(x1), TestoUtf8(y1), TestoUtf8(x2), TestoUtf8(y2));
    x_TXT->setText(QTesto(angoli_.x));
    y_TXT->setText(QTesto(angoli_.y));
    Lunghezza_TXT->setText(QTesto(angoli_.Lunghezza));
    Altezza_TXT->setText(QTesto(angoli_.Altezza));
    NumeroVeicolo_TXT->setText(QTesto(angoli_.NumeroVeicolo));
}

void TNuovoVeicolo::Apri(const QString& x1, const QString& y1, const QString& x2, const QString& y2)
{
    // After a failed preparation the dialog is not shown, so done() will not run; the corners have
    // to be emptied here by hand.
    if (!EseguiComando(menu_.dialoghi(), [&] { Prepara(x1, y1, x2, y2); })) {
        FormClose();
        return;
    }
    NumeroVeicolo_TXT->setFocus();
    menu_.dialoghi().MostraDialogo(*this);
}

CampiNuovoVeicolo TNuovoVeicolo::Campi() const
{
    // Starting from the copy keeps members that have no field here as Prepara computed them; the
    // five below then take what the operator may have changed.
    CampiNuovoVeicolo c = angoli_;
    c.x = TestoUtf8(x_TXT->text());
    c.y = TestoUtf8(y_TXT->text());
    c.NumeroVeicolo = TestoUtf8(NumeroVeicolo_TXT->text());
    c.Lunghezza = TestoUtf8(Lunghezza_TXT->text());
    c.Altezza = TestoUtf8(Altezza_TXT->text());
    return c;
}

void TNuovoVeicolo::Esegui(bool giaPresente)
{
    Dialoghi& dialoghi = menu_.dialoghi();
    EseguiComando(dialoghi, [&] {
        CampiNuovoVeicolo campi = Campi();
        const EsitoCorrezioneVeicoli esito =
            giaPresente ? GiaPresente(menu_.rilievo(), campi) : NuovoVeicolo(menu_.rilievo(), campi);
        // A refusal returns before the close, so the operator can correct the fields and try
        // again.
        if (!esito.Eseguita) {
            if (!esito.Messaggio.empty())
                dialoghi.Messaggio(QTesto(esito.Messaggio));
            return;
        }
        // The sizes come from campi as it stands after the operation, not from what was typed.
        Lunghezza_TXT->setText(QTesto(campi.Lunghezza));
        Altezza_TXT->setText(QTesto(campi.Altezza));
        MostraCorrezione(legame_, esito);
        close();
    });
}

void TNuovoVeicolo::GiaPresente_IMGClick()
{
    Esegui(true);
}

void TNuovoVeicolo::Nuovo_IMGClick()
{
    Esegui(false);
}

bool TNuovoVeicolo::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    // Only an empty text counts as no number, so "000" still runs the command. Without a number,
    // both Enter and F12 close the dialog and add nothing.
    const bool numero = !NumeroVeicolo_TXT->text().isEmpty();
    switch (tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // close() returns a bool and the click method nothing; the cast gives both branches the
        // same type, as the conditional operator requires.
        numero ? Nuovo_IMGClick() : static_cast<void>(close());
        return true;
    case Qt::Key_F12:
        numero ? GiaPresente_IMGClick() : static_cast<void>(close());
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QDialog::eventFilter(oggetto, evento);
    }
}

// Accepting, rejecting with Esc and closing a visible dialog all pass through done(), so the
// clean-up sits here once instead of in each handler.
void TNuovoVeicolo::done(int esito)
{
    FormClose();
    QDialog::done(esito);
}

// Whatever closes the dialog, the next click on the frame starts a new box.
void TNuovoVeicolo::FormClose()
{
    // The callback is unset until Collega has supplied a link, and calling an empty std::function
    // would throw.
    if (legame_.PulisciAngoli)
        legame_.PulisciAngoli();
}
