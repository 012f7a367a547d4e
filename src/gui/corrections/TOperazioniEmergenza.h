#pragma once

#include "gui/corrections/SchermataCorrezione.h"

#include <QDialog>

#include <cstddef>
#include <optional>

class ContestoSchermate;
class QLabel;
class QLineEdit;
class QPushButton;

// "Operazioni di emergenza": the vehicle operations on a detection chosen by its number.
// They act only on a row loaded with "Carica" since the dialog was opened.
class TOperazioniEmergenza : public QDialog, public CampiVeicolo, public CampioniColore {
    Q_OBJECT
public:
    explicit TOperazioniEmergenza(ContestoSchermate& menu);

    void Collega(const LegameElaborazione& legame) { legame_ = legame; }

    // F10 on the processing screen: the fields keep their texts, nothing is loaded yet.
    void Apri();

    void CaricaClick();
    void EliminaVeicoloClick();
    void ModificaClick();
    void UnisciClick();
    void RiproporzionaClick();

    QPushButton *EliminaVeicolo, *Modifica, *Unisci, *Carica;
    QLineEdit* NumeroVeicolo_TXT;
    QLabel* Indice_TXT;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void Esegui(ComandoVeicolo comando);

    ContestoSchermate& menu_;
    LegameElaborazione legame_;
    std::optional<size_t> caricata_;
};
