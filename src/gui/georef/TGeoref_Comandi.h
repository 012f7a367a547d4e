#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGeoref_ImgRaddr;
class TGeoreferenzia;
class TMenuGEN;
struct EsitoApertura;

// The command panel of the georeferencing: the four fixed-point lists (views of the survey's
// PuntiFissi), the fit and its report, the distance check, the test rectification, clearing
// and storing the points. A window of the georeferencing screen, so that it takes input while
// that screen is modal.
class TGeoref_Comandi : public QDialog {
    Q_OBJECT
public:
    TGeoref_Comandi(TMenuGEN& menu, TGeoreferenzia& georeferenzia);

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
    QPushButton *CalcolaCoefficienti, *DistanzaFra2Punti, *MemorizzaDati, *Raddrizza, *PulisciTutto;
    QLineEdit* Scala_TXT;

private:
    friend class TGeoref_ImgRaddr;
    void DopoApertura(const EsitoApertura& esito);

    TMenuGEN& menu_;
    TGeoreferenzia& georeferenzia_;
    TGeoref_ImgRaddr* immagine_ = nullptr;  // set by the viewer, created next
};
