// The processing screen's run to the end ("Elabora fino alla fine"), headless, against the
// command line's run of the same survey.
#include "Schermo.h"

#include "DialoghiCopione.h"

#include "gui/app/Avvio.h"
#include "gui/app/TMenuGEN.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/VistaFotogramma.h"
#include "imaging/MatriceRGB.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/ElaboraRilievo.h"
#include "rilievo/PuntiDaControllare.h"
#include "base/TestoNumeri.h"
#include "survey/DatiRilievo.h"
#include "survey/FileRilievo.h"

#include <QApplication>
#include <QPixmap>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

void Applicazione()
{
    // The screens are drawn by the offscreen platform unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "varnelo-bench";
    static char* argv[] = {nome, nullptr};
    // Never destroyed: it would go after the statics the screens use.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace

void PreparaCorsa(const std::filesystem::path& rilievo)
{
    // No review stops: the run goes to the last frame, as "process" without --stops.
    Rilievo r;
    ApriRilievo(rilievo, r);
    PuntiDaControllare controlli;
    controlli.Attivi = {};
    MemorizzaControlli(r.Testo, controlli);
    SalvaFileRilievo(r.Testo, rilievo);
}

double CorsaSchermo(const std::filesystem::path& rilievo, int& passi, const std::filesystem::path& foto)
{
    Applicazione();
    DialoghiCopione dialoghi;
    std::unique_ptr<TMenuGEN> menu = CreaSchermate(dialoghi);
    menu->show();
    dialoghi.fileDaAprire.push_back(rilievo);
    menu->ApriRilievo_IMG->click();
    menu->ElaboraFotogrammi_IMG->click();
    TElaborazione* schermata = menu->findChild<TElaborazione*>();
    if (!schermata)
        throw std::runtime_error("manca la schermata di elaborazione");
    schermata->ImpostaDati_IMG->click();
    QCoreApplication::processEvents();
    const int32_t da = LeggiInteroCampo(menu->rilievo().Impostazioni.NumeroAttuale, CampoNumeroAttuale);
    const auto t0 = std::chrono::steady_clock::now();
    schermata->ElaboraFine_IMG->click();
    while (schermata->InCorsa())
        QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    passi = LeggiInteroCampo(menu->rilievo().Impostazioni.NumeroAttuale, CampoNumeroAttuale) - da;
    if (!foto.empty()) {
        // The frame with its boxes and numbers, as the screen paints it; the timings in the
        // status line would differ from run to run.
        QCoreApplication::processEvents();
        QWidget* vista = schermata->findChild<VistaFotogramma*>();
        if (!vista || !vista->grab().save(QString::fromStdString(foto.string()), "PNG"))
            throw std::runtime_error("foto dello schermo non salvata: " + foto.string());
    }
    menu->hide();
    return ms;
}

double CorsaProcess(const std::filesystem::path& rilievo, int& passi)
{
    Rilievo r;
    ApriRilievo(rilievo, r);
    MatriceRGB media;
    InizializzaDati(r, media);
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<PuntoDaControllare> punti;
    const EsitoElaborazione esito = ElaboraFinoA(r, LeggiInteroCampo(r.Generali.NumeroFotogrammi, CampoNumeroFotogrammi),
                                                 {}, &punti, nullptr);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    passi = esito.Passi;
    return ms;
}
