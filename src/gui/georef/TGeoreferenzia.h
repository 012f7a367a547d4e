#pragma once

#include "imaging/MatriceRGB.h"

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QAction;
class QLabel;
class QMenu;
class TGeoref_Comandi;
class TGeoref_Zoom;
class VistaFotogramma;

// The georeferencing screen: a frame with a drawing layer on which the operator clicks the
// fixed points; the command panel and the zoom lens open from it.
class TGeoreferenzia : public QDialog {
    Q_OBJECT
public:
    explicit TGeoreferenzia(ContestoSchermate& menu);

    // The launcher: frame 1 (unrectified), a clean layer, a cross at every fixed point.
    // Errore when the frame cannot be read or a point is not a number.
    void Prepara();

    void Lucido_IMGClick(QPoint pixel);
    void SalvaImmagine1Click();
    void Indietro_IMGClick();
    void Avanti_IMGClick();
    void MostraComandi_IMGClick();
    void MostraZoom_IMGClick();

    // The command panel and the zoom lens, created after this screen.
    void ImpostaPannelli(TGeoref_Comandi* comandi, TGeoref_Zoom* zoom)
    {
        comandi_ = comandi;
        zoom_ = zoom;
    }

    // The frame shown now, as the core decoded it (the source of the test rectification).
    const MatriceRGB& fotogramma() const { return fotogramma_; }
    // The command panel's "Pulisci Tutto": the layer white again, at the frame's size.
    void PulisciLucido();

    VistaFotogramma* Contenitore;  // Fotogramma_IMG and Lucido_IMG
    QMenu* PopupMenu;
    QAction* SalvaImmagine1;
    QLabel* NumeroAttualeTXT;
    BottoneImmagine *Indietro_IMG, *Avanti_IMG, *MostraComandi_IMG, *MostraZoom_IMG;

private:
    void CambiaFotogramma(int passo);

    ContestoSchermate& menu_;
    TGeoref_Comandi* comandi_ = nullptr;
    TGeoref_Zoom* zoom_ = nullptr;
    MatriceRGB fotogramma_;
    int numero_ = 0;
};
