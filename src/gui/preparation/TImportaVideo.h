#pragma once

#include <QDialog>

#include <filesystem>
#include <string>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

// "Importa video": turns a video file into a numbered frame sequence in a folder and fills the
// main menu's number of frames, interval and base name, so that a new survey follows at once;
// or, with "Usa il video così com'è", names the video itself as the survey's frames.
class TImportaVideo : public QDialog {
    Q_OBJECT
public:
    explicit TImportaVideo(ContestoSchermate& menu);

    void ScegliVideo_IMGClick();
    void ScegliCartella_IMGClick();
    void Importa_IMGClick();
    void Annulla_IMGClick();

    bool inCorso() const { return inCorso_; }

    QLabel *Video_LAB, *Cartella_LAB, *NomeBase_LAB, *Luogo_LAB, *Da_LAB, *A_LAB, *Fotogrammi_LAB, *Secondi_LAB;
    QLineEdit *Video_TXT, *Cartella_TXT, *NomeBase_TXT, *Luogo_TXT, *OgniQuanti_TXT, *Intervallo_TXT, *Da_TXT, *A_TXT;
    QRadioButton *OgniQuanti_RAD, *Intervallo_RAD;
    // The video used as it is: no picture written, the survey reads its frames from the video.
    QCheckBox* UsaVideo_CHK;
    QProgressBar* barra;
    BottoneImmagine *ScegliVideo_IMG, *ScegliCartella_IMG, *Importa_IMG, *Annulla_IMG;

protected:
    // Closing the window while frames are written cancels the import instead.
    void reject() override;

private:
    void Abilita(bool inCorso);
    // The main menu's general data for a new survey on these frames, in the given folder
    // ("Inizializza nuovo rilievo" then proposes it).
    void CompilaDatiGenerali(long long numero, double intervallo, const std::string& nome,
                             const std::filesystem::path& cartella);

    ContestoSchermate& menu_;
    bool inCorso_ = false;
    bool annullato_ = false;
};
