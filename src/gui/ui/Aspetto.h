#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

// The look most screens share: dark green, light-green and yellow texts, Tahoma.

inline const QColor ColoreTestoBottone{128, 255, 0};
inline const QColor ColoreEtichetta{78, 155, 0};
inline const QColor ColoreFondoCampo{1, 20, 1};
inline const QColor ColoreGiallo{255, 255, 0};
inline const QColor ColoreRossoChiudi{174, 0, 0};

inline const QString TestoAttesa = QStringLiteral("Attendere . . . . .");

// Tahoma where the system has it, a similar sans-serif otherwise.
QFont FontVarnelo(int punti, bool grassetto = false);

// The 150 x 30 picture of a command button, drawn by the program.
QPixmap ImmagineBottone();

// The wait label "Attendere . . . . .": large bold yellow, hidden until shown.
QLabel* CreaEtichettaAttesa(QWidget* genitore);

// Styles an edit or memo as the screens show them: dark field, green text.
void StileCampo(QWidget* campo);
// The same look for a drop-down choice, whose closed box the style paints as a button.
void StileScelta(QWidget* scelta);
