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

// "Punti da controllare": the kinds of event a run to the end checks and may stop on, whether it
// stops once per vehicle and kind of event, and the list of the events found, each a frame and a
// vehicle number: a view of the survey's review (rilievo().Controlli). A click on an entry shows
// that frame in the frame viewer with the vehicle's box; the list can be saved as CSV. Not modal.
class TPuntiDaControllare : public QDialog {
    Q_OBJECT
public:
    // mostraPunto: a click on an entry, to show that frame with the vehicle's box.
    TPuntiDaControllare(ContestoSchermate& menu, QWidget& genitore,
                        std::function<void(const PuntoDaControllare&)> mostraPunto);

    ControlliAttivi Attivi() const;
    const std::vector<VoceControllo>& Voci() const;
    // The boxes and the whole list shown again from the survey (a survey opened or made).
    void Mostra();
    // The list brought up to the survey's after a step, a step back or an initialisation.
    void Aggiorna();

    void Elenco_LSTClick(int riga);
    void SalvaCsv_IMGClick();

    std::array<QCheckBox*, static_cast<size_t>(TipoControllo::NumeroTipi)> Tipi;
    QCheckBox* UnaPerEvento;
    QListWidget* Elenco_LST;
    BottoneImmagine* SalvaCsv_IMG;

private:
    std::function<void(const PuntoDaControllare&)> mostraPunto_;
    ContestoSchermate& menu_;
};
