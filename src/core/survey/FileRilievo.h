#pragma once

#include "survey/DatiRilievo.h"

#include <filesystem>
#include <string>
#include <string_view>

// The survey file on disk: Windows-1252 text, every line ended by CR LF, no byte-order mark.

// Bytes of a survey file as lines: CR LF, a lone LF and a lone CR each end a line, and a
// last line without a break counts; a break at the very end adds no empty line.
TestoRilievo TestoRilievoDaByte(std::string_view byte);
// Every line, the last included, ends with CR LF; characters Windows-1252 cannot hold
// are written as "?".
std::string ByteDaTestoRilievo(const TestoRilievo& testo);

// Errore «Impossibile leggere il rilievo "x.vrn"» (plus the reason when known).
TestoRilievo LeggiFileRilievo(const std::filesystem::path& file);

// Writes a temporary file beside the target and renames it over the target, so a failed
// save leaves the old file whole. Errore «Impossibile salvare il rilievo "x.vrn"» (plus the
// reason when known).
void SalvaFileRilievo(const TestoRilievo& testo, const std::filesystem::path& file);

// The survey folder of a survey file: its folder followed by a path separator.
std::string CartellaDelRilievo(const std::filesystem::path& file);
