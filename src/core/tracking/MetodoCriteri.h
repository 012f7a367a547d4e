#pragma once

#include "tracking/MetodoTracciamento.h"

// The matching criteria: a fixed threshold on the difference from the background, the blobs
// chained or grouped by contact, and each blob numbered as the vehicle of the frame before
// that it matches best by the criteria ticked.
class MetodoCriteri final : public MetodoTracciamento {
public:
    static constexpr std::string_view NomeMetodo = ValoreCriteri;

    std::unique_ptr<MetodoTracciamento> Copia() const override { return std::make_unique<MetodoCriteri>(*this); }
    std::string_view Nome() const override { return NomeMetodo; }
    bool LeggeSogliaERaggruppamento() const override { return true; }
    bool MisuraDispersione() const override { return false; }
    std::string Avvia(const DatiGenerali&, const StatoElaborazione&) override { return {}; }
    std::string Avanti(ContestoMetodo& c, int32_t n, int32_t f) override;
    MatriceRGB PrimaDiIndietro(const StatoElaborazione&, int32_t, const CaricaFotogrammaN&) const override
    {
        return {};
    }
    void Indietro(StatoElaborazione& stato, int32_t n, MatriceRGB&& caricato) override;
    void MascheraAnteprima(const DatiGenerali& generali, const StatoElaborazione& stato, const MatriceRGB& fotogramma,
                           const MatriceRGB& sfondo, int32_t soglia, int32_t attuale,
                           MatriceRGB& maschera) const override;
    std::string DaRicostruire(const DatiGenerali&, const StatoElaborazione&) const override { return {}; }
};
