#pragma once

#include "imaging/MatriceRGB.h"

#include <QDialog>

#include <functional>

class ContestoSchermate;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGeoref_ImgRaddr;
struct EsitoApertura;

// The command panel of the georeferencing: the four fixed-point lists (views of the survey's
// PuntiFissi), the fit and its report, the distance check, the test rectification, clearing
// and storing the points. A window of the georeferencing screen, so that it takes input while
// that screen is modal. It gets what it needs of that screen at creation: the window, the frame
// on show (the source of the test rectification) and the clearing of its drawing layer.
class TGeoref_Comandi : public QDialog {
    Q_OBJECT
public:
    TGeoref_Comandi(ContestoSchermate& menu, QWidget& georeferenzia, const MatriceRGB& fotogramma,
                    std::function<void()> pulisciLucido);
    // The rectified-image viewer, created after the panel.
    void ImpostaImmagine(TGeoref_ImgRaddr* immagine) { immagine_ = immagine; }

    // Shown beside the georeferencing screen, not modal.
    void Mostra();
    // The lists as the survey holds them, after a click or an open.
    void MostraPunti();

    void CalcolaCoefficientiClick();
    void DistanzaFra2PuntiClick();
    void MemorizzaDatiClick();
    void RaddrizzaClick();
    void PulisciTuttoClick();

    QLabel *Xp_LAB, *Yp_LAB, *Xr_LAB, *Yr_LAB, *Scala_LAB;
    QPlainTextEdit *Xp_TXT, *Yp_TXT, *Xr_TXT, *Yr_TXT, *Controllo_TXT;
    QLabel* Legenda_LAB;  // what the report's columns are
    QPushButton *CalcolaCoefficienti, *DistanzaFra2Punti, *MemorizzaDati, *Raddrizza, *PulisciTutto;
    QLineEdit* Scala_TXT;

private:
    void DopoApertura(const EsitoApertura& esito);

    ContestoSchermate& menu_;
    QWidget& georeferenzia_;
    const MatriceRGB& fotogramma_;
    std::function<void()> pulisciLucido_;
    TGeoref_ImgRaddr* immagine_ = nullptr;
};
