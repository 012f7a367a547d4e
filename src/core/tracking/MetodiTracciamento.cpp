/*
 * Keeps one compile-time table pairing each tracking method's name with a factory, and serves
 * listing, creation and name checks from it.
 */
#include "base/Errore.h"
#include "tracking/MetodoCriteri.h"
#include "tracking/MetodoPredittivo.h"
#include "tracking/MetodoTracciamento.h"

#include <array>

namespace {

template <class Metodo>
std::unique_ptr<MetodoTracciamento> Crea()
{
    return std::make_unique<Metodo>();
}

// A new method is one line here.
constexpr std::array kMetodi{
    VoceMetodo{MetodoCriteri::NomeMetodo, &Crea<MetodoCriteri>},
    VoceMetodo{MetodoPredittivo::NomeMetodo, &Crea<MetodoPredittivo>},
};

}  // namespace

std::span<const VoceMetodo> MetodiTracciamento()
{
    // The table has static storage, so the span stays valid after the return.
    return kMetodi;
}

std::unique_ptr<MetodoTracciamento> CreaMetodo(std::string_view nome)
{
    for (const VoceMetodo& voce : kMetodi)
        if (voce.Nome == nome)
            return voce.Crea();
    // Reached only when no name matched exactly; the message lists the accepted names in table
    // order.
    std::string noti;
    for (const VoceMetodo& voce : kMetodi)
        noti += (noti.empty() ? "" : ", ") + std::string(voce.Nome);
    throw Errore(std::string(EtichettaTracciamento) + " (PARAMETRI AGGIUNTIVI): \"" + std::string(nome) +
                 "\" non è un metodo di tracciamento (" + noti + ")");
}

void VerificaMetodo(std::string_view nome)
{
    // The new object is discarded at once; an unknown name shows up as the Errore thrown by
    // CreaMetodo.
    CreaMetodo(nome);
}
