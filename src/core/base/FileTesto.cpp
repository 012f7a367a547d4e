#include "base/FileTesto.h"

#include "base/Codifica.h"
#include "base/Errore.h"

#include <fstream>
#include <string>
#include <system_error>

void ScriviFileTesto(const std::filesystem::path& file, std::string_view testo)
{
    const auto rifiuta = [&file] {
        throw Errore("Impossibile scrivere il file \"" + TestoDaPercorso(file) + "\"");
    };
    auto temporaneo = file;
    temporaneo += ".salvataggio.tmp";
    std::error_code ec;
    {
        std::ofstream out(temporaneo, std::ios::binary | std::ios::trunc);
        if (!out)
            rifiuta();
        out.write(testo.data(), static_cast<std::streamsize>(testo.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporaneo, ec);
            rifiuta();
        }
    }
    std::filesystem::rename(temporaneo, file, ec);
    if (ec) {
        std::error_code ignorato;
        std::filesystem::remove(temporaneo, ignorato);
        rifiuta();
    }
}
