/*
 * Runs a step as a fixed chain over the shared StatoElaborazione: record frame n, then mask,
 * measure and number the blobs.
 */
#include "tracking/MetodoCriteri.h"

#include "tracking/Maschera.h"
#include "tracking/Numerazione.h"
#include "tracking/Rilevamento.h"

std::string MetodoCriteri::Avanti(ContestoMetodo& c, int32_t n, int32_t f)
{
    StatoElaborazione& stato = c.Stato;
    const ParametriElaborazione& p = c.Parametri;
    RegistraFotogramma(stato, n);
    CalcolaMaschera(stato.Fotogramma, p.Rilevamento.Soglia, stato);
    MisuraVeicoli(stato.Fotogramma, p.Rilevamento, c.Coeff, c.Generali.Raddrizzati, stato);
    NumeraVeicoli(stato, f, p.SogliaErrore, p.Criteri, p.ePosizione);
    return {};
}

void MetodoCriteri::Indietro(StatoElaborazione& stato, int32_t n, MatriceRGB&&)
{
    // The matrix argument is ignored because PrimaDiIndietro loads nothing for this method.
    RipristinaFotogramma(stato, n - 1);
}

void MetodoCriteri::MascheraAnteprima(const DatiGenerali&, const StatoElaborazione& stato, const MatriceRGB& fotogramma,
                                      const MatriceRGB& sfondo, int32_t soglia, int32_t, MatriceRGB& maschera) const
{
    // Fresh zero-filled buffers each step, never the processing state's work matrices.
    const int H = stato.AltezzaFotogramma;
    const int W = stato.LarghezzaFotogramma;
    // The passes never write lavoro's border, so it stays 0, which is ValorePrimoPiano, and each
    // Dilata reading lavoro makes the outermost interior pixels foreground.
    MatriceRGB lavoro(H, W, 0);
    maschera.ridimensiona(H, W, 0);
    SottraiSfondo(fotogramma, sfondo, maschera);
    // With soglia 200, a channel 56 above the background gives 199, foreground; 55 gives 200,
    // background.
    ApplicaSoglia(maschera, soglia);
    PulisciMaschera(maschera, lavoro);
}
