#pragma once

#include <QPixmap>
#include <QSize>

// The main menu's pictures, drawn by the program at start-up.

// The full-window background: dark green with a faint road in perspective.
QPixmap DisegnaSfondoMenu(QSize misure);
// A small flag standing for English (a simplified Union Jack).
QPixmap BandieraInglese(QSize misure);
QPixmap BandieraItaliana(QSize misure);
// The product logo: a lens over a lane with a tracked box.
QPixmap LogoVarnelo(int lato);
