#pragma once

#include "gui/corrections/SchermataCorrezione.h"

#include <QDialog>

#include <cstddef>

class BottoneImmagine;
class ContestoSchermate;
class QLabel;
class QLineEdit;
class QPushButton;

// "Operazioni sul veicolo": delete, modify, merge or re-proportion the detection whose box
// the operator clicked.
class TOperazioniVeicoli : public QDialog, public CampiVeicolo, public CampioniColore {
    Q_OBJECT
public:
    explicit TOperazioniVeicoli(ContestoSchermate& menu);

    void Collega(const LegameElaborazione& legame) { legame_ = legame; }

    // The fields of row riga, whose overlay shows the number text suggerimento.
    void Prepara(size_t riga, const QString& suggerimento);
    // VeicoliVirtualiClick: Prepara, then shows the dialog modally.
    void Apri(size_t riga, const QString& suggerimento);

    void EliminaVeicolo_IMGClick();
    void Modifica_IMGClick();
    void Unisci_IMGClick();
    void RiproporzionaClick();

    QLabel *NumeroVeicolo_TXT, *Indice_TXT;
    BottoneImmagine *EliminaVeicolo_IMG, *Modifica_IMG, *Unisci_IMG;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    size_t Riga() const;
    // Runs an operation that closes the dialog when it is done.
    void Esegui(ComandoVeicolo comando);

    ContestoSchermate& menu_;
    LegameElaborazione legame_;
};

