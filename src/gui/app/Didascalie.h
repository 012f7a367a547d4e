#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class BottoneImmagine;
class QAbstractButton;
class QLabel;

// The English captions: the 45 lines of the hidden memo Lingua_TXT, line 1 first.
QStringList LineeLingua();

// Which control takes which line of Lingua_TXT. Each screen registers its own controls
// when it is created; the flag applies every line registered so far.
class Didascalie {
public:
    // riga counts from 1, as the lines of Lingua_TXT.
    void Registra(int riga, std::function<void(const QString&)> applica);
    void Registra(int riga, BottoneImmagine* bottone);
    void Registra(int riga, QLabel* etichetta);
    void Registra(int riga, QAbstractButton* bottone);

    // Sets every registered caption to its line; a line the list lacks is left alone.
    void Applica(const QStringList& linee) const;

private:
    struct Voce {
        int riga;
        std::function<void(const QString&)> applica;
    };
    std::vector<Voce> voci_;
};
