#include "app/Didascalie.h"

#include "ui/BottoneImmagine.h"

#include <QAbstractButton>
#include <QLabel>

#include <cassert>

QStringList LineeLingua()
{
    return {
        "New project", "Open project", "Save project", "Close Varnelo", "Cut of frames", "Georeferensing",
        "Zone of scanning", "Create background", "Scan frames", "Place", "Creator", "date of project",
        "Number of frames", "Time by step [sec]", "Name of frame", "Straighten frame", "ISOpixel [mm]",
        "Preview brightness", "Cuts all frames", "Previous frame", "Next frame", "Show menu commands",
        "Shows zoom lens", "Previous", "Next", "Straighten all frames", "Clean all", "Save data", "Shows zoom",
        "Build frame background", "Previous", "Threshold", "Start date", "Save vehicles", "View results",
        "Previous frame", "View frames", "Next", "Close results", "Results for Time", "Results for vehicle",
        "Velocity curve", "View simulation", "Speed correction", "Summary data of vehicles",
    };
}

void Didascalie::Registra(int riga, std::function<void(const QString&)> applica)
{
    assert(riga >= 1);
    voci_.push_back({riga, std::move(applica)});
}

// The controls are held weakly: a screen destroyed before the switch is skipped.
void Didascalie::Registra(int riga, BottoneImmagine* bottone)
{
    Registra(riga, [p = QPointer<BottoneImmagine>(bottone)](const QString& t) {
        if (p)
            p->setDidascalia(t);
    });
}

void Didascalie::Registra(int riga, QLabel* etichetta)
{
    Registra(riga, [p = QPointer<QLabel>(etichetta)](const QString& t) {
        if (p)
            p->setText(t);
    });
}

void Didascalie::Registra(int riga, QAbstractButton* bottone)
{
    Registra(riga, [p = QPointer<QAbstractButton>(bottone)](const QString& t) {
        if (p)
            p->setText(t);
    });
}

void Didascalie::Applica(const QStringList& linee) const
{
    for (const Voce& v : voci_)
        if (v.riga <= linee.size())
            v.applica(linee[v.riga - 1]);
}
