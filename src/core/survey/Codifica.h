#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Texts live in memory as UTF-8; survey files are Windows-1252.
std::string Utf8DaWindows1252(std::string_view byte);
// Characters Windows-1252 cannot hold become "?".
std::string Windows1252DaUtf8(std::string_view utf8);

// A UTF-8 text as a path in the platform's file name encoding, and back.
std::filesystem::path PercorsoDaTesto(std::string_view utf8);
std::string TestoDaPercorso(const std::filesystem::path& percorso);
