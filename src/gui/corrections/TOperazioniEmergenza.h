#pragma once

#include "corrections/Correzione.h"

#include <QDialog>

#include <cstddef>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TMenuGEN;

// "Operazioni di emergenza": the vehicle operations on a detection chosen by its number.
// They act only on a row loaded with "Carica" since the dialog was opened.
class TOperazioniEmergenza : public QDialog {
    Q_OBJECT
public:
    explicit TOperazioniEmergenza(TMenuGEN& menu);

    void Collega(const LegameElaborazione& legame) { legame_ = legame; }

    // F10 on the processing screen: the fields keep their texts, nothing is loaded yet.
    void Apri();

    void CaricaClick();
    void EliminaVeicoloClick();
    void ModificaClick();
    void UnisciClick();
    void RiproporzionaClick();

    QPushButton *EliminaVeicolo, *Modifica, *Unisci, *Riproporziona, *Carica;
    QLineEdit *Lunghezza_TXT, *Altezza_TXT, *NuovoNumero_TXT, *VeicoloUnito_TXT, *Lnp_TXT, *Anp_TXT,
        *NumeroVeicolo_TXT;
    QLabel* Indice_TXT;
    QLabel *Colore_IMG, *Rosso_IMG, *Verde_IMG, *Blu_IMG, *Rosso_TXT, *Verde_TXT, *Blu_TXT;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    CampiOperazioni Campi() const;
    template <class Operazione>
    void Esegui(Operazione&& operazione);

    TMenuGEN& menu_;
    LegameElaborazione legame_;
    std::optional<size_t> caricata_;
};
