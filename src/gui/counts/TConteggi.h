#pragma once

#include "rilievo/ConteggiRilievo.h"

#include <QDialog>
#include <QPoint>

#include <filesystem>
#include <optional>

class BottoneImmagine;
class ContestoSchermate;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class VistaFotogramma;

// The counts screen, opened by the results screen's "Conteggi": frame 1 with the counting
// lines over it, where two clicks draw a new line named by "Nome sezione"; the classes and
// the interval; "Conta" lists the counts, the totals, the OD matrix and the headways (F12
// copies) and charts the vehicles per interval, line and direction; "Rapporto PDF" writes the
// survey's report.
class TConteggi : public QDialog {
    Q_OBJECT
public:
    TConteggi(ContestoSchermate& menu, QWidget* genitore);

    // What "Conteggi" does before showing the screen: frame 1 and the survey's settings.
    // Errore when the frame cannot be read.
    void Prepara();

    void Fotogramma_Clic(QPoint pixel);
    // A ready scheme writes its classes in Classi_TXT; "personalizzate" leaves them as typed.
    void Schema_CMBChange(int indice);
    void EliminaSezione_IMGClick();
    void Conta_IMGClick();
    void SalvaGrafico_IMGClick();
    // "Rapporto PDF": the survey's report on the screen's settings, in the file chosen.
    void Rapporto_IMGClick();
    // The workbook of the last count: every table, a sheet each.
    void SalvaCartella_IMGClick();
    void Chiudi_IMGClick();
    bool Conteggi_TXTKeyDown(int tasto);

    // The settings as the screen holds them: the lines drawn, the classes and the interval typed.
    const ImpostazioniConteggio& impostazioni() const { return impostazioni_; }

    VistaFotogramma* Fotogramma;
    QLineEdit *NomeSezione_TXT, *Classi_TXT;
    // Passenger car units per class, the peak period and the speed limit; the movements' names.
    QLineEdit *Equivalenti_TXT, *Punta_TXT, *Limite_TXT;
    QPlainTextEdit* Movimenti_TXT;
    QComboBox *Intervallo_CMB, *Schema_CMB;
    QLabel* Sezioni_LAB;
    BottoneImmagine *EliminaSezione_IMG, *Conta_IMG, *SalvaGrafico_IMG, *Rapporto_IMG, *Chiudi_IMG;
    BottoneImmagine* SalvaCartella_IMG;
    QPlainTextEdit* Conteggi_TXT;
    QScrollArea* Grafico_Scorrimento;
    QLabel* Grafico;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // The lines drawn and the settings typed, as "Conta" takes them.
    ImpostazioniConteggio ImpostazioniScritte() const;
    // The save dialog for one kind of file, in the survey's folder.
    std::optional<std::filesystem::path> ChiediFile(const QString& filtro, const QString& nome, const QString& estensione);
    void DisegnaSezioni();
    void MostraSchema();

    ContestoSchermate& menu_;
    ImpostazioniConteggio impostazioni_;
    std::optional<QPoint> primoPunto_;
    MatriceRGB grafico_;
    std::optional<EsitoConteggi> esito_;
};
