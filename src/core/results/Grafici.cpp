/*
 * Draws the shared parts of charts on a cairo context: value axes, legends, text and frames. An
 * axis starts from a round step and a round end, turns values into rows of its area, and writes
 * each tick through the same text routine the legend uses. Text is measured before it is placed,
 * and measuring also selects the font on the context. Pictures cross between the RGB byte matrix
 * and cairo's 32-bit pixels in both directions, and a whole chart is painted by a callback on a
 * temporary surface, then copied out.
 */
#include "results/Grafici.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr ColoreRGB Inchiostro{30, 30, 30};
constexpr ColoreRGB Griglia{225, 225, 225};

void Faccia(cairo_t* cr, double corpo, bool grassetto)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           grassetto ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, corpo);
}

}  // namespace

void Colore(cairo_t* cr, ColoreRGB c)
{
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

double LarghezzaTesto(cairo_t* cr, const std::string& testo, double corpo, bool grassetto)
{
    // The font stays selected on cr after the call, and ScriviTesto counts on that when it shows
    // the text it has just measured.
    Faccia(cr, corpo, grassetto);
    cairo_text_extents_t e;
    cairo_text_extents(cr, testo.c_str(), &e);
    return e.x_advance;
}

void ScriviTesto(cairo_t* cr, double x, double y, const std::string& testo, double corpo, Allineamento a,
                 bool grassetto)
{
    const double largo = LarghezzaTesto(cr, testo, corpo, grassetto);
    // With x = 100 and a text 40 wide, the start is 100 for left, 80 for centre and 60 for right
    // alignment.
    const double inizio = a == Allineamento::Sinistra ? x : a == Allineamento::Centro ? x - largo / 2 : x - largo;
    // The capitals' height, not the line's, centres digits and captions alike.
    cairo_move_to(cr, inizio, y + corpo * 0.36);
    cairo_show_text(cr, testo.c_str());
}

double PassoRotondo(double massimo, int tacche)
{
    tacche = std::max(tacche, 1);
    if (!(massimo > 0))
        return 1;
    // Starts at the power of ten not above the ideal step, so the first candidate that fits is the
    // smallest. For 1200 in 5 steps the ideal is 240: 100 gives 12 steps, 200 gives 6, 500 gives
    // 2.4 and is taken. The tolerance admits an exact fit despite rounding, and a step below 1 is
    // raised to 1.
    double decina = std::pow(10.0, std::floor(std::log10(massimo / tacche)));
    for (;; decina *= 10)
        for (const double p : {decina, 2 * decina, 5 * decina})
            if (massimo / p <= tacche + 1e-9)
                return std::max(p, 1.0);
}

double RotondoSopra(double valore, int tacche)
{
    const double passo = PassoRotondo(valore, tacche);
    // Adding 1 after the floor leaves room even when the value is itself a multiple: 1000 in 5
    // steps has step 200 and ends at 1200, while 1200 has step 500 and ends at 1500.
    return (std::floor(valore / passo + 1e-9) + 1) * passo;
}

std::string TestoTacca(double valore)
{
    const auto intero = static_cast<long long>(std::llround(valore));
    if (std::fabs(valore - double(intero)) > 1e-9)
        return TestoReale(valore);
    // Thousands apart from five digits on, as a table of counts writes them.
    const std::string cifre = std::to_string(std::llabs(intero));
    // The sign is kept apart so that only digits are counted for the grouping: 12345 becomes "12
    // 345".
    std::string testo(intero < 0 ? "-" : "");
    for (size_t i = 0; i < cifre.size(); ++i) {
        if (cifre.size() > 4 && i > 0 && (cifre.size() - i) % 3 == 0)
            testo += ' ';
        testo += cifre[i];
    }
    return testo;
}

double RigaValore(const Riquadro& area, double massimo, double valore)
{
    // Rows grow downwards, so the value is taken off the bottom edge. In an area with its top at
    // 10 and a height of 200, 20 out of 50 falls on row 210 - 80 = 130. Values outside the axis
    // stop at its ends, and an axis without extent puts everything at the bottom.
    return area.fondo() - (massimo > 0 ? std::clamp(valore / massimo, 0.0, 1.0) * area.altezza : 0);
}

void DisegnaAsseValori(cairo_t* cr, const Riquadro& area, double massimo, double passo, const std::string& titolo,
                       double corpo)
{
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    // The step must be above zero, since the loop advances by it. The small margin keeps the last
    // tick when repeated additions overshoot massimo slightly.
    for (double v = 0; v <= massimo + passo * 1e-6; v += passo) {
        // Half a pixel off so that a one-pixel line covers one row of the picture.
        const double y = std::round(RigaValore(area, massimo, v)) + 0.5;
        // Zero gets no grid line, because the dark bottom line is drawn there after the loop.
        if (v > 0) {
            Colore(cr, Griglia);
            cairo_move_to(cr, area.x, y);
            cairo_line_to(cr, area.destra(), y);
            cairo_stroke(cr);
        }
        Colore(cr, Inchiostro);
        cairo_move_to(cr, area.x - 4, y);
        cairo_line_to(cr, area.x, y);
        cairo_stroke(cr);
        ScriviTesto(cr, area.x - 6, y, TestoTacca(v), corpo, Allineamento::Destra);
    }
    Colore(cr, Inchiostro);
    const double x = std::round(area.x) - 0.5, y = std::round(area.fondo()) + 0.5;
    cairo_move_to(cr, x, area.y);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, area.destra(), y);
    cairo_stroke(cr);
    // The title sits left of the label of massimo, taken as the widest, but no nearer the edge
    // than 0.8 of the font size. The origin moves there before the quarter turn, so the text is
    // centred on the axis and reads upwards.
    cairo_translate(cr, std::max(corpo * 0.8, area.x - 6 - LarghezzaTesto(cr, TestoTacca(massimo), corpo) - corpo),
                    area.y + area.altezza / 2);
    cairo_rotate(cr, -M_PI / 2);
    ScriviTesto(cr, 0, 0, titolo, corpo, Allineamento::Centro);
    cairo_restore(cr);
}

double DisegnaLegenda(cairo_t* cr, double x, double y, double destra, const std::vector<VoceLegenda>& voci,
                      double corpo)
{
    const double inizio = x, lato = corpo, riga = corpo * 1.6;
    for (const VoceLegenda& v : voci) {
        const double largo = lato * (v.linea ? 2 : 1) + corpo * 0.4 + LarghezzaTesto(cr, v.testo, corpo) + corpo * 1.2;
        // The first entry of a row is never wrapped, so one wider than the whole row overruns it
        // instead of leaving an empty row above.
        if (x > inizio && x + largo > destra) {
            x = inizio;
            y += riga;
        }
        Colore(cr, v.colore);
        if (v.linea) {
            // Dash and line width are undone after the sample, or later strokes by the caller
            // would come out dashed.
            cairo_save(cr);
            const double tratto[] = {4, 3};
            cairo_set_dash(cr, tratto, 2, 0);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 2 * lato, y);
            cairo_stroke(cr);
            cairo_restore(cr);
        } else {
            cairo_rectangle(cr, x, y - lato / 2, lato, lato);
            cairo_fill(cr);
        }
        Colore(cr, Inchiostro);
        ScriviTesto(cr, x + lato * (v.linea ? 2 : 1) + corpo * 0.4, y, v.testo, corpo);
        x += largo;
    }
    // y is the middle of the last row, hence the half row. At size 10 rows are 16 apart: two rows
    // from y = 20 end at 36 + 8 = 44.
    return y + riga / 2;
}

ColoreRGB ColoreClasse(size_t k)
{
    // Colours that stay apart for the colour-blind too (Okabe and Ito), then greys.
    static constexpr ColoreRGB tavolozza[] = {{0, 114, 178},  {230, 159, 0},  {0, 158, 115}, {204, 121, 167},
                                              {86, 180, 233}, {213, 94, 0},   {240, 228, 66}, {0, 0, 0}};
    constexpr size_t n = std::size(tavolozza);
    if (k < n)
        return tavolozza[k];
    // Greys stay between 80 and 219, and the stride of 37 keeps neighbours apart: class 8 gets 96,
    // class 9 gets 133. They repeat after 140 classes.
    const auto grigio = static_cast<uint8_t>(80 + (k * 37) % 140);
    return {grigio, grigio, grigio};
}

void DisegnaMatrice(cairo_t* cr, const MatriceRGB& immagine, double x, double y, double scala)
{
    if (immagine.vuota())
        return;
    const int larghezza = immagine.larghezza(), altezza = immagine.altezza();
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> superficie(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, larghezza, altezza), cairo_surface_destroy);
    // Writing into the surface's memory directly requires a flush before and a dirty mark after,
    // so that cairo does not work from stale contents.
    cairo_surface_flush(superficie.get());
    unsigned char* dati = cairo_image_surface_get_data(superficie.get());
    const int passo = cairo_image_surface_get_stride(superficie.get());
    for (int r = 0; r < altezza; ++r) {
        // Rows are reached by cairo's stride, which may be longer than the pixels need. Each pixel
        // is one native 32-bit word with red in bits 16 to 23, whatever the byte order.
        auto* destinazione = reinterpret_cast<uint32_t*>(dati + size_t(r) * size_t(passo));
        const uint8_t* riga = immagine.riga(r);
        for (int c = 0; c < larghezza; ++c)
            destinazione[c] = uint32_t(riga[3 * c]) << 16 | uint32_t(riga[3 * c + 1]) << 8 | riga[3 * c + 2];
    }
    cairo_surface_mark_dirty(superficie.get());
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scala, scala);
    // A source is fixed to the transform in force when it is set, so the translation and scaling
    // must come first.
    cairo_set_source_surface(cr, superficie.get(), 0, 0);
    // Frame pixels stay sharp when enlarged.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, larghezza, altezza);
    cairo_fill(cr);
    cairo_restore(cr);
}

MatriceRGB DisegnaImmagine(int larghezza, int altezza, const std::function<void(cairo_t*)>& disegna)
{
    // A side of zero or less gives an empty picture and disegna is not called. MatriceRGB takes
    // the height first, unlike this function.
    if (larghezza <= 0 || altezza <= 0)
        return MatriceRGB(std::max(altezza, 0), std::max(larghezza, 0));
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> superficie(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, larghezza, altezza), cairo_surface_destroy);
    // A side beyond cairo's 32767 pixels (a survey of very many lines) gives a surface
    // without pixels: said, not drawn.
    if (const cairo_status_t stato = cairo_surface_status(superficie.get()); stato != CAIRO_STATUS_SUCCESS)
        throw Errore("Un grafico di " + TestoIntero(larghezza) + " x " + TestoIntero(altezza) +
                     " pixel non si può disegnare: " +
                     (stato == CAIRO_STATUS_NO_MEMORY ? "la memoria non basta"
                                                      : "un lato supera i 32767 pixel"));
    MatriceRGB immagine(altezza, larghezza);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(superficie.get()), cairo_destroy);
    // A new surface starts black, so the white ground has to be painted before the callback draws.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    disegna(cr.get());
    // Pending drawing must reach the memory before the pixels are read from it.
    cairo_surface_flush(superficie.get());
    const unsigned char* dati = cairo_image_surface_get_data(superficie.get());
    const int passo = cairo_image_surface_get_stride(superficie.get());
    for (int r = 0; r < altezza; ++r) {
        const auto* sorgente = reinterpret_cast<const uint32_t*>(dati + size_t(r) * size_t(passo));
        uint8_t* riga = immagine.riga(r);
        for (int c = 0; c < larghezza; ++c) {
            const uint32_t p = sorgente[c];
            riga[3 * c] = uint8_t(p >> 16);
            riga[3 * c + 1] = uint8_t(p >> 8);
            riga[3 * c + 2] = uint8_t(p);
        }
    }
    return immagine;
}
