/*
 * Turns each kind of check into its fixed label and back; the way back searches the labels
 * themselves, so a label is written in one place only.
 */
#include "tracking/TipiControllo.h"

std::string_view NomeControllo(TipoControllo tipo)
{
    switch (tipo) {
    case TipoControllo::NuovoNumero:
        return "nuovo numero";
    case TipoControllo::NumeroSparito:
        return "numero sparito";
    case TipoControllo::NumeroDoppio:
        return "numero doppio";
    case TipoControllo::DimensioneCambiata:
        return "dimensione cambiata";
    case TipoControllo::ErroreAlto:
        return "errore sopra la soglia";
    case TipoControllo::NumeroRipreso:
        return "numero ripreso";
    case TipoControllo::NumeroTipi:
        break;
    }
    // Reached by NumeroTipi or a value outside the enumeration.
    return "";
}

std::optional<TipoControllo> ControlloDaNome(std::string_view nome)
{
    // Relies on kinds numbered from 0 without gaps; stopping before NumeroTipi keeps empty text
    // from matching.
    for (int k = 0; k < static_cast<int>(TipoControllo::NumeroTipi); ++k)
        if (NomeControllo(static_cast<TipoControllo>(k)) == nome)
            return static_cast<TipoControllo>(k);
    return std::nullopt;
}
