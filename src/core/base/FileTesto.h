#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Every file the program writes is written whole or not at all: the bytes go to a temporary
// file beside the target, which is closed and checked, then renamed over the target. On any
// failure the temporary is removed and whatever held the name before stays as it was.

// {} when the file was written, else the cause of the failure (no_space_on_device,
// permission_denied, ... when the system said so; io_error when it said nothing more).
// A folder under the target's name is is_a_directory, and is left alone.
std::error_code ScriviFileIntero(const std::filesystem::path& file, std::string_view byte);

// What the user can act on in a cause, to follow a colon: "spazio su disco esaurito", "permesso
// negato", "il disco è in sola lettura", "esiste una cartella con questo nome"; empty for any
// other cause.
std::string CausaScrittura(std::error_code causa);

// ScriviFileIntero, refusing with an Errore that names the file: «Spazio su disco esaurito:
// impossibile scrivere "x"» when a cause is known, «Impossibile scrivere il file "x"» otherwise.
void ScriviFileTesto(const std::filesystem::path& file, std::string_view testo);

// The list of a set of files written together, as CSV (UTF-8, CR LF): a header "file,byte,crc32",
// then each file's name, its size and the CRC-32 of its bytes in 8 hex digits, as they are on
// disk now. Written last, it ties the set to one run: a file that a later run replaced, or that a
// failed run left from an earlier one, does not match it. Errore «Impossibile leggere il file "x"».
std::string ElencoFile(const std::vector<std::filesystem::path>& file);

// Renames da over a, replacing a file that holds the name: the one place where the platforms
// differ (std::filesystem::rename replaces on POSIX, and may refuse on Windows).
std::error_code SostituisciFile(const std::filesystem::path& da, const std::filesystem::path& a);
