#pragma once

#include "imaging/MatriceRGB.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QScrollArea>

#include <functional>
#include <vector>

class QLabel;
class TelaFotogramma;

// The drawing layer Lucido_IMG over a frame: a picture in which white is transparent, so
// the frame shows through wherever nothing is drawn. Coordinates are frame pixels; drawing
// is not antialiased, so every pixel is the pen's colour or untouched.
class Lucido {
public:
    // A white picture of that size (the layer is cleared).
    void Ridimensiona(int larghezza, int altezza);
    void Pulisci();
    // The picture of another layer, white where nothing is drawn (a window that shows the
    // boxes another screen drew).
    void Copia(const QImage& immagine);
    // Fills the rectangle from (x1, y1) to (x2, y2), both included, with white (erases).
    void Cancella(int x1, int y1, int x2, int y2);
    void Penna(QColor colore, int spessore = 1);

    void Linea(int x1, int y1, int x2, int y2);
    // Outline of the rectangle with corners (x1, y1) and (x2, y2), both drawn, no fill.
    void Rettangolo(int x1, int y1, int x2, int y2);
    // Closed outline through the points, no fill.
    void Poligono(const std::vector<QPoint>& punti);
    // A horizontal and a vertical stroke of mezzoLato pixels each side of (x, y).
    void Croce(int x, int y, int mezzoLato = 8);
    // Text in the pen's colour, bold 12 px on a plate of ColoreTarga, its top-left corner at (x, y).
    void Testo(int x, int y, const QString& testo);
    static QRgb ColoreTarga(QColor penna);
    // The pixels of zona copied from the picture (of the layer's size) onto the layer, as they are.
    void Copia(const MatriceRGB& immagine, QRect zona);

    const QImage& immagine() const { return immagine_; }

private:
    friend class TelaFotogramma;
    // d draws and returns the rectangle it may have changed.
    template <class Disegna>
    void disegna(Disegna&& d);
    // bianco: the rectangle is all white now.
    void Cambiato(QRect zona, bool bianco = false);

    QImage immagine_;  // Format_RGB32, white where nothing is drawn
    QRegion segnato_;  // where it may not be white
    QColor penna_ = Qt::red;
    int spessore_ = 1;
    std::function<void(QRect zona, bool bianco)> cambiato_;
};

// A clickable vehicle overlay: a transparent child of the frame picture with a hand cursor,
// a tooltip, a tag (the row of its vehicle) and a click signal. It scrolls with the frame.
class SovrapposizioneVeicolo : public QWidget {
    Q_OBJECT
public:
    SovrapposizioneVeicolo(QWidget* genitore, int tag, QRect pixel) : QWidget(genitore), tag_(tag), pixel_(pixel) {}
    int tag() const { return tag_; }
    QRect pixel() const { return pixel_; }  // in frame pixels, whatever the zoom
    void click() { emit cliccata(tag_); }

signals:
    void cliccata(int tag);

protected:
    // The press is taken here, so a click on a vehicle is not also a click on the frame.
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    friend class VistaFotogramma;
    int tag_;
    QRect pixel_;
};

// The frame view: the frame picture Fotogramma_IMG at the top-left of a scroll area, with
// the mask layer and the drawing layer over it and the vehicle overlays on top, all zoomed
// together (nearest neighbour, so pixels stay square blocks). It opens fitted to the window;
// the wheel, the keys + - 0 (fit) 1 (1:1) and the bar above the frame change the zoom, the
// scroll bars or a drag with the middle button pan. Clicks arrive in frame pixels at any zoom.
class VistaFotogramma : public QScrollArea {
    Q_OBJECT
public:
    explicit VistaFotogramma(QWidget* genitore = nullptr);

    // Shows the picture; the layers and the picture take its size, the drawing layer is
    // cleared (white) and the mask hidden. The overlays stay until removed.
    void Mostra(const MatriceRGB& fotogramma);
    void Mostra(const QImage& fotogramma);
    // Another frame of the same sequence: the drawing layer keeps its marks (it is cleared only
    // when the size changes), so clicked points stay visible over every frame.
    void CambiaFotogramma(const MatriceRGB& fotogramma);
    const QImage& fotogramma() const;
    QSize dimensione() const;  // of the frame picture, in pixels

    // The frame picture with its layers and overlays; hidden, it uncovers what the screen
    // placed beneath it in contenuto() (a wait label).
    void setFotogrammaVisibile(bool visibile);
    bool fotogrammaVisibile() const;
    // The scrolled widget, for labels a screen places under or beside the frame.
    QWidget* contenuto() const;

    Lucido& lucido();

    // The mask layer ImmagineU: pure blue where channel 0 of the mask is 0, transparent
    // elsewhere, over rows 0..altezza-1 and columns 0..larghezza-1.
    void MostraMaschera(const MatriceRGB& maschera, int altezza, int larghezza);
    void NascondiMaschera();
    bool mascheraVisibile() const;
    const QImage& maschera() const;  // Format_ARGB32

    // An overlay over the frame pixels (x, y, larghezza, altezza), with its tooltip.
    SovrapposizioneVeicolo* AggiungiSovrapposizione(QRect pixel, const QString& suggerimento, int tag,
                                                    bool visibile = true);
    // Places an overlay over other frame pixels.
    void SpostaSovrapposizione(SovrapposizioneVeicolo* s, QRect pixel);
    void RimuoviSovrapposizioni();
    const std::vector<SovrapposizioneVeicolo*>& sovrapposizioni() const { return sovrapposizioni_; }

    // Screen pixels per frame pixel.
    double zoom() const { return zoom_; }
    // A fixed zoom (leaves the fit to the window), clamped to ZoomMinimo..ZoomMassimo.
    void ImpostaZoom(double fattore);
    // The zoom that shows the whole frame in the window, kept as the window is resized (a
    // screen opens so, but never below 1:1 until this is called).
    void AdattaAllaFinestra();
    bool adattata() const { return adatta_; }
    void Ingrandisci();
    void Riduci();
    static constexpr double ZoomMinimo = 0.125;
    static constexpr double ZoomMassimo = 32;
    // The picture widget that takes the clicks, and where the centre of a frame pixel lies on it.
    QWidget* tela() const;
    QPoint PuntoDelPixel(QPoint pixel) const;
    // The picture widget's pixels that show those frame pixels.
    QRect AlloSchermo(QRect pixel) const;

    // The frame at 1:1 with the bar: a window laid out around the view shows it whole.
    QSize sizeHint() const override;

    // The widget painted as the screen shows it (frame, mask, drawing layer), for checks.
    QImage Composizione() const;

signals:
    // A mouse press on the frame picture (not on an overlay), in frame pixels.
    void clic(QPoint pixel, Qt::MouseButton pulsante);
    // The pointer moved over the frame picture, in frame pixels.
    void movimento(QPoint pixel);
    // A mouse button released after a press on the frame picture.
    void rilascio(QPoint pixel, Qt::MouseButton pulsante);
    void sovrapposizioneCliccata(int tag);
    // The zoom or the fit to the window changed (a screen that shows the fit as a check box).
    void zoomCambiato();

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    friend class TelaFotogramma;
    // zoom about a point of the viewport, which keeps the frame pixel beneath it.
    void Zoom(double fattore, QPoint fermo);
    double ZoomAdattato() const;
    // + = - 0 1: whether the key was one of them.
    bool TastoZoom(int tasto);
    void Dimensiona();

    double zoom_ = 1;
    bool adatta_ = true;
    // Until the operator asks to fit, a frame larger than the window stays at 1:1, where each
    // click is one frame pixel: only a smaller frame is enlarged to the window.
    bool riduci_ = false;
    QWidget* barra_;
    QLabel* percentuale_;
    QWidget* contenuto_;
    TelaFotogramma* tela_;
    std::vector<SovrapposizioneVeicolo*> sovrapposizioni_;
};
