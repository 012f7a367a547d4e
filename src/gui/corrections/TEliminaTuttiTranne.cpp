/*
 * Asks for one vehicle number and removes the other vehicles from the current frame, showing the
 * outcome through the shared MostraCorrezione. Button and Enter both end in Procedi_IMGClick,
 * which works on the survey of the menu and on the link stored by Collega.
 */
#include "gui/corrections/TEliminaTuttiTranne.h"

#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"

#include <QKeyEvent>
#include <QLineEdit>

TEliminaTuttiTranne::TEliminaTuttiTranne(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Elimina tutti tranne"));
    AspettoDialogo(*this, 259, 117);
    Etichetta(QStringLiteral("Lascia solo il"), this, 16, 22);
    NumeroVeicolo_TXT = new QLineEdit(this);
    NumeroVeicolo_TXT->setGeometry(130, 18, 70, 24);
    StileCampo(NumeroVeicolo_TXT);
    NumeroVeicolo_TXT->installEventFilter(this);
    Barra(this, ColoreGiallo, 58, 259);
    Procedi_IMG = Bottone(QStringLiteral("Procedi"), this, 54, 72);
    connect(Procedi_IMG, &BottoneImmagine::clicked, this, &TEliminaTuttiTranne::Procedi_IMGClick);
    // Comes after AspettoDialogo, since the button is placed under the 117 pixels fixed there.
    ChiudiInBasso(*this);
}

void TEliminaTuttiTranne::Apri()
{
    NumeroVeicolo_TXT->clear();
    NumeroVeicolo_TXT->setFocus();
    menu_.dialoghi().MostraDialogo(*this);
}

void TEliminaTuttiTranne::Procedi_IMGClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        // If the removal throws, neither the drawing nor the close is reached, so the typed number
        // remains.
        MostraCorrezione(legame_, EliminaTuttiTranne(menu_.rilievo(), TestoUtf8(NumeroVeicolo_TXT->text())));
        close();
    });
}

bool TEliminaTuttiTranne::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    switch (static_cast<QKeyEvent*>(evento)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on an empty field just closes, leaving the survey untouched. Returning true keeps
        // the dialog from handling the key again.
        if (NumeroVeicolo_TXT->text().isEmpty())
            close();
        else
            Procedi_IMGClick();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QDialog::eventFilter(oggetto, evento);
    }
}
