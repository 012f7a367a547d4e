#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class BottoneImmagine;
class Dialoghi;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QWidget;
class VistaFotogramma;

// The look the screens share: dark green, light-green and yellow texts, Tahoma. A screen
// takes it with one call (AspettoSchermata) and builds its labels and fields with the
// helpers below, so the look is changed here and nowhere else.

inline const QColor ColoreTestoBottone{128, 255, 0};
inline const QColor ColoreEtichetta{78, 155, 0};
inline const QColor ColoreFondoCampo{1, 20, 1};
inline const QColor ColoreSpento{95, 110, 95};  // the text of a disabled control
inline const QColor ColoreGiallo{255, 255, 0};
inline const QColor ColoreRossoChiudi{255, 110, 110};  // light: dark red on dark green did not read

// The window backgrounds: the step screens, the main menu, the small correction dialogs.
inline const QColor ColoreFondoSchermata{1, 35, 1};
inline const QColor ColoreFondoMenu{1, 5, 1};
inline const QColor ColoreFondoDialogo{1, 45, 1};

inline const QString TestoAttesa = QStringLiteral("Attendere . . . . .");

// Tahoma where the system has it, a similar sans-serif otherwise.
QFont FontVarnelo(int punti, bool grassetto = false);

// The 150 x 30 picture of a command button, drawn by the program.
QPixmap ImmagineBottone();

// A screen's window: Tahoma 9 on its own background; testo, when given, is the colour of
// the texts that choose none of their own.
void AspettoSchermata(QWidget& schermata, std::optional<QColor> testo = std::nullopt,
                      QColor fondo = ColoreFondoSchermata);

// The colour of one widget's own texts (a label, a radio button, a check box).
void ColoraTesto(QWidget* widget, QColor colore);

// A label in bold Tahoma, in the window's text colour or in its own.
QLabel* CreaEtichetta(const QString& testo, QWidget* genitore, int punti = 9);
QLabel* CreaEtichetta(const QString& testo, QWidget* genitore, QColor colore, int punti = 9);

// A one-line field as the screens show it, of fixed width.
QLineEdit* CreaCampo(const QString& testo, QWidget* genitore, int larghezza);
// A memo of one value a line (a list of points), unwrapped.
QPlainTextEdit* CreaColonna(QWidget* genitore);
// A memo of long lines (a report, a listing): unwrapped, both scroll bars always shown.
QPlainTextEdit* CreaElenco(QWidget* genitore);

// A screen's own "Chiudi" button: without a window manager a screen has no other way to close.
BottoneImmagine* BottoneChiudi(QWidget& schermata);
// Esc leaves the screen open: clicked points or a painted mask not yet stored would be lost
// by a stray key; the screen closes with its "Chiudi".
void EscNonChiude(QWidget& schermata);

// The wait label "Attendere . . . . .": large bold yellow, hidden until shown.
QLabel* CreaEtichettaAttesa(QWidget* genitore);
// The wait label beneath a frame view's picture: seen exactly while the picture is hidden.
QLabel* CreaEtichettaAttesa(VistaFotogramma& vista);

// A progress bar at zero, of fixed width.
QProgressBar* CreaBarra(QWidget* genitore, int larghezza);

// What a run over every frame reports: frames done out of all.
using AvanzamentoLavoro = std::function<void(int fatti, int totale)>;

// Runs lavoro over every frame with the frame picture hidden, so the wait label beneath it
// shows, and the bar following the run; the picture comes back however the run ends.
void LavoroConAttesa(VistaFotogramma& vista, QProgressBar& barra, Dialoghi& dialoghi,
                     const std::function<void(const AvanzamentoLavoro&)>& lavoro);

// Styles an edit or memo as the screens show them: dark field, green text.
void StileCampo(QWidget* campo);
// The same look for a drop-down choice, whose closed box the style paints as a button.
void StileScelta(QWidget* scelta);
