#pragma once

#include "tracking/Inseguimento.h"
#include "tracking/MetodoTracciamento.h"
#include "tracking/SfondoVivo.h"

#include <deque>
#include <vector>

// Each vehicle's predicted motion over a foreground measured against each pixel's own
// background noise (the spread of the background range, written beside the background when
// it is built), on a background learnt again from the frames as they come.
class MetodoPredittivo final : public MetodoTracciamento {
public:
    static constexpr std::string_view NomeMetodo = ValorePredittivo;

    std::unique_ptr<MetodoTracciamento> Copia() const override { return std::make_unique<MetodoPredittivo>(*this); }
    std::string_view Nome() const override { return NomeMetodo; }
    bool LeggeSogliaERaggruppamento() const override { return false; }
    bool MisuraDispersione() const override { return true; }
    // The spread file and the per-pixel thresholds made of it; without a spread that fits the
    // background every pixel has SogliaSenzaDispersione, and the notice says so.
    std::string Avvia(const DatiGenerali& generali, const StatoElaborazione& stato) override;
    std::string Avanti(ContestoMetodo& c, int32_t n, int32_t f) override;
    MatriceRGB PrimaDiIndietro(const StatoElaborazione& stato, int32_t n,
                               const CaricaFotogrammaN& carica) const override;
    void Indietro(StatoElaborazione& stato, int32_t n, MatriceRGB&& caricato) override;
    void MascheraAnteprima(const DatiGenerali& generali, const StatoElaborazione& stato, const MatriceRGB& fotogramma,
                           const MatriceRGB& sfondo, int32_t soglia, int32_t attuale,
                           MatriceRGB& maschera) const override;
    std::string DaRicostruire(const DatiGenerali& generali, const StatoElaborazione& stato) const override;

    ParametriInseguimento Parametri;
    // The spread of the background range (grey, may be empty) and the per-pixel thresholds
    // made from it, which change only with the background; the tracks; newest last, what each
    // forward step changed, so that a backward step puts it back; and the background and
    // thresholds learnt again from the frames.
    MatriceRGB Dispersione;
    std::vector<uint8_t> SogliePixel;
    StatoTracce Tracce;
    std::deque<IstantaneaPasso> Storia;
    SfondoVivo Vivo;

private:
    bool PassoAnnullabile(const StatoElaborazione& stato, int32_t n) const;
};

// The spread file beside the survey's background (FileDispersioneSfondo); empty when it is
// missing, unreadable or of another size than sfondo.
MatriceRGB LeggiDispersione(const DatiGenerali& generali, const MatriceRGB& sfondo);
