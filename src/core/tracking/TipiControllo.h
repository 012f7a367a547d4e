#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The kinds of the points of a run where tracking may have gone wrong, and a point, without
// what finds them (Controlli.h): the survey's review keeps them.

enum class TipoControllo : int {
    NuovoNumero = 0,     // a new number appears away from the picture's edges
    NumeroSparito,       // a number of the frame before is gone, and it was away from the edges
    NumeroDoppio,        // two current vehicles carry one number
    DimensioneCambiata,  // a vehicle's pixel count changes by more than half in one step
    ErroreAlto,          // a new number away from the edges whose best previous candidate was above
                         // the Soglia Errore
    NumeroRipreso,       // a number given before, absent from the frame before, back away from the edges
    NumeroTipi
};

// The name a list, a status line and Controlli.csv show: "nuovo numero", "numero sparito",
// "numero doppio", "dimensione cambiata", "errore sopra la soglia", "numero ripreso".
std::string_view NomeControllo(TipoControllo tipo);
// The kind a name of NomeControllo names; none for any other text.
std::optional<TipoControllo> ControlloDaNome(std::string_view nome);

// Which kinds are checked, in the order of TipoControllo; all by default.
using ControlliAttivi = std::array<bool, static_cast<size_t>(TipoControllo::NumeroTipi)>;
inline constexpr ControlliAttivi TuttiIControlli = {true, true, true, true, true, true};

struct PuntoDaControllare {
    int32_t Fotogramma = 0;
    int32_t Numero = 0;
    TipoControllo Tipo = TipoControllo::NuovoNumero;
    // The vehicle's box in frame pixels: in the frame itself, or where it was in the frame
    // before for a number that vanished.
    int32_t Sinistra = 0, Alto = 0, Destra = 0, Basso = 0;
    friend bool operator==(const PuntoDaControllare&, const PuntoDaControllare&) = default;
};

