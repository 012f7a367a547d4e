#pragma once

#include "imaging/SorgenteFotogrammi.h"
#include "survey/DatiRilievo.h"

#include <memory>
#include <string>

struct Rilievo;

// The frame sources of an open survey: its frames as they are (pictures or a video) and its
// rectified pictures. Each is made when first asked for, and again when the survey's folder or
// frame name has changed, and stays open in between: the steps, the loops and the screens that
// browse frames share one open video, which a step to the next frame decodes on. Copies of a
// survey share its sources. For one thread at a time, as the survey itself.
class SorgentiRilievo {
public:
    SorgenteFotogrammi& Di(const DatiGenerali& dati, bool raddrizzati) const;

private:
    struct Aperta {
        std::string cartella, nome;  // the texts the source was made from
        std::shared_ptr<SorgenteFotogrammi> sorgente;
    };
    mutable Aperta aperte_[2];  // unrectified, rectified
};

// Frame n of the survey is read from FotogrammiDelRilievo(rilievo).Carica(n, ...): by its
// rectified flag, or as asked (FonteDelFotogramma).
SorgenteFotogrammi& FotogrammiDelRilievo(const Rilievo& rilievo);
SorgenteFotogrammi& FotogrammiDelRilievo(const Rilievo& rilievo, bool raddrizzati);
