#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A command: a 150 x 30 picture (the control _IMG) with a centred caption label (_LAB) on
// it. Picture and caption run the one click handler and show a hand cursor.
class BottoneImmagine : public QWidget {
    Q_OBJECT
public:
    BottoneImmagine(const QString& didascalia, QWidget* genitore, QColor colore = QColor(128, 255, 0));

    QString didascalia() const;
    void setDidascalia(const QString& testo);  // also the English switch
    void setColore(QColor colore);
    void setImmagine(const QPixmap& immagine);
    QLabel* etichetta() const { return etichetta_; }

    // What a mouse click does, for tests and keyboard paths.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    QLabel* immagine_;
    QLabel* etichetta_;
    bool premuto_ = false;
};
