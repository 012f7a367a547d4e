#pragma once

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

// Core texts are UTF-8 std::string; Qt texts are QString. Paths go through the core's
// conversion so that a name like "città" means the same file on every platform.
QString QTesto(std::string_view utf8);
std::string TestoUtf8(const QString& testo);
QString QPercorso(const std::filesystem::path& percorso);
std::filesystem::path PercorsoDaQ(const QString& testo);
