#pragma once

#include "gui/corrections/SchermataCorrezione.h"

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QLabel;
class QLineEdit;

// "Aggiungi nuovo veicolo": the box the operator marked with two clicks becomes one more
// vehicle of the current frame, continuing a previous vehicle or as a new one.
class TNuovoVeicolo : public QDialog {
    Q_OBJECT
public:
    explicit TNuovoVeicolo(ContestoSchermate& menu);

    void Collega(const LegameElaborazione& legame) { legame_ = legame; }

    // What the processing screen does after the second click: the fields for the box with
    // these corners (the texts of x1_TXT .. y2_TXT). Errore when a corner is not a number.
    void Prepara(const QString& x1, const QString& y1, const QString& x2, const QString& y2);
    // Prepara, then shows the dialog modally; a refused preparation shows its message.
    void Apri(const QString& x1, const QString& y1, const QString& x2, const QString& y2);

    void GiaPresente_IMGClick();
    void Nuovo_IMGClick();

    QLineEdit *NumeroVeicolo_TXT, *Lunghezza_TXT, *Altezza_TXT;
    QLabel *x_TXT, *y_TXT;
    BottoneImmagine *GiaPresente_IMG, *Nuovo_IMG;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void done(int esito) override;

private:
    CampiNuovoVeicolo Campi() const;
    void Esegui(bool giaPresente);
    void FormClose();

    ContestoSchermate& menu_;
    LegameElaborazione legame_;
    CampiNuovoVeicolo angoli_;  // the corners the dialog was prepared for
};
