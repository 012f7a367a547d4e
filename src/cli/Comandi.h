#pragma once

// Each command returns the exit status; usage mistakes throw ErroreUso, failures Errore.
int ComandoDemo(int argc, char** argv);
int ComandoProcess(int argc, char** argv);
int ComandoResults(int argc, char** argv);
int ComandoImport(int argc, char** argv);
int ComandoReport(int argc, char** argv);
int ComandoStartTime(int argc, char** argv);

#include "rilievo/ApriRilievo.h"
#include "survey/DatiRilievo.h"

#include <filesystem>
#include <string>

// What the command is doing, with its article ("l'apertura del rilievo \"x.vrn\""), for the
// message when memory runs out; it says more than "std::bad_alloc" and names the file.
void Fase(std::string cosa);
const std::string& FaseAttuale();

// --line NOME:X1,Y1,X2,Y2, the name up to the last colon (results and report).
SezioneConteggio LineaDaTesto(const std::string& testo);

// Opens a survey for what is made from its stored vehicles (results, report): the warnings go
// to the standard error, and frames that are gone stop nothing.
EsitoApertura ApriRilievoPerRisultati(const std::filesystem::path& file, Rilievo& rilievo);
