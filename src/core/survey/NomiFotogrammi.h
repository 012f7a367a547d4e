#pragma once

#include "base/FonteFotogramma.h"
#include "survey/DatiRilievo.h"

#include <filesystem>
#include <string>

// File names of the frame sequence and of the background, in the survey folder.

// Refuses a base name that is not a plain file name (a path separator, "." or ".."),
// which would make the steps read or write outside the survey folder.
void VerificaNomeBase(const std::string& nomeBase);

// The base name, or the name of a video file (SuffissoVideo): relative to the survey folder,
// or a whole path for a video outside it. Refuses anything else VerificaNomeBase refuses.
void VerificaNomeFotogrammi(const std::string& nome);
// The base name names a video file.
bool FotogrammiDaVideo(const DatiGenerali& dati);
// The video file of a survey whose base name names one.
std::filesystem::path FileVideo(const DatiGenerali& dati);
// "Nome Fotogrammi" for a video in a survey of cartella: relative to cartella when the video lies
// inside it, its whole path otherwise, so that the survey finds it wherever the folder is moved.
std::string NomeVideoNelRilievo(const std::filesystem::path& video, const std::filesystem::path& cartella);
// The base name of the pictures: the video's name without its suffix for a survey on a video,
// so that the steps writing new frames write "<name> (n).jpg" beside the survey.
std::string NomeBaseImmagini(const DatiGenerali& dati);

// Where frame n is read from: frame n of the video for a survey on a video (unless the
// rectified sequence, which is always pictures, is asked for), FileFotogramma otherwise.
FonteFotogramma FonteDelFotogramma(const DatiGenerali& dati, long long n, bool raddrizzato);
FonteFotogramma FonteDelFotogramma(const DatiGenerali& dati, long long n);

// F + B + " (" + n + ").jpg", or ".png" when raddrizzato (B as NomeBaseImmagini).
std::filesystem::path FileFotogramma(const DatiGenerali& dati, long long n, bool raddrizzato);
// The same with the rectified flag of the general data.
std::filesystem::path FileFotogramma(const DatiGenerali& dati, long long n);
// F + "FotogrammaSfondoR.png" or F + "FotogrammaSfondoO.png".
std::filesystem::path FileSfondo(const DatiGenerali& dati, bool raddrizzato);
std::filesystem::path FileSfondo(const DatiGenerali& dati);
// The per-pixel spread of the background range, beside the background:
// "DispersioneSfondoR.png" or "DispersioneSfondoO.png".
std::filesystem::path FileDispersioneSfondo(const DatiGenerali& dati);
