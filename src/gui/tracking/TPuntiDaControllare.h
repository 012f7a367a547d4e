#pragma once

#include "rilievo/VeicoliRilievo.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QListWidget;

// "Punti da controllare": the kinds of event that stop a run to the end, and the list of the
// events found, each a frame and a vehicle number. A click on an entry shows that frame in the
// frame viewer with the vehicle's box; the list can be saved as CSV. Not modal.
class TPuntiDaControllare : public QDialog {
    Q_OBJECT
public:
    // mostraPunto: a click on an entry, to show that frame with the vehicle's box.
    TPuntiDaControllare(ContestoSchermate& menu, QWidget& genitore,
                        std::function<void(const PuntoDaControllare&)> mostraPunto);

    ControlliAttivi Attivi() const;
    void Aggiungi(const std::vector<PuntoDaControllare>& punti);
    const std::vector<PuntoDaControllare>& Punti() const { return punti_; }

    void Elenco_LSTClick(int riga);
    void SalvaCsv_IMGClick();

    std::array<QCheckBox*, static_cast<size_t>(TipoControllo::NumeroTipi)> Tipi;
    QListWidget* Elenco_LST;
    BottoneImmagine* SalvaCsv_IMG;

private:
    std::function<void(const PuntoDaControllare&)> mostraPunto_;
    ContestoSchermate& menu_;
    std::vector<PuntoDaControllare> punti_;
};
