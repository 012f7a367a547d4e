#pragma once

#include "imaging/MatriceRGB.h"
#include "preparation/Ritaglio.h"
#include "survey/DatiRilievo.h"

#include <string>
#include <string_view>

inline constexpr const char* MessaggioPuliziaTerminata = "Pulizia terminata";

// Appended to the base name by the cleaning: "camTagliato" becomes "camTagliatoPulito".
inline constexpr const char* SuffissoPulizia = "Pulito";

// The cleaning mask is a picture of the frame's size: white where nothing is painted, magenta
// (255, 0, 255) where the operator painted. Only that exact magenta counts as painted.
inline bool PixelDaTogliere(const uint8_t* pixel)
{
    return pixel[Canale::Rosso] == 255 && pixel[Canale::Verde] == 0 && pixel[Canale::Blu] == 255;
}

// A mask with nothing painted.
MatriceRGB PulitoreVuoto(int altezza, int larghezza);

// The brush: every pixel (c, r) of the mask with (c - x)^2 + (r - y)^2 <= raggio^2 becomes
// magenta; the part of the disc outside the mask is dropped.
// cancella: the disc white again (the eraser).
void DipingiDisco(MatriceRGB& pulitore, int x, int y, int raggio, bool cancella = false);

// Every frame pixel whose mask pixel is magenta becomes white; the others stay. Same sizes.
void PulisciImmagine(MatriceRGB& fotogramma, const MatriceRGB& pulitore);

// Refuses, naming the mask file, a mask whose size differs from the frame shown (frame 2).
void VerificaPulitore(const MatriceRGB& pulitore, std::string_view nomePulitore, int larghezza, int altezza,
                      std::string_view nomeFotogramma);

// "Togli ciò che non serve": cleans every unrectified frame 1..N (read from fotogrammi) with the
// mask and writes it as base name + "Pulito (n).jpg"; returns that new base name. The number of
// frames and the mask's size against frame 2 are checked before any file is written. A frame that
// cannot be read, has another size than frame 2 or cannot be written stops the run with an Errore
// naming it: the frames written so far stay.
std::string PulisciTuttiFotogrammi(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi,
                                   const MatriceRGB& pulitore, const AvanzamentoPreparazione& avanzamento = {});
