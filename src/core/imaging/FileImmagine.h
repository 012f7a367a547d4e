#pragma once

#include "imaging/MatriceRGB.h"

#include <filesystem>

// Frame codecs. The decoder follows the extension (".jpg"/".jpeg" JPEG, ".png" PNG).
// Errors are Errore messages naming the file and saying what is wrong.

// Decodes into destinazione, reusing its buffer when the size is unchanged. After an error
// destinazione may have been resized or partly overwritten: a step that must stay unchanged
// on failure decodes into a scratch matrix.
void CaricaImmagine(const std::filesystem::path& file, MatriceRGB& destinazione);
MatriceRGB CaricaImmagine(const std::filesystem::path& file);

// Baseline colour JPEG, quality 90, or the quality asked for (1 to 100).
void SalvaJpeg(const std::filesystem::path& file, const MatriceRGB& immagine);
void SalvaJpeg(const std::filesystem::path& file, const MatriceRGB& immagine, int qualita);
// 8-bit RGB, not interlaced, deflate level 7.
void SalvaPng(const std::filesystem::path& file, const MatriceRGB& immagine);
