#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The fields of a line of a text table, split at separatore (no quoting).
inline std::vector<std::string> Campi(const std::string& riga, char separatore)
{
    std::vector<std::string> campi;
    std::stringstream s(riga);
    for (std::string campo; std::getline(s, campo, separatore);)
        campi.push_back(campo);
    return campi;
}

// Every line of a text table (LF or CR LF) split into its fields, the header line first.
inline std::vector<std::vector<std::string>> LeggiTabella(const std::filesystem::path& file, char separatore)
{
    std::vector<std::vector<std::string>> righe;
    std::ifstream in(file, std::ios::binary);
    for (std::string riga; std::getline(in, riga);) {
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        righe.push_back(Campi(riga, separatore));
    }
    return righe;
}
