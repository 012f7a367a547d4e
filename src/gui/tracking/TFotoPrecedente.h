#pragma once

#include <QDialog>

class QImage;
class VistaFotogramma;

// The previous-step window: the frame the last forward step left, with the boxes and
// numbers the operator last saw on it. Not modal; it changes only at forward steps.
class TFotoPrecedente : public QDialog {
    Q_OBJECT
public:
    explicit TFotoPrecedente(QWidget& genitore);

    // The frame being left and the drawing layer over it, as the processing screen had them.
    void Consegna(const QImage& fotogramma, const QImage& lucido);

    VistaFotogramma* Contenitore;  // Fotogramma_IMG and Lucido_IMG
};
