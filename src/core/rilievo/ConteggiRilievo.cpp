#include "rilievo/ConteggiRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "rilievo/Risultati.h"

#include <algorithm>
#include <fstream>

namespace {

void ScriviTesto(const std::filesystem::path& file, const std::string& testo)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << testo;
    if (!out.flush())
        throw Errore("Impossibile scrivere il file \"" + TestoDaPercorso(file) + "\"");
}

}  // namespace

double DurataRilievo(const Rilievo& rilievo)
{
    double durata = 0;
    for (const RigaLista& r : rilievo.Stato.ListaVeicoli)
        durata = std::max(durata, r[ColListaVeicoli::Tempo]);
    try {
        const double intervallo =
            rilievo.Stato.Intervallo > 0 ? rilievo.Stato.Intervallo : LeggiReale(rilievo.Generali.Intervallo);
        durata = std::max(durata, LeggiIntero(rilievo.Generali.NumeroFotogrammi) * intervallo);
    } catch (const Errore&) {
        // Without the frames' count or interval the observations give the length.
    }
    return durata;
}

EsitoConteggi CalcolaConteggi(const Rilievo& rilievo, const ImpostazioniConteggio& impostazioni)
{
    EsitoConteggi e;
    e.parametri = LeggiParametriConteggio(impostazioni);
    e.durata = DurataRilievo(rilievo);
    e.attraversamenti = TrovaAttraversamenti(rilievo.Stato.ListaVeicoli, VelocitaVeicoliDi(rilievo), e.parametri);
    e.conteggi = CostruisciConteggi(e.attraversamenti, e.parametri, e.durata);
    e.totali = CostruisciTotali(e.attraversamenti, e.parametri, e.durata);
    e.od = CostruisciOD(e.attraversamenti, e.parametri.Linee.size());
    e.intertempi = CostruisciIntertempi(e.attraversamenti, e.parametri.Linee.size());
    e.testo = TestoConteggi(e.conteggi, e.totali, e.od, e.intertempi, e.parametri);
    e.grafico = DisegnaGraficoConteggi(e.conteggi, e.parametri);
    return e;
}

void ScriviConteggi(const std::filesystem::path& cartella, const EsitoConteggi& e)
{
    ScriviTesto(cartella / FileConteggi[0], CsvAttraversamenti(e.attraversamenti, e.parametri));
    ScriviTesto(cartella / FileConteggi[1], CsvConteggi(e.conteggi, e.parametri));
    ScriviTesto(cartella / FileConteggi[2], CsvOD(e.od, e.parametri));
    ScriviTesto(cartella / FileConteggi[3], CsvIntertempi(e.intertempi, e.parametri));
}
