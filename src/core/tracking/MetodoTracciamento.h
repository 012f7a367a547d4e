#pragma once

#include "georef/Coefficienti.h"
#include "imaging/MatriceRGB.h"
#include "survey/DatiRilievo.h"
#include "tracking/ParametriElaborazione.h"
#include "tracking/StatoElaborazione.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>



// Loads frame n of the survey into a matrix, or throws Errore naming it.
using CaricaFotogrammaN = std::function<void(int32_t n, MatriceRGB& destinazione)>;

// What a method sees of the survey in a step: the shared processing state (vehicle tables,
// the frame just loaded, masks), the survey's data and the settings read for the command.
struct ContestoMetodo {
    StatoElaborazione& Stato;
    const DatiGenerali& Generali;
    const Coefficienti& Coeff;
    const ParametriElaborazione& Parametri;
};

// A way of finding and numbering the vehicles of each frame. The processing path loads the
// frames, runs the checks and stores the tables; a method owns whatever it keeps between
// frames. Everything a method can refuse, it refuses before it changes anything.
class MetodoTracciamento {
public:
    virtual ~MetodoTracciamento() = default;
    virtual std::unique_ptr<MetodoTracciamento> Copia() const = 0;
    // The name the survey text stores under "Tracciamento".
    virtual std::string_view Nome() const = 0;

    // Whether the method reads the single threshold and the grouping settings ("Soglia",
    // "Raggruppamento", "Distanza di unione"): the screen disables them when it does not.
    virtual bool LeggeSogliaERaggruppamento() const = 0;
    // Whether building the background also measures the noise of its range for this method.
    virtual bool MisuraDispersione() const = 0;

    // After the data initialisation, on the background in stato: forgets what it kept and
    // loads what it needs beside the survey. Returns a notice for the operator, or "".
    virtual std::string Avvia(const DatiGenerali& generali, const StatoElaborazione& stato) = 0;

    // From frame n to frame f on the frame just loaded into c.Stato.Fotogramma: commits the
    // vehicles of n as the operator left them and finds and numbers those of f. Returns a
    // notice for the operator, or "".
    virtual std::string Avanti(ContestoMetodo& c, int32_t n, int32_t f) = 0;

    // Back from frame n to n - 1, in two halves: PrimaDiIndietro loads, by carica, whatever
    // else the step back needs, changing nothing (it may throw); the path then puts frame
    // n - 1 in place and Indietro restores its vehicles, with what PrimaDiIndietro loaded.
    virtual MatriceRGB PrimaDiIndietro(const StatoElaborazione& stato, int32_t n,
                                       const CaricaFotogrammaN& carica) const = 0;
    virtual void Indietro(StatoElaborazione& stato, int32_t n, MatriceRGB&& caricato) = 0;

    // The threshold preview's mask of fotogramma (0 foreground) against sfondo, with soglia
    // when LeggeSogliaERaggruppamento; attuale is the processing's current frame.
    virtual void MascheraAnteprima(const DatiGenerali& generali, const StatoElaborazione& stato,
                                   const MatriceRGB& fotogramma, const MatriceRGB& sfondo, int32_t soglia,
                                   int32_t attuale, MatriceRGB& maschera) const = 0;

    // What the survey still lacks for this method, said plainly to the operator who has just
    // chosen it; "" when nothing.
    virtual std::string DaRicostruire(const DatiGenerali& generali, const StatoElaborazione& stato) const = 0;
};

// The methods a survey can name, in the order the screens list them; the first is what a
// survey without the label has.
struct VoceMetodo {
    std::string_view Nome;
    std::unique_ptr<MetodoTracciamento> (*Crea)();
};
std::span<const VoceMetodo> MetodiTracciamento();

// The method of that name, fresh; an Errore naming the field and the known names otherwise.
std::unique_ptr<MetodoTracciamento> CreaMetodo(std::string_view nome);
// Refuses, as CreaMetodo, a name that no method has.
void VerificaMetodo(std::string_view nome);

// The survey's method as a value: copied with its state, made again when the survey names
// another one.
class MetodoScelto {
public:
    MetodoScelto() = default;
    MetodoScelto(const MetodoScelto& altro) : metodo_(altro.metodo_ ? altro.metodo_->Copia() : nullptr) {}
    MetodoScelto(MetodoScelto&&) noexcept = default;
    MetodoScelto& operator=(const MetodoScelto& altro)
    {
        if (this != &altro)
            metodo_ = altro.metodo_ ? altro.metodo_->Copia() : nullptr;
        return *this;
    }
    MetodoScelto& operator=(MetodoScelto&&) noexcept = default;

    // The method named nome, with its state while the name stays the same.
    MetodoTracciamento& Per(std::string_view nome)
    {
        if (!metodo_ || metodo_->Nome() != nome)
            metodo_ = CreaMetodo(nome);
        return *metodo_;
    }
    // The method kept, when it is named nome; none otherwise.
    const MetodoTracciamento* Se(std::string_view nome) const
    {
        return metodo_ && metodo_->Nome() == nome ? metodo_.get() : nullptr;
    }

private:
    std::unique_ptr<MetodoTracciamento> metodo_;
};
