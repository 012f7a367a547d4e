#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Texts live in memory as UTF-8; survey files are Windows-1252.
std::string Utf8DaWindows1252(std::string_view byte);
// Characters Windows-1252 cannot hold become "?".
std::string Windows1252DaUtf8(std::string_view utf8);
// The same, appended to out: a file's lines go into one buffer.
void AggiungiWindows1252DaUtf8(std::string& out, std::string_view utf8);
// The characters of a UTF-8 text that Windows-1252 cannot hold, each once, in order; empty
// when it holds them all.
std::string CaratteriFuoriWindows1252(std::string_view utf8);

// The text in double quotes for a message. A long one (a hostile file may hold a line of
// megabytes) is cut after 60 characters and ends with "…", so a message stays readable.
std::string Citazione(std::string_view utf8);

// A UTF-8 text as a path in the platform's file name encoding, and back.
std::filesystem::path PercorsoDaTesto(std::string_view utf8);
std::string TestoDaPercorso(const std::filesystem::path& percorso);
