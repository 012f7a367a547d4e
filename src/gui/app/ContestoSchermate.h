#pragma once

#include "rilievo/ApriRilievo.h"
#include "rilievo/Rilievo.h"

#include <functional>
#include <string_view>

class Dialoghi;
class Didascalie;
class QWidget;

// What a step screen gets of the main menu when it is created: the survey every screen shares,
// the dialogs, the caption table, the window the screens stand over and the menu's own views
// of the survey. Screens hold this and never the menu, so that the menu alone includes them.
class ContestoSchermate {
public:
    virtual Rilievo& rilievo() = 0;
    virtual Dialoghi& dialoghi() = 0;
    virtual Didascalie& didascalie() = 0;
    virtual QWidget& finestra() = 0;
    // The captions' language: a text a screen writes while it runs follows it.
    virtual bool inglese() const = 0;

    // After an operation that changed the survey: the menu shows its general data and text.
    virtual void MostraDati() = 0;
    // The survey text on the menu, hidden while a command rewrites it.
    virtual void MostraTestoRilievo(bool visibile) = 0;

    // A section owner renders its part of the survey after an open; owners are called in
    // the order they registered (the order the screens are created in).
    using Proprietario = std::function<void(const EsitoApertura&)>;
    virtual void RegistraProprietario(Proprietario proprietario) = 0;

protected:
    ~ContestoSchermate() = default;
};

// "Memorizza dati" of a screen: memorizza writes the screen's lists into the survey text, the
// menu shows the text again and avviso follows. A refusal shows its Errore instead.
void MemorizzaEAvvisa(ContestoSchermate& menu, const std::function<void(Rilievo&)>& memorizza,
                      std::string_view avviso);
