#include "gui/app/Didascalie.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QVariant>
#include <QWidget>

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

// The controls are held weakly: a screen destroyed before the switch is skipped.
void Didascalie::Registra(int riga, BottoneImmagine* bottone)
{
    assert(riga >= 1);
    voci_.push_back({riga,
                     [p = QPointer<BottoneImmagine>(bottone)](const QString& t) {
                         if (p)
                             p->setDidascalia(t);
                     },
                     bottone->didascalia(), {}});
}

void Didascalie::Registra(int riga, QLabel* etichetta)
{
    assert(riga >= 1);
    voci_.push_back({riga,
                     [p = QPointer<QLabel>(etichetta)](const QString& t) {
                         if (p)
                             p->setText(t);
                     },
                     etichetta->text(), {}});
}

void Didascalie::Registra(int riga, QAbstractButton* bottone)
{
    assert(riga >= 1);
    voci_.push_back({riga,
                     [p = QPointer<QAbstractButton>(bottone)](const QString& t) {
                         if (p)
                             p->setText(t);
                     },
                     bottone->text(), {}});
}

void Didascalie::RegistraFuoriLinee(std::function<void(const QString&)> applica, const QString& italiano,
                                    const QString& inglese)
{
    voci_.push_back({0, std::move(applica), italiano, inglese});
}

void Didascalie::Applica(const QStringList& linee) const
{
    for (const Voce& v : voci_) {
        if (v.riga == 0)
            v.applica(v.inglese);
        else if (v.riga <= linee.size())
            v.applica(linee[v.riga - 1]);
    }
}

void Didascalie::Ripristina() const
{
    for (const Voce& v : voci_)
        v.applica(v.italiano);
}

QString Inglese(const QString& italiano)
{
    static const QHash<QString, QString> dizionario = {
        // Window titles.
        {"Georeferenziazione dei fotogrammi", "Georeferencing of frames"},
        {"Comandi per georeferenziare i fotogrammi", "Georeferencing commands"},
        {"Immagine Raddrizzata", "Straightened image"},
        {"AreaScansione", "Scanning zone"},
        {"Costruisci fotogramma di sfondo", "Build frame background"},
        {"Ritaglio Fotogrammi", "Cut of frames"},
        {"Pulizia approfondita dei Fotogrammi", "Thorough cleaning of frames"},
        {"Importa video", "Import video"},
        {"Elaborazione dei fotogrammi", "Processing of frames"},
        {"Veicoli nel fotogramma precedente", "Vehicles in the previous frame"},
        {"Vedi la sequenza dei fotogrammi", "View the sequence of frames"},
        {"Regola la soglia da applicare al fotogramma", "Adjust the threshold applied to the frame"},
        {"Risultati", "Results"},
        {"Simulazione dei veicoli rilevati", "Simulation of the vehicles found"},
        {"Operazioni sul veicolo", "Vehicle operations"},
        {"Aggiungi nuovo veicolo", "Add new vehicle"},
        {"Operazioni di emergenza", "Emergency operations"},
        {"Elimina tutti tranne", "Delete all but"},
        // Labels, check boxes and buttons.
        {"Orbimetra Varnelo - Inseguitore di oggetti in movimento", "Orbimetra Varnelo - Tracker of moving objects"},
        {"Orbimetra Varnelo - Tabelle dei risultati per gli oggetti individuati",
         "Orbimetra Varnelo - Result tables for the objects found"},
        {"SI", "YES"},
        {"A [sec] (vuoto: fino alla fine)", "To [sec] (empty: to the end)"},
        {"Altez. Min", "Min. height"},
        {"Salva cartella di lavoro (xlsx)", "Save workbook (xlsx)"},
        {"Autovetture equivalenti per classe", "Passenger car units per class"},
        {"Ora di punta [min]", "Peak period [min]"},
        {"Limite di velocità [km/h]", "Speed limit [km/h]"},
        {"Movimenti (ORIGINE > DESTINAZIONE: nome)", "Movements (ORIGIN > DESTINATION: name)"},
        {"Altezza", "Height"},
        {"Ampiezza lente", "Lens magnification"},
        {"Annulla", "Cancel"},
        {"Anteprima luminosità", "Preview brightness"},
        {"Applica Forstner", "Apply Forstner"},
        {"Applica Smoothing", "Apply smoothing"},
        {"Applica filtro Forstner", "Apply Forstner filter"},
        {"Applica filtro Smoothing", "Apply smoothing filter"},
        {"Calcola Coefficienti", "Compute coefficients"},
        {"Carica", "Load"},
        {"Carica fotog. pulitore", "Load cleaning frame"},
        {"Carica img. in memoria", "Load image in memory"},
        {"Cartella dei fotogrammi", "Folder of the frames"},
        {"Distanza di unione", "Merge distance"},
        {"Distanza fra 2 Punti", "Distance between 2 points"},
        {"Elimina veicolo", "Delete vehicle"},
        {"EliminaVeicolo", "Delete vehicle"},
        {"Errori risolti", "Errors solved"},
        {"Fotogr. Ini", "Start frame"},
        {"Fotogramma precedente", "Previous frame"},
        {"Fotogramma successivo", "Next frame"},
        {"Già presente", "Already present"},
        {"Importa", "Import"},
        {"Inizializza i dati", "Initialise data"},
        {"Larg. Min", "Min. width"},
        {"Lascia solo il", "Keep only"},
        {"Luminosità (0 - 255)", "Brightness (0 - 255)"},
        {"Lunghezza", "Length"},
        {"Luogo", "Place"},
        {"Max variazione velocità", "Max speed change"},
        {"Memorizza i dati Dati", "Store the data"},
        {"MemorizzaDati", "Store data"},
        {"Modifica", "Modify"},
        {"Mostra mirino", "Show crosshair"},
        {"Mostra risultati", "Show results"},
        {"MostraOperazioni", "Show operations"},
        {"MostraZoom", "Show zoom"},
        {"Num. lim. da contr.", "Max. number to check"},
        {"Numero", "Number"},
        {"Nuovo", "New"},
        {"Nuovo veicolo P1 e P2", "New vehicle P1 and P2"},
        {"Passo precedente", "Previous step"},
        {"Pennello", "Brush"},
        {"Procedi", "Proceed"},
        {"ProvaRaddriz.", "Test straighten"},
        {"Pulisci Tutto", "Clear all"},
        {"PulisciTutto", "Clear all"},
        {"Raddrizza tutti fotogrammi", "Straighten all frames"},
        {"Raggruppamento", "Grouping"},
        {"Rapporto PDF", "PDF report"},
        {"RegolaSoglia", "Adjust threshold"},
        {"Ripro\nporziona", "Re-\nproportion"},
        {"Salva Immagine", "Save image"},
        {"Salva immagine", "Save image"},
        {"Scala", "Scale"},
        {"Scegli il video", "Choose the video"},
        {"Scegli la cartella", "Choose the folder"},
        {"Sfondo", "Background"},
        {"Soglia più alta: più primo piano (in blu)", "Higher threshold: more foreground (in blue)"},
        {"Soglia", "Threshold"},
        {"Soglia Errore", "Error threshold"},
        {"Stringi", "Shrink"},
        {"Tempo", "Time"},
        {"Togli ciò che non serve", "Remove what is not needed"},
        {"Un fotogramma ogni", "One frame every"},
        {"Unisci", "Merge"},
        {"Unisci con", "Merge with"},
        {"Da [sec]", "From [sec]"},
        {"fotogrammi del video", "frames of the video"},
        {"secondi", "seconds"},
        {"da", "from"},
        {"a", "to"},
        {"X centro", "X centre"},
        {"Y centro", "Y centre"},
        {"X [mm] est", "X [mm] east"},
        {"Y [mm] nord", "Y [mm] north"},
        {TestoAttesa, "Please wait . . . . ."},
    };
    return dizionario.value(italiano);
}

namespace {

// The Italian text a control had before its first switch, kept on the control itself.
constexpr const char* ProprietaItaliano = "varneloItaliano";

template <class Leggi, class Scrivi>
void Traduci(QWidget* w, const char* proprieta, bool inglese, Leggi leggi, Scrivi scrivi)
{
    const QVariant salvato = w->property(proprieta);
    if (!inglese) {
        if (salvato.isValid())
            scrivi(salvato.toString());
        return;
    }
    const QString italiano = salvato.isValid() ? salvato.toString() : leggi();
    const QString tradotto = Inglese(italiano);
    if (tradotto.isEmpty())
        return;
    w->setProperty(proprieta, italiano);
    scrivi(tradotto);
}

}  // namespace

void TraduciFinestre(QWidget& radice, bool inglese)
{
    QList<QWidget*> tutti = radice.findChildren<QWidget*>();
    tutti.prepend(&radice);
    for (QWidget* w : tutti) {
        if (w->isWindow())
            Traduci(w, "varneloTitolo", inglese, [w] { return w->windowTitle(); },
                    [w](const QString& t) { w->setWindowTitle(t); });
        if (auto* e = qobject_cast<QLabel*>(w); e && !qobject_cast<BottoneImmagine*>(w->parentWidget())) {
            // A label sized to its text by hand (no layout places it) takes the new text's size.
            const bool suMisura = e->size() == e->sizeHint();
            Traduci(w, ProprietaItaliano, inglese, [e] { return e->text(); }, [e, suMisura](const QString& t) {
                e->setText(t);
                if (suMisura)
                    e->adjustSize();
            });
        }
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            Traduci(w, ProprietaItaliano, inglese, [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
    }
}
