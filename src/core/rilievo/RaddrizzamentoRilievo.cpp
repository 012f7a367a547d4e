#include "rilievo/RaddrizzamentoRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "imaging/Filtri.h"
#include "imaging/Lavoratore.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"

namespace {

std::string Dimensioni(const MatriceRGB& m)
{
    return TestoIntero(m.larghezza()) + " x " + TestoIntero(m.altezza());
}

}  // namespace

EsitoProvaRaddrizzamento ProvaRaddrizzamento(Rilievo& rilievo, std::string_view scala, const MatriceRGB& fotogramma)
{
    EsitoProvaRaddrizzamento esito;
    esito.Griglia = CalcolaGrigliaRaddrizzata(rilievo.Coeff, rilievo.Punti.Xp, rilievo.Punti.Yp, scala);
    esito.Rapporto = RapportoGriglia(esito.Griglia);
    const MappaRaddrizzamento mappa = CostruisciMappaRaddrizzamento(
        esito.Griglia, rilievo.Coeff, fotogramma.larghezza(), fotogramma.altezza(), VarianteRaddrizzamento::Prova);
    RaddrizzaFotogramma(fotogramma, mappa, esito.Immagine);

    const std::string isoPixel = TestoReale(esito.Griglia.ISOpixel);
    rilievo.Generali.ISOpixel = isoPixel;
    MemorizzaISOpixel(rilievo.Testo, isoPixel);
    return esito;
}

void RaddrizzaTuttiFotogrammi(Rilievo& rilievo, std::string_view scala, const OpzioniRaddrizzamento& opzioni,
                              const std::function<void(int fatti, int totale)>& avanzamento)
{
    const DatiGenerali& dati = rilievo.Generali;
    const int totale = LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi);
    if (totale < 1)
        throw Errore("Il rilievo non ha fotogrammi da raddrizzare (numero di fotogrammi: \"" +
                     dati.NumeroFotogrammi + "\")");
    const GrigliaRaddrizzata griglia =
        CalcolaGrigliaRaddrizzata(rilievo.Coeff, rilievo.AreaScansione.Xp, rilievo.AreaScansione.Yp, scala);

    SorgenteFotogrammi& originali = FotogrammiDelRilievo(rilievo, false);
    MatriceRGB fotogramma;
    originali.Carica(1, fotogramma);
    const int larghezza = fotogramma.larghezza(), altezza = fotogramma.altezza();
    const MappaRaddrizzamento mappa = CostruisciMappaRaddrizzamento(griglia, rilievo.Coeff, larghezza, altezza,
                                                                    VarianteRaddrizzamento::TuttiFotogrammi);
    // Writing the PNG is most of the cost of a frame: the odd frames are written by a second
    // thread from their own buffer while this one does the even frames. Frames are still read
    // in order here, so a frame that fails stops the run with frames 1..n-1 written.
    MatriceRGB raddrizzati[2] = {MatriceRGB(mappa.Altezza, mappa.Larghezza), MatriceRGB(mappa.Altezza, mappa.Larghezza)};
    std::filesystem::path fileDispari;
    Lavoratore scrittore;  // after the buffers it writes from
    // Waits for odd frame n when the second thread is writing it, and reports it written.
    auto fineDispari = [&](int n) {
        if (!scrittore.Impegnato())
            return;
        scrittore.Attendi();
        if (avanzamento)
            avanzamento(n, totale);
    };
    for (int n = 1; n <= totale; ++n) {
        if (n > 1) {
            const auto file = originali.Fonte(n);
            try {
                originali.Carica(n, fotogramma);
            } catch (...) {
                fineDispari(n - 1);  // frame n - 1 comes first, its error too
                throw;
            }
            // The map holds offsets into frames of the first frame's size.
            if (fotogramma.larghezza() != larghezza || fotogramma.altezza() != altezza) {
                fineDispari(n - 1);
                throw Errore("Il fotogramma " + NomeFonte(file) + " è di " +
                             Dimensioni(fotogramma) + " pixel, il primo di " + TestoIntero(larghezza) + " x " +
                             TestoIntero(altezza));
            }
        }
        MatriceRGB& raddrizzato = raddrizzati[n % 2];
        RaddrizzaFotogramma(fotogramma, mappa, raddrizzato);
        if (opzioni.Smoothing)
            FiltroSmoothing(raddrizzato);
        if (opzioni.Forstner)
            FiltroForstner(raddrizzato);
        if (n % 2 == 1) {
            fileDispari = FileFotogramma(dati, n, true);
            scrittore.Avvia([&fileDispari, &raddrizzati] { SalvaPng(fileDispari, raddrizzati[1]); });
            if (n == totale)
                fineDispari(n);
        } else {
            try {
                SalvaPng(FileFotogramma(dati, n, true), raddrizzato);
            } catch (...) {
                fineDispari(n - 1);
                throw;
            }
            fineDispari(n - 1);
            if (avanzamento)
                avanzamento(n, totale);
        }
    }

    const std::string isoPixel = TestoReale(griglia.ISOpixel);
    rilievo.Generali.Raddrizzati = true;
    rilievo.Generali.ISOpixel = isoPixel;
    rilievo.Generali.FotogrammaSfondo = "si";
    MemorizzaRaddrizzati(rilievo.Testo, isoPixel);
}
