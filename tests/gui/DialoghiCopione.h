#pragma once

#include "gui/ui/Dialoghi.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

// Scripted dialogs for tests: every message is recorded in the order shown, answers are
// taken from the queues (an empty queue answers No / Cancel), modal screens are only shown.
class DialoghiCopione : public Dialoghi {
public:
    struct Mostrato {
        enum Tipo { Avviso, Errore, Domanda } tipo;
        QString testo;
        friend bool operator==(const Mostrato&, const Mostrato&) = default;
    };

    std::vector<Mostrato> mostrati;
    std::deque<bool> risposteUscita;
    std::deque<Risposta> risposteDomanda;   // an empty queue cancels
    std::vector<QStringList> bottoniDomanda;  // the captions of every question's first two buttons
    bool inglese = false;
    std::deque<std::optional<std::filesystem::path>> fileDaAprire, fileDaSalvare;
    std::vector<DialogoFile> dialoghiFile;   // every file dialog shown, open and save
    std::vector<QDialog*> schermateModali;   // every screen shown modally
    std::vector<QDialog*> dialoghiModali;    // every small dialog shown modally
    int beep = 0;
    int eventi = 0;                           // calls of LasciaCorrereEventi
    QString appunti;

    // The texts shown, in order (messages, errors and questions alike).
    std::vector<QString> testi() const;

    void Messaggio(const QString& testo) override;
    void MessaggioErrore(const QString& testo) override;
    bool ConfermaUscita() override;
    Risposta Domanda(const QString& testo, const QString& si, const QString& no) override;
    void ImpostaInglese(bool si) override { inglese = si; }
    std::optional<std::filesystem::path> ApriFile(const DialogoFile& dialogo) override;
    std::optional<std::filesystem::path> SalvaFile(const DialogoFile& dialogo) override;
    void MostraModale(QDialog& schermata) override;
    void MostraDialogo(QDialog& dialogo) override;
    void Beep() override { ++beep; }
    void CopiaNegliAppunti(const QString& testo) override { appunti = testo; }
    void LasciaCorrereEventi() override;
};
