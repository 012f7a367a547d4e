/*
 * Turns the general data of a survey into the paths of its frames, video and background pictures.
 * The stored frame name decides the route: a video name leads to the video file and a frame number
 * in it, another name to numbered pictures. Picture paths pass through NomeBaseImmagini, which
 * checks the name before it becomes part of a path. The short overloads take the rectified flag
 * from the general data.
 */
#include "survey/NomiFotogrammi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"

void VerificaNomeBase(const std::string& nomeBase)
{
    if (nomeBase.empty())
        throw Errore("Il nome dei fotogrammi è vuoto");
    // ':' too: on Windows "C:x" names a file outside the folder and "x:y" a hidden stream.
    if (nomeBase == "." || nomeBase == ".." || nomeBase.find_first_of("/\\:") != std::string::npos)
        throw Errore(Citazione(nomeBase) +
                     " non è un nome valido per i fotogrammi: non può contenere \"/\", \"\\\" o \":\" "
                     "e non può essere \".\" o \"..\"");
}

void VerificaNomeFotogrammi(const std::string& nome)
{
    // A video name may contain folders or be a whole path, so the plain name check applies only to
    // the rest.
    if (!SuffissoVideo(nome))
        VerificaNomeBase(nome);
}

bool FotogrammiDaVideo(const DatiGenerali& dati) { return SuffissoVideo(dati.NomeFotogrammi); }

std::filesystem::path FileVideo(const DatiGenerali& dati)
{
    const std::filesystem::path video = PercorsoDaTesto(dati.NomeFotogrammi);
    return video.is_absolute() ? video : PercorsoDaTesto(dati.Cartella) / video;
}

std::string NomeVideoNelRilievo(const std::filesystem::path& video, const std::filesystem::path& cartella)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both paths are made absolute and normalized the same way, since lexically_relative compares
    // only their components and does not look at the disk.
    const fs::path assoluto = fs::weakly_canonical(fs::absolute(video, ec), ec);
    const fs::path relativo = assoluto.lexically_relative(fs::weakly_canonical(fs::absolute(cartella, ec), ec));
    // For the folder /a/r, the video /a/r/v/x.avi gives v/x.avi and is stored so; /a/x.avi gives
    // ../x.avi, which lies outside, so the whole path is stored. An empty result means no relative
    // path exists, as between two Windows drives.
    const bool dentro = !relativo.empty() && *relativo.begin() != ".." && !relativo.is_absolute();
    return TestoDaPercorso(dentro ? relativo : assoluto);
}

std::string NomeBaseImmagini(const DatiGenerali& dati)
{
    if (!FotogrammiDaVideo(dati)) {
        VerificaNomeBase(dati.NomeFotogrammi);
        return dati.NomeFotogrammi;
    }
    // Drops the folders and the last suffix, so "clip/via.1.avi" becomes "via.1". The result is
    // checked again because it now serves as a base name.
    std::string base = TestoDaPercorso(PercorsoDaTesto(dati.NomeFotogrammi).stem());
    VerificaNomeBase(base);
    return base;
}

FonteFotogramma FonteDelFotogramma(const DatiGenerali& dati, long long n, bool raddrizzato)
{
    // The rectified flag is tested first, because rectified frames are pictures even when the
    // survey is on a video.
    if (!raddrizzato && FotogrammiDaVideo(dati))
        return {FileVideo(dati), n};
    return {FileFotogramma(dati, n, raddrizzato), 0};
}

FonteFotogramma FonteDelFotogramma(const DatiGenerali& dati, long long n)
{
    return FonteDelFotogramma(dati, n, dati.Raddrizzati);
}

std::filesystem::path FileFotogramma(const DatiGenerali& dati, long long n, bool raddrizzato)
{
    // The texts are joined without a separator, so Cartella must already end with one. Frame 12 of
    // "via" becomes "via (12).jpg".
    return PercorsoDaTesto(dati.Cartella + NomeBaseImmagini(dati) + " (" + TestoIntero(n) +
                           (raddrizzato ? ").png" : ").jpg"));
}

std::filesystem::path FileFotogramma(const DatiGenerali& dati, long long n)
{
    return FileFotogramma(dati, n, dati.Raddrizzati);
}

std::filesystem::path FileSfondo(const DatiGenerali& dati, bool raddrizzato)
{
    // Separate names for the two backgrounds let both stay in the folder without overwriting each
    // other.
    return PercorsoDaTesto(dati.Cartella + (raddrizzato ? "FotogrammaSfondoR.png" : "FotogrammaSfondoO.png"));
}

std::filesystem::path FileDispersioneSfondo(const DatiGenerali& dati)
{
    return PercorsoDaTesto(dati.Cartella + (dati.Raddrizzati ? "DispersioneSfondoR.png" : "DispersioneSfondoO.png"));
}

std::filesystem::path FileSfondo(const DatiGenerali& dati)
{
    return FileSfondo(dati, dati.Raddrizzati);
}
