#pragma once

#include "preparation/ImportaVideo.h"
#include "survey/DatiRilievo.h"

#include <filesystem>

// A camera template: a survey of one camera, whose setup is reused for every new video of it.

// The text of a new survey on another video of the template's camera: every section of the
// template as it is (fixed points, crop and scan areas, counting lines, classes, the processing
// settings and PARAMETRI AGGIUNTIVI, any section this program does not know) except what
// belongs to the template's own video: DATI GENERALI take the new frame count, interval and
// frame name, unrectified; the background is "no" (it is built for the new video); PARAMETRI
// start again at frame 1; the four vehicle sections and the review's points are left out, as
// are the template's "Video ..." labels (the caller records the new video's).
TestoRilievo TestoDaModello(const TestoRilievo& modello, const std::string& numeroFotogrammi,
                            const std::string& intervallo, const std::string& nomeFotogrammi);

// `import VIDEO DIR --link --template MODELLO`: the survey cartella/"Rilievo.vrn" on the video as
// it is, made from the template (TestoDaModello) with the video's identity recorded. Refuses,
// before writing anything, a template that cannot be read (with the reader's message), one
// whose frames cannot be read to learn their size, a video whose frames have another size
// (naming both), and what NuovoRilievoDaVideo refuses.
EsitoCollegaVideo NuovoRilievoDaModello(const std::filesystem::path& video, const std::filesystem::path& cartella,
                                        const std::filesystem::path& modello);
