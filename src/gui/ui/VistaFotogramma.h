#pragma once

#include "imaging/MatriceRGB.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QScrollArea>

#include <functional>
#include <vector>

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
    SovrapposizioneVeicolo(QWidget* genitore, int tag) : QWidget(genitore), tag_(tag) {}
    int tag() const { return tag_; }
    void click() { emit cliccata(tag_); }

signals:
    void cliccata(int tag);

protected:
    // The press is taken here, so a click on a vehicle is not also a click on the frame.
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    int tag_;
};

// The frame view: the frame picture Fotogramma_IMG at the top-left of a scroll area, with
// the mask layer and the drawing layer over it and the vehicle overlays on top.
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
    void RimuoviSovrapposizioni();
    const std::vector<SovrapposizioneVeicolo*>& sovrapposizioni() const { return sovrapposizioni_; }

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

private:
    QWidget* contenuto_;
    TelaFotogramma* tela_;
    std::vector<SovrapposizioneVeicolo*> sovrapposizioni_;
};
