#pragma once

#include "gui/corrections/SchermataCorrezione.h"

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QLineEdit;

// "Elimina tutti tranne": leaves in the current frame only the vehicle with one number.
class TEliminaTuttiTranne : public QDialog {
    Q_OBJECT
public:
    explicit TEliminaTuttiTranne(ContestoSchermate& menu);

    void Collega(const LegameElaborazione& legame) { legame_ = legame; }

    // F9 on the processing screen: an empty number, shown modally.
    void Apri();

    void Procedi_IMGClick();

    QLineEdit* NumeroVeicolo_TXT;
    BottoneImmagine* Procedi_IMG;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    ContestoSchermate& menu_;
    LegameElaborazione legame_;
};
