/*
 * Switches the interface between Italian and English in two separate ways. The Didascalie table
 * keeps a setter and the Italian text for each registered control: Applica writes the English,
 * taken by row number from a list or from the entry itself, and Ripristina writes the Italian
 * back. TraduciFinestre needs no registration: it walks a widget tree, looks each text up in the
 * dictionary of Inglese and keeps the Italian in a dynamic property of the widget. The Registra
 * overloads and TraduciFinestre read the Italian off the control, so it must be showing it when it
 * is registered or first translated.
 */
#include "gui/app/Didascalie.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <cassert>

// Position is the key here, not the text: Applica gives a control of row n the item n - 1, so row
// 1 is "New project" and row 45, the last, "Summary data of vehicles". "Previous" stands at rows
// 24 and 31 and "Next" at 25 and 38, each for its own controls. Inserting or removing an item
// shifts every row after it, and the numbers given to Registra would have to follow.
QStringList LineeLingua()
{
    return {
        "New project", "Open project", "Save project", "Close Varnelo", "Cut of frames", "Georeferencing",
        "Zone of scanning", "Create background", "Scan frames", "Place", "Creator", "date of project",
        "Number of frames", "Time by step [sec]", "Name of frame", "Straighten frame", "ISOpixel [mm]",
        "Preview brightness", "Cuts all frames", "Previous frame", "Next frame", "Show menu commands",
        "Shows zoom lens", "Previous", "Next", "Straighten all frames", "Clean all", "Save data", "Shows zoom",
        "Build frame background", "Previous", "Threshold", "Initialise data", "Save vehicles", "View results",
        "Previous step", "View frames", "Next", "Close results", "Results for Time", "Results for vehicle",
        "Velocity curve", "View simulation", "Speed correction", "Summary data of vehicles",
    };
}

// The controls are held weakly: a screen destroyed before the switch is skipped.
void Didascalie::Registra(int riga, BottoneImmagine* bottone)
{
    // Rows count from 1 because 0 marks an entry of RegistraFuoriLinee. With 0, Applica would
    // write the entry's own English, which is left empty here, instead of a line of the list.
    assert(riga >= 1);
    // The caption is read now and becomes the text Ripristina writes back, so the button must
    // exist and already carry its Italian caption. Registering it while English is shown would
    // make the English text the one restored.
    voci_.push_back({riga,
                     [p = QPointer<BottoneImmagine>(bottone)](const QString& t) {
                         if (p)
                             p->setDidascalia(t);
                     },
                     bottone->didascalia(), {}});
}

// The label's text at this moment is what Ripristina will restore; a text that the screen sets
// later is not recorded and gets overwritten at the next switch.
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

// Works as the other two overloads do, for buttons whose caption is their text(). The overload is
// picked from the pointer's static type, which decides both the getter and the setter used.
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

// For a text that has no row in the list: the caller brings both languages and the way to write
// them. The function is kept as it is, with no weak pointer around it, so whatever it captures
// must outlive the table or be checked inside it.
void Didascalie::RegistraFuoriLinee(std::function<void(const QString&)> applica, const QString& italiano,
                                    const QString& inglese)
{
    voci_.push_back({0, std::move(applica), italiano, inglese});
}

// Writes the English in the order of registration, so a control registered twice ends with its
// later entry.
void Didascalie::Applica(const QStringList& linee) const
{
    for (const Voce& v : voci_) {
        // Row 3 takes linee[2]. A row beyond the end of the list is passed over and its control
        // keeps the text it shows, so a shorter list changes only the controls it reaches.
        if (v.riga == 0)
            v.applica(v.inglese);
        else if (v.riga <= linee.size())
            v.applica(linee[v.riga - 1]);
    }
}

// Writes the recorded Italian without looking at what the controls show, so it can be called
// before any Applica or twice in a row with the same result.
void Didascalie::Ripristina() const
{
    for (const Voce& v : voci_)
        v.applica(v.italiano);
}

// Finds the English for a whole text, compared exactly: capitals, spaces and line breaks count.
// "Soglia" gives "Threshold", while "soglia" has no entry and gives an empty string, the sign for
// Traduci to leave the control alone. A caption changed in a screen must therefore be changed here
// too, or it stays Italian.
QString Inglese(const QString& italiano)
{
    // Built once, at the first call, and shared by all later ones. Each Italian text can have one
    // translation only, whichever screen shows it, since the key carries no context.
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
        {"Memorizza i dati", "Store the data"},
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
        // The screens' newer captions, combo items and tool tips.
        {"Adatta alla finestra", "Fit to window"},
        {"Riduci (tasto -)", "Zoom out (key -)"},
        {"Ingrandisci (tasto +, rotella)", "Zoom in (key +, wheel)"},
        {"Tasto 0", "Key 0"},
        {"Un pixel dello schermo per pixel (tasto 1)", "One screen pixel per pixel (key 1)"},
        {"y [pixel] dal basso", "y [pixel] from bottom"},
        {"Rapporto: scarti |dX| e |dY| in mm; % = quota dello scarto del punto sul totale, (|dX| + |dY|) · 100 / "
         "somma di tutti gli scarti",
         "Report: residuals |dX| and |dY| in mm; % = the point's share of the total residual, (|dX| + |dY|) · 100 / "
         "sum of all residuals"},
        {"Seleziona in un elenco le righe di due punti (dalla prima all'ultima); senza selezione misura i punti 1 e 2",
         "Select the lines of two points in a list (first to last); with no selection, points 1 and 2 are measured"},
        {"Annulla tratto", "Undo stroke"},
        {"Gomma", "Eraser"},
        {"Fotogramma", "Frame"},
        {"Chiudi", "Close"},
        {"Chiudi conteggi", "Close counts"},
        {"Classi (nome e lunghezza massima in m)", "Classes (name and maximum length in m)"},
        {"Conta", "Count"},
        {"Conteggi", "Counts"},
        {"Elabora fino alla fine", "Process to the end"},
        {"Elimina ultima sezione", "Delete last section"},
        {"Fermarsi quando:", "Stop when:"},
        {"Intervallo [min]", "Interval [min]"},
        {"Nome Fotogrammi", "Frame name"},
        {"Nome sezione", "Section name"},
        {"Punti da controllare", "Points to check"},
        {"Salva CSV", "Save CSV"},
        {"Salva Veicoli.csv", "Save Veicoli.csv"},
        {"Salva grafico", "Save chart"},
        {"Schema delle classi", "Class scheme"},
        {"Tracciamento", "Tracking"},
        {"per il tracciamento", "for tracking"},
        {"Un valore per veicolo", "One value per vehicle"},
        {"Usa il video così com'è, senza scrivere immagini", "Use the video as it is, without writing pictures"},
        {"a terra", "on the ground"},
        {"fino al fotogramma", "up to frame"},
        {"fotogrammi usati", "frames used"},
        {"due veicoli hanno lo stesso numero", "two vehicles have the same number"},
        {"l'errore di un passo supera la Soglia Errore", "a step's error exceeds the Error threshold"},
        {"la dimensione di un veicolo cambia di oltre metà", "a vehicle's size changes by more than half"},
        {"un numero sparisce lontano dai bordi", "a number disappears away from the edges"},
        {"un numero torna dopo essere mancato (veicolo ritrovato o numeri uniti)",
         "a number comes back after missing (vehicle found again or numbers merged)"},
        {"un nuovo numero compare lontano dai bordi", "a new number appears away from the edges"},
        {"una sola volta per veicolo e tipo di evento", "only once per vehicle and kind of event"},
        {"catena", "chain"},
        {"criteri", "criteria"},
        {"predittivo", "predictive"},
        {"leggero / pesante", "light / heavy"},
        {"media", "mean"},
        {"mediana", "median"},
        {"contatto", "contact"},
        {"per lunghezza (5 classi)", "by length (5 classes)"},
        {"personalizzate", "custom"},
        {"F12 elimina - INVIO modifica/unisci", "F12 delete - ENTER modify/merge"},
        {"F12 già presente - INVIO nuovo", "F12 already present - ENTER new"},
        {"F12 tasto rapido", "F12 shortcut"},
        {"INVIO tasto rapido", "ENTER shortcut"},
        {"Gli eventi già visti si elencano senza fermarsi; la scomparsa di un numero e il suo ritorno sono un evento",
         "Events already seen are listed without stopping; a number's disappearance and its return are one event"},
        {"Il tracciamento predittivo ragiona sulla strada, con la trasformazione dei punti fissi e l'intervallo: segue "
         "anche i veicoli che in un fotogramma si spostano più della loro lunghezza e ridà il suo numero a un veicolo "
         "perso per poco",
         "Predictive tracking reasons on the road, with the fixed points' transform and the interval: it follows even "
         "vehicles that move more than their length in one frame, and gives a vehicle lost for a moment its number "
         "back"},
        {"La mediana ignora il traffico che la media trattiene, ma legge i fotogrammi otto volte",
         "The median ignores the traffic the mean keeps, but reads the frames eight times"},
        {"Pixel di sfondo fra due parti unite in un veicolo (da 0 a 100)",
         "Background pixels between two parts joined into one vehicle (0 to 100)"},
        {"Quanti fotogrammi dell'intervallo, presi a passo regolare dal primo all'ultimo; 0: tutti. Sparsi su tutto "
         "il rilievo, la mediana non trattiene un veicolo fermo per un tratto",
         "How many frames of the range, taken at a regular step from the first to the last; 0: all. Spread over the "
         "whole survey, the median does not keep a vehicle that stops for a while"},
        {"Velocità: × 1 è il passo reale del rilievo", "Speed: × 1 is the survey's real pace"},
        {"Adatta il fotogramma alla finestra senza deformarlo (tasto 0)", "Fits the frame to the window without distorting it (key 0)"},
        {"Vuoto: fino all'ultimo fotogramma", "Empty: to the last frame"},
        {"criteri: numera confrontando i veicoli con quelli del fotogramma prima; predittivo: segue il moto di ogni "
         "veicolo, con una soglia per pixel misurata costruendo lo sfondo",
         "criteria: numbers by comparing the vehicles with those of the frame before; predictive: follows each "
         "vehicle's motion, with a threshold per pixel measured while building the background"},
        {"predittivo misura anche il rumore di ogni pixel sugli stessi fotogrammi (una lettura in più)",
         "predictive also measures each pixel's noise over the same frames (one more reading)"},
        {"F12 avanti - F11 indietro - F10 emergenza - F9 elimina tutto tranne",
         "F12 forward - F11 back - F10 emergency - F9 delete all but"},

    };
    // For a missing key value() returns a default QString, which is empty. An entry with an empty
    // English text would look the same to the caller.
    return dizionario.value(italiano);
}

namespace {

// The Italian text a control had before its first switch, kept on the control itself.
constexpr const char* ProprietaItaliano = "varneloItaliano";

// Switches one text of w, read with leggi and written with scrivi, and keeps its Italian under the
// property named proprieta. A label "Tempo" is saved and becomes "Time"; a second switch to
// English starts again from the saved "Tempo", as "Time" is not a key; the switch back writes
// "Tempo". Texts of the same widget need different property names, or one would restore the
// other's.
template <class Leggi, class Scrivi>
void Traduci(QWidget* w, const char* proprieta, bool inglese, Leggi leggi, Scrivi scrivi)
{
    const QVariant salvato = w->property(proprieta);
    // Back to Italian: a control without the property was never translated and keeps what it
    // shows, such as a number or a name. The property stays in place after the text is restored.
    if (!inglese) {
        if (salvato.isValid())
            scrivi(salvato.toString());
        return;
    }
    // The saved text goes before the shown one, which may already be English. It also wins over a
    // text that the screen has written since the first switch.
    const QString italiano = salvato.isValid() ? salvato.toString() : leggi();
    const QString tradotto = Inglese(italiano);
    // A text without a translation is neither written nor recorded, so the switch back will not
    // touch it either.
    if (tradotto.isEmpty())
        return;
    // Recorded only once a translation is known, so that the property marks exactly the controls
    // to be restored.
    w->setProperty(proprieta, italiano);
    scrivi(tradotto);
}

}  // namespace

// Applies the language to radice and everything below it, hidden screens included, as findChildren
// looks at the tree and not at what is visible. Calling it twice with the same language changes
// nothing more. Controls created after the call keep their own text until the next one.
void TraduciFinestre(QWidget& radice, bool inglese)
{
    QList<QWidget*> tutti = radice.findChildren<QWidget*>();
    // findChildren returns the descendants only; without this the title and tool tip of radice
    // itself would stay as they were.
    tutti.prepend(&radice);
    for (QWidget* w : tutti) {
        // A dialog is a window even when it has a parent, so the titles of child screens are
        // switched too. The title has a property of its own because the same widget may also have
        // a text or a tool tip to keep.
        if (w->isWindow())
            Traduci(w, "varneloTitolo", inglese, [w] { return w->windowTitle(); },
                    [w](const QString& t) { w->setWindowTitle(t); });
        // The first matching type decides how the text is read and written. A label directly
        // inside a BottoneImmagine is passed over, since that button is switched as a whole
        // through its didascalia further down. For a label with no parent the cast of a null
        // pointer gives null, and the label is translated.
        if (auto* e = qobject_cast<QLabel*>(w); e && !qobject_cast<BottoneImmagine*>(w->parentWidget())) {
            // A label sized to its text by hand (no layout places it) takes the new text's size.
            const bool suMisura = e->size() == e->sizeHint();
            // suMisura has to be taken before this call: once setText has run, sizeHint() belongs
            // to the new text and no longer tells whether the old one fitted. A label of any other
            // size keeps its size.
            Traduci(w, ProprietaItaliano, inglese, [e] { return e->text(); }, [e, suMisura](const QString& t) {
                e->setText(t);
                if (suMisura)
                    e->adjustSize();
            });
        }
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            Traduci(w, ProprietaItaliano, inglese, [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
        else if (auto* i = qobject_cast<BottoneImmagine*>(w))
            Traduci(w, ProprietaItaliano, inglese, [i] { return i->didascalia(); },
                    [i](const QString& t) { i->setDidascalia(t); });
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            Traduci(w, ProprietaItaliano, inglese, [g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); });
        else if (auto* c = qobject_cast<QComboBox*>(w))
            // The shown text only: the item's data, which the survey stores, stays as it is.
            for (int k = 0; k < c->count(); ++k) {
                // Each item has its own property, "varneloItalianoVoce0", "varneloItalianoVoce1"
                // and so on. The key is the item's position, so items that are reordered or
                // replaced after a switch would receive the Italian saved for whatever stood there
                // before. The name is held in a variable because constData() points into it during
                // the call.
                const QByteArray proprieta = QByteArray(ProprietaItaliano) + "Voce" + QByteArray::number(k);
                Traduci(w, proprieta.constData(), inglese, [c, k] { return c->itemText(k); },
                        [c, k](const QString& t) { c->setItemText(k, t); });
            }
        // Stands outside the chain of types because any widget can have a tool tip. The second
        // test also lets in a widget whose tip was translated earlier and is now empty, so that
        // its saved text is still found.
        if (!w->toolTip().isEmpty() || w->property("varneloSuggerimento").isValid())
            Traduci(w, "varneloSuggerimento", inglese, [w] { return w->toolTip(); },
                    [w](const QString& t) { w->setToolTip(t); });
    }
}
