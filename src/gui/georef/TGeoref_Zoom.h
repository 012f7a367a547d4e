#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QSlider;
class QTimer;

// The zoom lens: the screen around the pointer magnified 2 to 8 times, with a red crosshair,
// refreshed every 25 ms while the window is open. Over the lens itself it shows its settings.
class TGeoref_Zoom : public QWidget {
    Q_OBJECT
public:
    explicit TGeoref_Zoom(QWidget& georeferenzia);
    ~TGeoref_Zoom() override;

    // Shows the lens over a step screen (as its window, so that it takes input while that
    // screen is modal) and starts the timer. The lens closes with that screen.
    void MostraSopra(QWidget& schermata);
    // The lens button: shows the lens over the screen, or closes it when it is shown there.
    void Alterna(QWidget& schermata);

    // One refresh with the pointer at that global position.
    void Aggiorna(QPoint puntatore);
    void ingrandimento_TIMERTimer();

    QLabel* Image1;
    QFrame* Panel1;
    QGroupBox* GroupBox1;
    QSlider* Slider;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QCheckBox* cbSrediste;
    QTimer* ingrandimento_TIMER;

protected:
    bool posta_ = false;  // placed once; then where the operator moved it
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
};
