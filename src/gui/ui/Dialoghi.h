#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// What an open or save file dialog shows.
struct DialogoFile {
    QString Titolo;           // empty: the platform's own title
    QString Filtro;           // "Rilievo Varnelo|*.vrn": description and pattern
    QString NomeProposto;     // proposed file name, without folder
    QString Estensione;       // default extension, "*.vrn" or "vrn"
    bool ConfermaSovrascrittura = true;  // save only: ask before overwriting a file
    QString Cartella;         // folder shown first; empty: the user's home folder
};

// The three answers of a question that may also be cancelled.
enum class Risposta { Si, No, Annulla };

// Every contact of the screens with the operator outside their own widgets: message boxes,
// the exit question, file dialogs, modal screens, the beep, the clipboard and letting
// pending events run. Screens reach them only through here, so that screen tests run
// headless with scripted answers and can check the exact messages.
class Dialoghi {
public:
    virtual ~Dialoghi() = default;

    // A notice with one OK button, text exactly as given.
    virtual void Messaggio(const QString& testo) = 0;
    // A refused command: the Errore text, one OK button.
    virtual void MessaggioErrore(const QString& testo) = 0;
    // "Uscire da Varnelo ?", titled "Conferma", Yes and No: true for Yes.
    virtual bool ConfermaUscita() = 0;
    // A question titled "Conferma" with three buttons: si and no caption the first two
    // (empty: Yes and No), the third cancels, as closing the box does.
    virtual Risposta Domanda(const QString& testo, const QString& si = {}, const QString& no = {}) = 0;
    // The captions of the boxes' own buttons and titles: English after the English flag.
    virtual void ImpostaInglese(bool inglese) = 0;
    // The chosen file, or nothing when the operator cancels.
    virtual std::optional<std::filesystem::path> ApriFile(const DialogoFile& dialogo) = 0;
    virtual std::optional<std::filesystem::path> SalvaFile(const DialogoFile& dialogo) = 0;
    // Shows a step screen modally; returns when the operator closes it.
    virtual void MostraModale(QDialog& schermata) = 0;
    // Shows a small dialog modally at its own size, centred over its parent.
    virtual void MostraDialogo(QDialog& dialogo) = 0;
    virtual void Beep() = 0;
    virtual void CopiaNegliAppunti(const QString& testo) = 0;
    // Lets the windows paint during a long loop; the operator's input waits for its end.
    virtual void LasciaCorrereEventi() = 0;
};

// Runs a handler's body at the screens' boundary: a refused command (Errore) shows its text in
// the error box and ends there. rifiuto, when given, runs before the box, to put the screen
// back as it was. False when a refusal stopped the body.
bool EseguiComando(Dialoghi& dialoghi, const std::function<void()>& corpo, const std::function<void()>& rifiuto = {});

inline const QString TestoUscita = QStringLiteral("Uscire da Varnelo ?");
// "Rilievo Varnelo|*.vrn|Tutti|*.*" as Qt writes it, "Rilievo Varnelo (*.vrn);;Tutti (*.*)", the
// kinds' names in English when the screens are.
QString FiltroQt(const QString& filtro, bool inglese);

inline const QString TitoloConferma = QStringLiteral("Conferma");

// Maximised on its screen (the main menu and the step screens).
void Massimizza(QWidget& finestra);

// The real dialogs of Qt; message boxes are titled with the application name.
class DialoghiQt : public Dialoghi {
public:
    // genitore: the window the dialogs stand over (the main menu); may be null.
    explicit DialoghiQt(QWidget* genitore = nullptr) : genitore_(genitore) {}
    void ImpostaGenitore(QWidget* genitore) { genitore_ = genitore; }

    void Messaggio(const QString& testo) override;
    void MessaggioErrore(const QString& testo) override;
    bool ConfermaUscita() override;
    Risposta Domanda(const QString& testo, const QString& si, const QString& no) override;
    void ImpostaInglese(bool inglese) override { inglese_ = inglese; }
    std::optional<std::filesystem::path> ApriFile(const DialogoFile& dialogo) override;
    std::optional<std::filesystem::path> SalvaFile(const DialogoFile& dialogo) override;
    void MostraModale(QDialog& schermata) override;
    void MostraDialogo(QDialog& dialogo) override;
    void Beep() override;
    void CopiaNegliAppunti(const QString& testo) override;
    void LasciaCorrereEventi() override;

private:
    QWidget* finestra() const;
    // A box with the given buttons, captioned in the chosen language; the index of the
    // button pressed, or -1 when the box was closed.
    int Scatola(QMessageBox::Icon icona, const QString& titolo, const QString& testo, const QStringList& bottoni);
    QWidget* genitore_;
    bool inglese_ = false;
};
