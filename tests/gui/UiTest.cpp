#include "DialoghiCopione.h"
#include "base/Errore.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/VistaFotogramma.h"

#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <random>

namespace {

MatriceRGB Casuale(int altezza, int larghezza, uint32_t seme)
{
    std::mt19937 gen(seme);
    std::uniform_int_distribution<int> byte(0, 255);
    MatriceRGB m(altezza, larghezza);
    for (size_t i = 0; i < m.size(); ++i)
        m.data()[i] = static_cast<uint8_t>(byte(gen));
    return m;
}

QRgb Pixel(const MatriceRGB& m, int r, int c)
{
    return qRgb(m.at(r, c, Canale::Rosso), m.at(r, c, Canale::Verde), m.at(r, c, Canale::Blu));
}

}  // namespace

// Widths whose rows are not a multiple of 4 bytes catch a copy that ignores QImage padding.
TEST(Conversione, ByteUgualiNeiDueVersi)
{
    for (const auto& [altezza, larghezza] : {std::pair{1, 1}, {7, 5}, {13, 10}, {4, 33}}) {
        const MatriceRGB m = Casuale(altezza, larghezza, static_cast<uint32_t>(altezza * 100 + larghezza));
        const QImage immagine = ImmagineDaMatrice(m);
        ASSERT_EQ(immagine.format(), QImage::Format_RGB888);
        ASSERT_EQ(immagine.size(), QSize(larghezza, altezza));
        for (int r = 0; r < altezza; ++r)
            for (int c = 0; c < larghezza; ++c)
                ASSERT_EQ(immagine.pixel(c, r), Pixel(m, r, c)) << r << "," << c;
        EXPECT_EQ(MatriceDaImmagine(immagine), m);
        EXPECT_EQ(MatriceDaImmagine(immagine.convertToFormat(QImage::Format_RGB32)), m);
    }
    EXPECT_TRUE(ImmagineDaMatrice(MatriceRGB()).isNull());
    EXPECT_TRUE(MatriceDaImmagine(QImage()).vuota());
}

TEST(BottoneImmagine, ImmagineEDidascaliaUnSoloClic)
{
    QWidget finestra;
    BottoneImmagine b("Apri rilievo", &finestra);
    finestra.show();
    EXPECT_EQ(b.size(), QSize(150, 30));
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(b.etichetta()->alignment(), Qt::AlignCenter);
    QSignalSpy clic(&b, &BottoneImmagine::clicked);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(75, 15));  // on the caption
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(3, 3));    // on the picture only
    EXPECT_EQ(clic.count(), 2);
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(75, 15));
    EXPECT_EQ(clic.count(), 2);
    b.setDidascalia("Open project");
    EXPECT_EQ(b.didascalia(), "Open project");
}

TEST(BottoneImmagine, DidascaliaDisabilitataLeggibileEDistinta)
{
    // A disabled caption must stay readable on the greyed picture: contrast as for text.
    const auto luminanza = [](QRgb p) {
        const auto lineare = [](int c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lineare(qRed(p)) + 0.7152 * lineare(qGreen(p)) + 0.0722 * lineare(qBlue(p));
    };
    QWidget finestra;
    BottoneImmagine b("Apri rilievo", &finestra);
    finestra.show();
    const QImage attivo = b.grab().toImage();
    b.setEnabled(false);
    const QImage spento = b.grab().toImage();
    EXPECT_NE(attivo, spento);  // the disabled state shows
    double massima = 0;
    for (int y = 6; y < 24; ++y)
        for (int x = 20; x < 130; ++x)
            massima = std::max(massima, luminanza(spento.pixel(x, y)));
    const double fondo = luminanza(spento.pixel(8, 15));
    EXPECT_GE((massima + 0.05) / (fondo + 0.05), 4.5) << massima << " " << fondo;
}

TEST(VistaFotogramma, IlBiancoDelLucidoETrasparente)
{
    VistaFotogramma vista;
    const MatriceRGB fotogramma = Casuale(40, 50, 7);
    vista.Mostra(fotogramma);
    ASSERT_EQ(vista.dimensione(), QSize(50, 40));
    ASSERT_EQ(vista.lucido().immagine().size(), QSize(50, 40));

    vista.lucido().Penna(QColor(255, 0, 0));
    vista.lucido().Croce(20, 10, 8);
    vista.lucido().Penna(QColor(0, 0, 255));
    vista.lucido().Rettangolo(2, 30, 6, 35);
    const QImage schermo = vista.Composizione();
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 50; ++c) {
            const bool croce = (r == 10 && c >= 12 && c <= 28) || (c == 20 && r >= 2 && r <= 18);
            const bool bordo = ((r == 30 || r == 35) && c >= 2 && c <= 6) || ((c == 2 || c == 6) && r >= 30 && r <= 35);
            const QRgb atteso = croce ? qRgb(255, 0, 0) : bordo ? qRgb(0, 0, 255) : Pixel(fotogramma, r, c);
            ASSERT_EQ(schermo.pixel(c, r), atteso) << "riga " << r << " colonna " << c;
        }

    vista.lucido().Pulisci();
    EXPECT_EQ(MatriceDaImmagine(vista.Composizione()), fotogramma);
}

TEST(VistaFotogramma, IlNumeroDelRiquadroSuUnaTargaSiLeggeSuOgniColore)
{
    // A red vehicle under a red number, a white one under a yellow pen: each number sits on a
    // plate of the contrasting colour, 12 px tall, and its strokes are the pen's.
    const struct { QColor veicolo, penna; } casi[] = {{Qt::red, Qt::red}, {Qt::white, Qt::yellow}};
    // A pen that reads as light (a section's yellow name) gets a dark plate, a dark one a light plate.
    EXPECT_EQ(Lucido::ColoreTarga(Qt::yellow), qRgb(0, 0, 0));
    EXPECT_EQ(Lucido::ColoreTarga(Qt::red), qRgb(250, 250, 250));
    for (const auto& c : casi) {
        MatriceRGB fotogramma(60, 80);
        for (int r = 0; r < 60; ++r)
            for (int k = 0; k < 80; ++k) {
                uint8_t* p = fotogramma.riga(r) + 3 * k;
                p[0] = uint8_t(c.veicolo.red()), p[1] = uint8_t(c.veicolo.green()), p[2] = uint8_t(c.veicolo.blue());
            }
        VistaFotogramma vista;
        vista.Mostra(fotogramma);
        vista.lucido().Penna(c.penna);
        vista.lucido().Testo(10, 20, "128");
        const QImage schermo = vista.Composizione();
        const QRgb targa = Lucido::ColoreTarga(c.penna);
        EXPECT_NE(targa, c.veicolo.rgb());
        int pennaContati = 0, targaContati = 0, righe = 0;
        for (int r = 15; r < 45; ++r) {
            bool inRiga = false;
            for (int k = 5; k < 60; ++k) {
                const QRgb px = schermo.pixel(k, r) | 0xff000000u;
                pennaContati += px == c.penna.rgb() && targa != px;
                if (px == targa) {
                    ++targaContati;
                    inRiga = true;
                }
            }
            righe += inRiga;
        }
        EXPECT_GT(pennaContati, 20);
        EXPECT_GT(targaContati, 60);
        EXPECT_GE(righe, 12);  // the plate is as tall as a 12 px font
    }
}

TEST(VistaFotogramma, MascheraBluDovePrimoPiano)
{
    VistaFotogramma vista;
    const MatriceRGB fotogramma = Casuale(6, 8, 3);
    vista.Mostra(fotogramma);
    MatriceRGB maschera(6, 8, 255);
    maschera.at(1, 2, 0) = 0;
    maschera.at(5, 7, 0) = 0;  // outside the rows shown
    vista.MostraMaschera(maschera, 4, 8);
    const QImage schermo = vista.Composizione();
    EXPECT_EQ(schermo.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(schermo.pixel(7, 5), Pixel(fotogramma, 5, 7));
    EXPECT_EQ(schermo.pixel(3, 1), Pixel(fotogramma, 1, 3));
    vista.NascondiMaschera();
    EXPECT_EQ(MatriceDaImmagine(vista.Composizione()), fotogramma);
}

namespace {

// The frame view as it was painted before the layer was kept in step: every pixel of the
// drawing layer that is not white, else the mask's blue where shown, else the frame.
QImage ComposizioneAttesa(VistaFotogramma& vista)
{
    const QImage& fotogramma = vista.fotogramma();
    const QImage& lucido = vista.lucido().immagine();
    QImage attesa = fotogramma.convertToFormat(QImage::Format_RGB32);
    for (int r = 0; r < attesa.height(); ++r)
        for (int c = 0; c < attesa.width(); ++c) {
            const QRgb segno = lucido.pixel(c, r) | 0xff000000u;
            if (segno != qRgb(255, 255, 255))
                attesa.setPixel(c, r, segno);
            else if (vista.mascheraVisibile() && qAlpha(vista.maschera().pixel(c, r)) == 255)
                attesa.setPixel(c, r, vista.maschera().pixel(c, r));
        }
    return attesa;
}

bool TuttoBianco(const QImage& lucido)
{
    for (int r = 0; r < lucido.height(); ++r)
        for (int c = 0; c < lucido.width(); ++c)
            if ((lucido.pixel(c, r) | 0xff000000u) != qRgb(255, 255, 255))
                return false;
    return true;
}

}  // namespace

TEST(VistaFotogramma, RidisegniComePrimaPixelPerPixel)
{
    // The run's pattern over three frames: the layer cleared, boxes, numbers on plates, a
    // thick cross and line, part erased, pixels copied in, the mask and the vehicle overlays.
    // The view painted on screen and its composition are the frame under the layer's marks.
    VistaFotogramma vista;
    vista.resize(140, 110);
    vista.show();
    const int altezza = 90, larghezza = 120;
    vista.Mostra(Casuale(altezza, larghezza, 1));
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> x(-10, larghezza + 10), y(-10, altezza + 10);
    for (int giro = 0; giro < 3; ++giro) {
        SCOPED_TRACE(giro);
        vista.RimuoviSovrapposizioni();
        vista.CambiaFotogramma(Casuale(altezza, larghezza, 2 + giro));
        Lucido& lucido = vista.lucido();
        lucido.Pulisci();
        EXPECT_TRUE(TuttoBianco(lucido.immagine()));
        lucido.Penna(giro == 1 ? Qt::yellow : Qt::red, 1);
        for (int v = 0; v < 6; ++v) {
            const int x1 = x(gen), y1 = y(gen);
            const int x2 = x1 + 5 + v * 3, y2 = y1 + 4 + v * 2;
            lucido.Rettangolo(x1, y1, x2, y2);
            lucido.Testo(x1, y2 - 14, QString::number(100 + v * 37));
            vista.AggiungiSovrapposizione(QRect(x1, y1, x2 - x1, y2 - y1), QString::number(v), v);
        }
        lucido.Penna(Qt::green, 3);
        lucido.Croce(x(gen), y(gen), 6);
        lucido.Linea(x(gen), y(gen), x(gen), y(gen));
        lucido.Cancella(10, 10, 30, 25);
        lucido.Copia(Casuale(altezza, larghezza, 50), QRect(60, 5, 12, 9));
        if (giro == 2) {
            MatriceRGB maschera(altezza, larghezza, 255);
            for (int r = 20; r < 50; ++r)
                for (int c = 30; c < 90; c += 2)
                    maschera.at(r, c, 0) = 0;
            vista.MostraMaschera(maschera, altezza, larghezza);
        }
        const QImage attesa = ComposizioneAttesa(vista);
        EXPECT_EQ(vista.Composizione(), attesa);
        const QImage schermo = vista.contenuto()->grab(QRect(0, 0, larghezza, altezza)).toImage();
        EXPECT_EQ(schermo.convertToFormat(QImage::Format_RGB32), attesa);
    }
    // A layer taken from another view, then one of another size.
    VistaFotogramma altra;
    altra.Mostra(Casuale(altezza, larghezza, 9));
    altra.lucido().Copia(vista.lucido().immagine());
    EXPECT_EQ(altra.Composizione(), ComposizioneAttesa(altra));
    altra.lucido().Pulisci();
    EXPECT_TRUE(TuttoBianco(altra.lucido().immagine()));
    EXPECT_EQ(altra.Composizione(), altra.fotogramma().convertToFormat(QImage::Format_RGB32));
    altra.Mostra(Casuale(30, 40, 10));
    altra.lucido().Penna(Qt::blue);
    altra.lucido().Rettangolo(1, 1, 38, 28);
    EXPECT_EQ(altra.Composizione(), ComposizioneAttesa(altra));
}

TEST(VistaFotogramma, ClicInPixelDelFotogrammaAncheScorrendo)
{
    VistaFotogramma vista;
    vista.resize(120, 100);
    vista.Mostra(MatriceRGB(600, 800, 40));
    vista.show();
    vista.ImpostaZoom(1);
    vista.horizontalScrollBar()->setValue(300);
    vista.verticalScrollBar()->setValue(200);
    QSignalSpy clic(&vista, &VistaFotogramma::clic);
    QSignalSpy sovrapposta(&vista, &VistaFotogramma::sovrapposizioneCliccata);

    SovrapposizioneVeicolo* s = vista.AggiungiSovrapposizione(QRect(330, 220, 20, 10), "12", 4);
    EXPECT_EQ(s->toolTip(), "12");
    EXPECT_EQ(s->cursor().shape(), Qt::PointingHandCursor);
    // The overlay sits over its frame pixels wherever the view has scrolled to.
    EXPECT_EQ(s->mapTo(vista.viewport(), QPoint(0, 0)), QPoint(30, 20));

    QWidget* tela = vista.viewport()->childAt(10, 15);
    QTest::mouseClick(tela, Qt::LeftButton, {}, tela->mapFrom(vista.viewport(), QPoint(10, 15)));
    ASSERT_EQ(clic.count(), 1);
    EXPECT_EQ(clic[0][0].toPoint(), QPoint(310, 215));

    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(sovrapposta.count(), 1);
    EXPECT_EQ(sovrapposta[0][0].toInt(), 4);
    EXPECT_EQ(clic.count(), 1);  // a click on an overlay is not a click on the frame

    vista.RimuoviSovrapposizioni();
    EXPECT_TRUE(vista.sovrapposizioni().empty());
}

TEST(DialoghiCopione, RegistraERispondeInOrdine)
{
    DialoghiCopione d;
    d.risposteUscita = {false, true};
    d.fileDaAprire = {std::filesystem::path("a.vrn")};
    d.Messaggio("uno");
    EXPECT_FALSE(d.ConfermaUscita());
    EXPECT_TRUE(d.ConfermaUscita());
    EXPECT_FALSE(d.ConfermaUscita());  // no answer left: No
    d.MessaggioErrore("due");
    EXPECT_EQ(d.ApriFile({}), std::filesystem::path("a.vrn"));
    EXPECT_EQ(d.ApriFile({}), std::nullopt);
    EXPECT_EQ(d.SalvaFile({}), std::nullopt);
    EXPECT_EQ(d.testi(), (std::vector<QString>{"uno", TestoUscita, TestoUscita, TestoUscita, "due"}));
    EXPECT_EQ(d.mostrati[4].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_EQ(d.dialoghiFile.size(), 3u);
}

// The handlers' boundary: a refusal shows its text once as an error and stops the body there,
// after the screen is put back; any other exception is not the operator's to see.
TEST(EseguiComando, UnRifiutoMostraIlSuoTestoDopoAverRimessoLaSchermata)
{
    DialoghiCopione d;
    std::vector<QString> fatti;
    EXPECT_TRUE(EseguiComando(d, [&] { fatti.push_back("corpo"); }, [&] { fatti.push_back("rifiuto"); }));
    EXPECT_TRUE(d.mostrati.empty());

    const bool eseguito = EseguiComando(
        d,
        [&] {
            fatti.push_back("prima");
            d.Messaggio("avviso del corpo");
            throw Errore("\"12a\" non è un numero intero valido");
            fatti.push_back("dopo");
        },
        [&] {
            fatti.push_back("rifiuto");
            EXPECT_EQ(d.mostrati.size(), 1u);  // the error box comes after the screen is put back
        });
    EXPECT_FALSE(eseguito);
    EXPECT_EQ(fatti, (std::vector<QString>{"corpo", "prima", "rifiuto"}));
    const std::vector<DialoghiCopione::Mostrato> attesi = {
        {DialoghiCopione::Mostrato::Avviso, "avviso del corpo"},
        {DialoghiCopione::Mostrato::Errore, QString::fromUtf8("\"12a\" non è un numero intero valido")}};
    EXPECT_EQ(d.mostrati, attesi);

    EXPECT_THROW(EseguiComando(d, [] { throw std::logic_error("guasto"); }), std::logic_error);
    EXPECT_EQ(d.mostrati.size(), 2u);
}

TEST(VistaFotogramma, ClicZoomatoCadeSulPixelDelFotogramma)
{
    // A 32 x 24 frame of distinct pixels, as a small camera's frame in a large window.
    MatriceRGB f(24, 32);
    for (int r = 0; r < f.altezza(); ++r)
        for (int c = 0; c < f.larghezza(); ++c) {
            f.at(r, c, 0) = static_cast<uint8_t>(c * 8);
            f.at(r, c, 1) = static_cast<uint8_t>(r * 10);
            f.at(r, c, 2) = static_cast<uint8_t>((r * 32 + c) % 251);
        }
    VistaFotogramma vista;
    vista.resize(700, 540);
    vista.Mostra(f);
    vista.show();
    // Opened fitted: the whole frame, enlarged, without scroll bars.
    EXPECT_TRUE(vista.adattata());
    EXPECT_EQ(vista.zoom(), 20);  // the largest whole factor that fits
    EXPECT_LE(vista.tela()->width(), vista.viewport()->width());
    EXPECT_LE(vista.tela()->height(), vista.viewport()->height());
    SovrapposizioneVeicolo* s = vista.AggiungiSovrapposizione(QRect(10, 5, 4, 3), "7", 7);
    QSignalSpy clic(&vista, &VistaFotogramma::clic);

    struct Caso {
        const char* nome;
        std::function<void()> imposta;
    };
    const std::vector<Caso> casi{
        {"adattato", [&] { vista.AdattaAllaFinestra(); }},
        {"1:1", [&] { vista.ImpostaZoom(1); }},
        {"0,75", [&] { vista.ImpostaZoom(0.75); }},
        {"tasto +", [&] {
             QTest::keyClick(vista.tela(), Qt::Key_Plus);
             EXPECT_EQ(vista.zoom(), 1);  // the step after 0,75
         }},
        {"3", [&] { vista.ImpostaZoom(3); }},
        {"7", [&] { vista.ImpostaZoom(7); }},
        {"32, scorrendo", [&] { vista.ImpostaZoom(32); }},
    };
    const std::vector<QPoint> pixel{{0, 0}, {31, 23}, {10, 5}, {17, 11}, {31, 0}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        caso.imposta();
        const double z = vista.zoom();
        for (const QPoint& p : pixel) {
            SCOPED_TRACE(QString("%1,%2").arg(p.x()).arg(p.y()).toStdString());
            // The first and the last screen pixel of the frame pixel's block.
            const int x1 = static_cast<int>(std::ceil(p.x() * z)), y1 = static_cast<int>(std::ceil(p.y() * z));
            const int x2 = static_cast<int>(std::ceil((p.x() + 1) * z)) - 1;
            const int y2 = static_cast<int>(std::ceil((p.y() + 1) * z)) - 1;
            if (x2 < x1 || y2 < y1)
                continue;  // a frame pixel with no screen pixel of its own below 1:1
            for (QPoint schermo : {QPoint(x1, y1), QPoint(x2, y2)}) {
                if (schermo.isNull())
                    continue;  // QTest takes (0, 0) for the widget's centre
                vista.ensureVisible(schermo.x(), schermo.y(), 2, 2);
                if (p == QPoint(10, 5)) {
                    // On the overlay: its click, not the frame's.
                    EXPECT_TRUE(s->geometry().contains(schermo));
                    continue;
                }
                clic.clear();
                QTest::mouseClick(vista.tela(), Qt::LeftButton, {}, schermo);
                ASSERT_EQ(clic.count(), 1);
                EXPECT_EQ(clic[0][0].toPoint(), p);
                // Painted as a block of the pixel's own colour: no smoothing.
                EXPECT_EQ(vista.tela()->grab(QRect(schermo, QSize(1, 1))).toImage().pixel(0, 0) | 0xff000000u,
                          qRgb(f.at(p.y(), p.x(), 0), f.at(p.y(), p.x(), 1), f.at(p.y(), p.x(), 2)));
            }
        }
        EXPECT_EQ(s->geometry(), vista.AlloSchermo(s->pixel()));
    }
    EXPECT_FALSE(vista.adattata());

    // The wheel zooms about the pointer: the frame pixel under it stays under it.
    vista.ImpostaZoom(24);
    const QPoint puntatore(200, 150);
    const QPoint prima = vista.tela()->mapFrom(vista.viewport(), puntatore);
    const QPoint sotto(prima.x() / 24, prima.y() / 24);
    QWheelEvent rotella(puntatore, vista.viewport()->mapToGlobal(puntatore), {}, {0, 120}, Qt::NoButton, {},
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(vista.viewport(), &rotella);
    EXPECT_EQ(vista.zoom(), 32);
    const QPoint dopo = vista.tela()->mapFrom(vista.viewport(), puntatore);
    EXPECT_EQ(QPoint(dopo.x() / 32, dopo.y() / 32), sotto);
    QTest::keyClick(vista.tela(), Qt::Key_Minus);
    EXPECT_EQ(vista.zoom(), 16);
    QTest::keyClick(vista.tela(), Qt::Key_1);
    EXPECT_EQ(vista.zoom(), 1);
    QTest::keyClick(vista.tela(), Qt::Key_0);
    EXPECT_TRUE(vista.adattata());
    EXPECT_EQ(vista.horizontalScrollBar()->value(), 0);
}

TEST(DialogoFile, IlTipoDiFileParlaLaLinguaDelleSchermate)
{
    struct Caso {
        const char* filtro;
        const char* italiano;
        const char* inglese;
    };
    const Caso casi[] = {
        {"Documento PDF|*.pdf", "Documento PDF (*.pdf)", "PDF document (*.pdf)"},
        {"Cartella di lavoro Excel|*.xlsx", "Cartella di lavoro Excel (*.xlsx)", "Excel workbook (*.xlsx)"},
        {"Video|*.mp4;*.avi|Tutti i file|*", "Video (*.mp4 *.avi);;Tutti i file (*)", "Video (*.mp4 *.avi);;All files (*)"},
        {"Rilievo Varnelo|*.vrn", "Rilievo Varnelo (*.vrn)", "Varnelo survey (*.vrn)"},
        {"immagine PNG|*.png", "immagine PNG (*.png)", "PNG image (*.png)"},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(FiltroQt(QString::fromUtf8(c.filtro), false), QString::fromUtf8(c.italiano));
        EXPECT_EQ(FiltroQt(QString::fromUtf8(c.filtro), true), QString::fromUtf8(c.inglese));
    }
}
