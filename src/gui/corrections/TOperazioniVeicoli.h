#pragma once

#include "corrections/Correzione.h"

#include <QDialog>

#include <cstddef>

class BottoneImmagine;
class QLabel;
class QLineEdit;
class QPushButton;
class TMenuGEN;

// "Operazioni sul veicolo": delete, modify, merge or re-proportion the detection whose box
// the operator clicked.
class TOperazioniVeicoli : public QDialog {
    Q_OBJECT
public:
    explicit TOperazioniVeicoli(TMenuGEN& menu);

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
    QLineEdit *NuovoNumero_TXT, *Lunghezza_TXT, *Altezza_TXT, *Lnp_TXT, *Anp_TXT, *VeicoloUnito_TXT;
    QPushButton* Riproporziona;
    QLabel *Colore_IMG, *Rosso_IMG, *Verde_IMG, *Blu_IMG, *Rosso_TXT, *Verde_TXT, *Blu_TXT;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    CampiOperazioni Campi() const;
    void MostraCampi(const CampiOperazioni& campi);
    size_t Riga() const;
    // Runs an operation that closes the dialog when it is done.
    template <class Operazione>
    void Esegui(Operazione&& operazione);

    TMenuGEN& menu_;
    LegameElaborazione legame_;
};

// The four colour swatches of a vehicle dialog: the colour and its three components.
struct CampioniColore {
    QLabel *Colore_IMG, *Rosso_IMG, *Verde_IMG, *Blu_IMG, *Rosso_TXT, *Verde_TXT, *Blu_TXT;
};
CampioniColore CreaCampioni(QWidget* genitore, int x, int y);
void MostraColore(const CampioniColore& campioni, const ColoreVeicolo& colore);
