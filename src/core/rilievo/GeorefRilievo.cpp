/*
 * Connects the georeferencing and scan-area screens to a survey by passing its point lists,
 * transform, text or general data to the overloads that do the work. Clicks change the lists in
 * memory, and the text receives them only through the two Memorizza functions. Distances use the
 * transform held in Coeff, so CalcolaCoefficienti has to run again after the fixed points change.
 */
#include "rilievo/GeorefRilievo.h"

#include "georef/Camera.h"
#include "survey/Memorizza.h"

void AggiungiPuntoFisso(Rilievo& rilievo, int colonna, int riga, int altezza)
{
    AggiungiPuntoFisso(rilievo.Punti, colonna, riga, altezza);
}

std::optional<Tratto> AggiungiVerticeArea(Rilievo& rilievo, int colonna, int riga, int altezza)
{
    return AggiungiVerticeArea(rilievo.AreaScansione, colonna, riga, altezza);
}

Segni SegniPuntiFissi(const Rilievo& rilievo, int altezza)
{
    return SegniPuntiFissi(rilievo.Punti, altezza);
}

Segni SegniAreaScansione(const Rilievo& rilievo, int altezza)
{
    return SegniAreaScansione(rilievo.AreaScansione, altezza);
}

std::array<Tratto, 2> CroceDelClic(int colonna, int riga)
{
    return CroceDi(colonna, riga);
}

EsitoCoefficienti CalcolaCoefficienti(Rilievo& rilievo)
{
    EsitoCoefficienti esito = CalcolaCoefficienti(rilievo.Punti);
    // Stored only after the fit has returned: if it throws, the survey keeps its previous
    // transform.
    rilievo.Coeff = esito.Coeff;
    return esito;
}

EsitoCoefficienti CalcolaCoefficienti(Rilievo& rilievo, int larghezza, int altezza)
{
    // This is the one-argument overload above, so the transform is already in the survey before
    // the camera is derived from it.
    EsitoCoefficienti esito = CalcolaCoefficienti(rilievo);
    // A camera is derived only from an invertible transform; otherwise the report stays as the fit
    // wrote it, without the closing empty line.
    if (esito.Invertibile) {
        esito.Rapporto.emplace_back();
        for (std::string& riga : RapportoCamera(CameraDaCoefficienti(esito.Coeff, larghezza, altezza)))
            esito.Rapporto.push_back(std::move(riga));
    }
    return esito;
}

std::vector<std::string> DistanzaFra2Punti(const Rilievo& rilievo)
{
    return DistanzaFra2Punti(rilievo.Coeff, rilievo.Punti);
}

std::vector<std::string> DistanzaFra2Punti(const Rilievo& rilievo, size_t a, size_t b)
{
    return DistanzaFra2Punti(rilievo.Coeff, rilievo.Punti, a, b);
}

void MemorizzaPuntiFissi(Rilievo& rilievo)
{
    MemorizzaPuntiFissi(rilievo.Testo, rilievo.Punti);
}

void MemorizzaAreaScansione(Rilievo& rilievo)
{
    MemorizzaAreaScansione(rilievo.Testo, rilievo.AreaScansione);
}

int FotogrammaDopoPasso(const Rilievo& rilievo, int attuale, int passo)
{
    return FotogrammaDopoPasso(attuale, passo, rilievo.Generali);
}

InquadraturaLente InquadraturaDellaLente(int px, int py, int larghezzaLente, int altezzaLente, int passo,
                                         int larghezzaSchermo, int altezzaSchermo)
{
    return CalcolaInquadraturaLente(px, py, larghezzaLente, altezzaLente, passo, larghezzaSchermo, altezzaSchermo);
}
