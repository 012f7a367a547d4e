#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class BottoneImmagine;
class QAbstractButton;
class QLabel;
class QWidget;

// The English captions: the 45 lines of the hidden memo Lingua_TXT, line 1 first.
QStringList LineeLingua();

// Which control takes which line of Lingua_TXT. Each screen registers its own controls
// when it is created, in Italian; the English flag applies every line registered so far,
// the Italian flag gives each control its Italian caption back.
class Didascalie {
public:
    // riga counts from 1, as the lines of Lingua_TXT.
    void Registra(int riga, BottoneImmagine* bottone);
    void Registra(int riga, QLabel* etichetta);
    void Registra(int riga, QAbstractButton* bottone);
    // A caption that is no line of Lingua_TXT, whose 45 lines are fixed.
    void RegistraFuoriLinee(std::function<void(const QString&)> applica, const QString& italiano,
                            const QString& inglese);

    // Sets every registered caption to its line; a line the list lacks is left alone.
    void Applica(const QStringList& linee) const;
    // Sets every registered caption to its Italian text.
    void Ripristina() const;

private:
    struct Voce {
        int riga;  // 0: not a line, inglese holds the English text
        std::function<void(const QString&)> applica;
        QString italiano, inglese;
    };
    std::vector<Voce> voci_;
};

// The English of the window titles, labels and buttons that no line of Lingua_TXT names;
// an Italian text it does not know (a number, a value) comes back empty.
QString Inglese(const QString& italiano);

// Every window title, label, push button, check box and radio button below radice (radice
// included) in English, or back in Italian: the texts Inglese knows are switched, every
// other text is left as it is. The command pictures keep the captions Didascalie gives them.
void TraduciFinestre(QWidget& radice, bool inglese);
