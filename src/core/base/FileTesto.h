#pragma once

#include <filesystem>
#include <string_view>

// Writes the bytes beside the target and renames them over it, so that a failed write never
// leaves a truncated file under the name. Errore «Impossibile scrivere il file "x"».
void ScriviFileTesto(const std::filesystem::path& file, std::string_view testo);
