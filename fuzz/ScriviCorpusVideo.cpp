// Writes the seeds of the video fuzz target into the folder given: tiny videos of each kind
// the frame source and the import tell apart (time stamps or none, B-frames, rotation,
// intra-only), written by FFmpeg's own encoders. Seeds stay a few KB so they can be committed.
#include "core/VideoDiProva.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: scrivi_corpus_video CARTELLA\n");
        return 2;
    }
    const std::filesystem::path cartella = argv[1];
    std::filesystem::create_directories(cartella);
    av_log_set_level(AV_LOG_ERROR);
    std::vector<MatriceRGB> fotogrammi;
    for (int i = 0; i < 8; ++i)
        fotogrammi.push_back(FotogrammaDiProva(i, 24, 32));

    struct Seme {
        const char* nome;
        VideoDiProva opzioni;
    };
    VideoDiProva mpeg4, mpeg4B, impacchettato, h264, h264Ruotato, mjpeg;
    mpeg4.gruppo = 4;
    mpeg4B.fotogrammiB = 2;
    mpeg4B.gruppo = 4;
    impacchettato = mpeg4B;
    impacchettato.impacchettati = true;
    h264.codec = "libx264";
    h264.fotogrammiB = 2;
    h264.gruppo = 4;
    h264.indiceAllInizio = true;
    h264Ruotato.codec = "libx264";
    h264Ruotato.rotazione = 90;
    h264Ruotato.frequenza = {30000, 1001};
    mjpeg.codec = "mjpeg";
    const Seme semi[] = {{"mpeg4.avi", mpeg4},         {"mpeg4-b.avi", mpeg4B},     {"mpeg4-impacchettato.avi", impacchettato},
                         {"h264-b.mp4", h264},         {"h264-ruotato.mp4", h264Ruotato}, {"mjpeg.mkv", mjpeg}};
    int esito = 0;
    for (const Seme& s : semi) {
        try {
            ScriviVideoDiProva(cartella / s.nome, fotogrammi, s.opzioni);
        } catch (const std::exception& e) {
            // libx264 may be missing from a build of FFmpeg: the other seeds still help.
            std::fprintf(stderr, "%s: %s\n", s.nome, e.what());
            esito = 1;
        }
    }
    return esito;
}
