#pragma once

#include "imaging/MatriceRGB.h"
#include "results/Disegno.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

// Charts drawn with cairo. The same calls paint the picture the screens and the PNGs show
// and a page of the PDF report, so that the three agree. Units are pixels on a picture and
// points on a page; text is DejaVu Sans, which a clean machine gets from fonts-dejavu-core.

struct Riquadro {
    double x = 0, y = 0, larghezza = 0, altezza = 0;
    double destra() const { return x + larghezza; }
    double fondo() const { return y + altezza; }
};

enum class Allineamento { Sinistra, Centro, Destra };

void Colore(cairo_t* cr, ColoreRGB colore);
// A text whose middle height sits at y; x is its left end, centre or right end.
void ScriviTesto(cairo_t* cr, double x, double y, const std::string& testo, double corpo,
                 Allineamento allineamento = Allineamento::Sinistra, bool grassetto = false);
double LarghezzaTesto(cairo_t* cr, const std::string& testo, double corpo, bool grassetto = false);

// The step of 1, 2 or 5 times a power of ten that marks 0..massimo in at most `tacche` steps.
double PassoRotondo(double massimo, int tacche);
// The first multiple of that step strictly above valore: an axis' end with room above the data.
double RotondoSopra(double valore, int tacche);
// The whole value of a tick as the charts write it ("1 500", "2,5").
std::string TestoTacca(double valore);

// A value axis from 0 to massimo up the left side of area, ticks every passo with their
// values and light grid lines across, the title turned along the axis; the bottom line too.
void DisegnaAsseValori(cairo_t* cr, const Riquadro& area, double massimo, double passo, const std::string& titolo,
                       double corpo);
// The row of valore on that axis.
double RigaValore(const Riquadro& area, double massimo, double valore);

struct VoceLegenda {
    std::string testo;
    ColoreRGB colore;
    bool linea = false;  // a dashed line rather than a filled square
};
// The entries in a row from (x, y), wrapping at destra; returns the bottom of the last row.
double DisegnaLegenda(cairo_t* cr, double x, double y, double destra, const std::vector<VoceLegenda>& voci,
                      double corpo);

// The colour of class k in every chart.
ColoreRGB ColoreClasse(size_t k);

// A picture (a frame) with its top left corner at (x, y), scala units per pixel.
void DisegnaMatrice(cairo_t* cr, const MatriceRGB& immagine, double x, double y, double scala);

// A picture larghezza x altezza painted by disegna on a white ground.
MatriceRGB DisegnaImmagine(int larghezza, int altezza, const std::function<void(cairo_t*)>& disegna);
