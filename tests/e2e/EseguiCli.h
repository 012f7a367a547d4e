#pragma once

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

// Runs programma with these arguments (quoted by the caller) and gives its exit status.
inline int EseguiProgramma(const std::string& programma, const std::string& argomenti)
{
    const std::string comando = "\"" + programma + "\" " + argomenti;
    const int stato = std::system(comando.c_str());
#ifdef _WIN32
    return stato;
#else
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
#endif
}

// Runs varnelo-cli with these arguments (quoted by the caller) and gives its exit status.
inline int Esegui(const std::string& argomenti)
{
    return EseguiProgramma(VARNELO_CLI, argomenti);
}
