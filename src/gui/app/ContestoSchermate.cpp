/*
 * Runs a screen's store step, the menu refresh and the notice as one command: a throw skips the
 * rest.
 */
#include "gui/app/ContestoSchermate.h"

#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"

void MemorizzaEAvvisa(ContestoSchermate& menu, const std::function<void(Rilievo&)>& memorizza,
                      std::string_view avviso)
{
    EseguiComando(menu.dialoghi(), [&] {
        memorizza(menu.rilievo());
        menu.MostraDati();
        menu.dialoghi().Messaggio(QTesto(avviso));
    });
}
