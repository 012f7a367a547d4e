#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Where a frame comes from: a picture file, or the n-th frame of a video file. It lives
// below both the survey file layer, which names the frames, and the imaging layer, which
// decodes them.
struct FonteFotogramma {
    std::filesystem::path File;
    long long Numero = 0;  // 0: File is a picture; n >= 1: frame n of the video File

    bool Video() const { return Numero > 0; }
    friend bool operator==(const FonteFotogramma&, const FonteFotogramma&) = default;
};

// For a message: "\"cam (2).jpg\"", or "2 di \"traffico.mp4\"" for a frame of a video.
std::string NomeFonte(const FonteFotogramma& fonte);

// The suffix decides, as for pictures: ".mp4", ".mov", ".avi", ".mkv" and the other
// containers cameras write name a video (any case).
bool SuffissoVideo(std::string_view nome);
