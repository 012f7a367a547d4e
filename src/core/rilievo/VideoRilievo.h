#pragma once

#include "rilievo/Rilievo.h"
#include "survey/DatiRilievo.h"

#include <filesystem>
#include <string>

// The video a survey on a video was linked to: recorded when the survey is made, checked when
// it is opened, so that a file replaced by another (another frame rate, another length) does
// not turn every speed wrong without a word.

// The identity of the video as it is now: its size, the frames and interval MisuraVideo
// counts, the container's duration and the fingerprint of its first 64 KiB. Refuses what
// MisuraVideo refuses, and a file that cannot be read, naming it.
IdentitaVideo IdentitaDelVideo(const std::filesystem::path& video);

// Empty when the video still is the one recorded; else the warning that says what changed:
// «Il video "v.mp4" è cambiato da quando il rilievo vi è stato collegato: ...». The size and
// the fingerprint are compared first, so an unchanged video is not measured again.
std::string ConfrontaVideo(const std::filesystem::path& video, const IdentitaVideo& registrata);

// The screen's question after the open's warning: the warning, then this on a line of its own.
inline constexpr const char* DomandaVideoCambiato = "Usarlo comunque?";

// The survey's video, whatever it is now, becomes its video: the identity is recorded again in
// the survey text and the steps are no longer refused. Nothing for a survey on pictures.
// Refuses as IdentitaDelVideo, with nothing changed.
void AccettaVideo(Rilievo& rilievo);
