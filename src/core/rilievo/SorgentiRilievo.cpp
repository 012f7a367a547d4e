/*
 * Keeps one frame source per kind of frame and reuses it while the survey's folder and frame name
 * stay the same.
 */
#include "rilievo/SorgentiRilievo.h"

#include "imaging/FotogrammiVideo.h"
#include "rilievo/Rilievo.h"
#include "survey/NomiFotogrammi.h"

SorgenteFotogrammi& SorgentiRilievo::Di(const DatiGenerali& dati, bool raddrizzati) const
{
    Aperta& a = aperte_[raddrizzati ? 1 : 0];
    // The reference returned may dangle once a call with another folder or name replaces this
    // source.
    if (a.sorgente && a.cartella == dati.Cartella && a.nome == dati.NomeFotogrammi)
        return *a.sorgente;
    // Only unrectified frames can come from a video. The picture source copies dati, since it
    // outlives this call.
    if (!raddrizzati && FotogrammiDaVideo(dati))
        a.sorgente = std::make_shared<SorgenteVideo>(FileVideo(dati));
    else
        // The name is checked at each frame, as FileFotogramma does, so that a bad name
        // refuses where the frame is read.
        a.sorgente = std::make_shared<SorgenteImmagini>(
            [dati, raddrizzati](long long n) { return FileFotogramma(dati, n, raddrizzati); });
    // Recorded after the source is made: if that throws, the next call tries again.
    a.cartella = dati.Cartella;
    a.nome = dati.NomeFotogrammi;
    return *a.sorgente;
}

SorgenteFotogrammi& FotogrammiDelRilievo(const Rilievo& rilievo)
{
    return rilievo.Sorgenti.Di(rilievo.Generali, rilievo.Generali.Raddrizzati);
}

SorgenteFotogrammi& FotogrammiDelRilievo(const Rilievo& rilievo, bool raddrizzati)
{
    return rilievo.Sorgenti.Di(rilievo.Generali, raddrizzati);
}
