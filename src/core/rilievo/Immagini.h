#pragma once

#include "imaging/MatriceRGB.h"
#include "rilievo/Rilievo.h"

#include <filesystem>
#include <string>
#include <vector>

// The pictures the screens show and save. Frames are read through here only, so that where a
// frame comes from (a picture file, a video) is decided in one place for every screen.

// Frame n of the survey, unrectified or rectified as asked, or as the general data say, from the
// survey's own source (SorgentiRilievo.h): a screen stepping through a video decodes on. A frame
// that cannot be read throws Errore naming it.
MatriceRGB CaricaFotogrammaRilievo(const Rilievo& rilievo, long long n, bool raddrizzato);
MatriceRGB CaricaFotogrammaRilievo(const Rilievo& rilievo, long long n);
// How a message names that frame: "\"cam (2).jpg\"", or "2 di \"traffico.mp4\"".
std::string NomeFotogrammaRilievo(const Rilievo& rilievo, long long n, bool raddrizzato);

// The survey's background picture, rectified or not as the general data say.
MatriceRGB CaricaSfondoRilievo(const Rilievo& rilievo);

// A picture on show written as the PNG file the operator chose.
void SalvaImmaginePng(const std::filesystem::path& file, const MatriceRGB& immagine);

// The rectified-image viewer: the filters on its work matrix, and the picture it shows of it.
void ApplicaSmoothing(MatriceRGB& matrice);
void ApplicaForstner(MatriceRGB& matrice);
void ImmagineDaMatriceDiLavoro(const MatriceRGB& matrice, MatriceRGB& immagine);

// The cleaning screen's mask: empty at the size of the frame it is painted on, a disc of the
// brush, and a mask loaded from a file checked against the frame (PulitoreVuoto, DipingiDisco,
// VerificaPulitore).
MatriceRGB PulitoreDelFotogramma(const MatriceRGB& fotogramma);
void DipingiPulitore(MatriceRGB& pulitore, int x, int y, int raggio, bool cancella = false);
void VerificaPulitoreCaricato(const MatriceRGB& pulitore, const std::string& nomePulitore, int larghezza,
                              int altezza, const std::string& nomeFotogramma);

// A list as text in the survey file's line ends and code page, so that a spreadsheet on the
// operator's machine reads it as it is.
void ScriviTabellaTesto(const std::filesystem::path& file, const std::vector<std::string>& righe);
