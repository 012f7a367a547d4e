/*
 * Builds a small known survey on disk and in memory, then shows its state in widgets that tests
 * can read back. The constructor paints and saves the frames, sets the survey up on the bare road,
 * steps it forward and fills the view and the listing from the result. The state stays in the
 * survey held by menu, and the drawing and listing helpers read it afresh at each call, so a test
 * that changes it directly must call them again before looking at the widgets.
 */
#pragma once

#include "SchermateProva.h"

#include "base/TestoNumeri.h"
#include "gui/corrections/SchermataCorrezione.h"
#include "imaging/FileImmagine.h"
#include "rilievo/Passi.h"
#include "tracking/ElencoVeicoli.h"
#include "tracking/ImpostaDati.h"
#include "tracking/Riquadri.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>

#include <memory>

// A small rectified survey processed up to frame 3 through the core steps: two vehicles, 1
// going right on the upper lane and 2 going left on the lower one, both also in the previous
// frame. Beside the dialogs stands what they need of the processing screen: a frame view with
// the boxes and overlays of the current vehicles, the listing and the four corner edits.
class CorrezioniProva : public SchermateProva {
protected:
    static constexpr int W = 64, H = 48;

    CorrezioniProva()
    {
        for (int n = 1; n <= 4; ++n)
            SalvaPng(cartella / ("cam (" + std::to_string(n) + ").png"), Fotogramma(n));
        Rilievo& r = menu->rilievo();
        // Joining an empty path leaves a separator at the end of the folder text.
        r.Generali.Cartella = (cartella.percorso() / "").string();
        r.Generali.NomeFotogrammi = "cam";
        r.Generali.NumeroFotogrammi = "4";
        r.Generali.Intervallo = "0,5";
        r.Generali.Raddrizzati = true;
        r.Generali.ISOpixel = "50";
        // Reads r.Generali, so those fields are filled first. The background is the same road each
        // frame is painted on, so a frame differs from it only inside the vehicles' rectangles.
        ImpostaDati(r.Generali, Strada(), r.Stato);
        // From 1, two steps reach frame 3 and leave frame 4 for a further step.
        r.Impostazioni.NumeroAttuale = "1";
        PassoAvanti(r);
        PassoAvanti(r);

        vista = std::make_unique<VistaFotogramma>();
        vista->resize(200, 200);
        elenco = std::make_unique<QPlainTextEdit>();
        // Starts with text so that a call of PulisciAngoli shows.
        for (auto& a : angoli)
            a = std::make_unique<QLineEdit>(QStringLiteral("5"));
        vista->Mostra(r.Stato.Fotogramma);
        DisegnaVeicoli();
        AggiornaElenco();
        legame.Vista = vista.get();
        legame.AggiornaElenco = [this] { AggiornaElenco(); };
        legame.PulisciAngoli = [this] {
            for (auto& a : angoli)
                a->clear();
        };
    }

    // Depends only on the position, so repeated calls give equal pixels. Channels stay within 70
    // to 109: at row 1, column 2 the first is 70 + (14 + 3) % 40 = 87.
    static MatriceRGB Strada()
    {
        MatriceRGB m(H, W);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                m.at(r, c, 0) = static_cast<uint8_t>(70 + (c * 7 + r * 3) % 40);
                m.at(r, c, 1) = static_cast<uint8_t>(70 + (c * 5 + r * 11) % 40);
                m.at(r, c, 2) = static_cast<uint8_t>(70 + (c * 3 + r * 2) % 40);
            }
        return m;
    }

    static MatriceRGB Fotogramma(int n)
    {
        struct Mezzo {
            int x1, passo, riga, larghezza, altezza;
            uint8_t r, g, b;
        };
        constexpr Mezzo mezzi[] = {{4, 5, 6, 15, 7, 230, 40, 40}, {50, -4, 28, 9, 7, 30, 30, 220}};
        MatriceRGB m = Strada();
        for (const Mezzo& v : mezzi) {
            // For n = 3 the vehicles start at columns 4 + 5 * 2 = 14 and 50 - 4 * 2 = 42. Nothing
            // clips them here: both fit the 64 columns for n from 1 to 10.
            const int x = v.x1 + v.passo * (n - 1);
            for (int r = v.riga; r < v.riga + v.altezza; ++r)
                for (int c = x; c < x + v.larghezza; ++c) {
                    m.at(r, c, 0) = v.r;
                    m.at(r, c, 1) = v.g;
                    m.at(r, c, 2) = v.b;
                }
        }
        return m;
    }

    // As the processing screen draws the current vehicles.
    void DisegnaVeicoli()
    {
        vista->RimuoviSovrapposizioni();
        vista->lucido().Penna(Qt::red, 1);
        for (const RiquadroVeicolo& q : RiquadriVeicoli(menu->rilievo().Stato)) {
            vista->AggiungiSovrapposizione(QRect(q.Sinistra, q.Alto, q.Larghezza, q.Altezza), QTesto(q.Numero),
                                           static_cast<int>(q.Riga));
            // Takes the right and bottom edges, where the QRect above takes width and height.
            vista->lucido().Rettangolo(q.Sinistra, q.Alto, q.Destra, q.Basso);
            vista->lucido().Testo(q.TestoX, q.TestoY, QTesto(q.Numero));
        }
    }

    void AggiornaElenco()
    {
        QStringList righe;
        for (const std::string& riga : ElencoVeicoli(menu->rilievo().Stato))
            righe << QTesto(riga);
        elenco->setPlainText(righe.join('\n'));
    }

    // The first field of every listed vehicle.
    QStringList NumeriElencati() const
    {
        QStringList numeri;
        const QStringList righe = elenco->toPlainText().split('\n');
        // Skips the heading line; an empty listing splits into one empty line and so gives no
        // numbers.
        for (qsizetype i = 1; i < righe.size(); ++i)
            numeri << righe[i].section('\t', 0, 0);
        return numeri;
    }

    SovrapposizioneVeicolo* Sovrapposizione(int tag) const
    {
        for (SovrapposizioneVeicolo* s : vista->sovrapposizioni())
            if (s->tag() == tag)
                return s;
        return nullptr;
    }

    // Forces full alpha so that a pixel compares equal to Rosso or Bianco by colour alone, since
    // qRgb makes opaque values.
    QRgb Lucido(int x, int y) { return vista->lucido().immagine().pixel(x, y) | 0xff000000u; }

    StatoElaborazione& stato() { return menu->rilievo().Stato; }

    std::unique_ptr<VistaFotogramma> vista;
    std::unique_ptr<QPlainTextEdit> elenco;
    std::unique_ptr<QLineEdit> angoli[4];
    // Declared last, so it is destroyed before the view it points to.
    LegameElaborazione legame;
};

inline const QRgb Rosso = qRgb(255, 0, 0);
inline const QRgb Bianco = qRgb(255, 255, 255);
