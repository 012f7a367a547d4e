#pragma once

// Each command returns the exit status; usage mistakes throw ErroreUso, failures Errore.
int ComandoDemo(int argc, char** argv);
int ComandoProcess(int argc, char** argv);
int ComandoResults(int argc, char** argv);
int ComandoImport(int argc, char** argv);
