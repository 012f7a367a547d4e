/*
 * Shows eight correction and processing dialogs in turn, looked up by type among the children of
 * the main menu. For each one it checks that the button named Chiudi fits inside the dialog and
 * overlaps no visible sibling, then clicks it and expects the dialog to be hidden. The click comes
 * last because the layout checks need the dialog on show.
 */
#include "CorrezioniProva.h"

#include "gui/corrections/TEliminaTuttiTranne.h"
#include "gui/corrections/TNuovoVeicolo.h"
#include "gui/corrections/TOperazioniEmergenza.h"
#include "gui/corrections/TOperazioniVeicoli.h"
#include "gui/tracking/TFotoPrecedente.h"
#include "gui/tracking/TPuntiDaControllare.h"
#include "gui/tracking/TRegolazioneSoglia.h"
#include "gui/tracking/TVediFotogrammi.h"
#include "gui/ui/BottoneImmagine.h"

#include <QDialog>

// Without a window manager the correction and processing windows have no title bar: their own "Chiudi" is the way out.
class ChiudiDialoghi : public CorrezioniProva {
protected:
    // findChild gives null for a type the menu does not own; the test asserts on each pointer
    // before using it.
    std::vector<QDialog*> Dialoghi() const
    {
        return {menu->findChild<TOperazioniVeicoli*>(), menu->findChild<TNuovoVeicolo*>(),
                menu->findChild<TOperazioniEmergenza*>(), menu->findChild<TEliminaTuttiTranne*>(),
                menu->findChild<TPuntiDaControllare*>(), menu->findChild<TVediFotogrammi*>(),
                menu->findChild<TRegolazioneSoglia*>(), menu->findChild<TFotoPrecedente*>()};
    }
};

TEST_F(ChiudiDialoghi, OgniFinestraDiCorrezioneEDiElaborazioneSiChiudeColSuoBottone)
{
    for (QDialog* dialogo : Dialoghi()) {
        ASSERT_NE(dialogo, nullptr);
        SCOPED_TRACE(dialogo->windowTitle().toStdString());
        dialogo->show();
        auto* chiudi = dialogo->findChild<BottoneImmagine*>("Chiudi");
        ASSERT_NE(chiudi, nullptr);
        EXPECT_TRUE(dialogo->rect().contains(chiudi->geometry()));
        // Only direct children have their geometry in the dialog's own coordinates, so only these
        // rectangles can be compared.
        for (QWidget* altro : dialogo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (altro != chiudi && altro->isVisibleTo(dialogo)) {
                EXPECT_FALSE(altro->geometry().intersects(chiudi->geometry())) << altro->metaObject()->className();
            }
        chiudi->click();
        EXPECT_TRUE(dialogo->isHidden());
    }
}
