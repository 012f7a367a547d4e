/*
 * Prepares and then carries out the rewriting of a survey's frames as a second JPEG sequence.
 * ApriSequenza comes first and gathers the frame count, the reference frame and the new name in a
 * SequenzaDaPreparare. The caller can then check its own rectangle or mask against Riferimento
 * while nothing has been written. ScriviNuovaSequenza finally walks the frames, leaving the work
 * on each picture to a callback.
 */
#include "preparation/NuovaSequenza.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/NomiFotogrammi.h"

namespace {

// The operator marks the frame on frame 2, as the step screens show it.
constexpr int kFotogrammaRiferimento = 2;

}  // namespace

std::string NomeTraVirgolette(const std::filesystem::path& file)
{
    std::string nome(1, '"');
    nome += TestoDaPercorso(file.filename());
    nome += '"';
    return nome;
}


SequenzaDaPreparare ApriSequenza(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi,
                                 const std::string& suffisso)
{
    SequenzaDaPreparare s;
    s.Totale = LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi);
    if (s.Totale < 1)
        throw Errore("Il rilievo non ha fotogrammi (numero di fotogrammi: \"" + dati.NumeroFotogrammi + "\")");
    s.FonteRiferimento = fotogrammi.Fonte(kFotogrammaRiferimento);
    s.NuovoNome = NomeBaseImmagini(dati) + suffisso;
    VerificaNomeBase(s.NuovoNome);
    fotogrammi.Carica(kFotogrammaRiferimento, s.Riferimento);
    return s;
}

std::string MessaggioMisureDiverse(std::string_view cosa, int larghezza, int altezza,
                                   const SequenzaDaPreparare& sequenza)
{
    return std::string(cosa) + " misura " + TestoIntero(larghezza) + " x " + TestoIntero(altezza) +
           " pixel, diverso dal fotogramma " + NomeFonte(sequenza.FonteRiferimento) + " (" +
           TestoIntero(sequenza.Riferimento.larghezza()) + " x " + TestoIntero(sequenza.Riferimento.altezza()) +
           " pixel)";
}

void ScriviNuovaSequenza(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi,
                         const SequenzaDaPreparare& sequenza,
                         const std::function<const MatriceRGB&(MatriceRGB& fotogramma)>& lavora,
                         const AvanzamentoPreparazione& avanzamento)
{
    // Only the base name differs in this copy, so FileFotogramma builds the output paths from the
    // new name while reading still goes through fotogrammi.
    DatiGenerali uscita = dati;
    uscita.NomeFotogrammi = sequenza.NuovoNome;
    MatriceRGB fotogramma;
    for (int n = 1; n <= sequenza.Totale; ++n) {
        const FonteFotogramma file = fotogrammi.Fonte(n);
        fotogrammi.Carica(n, fotogramma);
        // The callbacks count on this check: the crop rectangle and the mask were compared with
        // frame 2 only, and the pixel loops merely assert their sizes.
        if (fotogramma.larghezza() != sequenza.Riferimento.larghezza() ||
            fotogramma.altezza() != sequenza.Riferimento.altezza())
            throw Errore(MessaggioMisureDiverse("Il fotogramma " + NomeFonte(file), fotogramma.larghezza(),
                                                fotogramma.altezza(), sequenza));
        // The reference lavora returns must stay valid until the save ends, so it has to be
        // fotogramma itself or a picture held outside the callback.
        SalvaJpeg(FileFotogramma(uscita, n, false), lavora(fotogramma));
        if (avanzamento)
            avanzamento(n, sequenza.Totale);
    }
}
