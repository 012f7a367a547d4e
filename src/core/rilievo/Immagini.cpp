/*
 * Gives the screens their pictures: frames through the survey's frame source, the background from
 * its file, plus the viewer's filters, the cleaning mask and the saving of pictures and text
 * tables. Each function forwards to the imaging, preparation or survey code, and the filters and
 * the brush change the matrix they are given in place.
 */
#include "rilievo/Immagini.h"

#include "base/FileTesto.h"
#include "imaging/FileImmagine.h"
#include "imaging/Filtri.h"
#include "preparation/Pulizia.h"
#include "survey/FileRilievo.h"
#include "survey/NomiFotogrammi.h"

MatriceRGB CaricaFotogrammaRilievo(const Rilievo& rilievo, long long n, bool raddrizzato)
{
    return FotogrammiDelRilievo(rilievo, raddrizzato).Carica(n);
}

MatriceRGB CaricaFotogrammaRilievo(const Rilievo& rilievo, long long n)
{
    return FotogrammiDelRilievo(rilievo).Carica(n);
}

std::string NomeFotogrammaRilievo(const Rilievo& rilievo, long long n, bool raddrizzato)
{
    // Asks the same source as the loading functions, with the same raddrizzato choice, so the name
    // matches the frame that would be loaded.
    return NomeFonte(FotogrammiDelRilievo(rilievo, raddrizzato).Fonte(n));
}

MatriceRGB CaricaSfondoRilievo(const Rilievo& rilievo)
{
    return CaricaImmagine(FileSfondo(rilievo.Generali));
}

void SalvaImmaginePng(const std::filesystem::path& file, const MatriceRGB& immagine)
{
    SalvaPng(file, immagine);
}

void ApplicaSmoothing(MatriceRGB& matrice)
{
    FiltroSmoothing(matrice);
}

void ApplicaForstner(MatriceRGB& matrice)
{
    FiltroForstner(matrice);
}

void ImmagineDaMatriceDiLavoro(const MatriceRGB& matrice, MatriceRGB& immagine)
{
    MostraImmagineDaMatrice(matrice, immagine);
}

MatriceRGB PulitoreDelFotogramma(const MatriceRGB& fotogramma)
{
    // Height goes first here, while VerificaPulitore takes the width first; swapped, a 640 by 480
    // frame would get a mask 480 wide.
    return PulitoreVuoto(fotogramma.altezza(), fotogramma.larghezza());
}

void DipingiPulitore(MatriceRGB& pulitore, int x, int y, int raggio, bool cancella)
{
    DipingiDisco(pulitore, x, y, raggio, cancella);
}

void VerificaPulitoreCaricato(const MatriceRGB& pulitore, const std::string& nomePulitore, int larghezza,
                              int altezza, const std::string& nomeFotogramma)
{
    VerificaPulitore(pulitore, nomePulitore, larghezza, altezza, nomeFotogramma);
}

void ScriviTabellaTesto(const std::filesystem::path& file, const std::vector<std::string>& righe)
{
    // The rows are turned into the survey file's bytes before writing, so ScriviFileTesto receives
    // finished content.
    ScriviFileTesto(file, ByteDaTestoRilievo(righe));
}
