#include "imaging/FileImmagine.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string NomeFile(const std::filesystem::path& file)
{
    return "\"" + TestoDaPercorso(file.filename()) + "\"";
}

[[noreturn]] void Rifiuta(const std::filesystem::path& file, const std::string& motivo)
{
    throw Errore("Il file " + NomeFile(file) + " " + motivo);
}

enum class Formato { Jpeg, Png };

// A damaged or hostile header can claim any size; refuse one no frame could have instead of
// trying to allocate it. 16384 a side holds an 8K camera's frames turned either way, and
// 100 megapixels are 300 MB as RGB, for every one of the matrices a step keeps.
constexpr uint64_t kMassimoLato = 16384;
constexpr uint64_t kMassimoPixel = 100'000'000;
// The file of the largest picture, even stored without compression, is far smaller: a larger
// file is not a frame, and reading it whole would only take memory.
constexpr uint64_t kMassimoByteFile = 512ull << 20;

void VerificaMisure(const std::filesystem::path& file, uint64_t larghezza, uint64_t altezza)
{
    if (larghezza > kMassimoLato || altezza > kMassimoLato || larghezza * altezza > kMassimoPixel)
        Rifiuta(file, "dichiara un'immagine troppo grande (" + TestoIntero(static_cast<long long>(larghezza)) +
                          " x " + TestoIntero(static_cast<long long>(altezza)) + " pixel): al massimo " +
                          TestoIntero(static_cast<long long>(kMassimoLato)) + " pixel per lato e " +
                          TestoIntero(static_cast<long long>(kMassimoPixel / 1'000'000)) + " milioni di pixel");
}

Formato FormatoDaEstensione(const std::filesystem::path& file)
{
    std::string estensione = TestoDaPercorso(file.extension());
    std::transform(estensione.begin(), estensione.end(), estensione.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (estensione == ".jpg" || estensione == ".jpeg")
        return Formato::Jpeg;
    if (estensione == ".png")
        return Formato::Png;
    Rifiuta(file, "non è un'immagine JPEG o PNG (estensione sconosciuta)");
}

// The compressed bytes of the file being read or written. Reused from frame to frame so
// that a loop over a sequence allocates only when a file is larger than any before.
std::vector<unsigned char>& BufferFile()
{
    thread_local std::vector<unsigned char> buffer;
    return buffer;
}

const std::vector<unsigned char>& LeggiFile(const std::filesystem::path& file)
{
    // A pipe would block the open for ever and a folder reads as a huge size: only a regular
    // file (or a link to one) is opened.
    std::error_code ec;
    const auto stato = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(stato))
        Rifiuta(file, "non esiste");
    if (!std::filesystem::is_regular_file(stato))
        Rifiuta(file, "non è un file normale");
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        Rifiuta(file, "non si può aprire in lettura");
    const std::streamoff dimensione = in.tellg();
    if (dimensione < 0)
        Rifiuta(file, "non si può leggere");
    if (static_cast<uint64_t>(dimensione) > kMassimoByteFile)
        Rifiuta(file, "è troppo grande per un fotogramma (" + TestoIntero((dimensione + (1 << 20) - 1) >> 20) +
                          " MB): al massimo " + TestoIntero(static_cast<long long>(kMassimoByteFile >> 20)) + " MB");
    std::vector<unsigned char>& buffer = BufferFile();
    buffer.resize(static_cast<size_t>(dimensione));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(buffer.data()), dimensione))
        Rifiuta(file, "non si può leggere");
    return buffer;
}

// Whole or not at all: a full disk or a failed write never leaves a truncated picture under the
// name, and an older picture of that name stays whole.
void ScriviFile(const std::filesystem::path& file, const unsigned char* dati, size_t dimensione)
{
    if (const std::error_code causa =
            ScriviFileIntero(file, std::string_view(reinterpret_cast<const char*>(dati), dimensione))) {
        const std::string perche = CausaScrittura(causa);
        Rifiuta(file, perche.empty() ? "non si può scrivere" : "non si può scrivere: " + perche);
    }
}

// ---- JPEG -------------------------------------------------------------------------------

// One decompressor and one compressor per thread, created on first use.
struct ManiglieJpeg {
    tjhandle decompressore = nullptr;
    tjhandle compressore = nullptr;
    unsigned char* uscita = nullptr;  // compressed output, grown with tjAlloc
    unsigned long capacita = 0;
    ~ManiglieJpeg()
    {
        if (decompressore)
            tjDestroy(decompressore);
        if (compressore)
            tjDestroy(compressore);
        tjFree(uscita);
    }
};

ManiglieJpeg& Jpeg()
{
    thread_local ManiglieJpeg maniglie;
    return maniglie;
}

void CaricaJpeg(const std::filesystem::path& file, MatriceRGB& destinazione)
{
    const std::vector<unsigned char>& dati = LeggiFile(file);
    if (dati.size() < 3 || dati[0] != 0xFF || dati[1] != 0xD8 || dati[2] != 0xFF)
        Rifiuta(file, "non è un'immagine JPEG");
    ManiglieJpeg& jpeg = Jpeg();
    if (!jpeg.decompressore && !(jpeg.decompressore = tjInitDecompress()))
        throw Errore("Impossibile avviare il decodificatore JPEG");
    tjhandle h = jpeg.decompressore;

    int larghezza = 0, altezza = 0, campionamento = 0, colori = 0;
    if (tjDecompressHeader3(h, dati.data(), static_cast<unsigned long>(dati.size()), &larghezza, &altezza,
                            &campionamento, &colori) != 0)
        Rifiuta(file, std::string("non è un'immagine JPEG leggibile (") + tjGetErrorStr2(h) + ")");
    if (colori == TJCS_CMYK || colori == TJCS_YCCK)
        Rifiuta(file, "è un'immagine JPEG CMYK, non un fotogramma a colori RGB");
    VerificaMisure(file, static_cast<uint64_t>(larghezza), static_cast<uint64_t>(altezza));
    if (destinazione.altezza() != altezza || destinazione.larghezza() != larghezza)
        destinazione.ridimensiona(altezza, larghezza);
    // Without stopping on warnings libjpeg fills a truncated or corrupt scan with grey and
    // reports success: such a frame would be processed as if it were real.
    if (tjDecompress2(h, dati.data(), static_cast<unsigned long>(dati.size()), destinazione.data(), larghezza,
                      static_cast<int>(destinazione.byteRiga()), altezza, TJPF_RGB,
                      TJFLAG_STOPONWARNING) != 0) {
        const std::string dettaglio = tjGetErrorStr2(h);
        if (dettaglio.find("Premature end") != std::string::npos)
            Rifiuta(file, "è troncato (" + dettaglio + ")");
        Rifiuta(file, "è danneggiato (" + dettaglio + ")");
    }
}

void SalvaJpegImpl(const std::filesystem::path& file, const MatriceRGB& immagine, int qualita)
{
    if (immagine.vuota())
        Rifiuta(file, "non si può scrivere: l'immagine è vuota");
    ManiglieJpeg& jpeg = Jpeg();
    if (!jpeg.compressore && !(jpeg.compressore = tjInitCompress()))
        throw Errore("Impossibile avviare il codificatore JPEG");
    // 4:2:0 is what libjpeg's own defaults choose for a colour picture at quality 90.
    const unsigned long necessario = tjBufSize(immagine.larghezza(), immagine.altezza(), TJSAMP_420);
    if (necessario > jpeg.capacita) {
        tjFree(jpeg.uscita);
        jpeg.uscita = tjAlloc(static_cast<int>(necessario));
        jpeg.capacita = jpeg.uscita ? necessario : 0;
        if (!jpeg.uscita)
            throw std::bad_alloc();
    }
    unsigned long dimensione = jpeg.capacita;
    if (tjCompress2(jpeg.compressore, immagine.data(), immagine.larghezza(),
                    static_cast<int>(immagine.byteRiga()), immagine.altezza(), TJPF_RGB, &jpeg.uscita,
                    &dimensione, TJSAMP_420, qualita, TJFLAG_NOREALLOC) != 0)
        Rifiuta(file,
                std::string("non si può codificare in JPEG (") + tjGetErrorStr2(jpeg.compressore) + ")");
    ScriviFile(file, jpeg.uscita, dimensione);
}

// ---- PNG --------------------------------------------------------------------------------
// libpng reports errors by longjmp. The functions that call it under setjmp hold only plain
// data, so no destructor is skipped by the jump.

struct StatoPng {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const unsigned char* dati = nullptr;  // reading: the file; writing: unused
    size_t dimensione = 0;
    size_t posizione = 0;
    std::vector<unsigned char>* uscita = nullptr;  // writing: the encoded file
    bool troncato = false;
    char messaggio[200] = {};
};

void ErrorePng(png_structp png, png_const_charp messaggio)
{
    auto* stato = static_cast<StatoPng*>(png_get_error_ptr(png));
    std::strncpy(stato->messaggio, messaggio, sizeof stato->messaggio - 1);
    png_longjmp(png, 1);
}

void AvvisoPng(png_structp, png_const_charp) {}  // ancillary-chunk warnings do not affect the pixels

void LeggiDatiPng(png_structp png, png_bytep destinazione, size_t quanti)
{
    auto* stato = static_cast<StatoPng*>(png_get_io_ptr(png));
    if (stato->dimensione - stato->posizione < quanti) {
        stato->troncato = true;
        png_error(png, "unexpected end of file");
    }
    std::memcpy(destinazione, stato->dati + stato->posizione, quanti);
    stato->posizione += quanti;
}

void ScriviDatiPng(png_structp png, png_bytep dati, size_t quanti)
{
    auto* stato = static_cast<StatoPng*>(png_get_io_ptr(png));
    // A throwing insert would unwind through libpng's C frames: grow ahead of time instead.
    stato->uscita->insert(stato->uscita->end(), dati, dati + quanti);
}

void SvuotaPng(png_structp) {}

// Reads the header and sets the transforms that turn any PNG into 8-bit RGB.
bool ApriPng(StatoPng& s, png_uint_32& larghezza, png_uint_32& altezza)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_read_fn(s.png, &s, LeggiDatiPng);
    png_read_info(s.png, s.info);
    const int tipo = png_get_color_type(s.png, s.info);
    if (tipo == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s.png);
    if (tipo == PNG_COLOR_TYPE_GRAY || tipo == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(s.png);
        png_set_gray_to_rgb(s.png);
    }
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(s.png);
    png_set_scale_16(s.png);
    png_set_strip_alpha(s.png);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    larghezza = png_get_image_width(s.png, s.info);
    altezza = png_get_image_height(s.png, s.info);
    if (png_get_channels(s.png, s.info) != 3 || png_get_bit_depth(s.png, s.info) != 8) {
        std::strncpy(s.messaggio, "unsupported pixel format", sizeof s.messaggio - 1);
        return false;
    }
    return true;
}

bool LeggiRighePng(StatoPng& s, unsigned char* pixel, size_t byteRiga, png_uint_32 altezza, int passate)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    // Interlaced pictures are read pass by pass over the same rows, which libpng combines.
    for (int p = 0; p < passate; ++p)
        for (png_uint_32 r = 0; r < altezza; ++r)
            png_read_row(s.png, pixel + r * byteRiga, nullptr);
    png_read_end(s.png, nullptr);
    return true;
}

int PassatePng(StatoPng& s)
{
    return png_get_interlace_type(s.png, s.info) == PNG_INTERLACE_ADAM7 ? 7 : 1;
}

void CaricaPng(const std::filesystem::path& file, MatriceRGB& destinazione)
{
    const std::vector<unsigned char>& dati = LeggiFile(file);
    if (dati.size() < 8 || png_sig_cmp(dati.data(), 0, 8) != 0)
        Rifiuta(file, "non è un'immagine PNG");
    StatoPng s;
    s.dati = dati.data();
    s.dimensione = dati.size();
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, ErrorePng, AvvisoPng);
    if (!s.png)
        throw std::bad_alloc();
    s.info = png_create_info_struct(s.png);
    struct Libera {
        StatoPng& s;
        ~Libera() { png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr); }
    } libera{s};
    if (!s.info)
        throw std::bad_alloc();

    png_uint_32 larghezza = 0, altezza = 0;
    bool riuscito = ApriPng(s, larghezza, altezza);
    if (riuscito) {
        VerificaMisure(file, larghezza, altezza);
        if (destinazione.altezza() != static_cast<int>(altezza) ||
            destinazione.larghezza() != static_cast<int>(larghezza))
            destinazione.ridimensiona(static_cast<int>(altezza), static_cast<int>(larghezza));
        riuscito = LeggiRighePng(s, destinazione.data(), destinazione.byteRiga(), altezza, PassatePng(s));
    }
    if (!riuscito) {
        if (s.troncato)
            Rifiuta(file, "è troncato");
        Rifiuta(file, std::string("è danneggiato (") + s.messaggio + ")");
    }
}

bool ScriviPng(StatoPng& s, const unsigned char* pixel, size_t byteRiga, png_uint_32 larghezza,
               png_uint_32 altezza)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_write_fn(s.png, &s, ScriviDatiPng, SvuotaPng);
    png_set_IHDR(s.png, s.info, larghezza, altezza, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(s.png, 7);
    png_write_info(s.png, s.info);
    for (png_uint_32 r = 0; r < altezza; ++r)
        png_write_row(s.png, pixel + r * byteRiga);
    png_write_end(s.png, s.info);
    return true;
}

void SalvaPngImpl(const std::filesystem::path& file, const MatriceRGB& immagine)
{
    if (immagine.vuota())
        Rifiuta(file, "non si può scrivere: l'immagine è vuota");
    std::vector<unsigned char>& uscita = BufferFile();
    uscita.clear();
    // Room for the raw rows plus zlib's worst case, so the write callback never reallocates
    // (and so never throws) while libpng's frames are on the stack.
    const size_t righe = static_cast<size_t>(immagine.altezza());
    uscita.reserve(immagine.size() + immagine.size() / 100 + righe * 16 + 4096);
    StatoPng s;
    s.uscita = &uscita;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, ErrorePng, AvvisoPng);
    if (!s.png)
        throw std::bad_alloc();
    s.info = png_create_info_struct(s.png);
    struct Libera {
        StatoPng& s;
        ~Libera() { png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr); }
    } libera{s};
    if (!s.info)
        throw std::bad_alloc();
    if (!ScriviPng(s, immagine.data(), immagine.byteRiga(), static_cast<png_uint_32>(immagine.larghezza()),
                   static_cast<png_uint_32>(immagine.altezza())))
        Rifiuta(file, std::string("non si può codificare in PNG (") + s.messaggio + ")");
    ScriviFile(file, uscita.data(), uscita.size());
}

}  // namespace

void CaricaImmagine(const std::filesystem::path& file, MatriceRGB& destinazione)
{
    if (FormatoDaEstensione(file) == Formato::Jpeg)
        CaricaJpeg(file, destinazione);
    else
        CaricaPng(file, destinazione);
}

MatriceRGB CaricaImmagine(const std::filesystem::path& file)
{
    MatriceRGB immagine;
    CaricaImmagine(file, immagine);
    return immagine;
}

void SalvaJpeg(const std::filesystem::path& file, const MatriceRGB& immagine)
{
    SalvaJpegImpl(file, immagine, 90);
}

void SalvaJpeg(const std::filesystem::path& file, const MatriceRGB& immagine, int qualita)
{
    if (qualita < 1 || qualita > 100)
        Rifiuta(file, "qualità JPEG non valida: " + TestoIntero(qualita));
    SalvaJpegImpl(file, immagine, qualita);
}

void SalvaPng(const std::filesystem::path& file, const MatriceRGB& immagine)
{
    SalvaPngImpl(file, immagine);
}
