#pragma once

#include "gui/app/ContestoSchermate.h"
#include "gui/app/Didascalie.h"
#include "gui/app/Schermate.h"
#include "gui/ui/Dialoghi.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/Rilievo.h"

#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

class BottoneImmagine;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The main menu: borderless, maximised, the hub of the workflow. It owns the survey that
// every screen shares by reference. Its fields are views of rilievo().Generali and its
// read-only memo of rilievo().Testo: what the operator types in a field goes into the
// survey, and MostraDati() shows the survey again after an operation. The step screens see
// it only as their ContestoSchermate.
class TMenuGEN : public QWidget, public ContestoSchermate {
    Q_OBJECT
public:
    explicit TMenuGEN(Dialoghi& dialoghi, QWidget* genitore = nullptr);

    Rilievo& rilievo() override { return rilievo_; }
    Dialoghi& dialoghi() override { return dialoghi_; }
    Didascalie& didascalie() override { return didascalie_; }
    QWidget& finestra() override { return *this; }
    bool inglese() const override { return inglese_; }
    void ImpostaSchermate(const Schermate& schermate) { schermate_ = schermate; }
    const Schermate& schermate() const { return schermate_; }

    void MostraDati() override;
    void MostraTestoRilievo(bool visibile) override;
    void RegistraProprietario(Proprietario proprietario) override;

    // The file dialogs of the survey commands.
    static DialogoFile DialogoApri();
    static DialogoFile DialogoSalva();

    void NuovoRilievo_IMGClick();
    void ApriRilievo_IMGClick();
    // "Apri rilievo" once its dialog has chosen the file; also the survey named on the
    // command line at start-up, so both show the same messages.
    void ApriFileRilievo(const std::filesystem::path& file);
    void SalvaRilievo_IMGClick();
    void Chiudi_IMGClick();
    void RitagliaFotogrammi_IMGClick();
    void Georeferenziazione_IMGClick();
    void AreaDaScansire_IMGClick();
    void CercaSfondo_IMGClick();
    void ElaboraFotogrammi_IMGClick();
    void Image1Click();      // English
    void LogoITA_IMGClick();  // Italian again
    void ImportaVideo_IMGClick();

    // The controls, named as the system names them.
    QLineEdit* CartellaTXT;
    QLineEdit *luogoTXT, *elaboratoreTXT, *dataTXT, *NumeroFotogrammiTXT, *intervalloTXT, *NomeFotogrammiTXT,
        *ISOpixel_TXT;
    QRadioButton *SI_TXT, *NO_TXT;
    QLabel *Luogo_LAB, *Elaboratore_LAB, *data_LAB, *NumeroFotogrammi_LAB, *intervallo_LAB, *NomeFotogrammi_LAB,
        *FotogrammiRaddrizzati_LAB, *ISOpixel_LAB;
    QLabel *FotogrammaSfondo_TXT, *attesa_TXT, *varnelo_TXt, *Label9, *LogoVarnelo, *LogoITA_IMG, *Image1;
    QPlainTextEdit *FileProgettoTXT, *Lingua_TXT;
    BottoneImmagine *NuovoRilievo_IMG, *ApriRilievo_IMG, *SalvaRilievo_IMG, *Chiudi_IMG;
    BottoneImmagine* ImportaVideo_IMG;  // the frames of a video file into a folder
    BottoneImmagine *RitagliaFotogrammi_IMG, *Georeferenziazione_IMG, *AreaDaScansire_IMG, *CercaSfondo_IMG,
        *ElaboraFotogrammi_IMG;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CreaControlli();
    void CollegaCampi();
    void RegistraDidascalie();
    // Prepares a step screen (loading the picture it starts from) and shows it modally.
    // A refused preparation shows its message and no screen; a screen not built yet is
    // only prepared.
    void Lancia(QDialog* schermata, const std::function<void()>& prepara);
    // The file dialogs open in the survey folder, when there is one.
    DialogoFile NellaCartella(DialogoFile dialogo) const;
    void FormShow();
    bool FormClose();
    // "Salva rilievo attuale": offers to store vehicles not stored yet, then saves; true
    // when the survey was written.
    bool Salva();
    // Before work in memory is left behind (closing, opening, a new survey): with unsaved
    // work asks domanda, offering to save first; true when the command may go on.
    bool LasciaRilievo(const char* domanda, const QString& senzaSalvare);
    QString TestoSalva() const;
    QString TestoSenzaSalvare() const;

    Dialoghi& dialoghi_;
    Rilievo rilievo_;
    Schermate schermate_;
    Didascalie didascalie_;
    std::vector<Proprietario> proprietari_;
    QPixmap sfondo_;
    bool inglese_ = false;
};
