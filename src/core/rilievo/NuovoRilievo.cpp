#include "rilievo/NuovoRilievo.h"

#include "base/Errore.h"
#include "survey/FileRilievo.h"
#include "survey/TestoNuovoRilievo.h"

#include <utility>

void NuovoRilievo(Rilievo& rilievo, const std::filesystem::path& file)
{
    if (rilievo.Generali.Luogo.empty())
        throw Errore(MessaggioDatiGeneraliMancanti);
    TestoRilievo testo = TestoNuovoRilievo(rilievo.Generali);
    SalvaFileRilievo(testo, file);

    rilievo.Testo = std::move(testo);
    rilievo.Generali.FotogrammaSfondo = "no";
    rilievo.Generali.Raddrizzati = false;
    rilievo.Generali.Cartella = CartellaDelRilievo(file);
    rilievo.File = file;
}
