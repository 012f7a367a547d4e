#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// What FFmpeg's index of an MP4 (or MOV) track leaves out: each sample's composition offset
// (presentation time minus decoding time, the 'ctts' box), read straight from the file's
// sample table without reading the pictures.
struct ComposizioneMp4 {
    int64_t Campioni = 0;             // samples of the track ('stsz')
    std::vector<int64_t> Spostamenti;  // one a sample, empty when the track has no 'ctts'
    // Added to every decoding time by FFmpeg when offsets are negative (its dts_shift).
    int64_t SpostamentoDts = 0;
};

// The track with that track_ID ('tkhd'); none when the file is not an MP4 that holds it whole
// (a fragmented file, a box cut short, a track not found).
std::optional<ComposizioneMp4> LeggiComposizioneMp4(const std::filesystem::path& file, int traccia);
