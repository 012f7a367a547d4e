/*
 * Saves pictures as PNG and JPEG, loads them back and checks both the pixels and the bytes on
 * disk. Damaged, mislabelled or oversized files must be refused with an Errore that names the
 * file. Tests build repeatable pixels with Quadro, write them with SalvaPng or SalvaJpeg, then
 * either load them or alter the raw bytes through Byte and Scrivi and hand the result to
 * AttendiRifiuto. PNG formats other than 8-bit RGB are produced by ScriviPngDiProva, which drives
 * libpng directly. The fixture's folder is shared by the steps of one test, not between tests.
 */
#include "base/Errore.h"
#include "imaging/FileImmagine.h"

#include "survey/CartellaTemporanea.h"

#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own cartella_ and
// file names can repeat between tests.
class FileImmagine : public ::testing::Test {
protected:
    // Only joins the name to the folder: nothing is created, so a test can also use it for a file
    // that must not exist.
    fs::path File(const std::string& nome) const { return cartella_ / nome; }

    static std::vector<unsigned char> Byte(const fs::path& file)
    {
        // Binary mode keeps line-end translation on Windows from altering the bytes. A file that
        // cannot be opened gives an empty vector, which is why callers check the size or a search
        // result before indexing.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Scrivi(const fs::path& file, const std::vector<unsigned char>& byte)
    {
        // Replaces any existing content, and an empty vector leaves an empty file. The stream
        // closes on return, so the bytes can be read back at once.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(byte.data()), static_cast<std::streamsize>(byte.size()));
    }

    // A smooth gradient with some noise: what a camera frame looks like to a codec.
    static MatriceRGB Quadro(int altezza, int larghezza, unsigned seme)
    {
        // The same size and seed give the same pixels within one build, so a test can call Quadro
        // again for the expected picture instead of keeping a copy. The distribution's output may
        // differ between standard libraries, so no test should rely on literal pixel values.
        std::mt19937 gen(seme);
        std::uniform_int_distribution<int> rumore(-3, 3);
        MatriceRGB m(altezza, larghezza);
        for (int r = 0; r < altezza; ++r)
            for (int c = 0; c < larghezza; ++c) {
                // Without noise, row 10, column 20 is (60, 110, 180). The clamp starts to matter
                // for red at row 107, where 40 + 214 + 3 = 257 would wrap to 1 in a uint8_t.
                m.at(r, c, 0) = static_cast<uint8_t>(std::clamp(40 + r * 2 + rumore(gen), 0, 255));
                m.at(r, c, 1) = static_cast<uint8_t>(std::clamp(90 + c + rumore(gen), 0, 255));
                m.at(r, c, 2) = static_cast<uint8_t>(std::clamp(200 - r - c / 2 + rumore(gen), 0, 255));
            }
        return m;
    }

    // Expects CaricaImmagine to refuse the file with a message naming it and containing motivo.
    static void AttendiRifiuto(const fs::path& file, const std::string& motivo)
    {
        try {
            CaricaImmagine(file);
            // Reached when nothing was thrown. ADD_FAILURE does not return, so a loop over several
            // files goes on to the next one. An exception other than Errore leaves this function
            // and fails the whole test.
            ADD_FAILURE() << file << " was accepted";
        } catch (const Errore& e) {
            const std::string testo = e.what();
            // The name must appear in quotes and without its folder. The reason is matched as a
            // substring, so callers may pass just the part of the message that matters.
            EXPECT_NE(testo.find("\"" + file.filename().string() + "\""), std::string::npos) << testo;
            EXPECT_NE(testo.find(motivo), std::string::npos) << testo;
        }
    }

    CartellaTemporanea cartella_;
};

TEST_F(FileImmagine, PngSenzaPerdite_IntestazioneRGB8NonInterlacciata)
{
    // Height and width differ, so swapping them anywhere would show in the header checks below.
    const MatriceRGB originale = Quadro(37, 53, 1);
    const fs::path file = File("cam (1).png");
    SalvaPng(file, originale);
    EXPECT_EQ(CaricaImmagine(file), originale);

    const std::vector<unsigned char> b = Byte(file);
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // 33 in all. The ASSERT stops the test before any index below could run past the end.
    ASSERT_GT(b.size(), 33u);
    // The IHDR chunk follows the 8-byte signature: length, "IHDR", width, height, depth, type...
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
    // PNG stores integers with the high byte first and the width before the height: 53 is 0, 0, 0,
    // 53.
    EXPECT_EQ((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19], 53);
    EXPECT_EQ((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23], 37);
    EXPECT_EQ(b[24], 8);   // bit depth
    EXPECT_EQ(b[25], 2);   // colour type: RGB
    EXPECT_EQ(b[28], 0);   // not interlaced
}

TEST_F(FileImmagine, PngScrittoConDeflateLivello7)
{
    // The zlib header of the image data records the compression level class: levels 6..9 of
    // deflate show up as FLEVEL 2 (default) for 6 and 3 (maximum) for 7..9, so 7 gives 3.
    const fs::path file = File("sfondo.png");
    SalvaPng(file, Quadro(20, 20, 2));
    const std::vector<unsigned char> b = Byte(file);
    const std::string s(b.begin(), b.end());
    const size_t idat = s.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The chunk's data starts 4 bytes after the "I" of its type. Its first byte is the zlib CMF
    // and the second is FLG, whose top two bits are FLEVEL: 0xDA >> 6 is 3, while 0x9C >> 6 is 2.
    const unsigned char flg = b[idat + 5];
    EXPECT_EQ(flg >> 6, 3);
}

TEST_F(FileImmagine, JpegQualita90_ValoriVicini)
{
    const MatriceRGB originale = Quadro(48, 64, 3);
    const fs::path file = File("cam (2).jpg");
    SalvaJpeg(file, originale);
    const MatriceRGB letta = CaricaImmagine(file);
    // Both sizes are asserted first because the loop below indexes letta with the sample count of
    // originale.
    ASSERT_EQ(letta.altezza(), 48);
    ASSERT_EQ(letta.larghezza(), 64);
    // JPEG loses detail, so the mean absolute difference per sample is checked instead of
    // equality. With 48 * 64 * 3 = 9216 samples, the sum has to stay below 27648.
    double errore = 0;
    for (size_t i = 0; i < originale.size(); ++i)
        errore += std::abs(int(originale.data()[i]) - int(letta.data()[i]));
    EXPECT_LT(errore / originale.size(), 3.0);

    // The luminance table at quality 90 is the standard table scaled by 20 %: its first
    // entry (DC) is 16 * 20 / 100 = 3. Quality 75 would give 8, quality 95 would give 2.
    const std::vector<unsigned char> b = Byte(file);
    // Zero can stand for "not found" because the search starts at 2, after the start-of-image
    // marker. The bound i + 5 keeps the two reads after the loop inside the file.
    size_t dqt = 0;
    for (size_t i = 2; i + 5 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDB) {
            dqt = i;
            break;
        }
    ASSERT_NE(dqt, 0u);
    // After the marker FF DB come two length bytes, then one byte with the precision in its high
    // half and the table number in its low half, then the entries.
    EXPECT_EQ(b[dqt + 4], 0x00);  // 8-bit table 0
    EXPECT_EQ(b[dqt + 5], 3);

    // And the whole file equals the library's own quality 90, 4:2:0 encoding of the same pixels.
    tjhandle h = tjInitCompress();
    // A null pointer with size 0 lets tjCompress2 allocate the output, which then has to be
    // released with tjFree.
    unsigned char* atteso = nullptr;
    unsigned long dimensione = 0;
    // The row pitch is 64 * 3 bytes, which relies on the matrix storing its rows with no padding.
    ASSERT_EQ(0, tjCompress2(h, originale.data(), 64, 64 * 3, 48, TJPF_RGB, &atteso, &dimensione,
                             TJSAMP_420, 90, 0));
    EXPECT_EQ(std::vector<unsigned char>(atteso, atteso + dimensione), b);
    tjFree(atteso);
    tjDestroy(h);
}

TEST_F(FileImmagine, RiusaLaDestinazioneDellaStessaDimensione)
{
    const fs::path a = File("a.png"), b = File("b.png"), c = File("c.png");
    SalvaPng(a, Quadro(10, 12, 4));
    SalvaPng(b, Quadro(10, 12, 5));
    SalvaPng(c, Quadro(7, 9, 6));
    MatriceRGB m;
    CaricaImmagine(a, m);
    // Kept only to compare addresses: loading a second picture of the same size must write into
    // the memory m already holds.
    const uint8_t* buffer = m.data();
    CaricaImmagine(b, m);
    EXPECT_EQ(m.data(), buffer);
    EXPECT_EQ(m, Quadro(10, 12, 5));
    // With another size, only the new dimensions and pixels are required; where the buffer ends up
    // is left open.
    CaricaImmagine(c, m);
    EXPECT_EQ(m, Quadro(7, 9, 6));
}

TEST_F(FileImmagine, EstensioneMaiuscolaENomeNonAscii)
{
    const MatriceRGB originale = Quadro(8, 8, 7);
    // From C++20 a u8 literal is made of char8_t, which does not convert to std::string, hence the
    // cast. The capital extension must be accepted when saving as well as when loading.
    const fs::path file = File(reinterpret_cast<const char*>(u8"città (1).PNG"));
    SalvaPng(file, originale);
    EXPECT_EQ(CaricaImmagine(file), originale);
}

TEST_F(FileImmagine, FileGuastiRifiutatiConIlNome)
{
    const MatriceRGB quadro = Quadro(64, 64, 8);
    SalvaJpeg(File("intero.jpg"), quadro);
    SalvaPng(File("intero.png"), quadro);
    const std::vector<unsigned char> jpeg = Byte(File("intero.jpg"));
    const std::vector<unsigned char> png = Byte(File("intero.png"));

    // Two thirds of a valid file keep the signature but not the end, so the reason must be
    // truncation and not a wrong format.
    Scrivi(File("cam (7).jpg"), {jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3});
    Scrivi(File("cam (8).png"), {png.begin(), png.begin() + png.size() * 2 / 3});
    std::vector<unsigned char> crc = png;
    // Offset 29 is 8 signature bytes + 4 length + 4 type + 13 data. Flipping every bit of one
    // checksum byte guarantees a mismatch while the header fields stay valid.
    crc[29] ^= 0xFF;  // the IHDR checksum
    Scrivi(File("crc.png"), crc);
    std::vector<unsigned char> dati = png;
    dati[png.size() / 2] ^= 0x55;  // inside the compressed pixels: the IDAT checksum fails
    Scrivi(File("dati.png"), dati);
    const std::string testo = "questo non è un fotogramma\r\n";
    Scrivi(File("testo.jpg"), {testo.begin(), testo.end()});
    Scrivi(File("testo.png"), {testo.begin(), testo.end()});
    Scrivi(File("vuoto.jpg"), {});
    // Valid JPEG bytes under two wrong names: .bmp is refused for its extension, and .png because
    // the content has to match the format the extension announces.
    Scrivi(File("foto.bmp"), jpeg);
    Scrivi(File("jpeg.png"), jpeg);

    // "manca (3).jpg" is the one name not written above. The empty file counts as "not a JPEG"
    // rather than as truncated.
    const struct { const char* nome; const char* motivo; } casi[] = {
        {"cam (7).jpg", "è troncato"},
        {"cam (8).png", "è troncato"},
        {"crc.png", "è danneggiato"},
        {"dati.png", "è danneggiato"},
        {"testo.jpg", "non è un'immagine JPEG"},
        {"testo.png", "non è un'immagine PNG"},
        {"vuoto.jpg", "non è un'immagine JPEG"},
        {"jpeg.png", "non è un'immagine PNG"},
        {"foto.bmp", "estensione sconosciuta"},
        {"manca (3).jpg", "non esiste"},
    };
    for (const auto& c : casi)
        AttendiRifiuto(File(c.nome), c.motivo);
}

TEST_F(FileImmagine, MessaggioDelFileMancante)
{
    try {
        CaricaImmagine(File("cam (7).jpg"));
        FAIL();
    } catch (const Errore& e) {
        // The full text is compared here, unlike in AttendiRifiuto, so any change of wording must
        // be made here too.
        EXPECT_STREQ(e.what(), "Il file \"cam (7).jpg\" non esiste");
    }
}

TEST_F(FileImmagine, ScritturaImpossibileNominaIlFile)
{
    try {
        // The folder "manca" does not exist, so the file cannot be opened for writing. The error
        // must still name the picture.
        SalvaPng(File("manca") / "sfondo.png", Quadro(4, 4, 9));
        FAIL();
    } catch (const Errore& e) {
        EXPECT_NE(std::string(e.what()).find("\"sfondo.png\""), std::string::npos) << e.what();
    }
}

// PNG variants written with libpng directly, each read back as 8-bit RGB.
struct PngDaScrivere {
    // tipo is a PNG_COLOR_TYPE_* value and profondita the bits per sample. Depths other than 8 and
    // 16 are packed by the writer as 2-bit samples.
    int tipo, profondita, interlacciato;
    // Read only for the palette type; other types ignore it.
    bool trasparenza;
};

void ScriviPngDiProva(const fs::path& file, const PngDaScrivere& p, int larghezza, int altezza,
                      const std::vector<std::vector<uint16_t>>& campioni)
{
    // campioni[r] must hold larghezza times the channel count, interleaved, or palette indices for
    // the palette type. The ASSERT makes this function return void and ends only this function,
    // not the calling test.
    FILE* f = std::fopen(file.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, larghezza, altezza, p.profondita, p.tipo, p.interlacciato,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (p.tipo == PNG_COLOR_TYPE_PALETTE) {
        png_color tavolozza[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {10, 20, 30}};
        png_set_PLTE(png, info, tavolozza, 4);
        if (p.trasparenza) {
            // Index 1 is fully transparent and index 2 half so, yet the expected pixels remain
            // pure red and pure green: alpha must be dropped, not blended with a background.
            png_byte alfa[4] = {255, 0, 128, 255};
            png_set_tRNS(png, info, alfa, 4, nullptr);
        }
    }
    // The header, palette and transparency must be set before this call, which writes them out
    // ahead of the pixels.
    png_write_info(png, info);
    const int canali = png_get_channels(png, info);
    // Returns 7 for Adam7 and 1 otherwise. Every pass is given all the rows at full width, and
    // libpng picks the pixels that belong to it.
    const int passate = png_set_interlace_handling(png);
    std::vector<png_byte> riga;
    for (int passata = 0; passata < passate; ++passata)
        for (int r = 0; r < altezza; ++r) {
            // Two bytes per sample is enough for the deepest format. The row is zeroed each time
            // because the 2-bit branch ORs into it and would otherwise mix in the previous row.
            riga.assign(static_cast<size_t>(larghezza) * canali * 2 + 1, 0);
            for (int i = 0; i < larghezza * canali; ++i) {
                const uint16_t v = campioni[r][i];
                if (p.profondita == 16) {
                    // PNG puts the high byte first: 0x1234 becomes 0x12, 0x34.
                    riga[2 * i] = v >> 8;
                    riga[2 * i + 1] = v & 0xFF;
                } else if (p.profondita == 8) {
                    riga[i] = static_cast<png_byte>(v);
                } else {  // packed: 2-bit samples, first pixel in the high bits
                    // The samples 0, 1, 3 are shifted by 6, 4 and 2 bits and give 0x00 | 0x10 |
                    // 0x0C = 0x1C.
                    riga[i / 4] |= static_cast<png_byte>(v << (6 - 2 * (i % 4)));
                }
            }
            png_write_row(png, riga.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

TEST_F(FileImmagine, PngDiOgniTipoDiventaRGB8)
{
    // 3 x 2 pictures; each case gives its samples and the RGB pixels expected.
    const struct {
        const char* nome;
        PngDaScrivere formato;
        std::vector<std::vector<uint16_t>> campioni;
        // 2-bit greys spread over the full range (1 becomes 85, 3 becomes 255). The 16-bit samples
        // give the same result whether the low byte is dropped or the value is rescaled with
        // rounding: 0x1200 is 0x12 both ways. Pixels with alpha 0 keep their colour.
        std::vector<uint8_t> atteso;  // rows of R G B
    } casi[] = {
        {"grigio8", {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false},
         {{0, 100, 255}, {1, 2, 3}},
         {0, 0, 0, 100, 100, 100, 255, 255, 255, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
        {"grigio2", {PNG_COLOR_TYPE_GRAY, 2, PNG_INTERLACE_NONE, false},
         {{0, 1, 3}, {2, 2, 0}},
         {0, 0, 0, 85, 85, 85, 255, 255, 255, 170, 170, 170, 170, 170, 170, 0, 0, 0}},
        {"tavolozza", {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, false},
         {{0, 1, 2}, {3, 3, 1}},
         {0, 0, 0, 255, 0, 0, 0, 255, 0, 10, 20, 30, 10, 20, 30, 255, 0, 0}},
        {"tavolozza_trasparente", {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, true},
         {{0, 1, 2}, {3, 3, 1}},
         {0, 0, 0, 255, 0, 0, 0, 255, 0, 10, 20, 30, 10, 20, 30, 255, 0, 0}},
        {"rgb16", {PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, false},
         {{0, 65535, 0x8080, 0x1234, 0x1200, 0xFFFF, 0, 0, 0}, {257, 514, 771, 0, 0, 0, 65535, 65535, 65535}},
         {0, 255, 128, 0x12, 0x12, 255, 0, 0, 0, 1, 2, 3, 0, 0, 0, 255, 255, 255}},
        {"rgba8", {PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false},
         {{1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255}, {10, 11, 12, 255, 13, 14, 15, 0, 16, 17, 18, 1}},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"grigio_alfa", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false},
         {{9, 0, 99, 255, 200, 7}, {1, 1, 2, 2, 3, 3}},
         {9, 9, 9, 99, 99, 99, 200, 200, 200, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
        {"interlacciato", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, false},
         {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const auto& c : casi) {
        const fs::path file = File(std::string(c.nome) + ".png");
        ScriviPngDiProva(file, c.formato, 3, 2, c.campioni);
        const MatriceRGB m = CaricaImmagine(file);
        ASSERT_EQ(m.altezza(), 2) << c.nome;
        ASSERT_EQ(m.larghezza(), 3) << c.nome;
        // Comparing vectors checks the sample count as well as the values; c.nome tells which
        // format failed.
        EXPECT_EQ(std::vector<uint8_t>(m.data(), m.data() + m.size()), c.atteso) << c.nome;
    }
}

TEST_F(FileImmagine, IntestazioneEnormeRifiutataSenzaAllocare)
{
    // Only the header of a 30000 x 30000 picture: its rows would need 2.7 GB.
    const fs::path file = File("enorme.png");
    FILE* f = std::fopen(file.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 30000, 30000, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Destroyed without png_write_end, so the file stops after the header.
    png_destroy_write_struct(&png, &info);
    // An empty IDAT chunk, so that the header reads through to the start of the pixels.
    const unsigned char idat[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    std::fwrite(idat, 1, sizeof idat, f);
    std::fclose(f);
    AttendiRifiuto(file, "troppo grande (30000 x 30000 pixel)");
}

TEST_F(FileImmagine, MisureOltreIlLimiteRifiutateDallIntestazione)
{
    // Only headers: a size passed reads on to the missing pixels, which is "troncato".
    const auto intestazionePng = [&](const std::string& nome, png_uint_32 larghezza, png_uint_32 altezza) {
        const fs::path file = File(nome);
        FILE* f = std::fopen(file.string().c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, larghezza, altezza, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Ending here leaves out the pixels, so a header within the limits must fail later, as
        // truncated.
        png_destroy_write_struct(&png, &info);
        const unsigned char idat[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};  // empty
        std::fwrite(idat, 1, sizeof idat, f);
        std::fclose(f);
        return file;
    };
    // A real 16 x 8 JPEG whose frame header (SOF0) then claims another size.
    const auto intestazioneJpeg = [&](const std::string& nome, uint16_t larghezza, uint16_t altezza) {
        const fs::path file = File(nome);
        // Quadro takes the height first: 8 rows of 16 pixels.
        SalvaJpeg(file, Quadro(8, 16, 1));
        std::vector<unsigned char> b = Byte(file);
        for (size_t i = 0; i + 8 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                // After FF C0 come two length bytes and the precision, then the height at i + 5
                // and the width at i + 7, high byte first: 12000 is 0x2E, 0xE0.
                b[i + 5] = uint8_t(altezza >> 8), b[i + 6] = uint8_t(altezza);
                b[i + 7] = uint8_t(larghezza >> 8), b[i + 8] = uint8_t(larghezza);
                break;
            }
        Scrivi(file, b);
        return file;
    };
    const std::string oltre = "): al massimo 16384 pixel per lato e 100 milioni di pixel";
    // The sides are tried one pixel over the limit, and 12000 x 9000 is 108 million pixels
    // although each side is allowed. "limite.png" sits exactly on the side limit and must pass the
    // size check. The files are written while this array is being built.
    const struct {
        fs::path file;
        std::string motivo;
    } casi[] = {
        {intestazionePng("lato.png", 16385, 2), "dichiara un'immagine troppo grande (16385 x 2 pixel" + oltre},
        {intestazionePng("alto.png", 2, 16385), "dichiara un'immagine troppo grande (2 x 16385 pixel" + oltre},
        {intestazionePng("area.png", 12000, 9000), "dichiara un'immagine troppo grande (12000 x 9000 pixel" + oltre},
        {intestazionePng("limite.png", 16384, 2), "è troncato"},
        {intestazioneJpeg("lato.jpg", 20000, 8), "dichiara un'immagine troppo grande (20000 x 8 pixel" + oltre},
        {intestazioneJpeg("area.jpg", 12000, 9000), "dichiara un'immagine troppo grande (12000 x 9000 pixel" + oltre},
    };
    for (const auto& c : casi)
        AttendiRifiuto(c.file, c.motivo);

    // A file no frame could fill is refused before it is read.
    const fs::path grande = File("grande.jpg");
    Scrivi(grande, {0xFF, 0xD8, 0xFF});
    // Growing the file pads it with zeros. One byte over 512 MB is reported as 513 MB, so the
    // message never shows a size equal to the limit it exceeds.
    fs::resize_file(grande, (512ull << 20) + 1);
    AttendiRifiuto(grande, "è troppo grande per un fotogramma (513 MB): al massimo 512 MB");
}

TEST_F(FileImmagine, PngInterlacciatoGrandeComeQuelloNonInterlacciato)
{
    // Adam7 passes only differ from a plain picture once it spans several 8 x 8 blocks.
    const MatriceRGB originale = Quadro(19, 23, 10);
    std::vector<std::vector<uint16_t>> campioni(19);
    // Widens each 8-bit sample to the uint16_t the writer expects, 23 * 3 = 69 per row.
    for (int r = 0; r < 19; ++r)
        campioni[r].assign(originale.riga(r), originale.riga(r) + originale.byteRiga());
    const fs::path file = File("adam7.png");
    ScriviPngDiProva(file, {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, false}, 23, 19, campioni);
    EXPECT_EQ(CaricaImmagine(file), originale);
}

}  // namespace

TEST_F(FileImmagine, JpegDellaQualitaScelta_FuoriDa1A100Rifiutata)
{
    // Quality 60 scales the standard tables by 200 - 2 * 60 = 80 %: DC (16) becomes 13.
    const fs::path file = File("cam (3).jpg");
    SalvaJpeg(file, Quadro(48, 64, 4), 60);
    const std::vector<unsigned char> b = Byte(file);
    size_t dqt = 0;
    // The dqt == 0 condition ends the search at the first table, which holds the luminance values.
    for (size_t i = 2; i + 5 < b.size() && dqt == 0; ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDB)
            dqt = i;
    ASSERT_NE(dqt, 0u);
    EXPECT_EQ(b[dqt + 5], 13);
    EXPECT_EQ(CaricaImmagine(file).larghezza(), 64);

    // The nearest values outside 1..100. A refused quality must leave no file behind.
    for (int qualita : {0, 101}) {
        const fs::path rifiutato = File("q" + std::to_string(qualita) + ".jpg");
        EXPECT_THROW(SalvaJpeg(rifiutato, Quadro(8, 8, 5), qualita), Errore);
        EXPECT_FALSE(fs::exists(rifiutato));
    }
}
