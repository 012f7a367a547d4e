#pragma once

#include "survey/DatiRilievo.h"

#include <filesystem>
#include <string>

// File names of the frame sequence and of the background, in the survey folder.

// Refuses a base name that is not a plain file name (a path separator, "." or ".."),
// which would make the steps read or write outside the survey folder.
void VerificaNomeBase(const std::string& nomeBase);

// F + B + " (" + n + ").jpg", or ".png" when raddrizzato.
std::filesystem::path FileFotogramma(const DatiGenerali& dati, long long n, bool raddrizzato);
// The same with the rectified flag of the general data.
std::filesystem::path FileFotogramma(const DatiGenerali& dati, long long n);
// F + "FotogrammaSfondoR.png" or F + "FotogrammaSfondoO.png".
std::filesystem::path FileSfondo(const DatiGenerali& dati, bool raddrizzato);
std::filesystem::path FileSfondo(const DatiGenerali& dati);
// The per-pixel spread of the background range, beside the background:
// "DispersioneSfondoR.png" or "DispersioneSfondoO.png".
std::filesystem::path FileDispersioneSfondo(const DatiGenerali& dati);
