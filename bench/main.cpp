// Timings of the hot paths, in milliseconds per frame, on generated frames with traffic.
#include "Demo.h"

#include "base/TestoNumeri.h"
#include "georef/Raddrizzamento.h"
#include "imaging/FileImmagine.h"
#include "imaging/FotogrammiVideo.h"
#include "imaging/LetturaAnticipata.h"
#include "preparation/Sfondo.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/ElaboraRilievo.h"
#include "rilievo/Passi.h"
#include "rilievo/Preparazione.h"
#include "rilievo/Risultati.h"
#include "rilievo/Salvataggio.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"

#include "Schermo.h"
#include "VideoDiProva.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Misura {
    double mediana, minimo, massimo;
};

// Runs `giro` (which handles `perGiro` frames) several times; ms per frame of each run.
// `prepara`, untimed, runs before each run.
Misura Misura_(int giri, int perGiro, const std::function<void()>& giro, const std::function<void()>& prepara = {})
{
    std::vector<double> ms;
    for (int g = 0; g < giri; ++g) {
        if (prepara)
            prepara();
        const auto t0 = std::chrono::steady_clock::now();
        giro();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / perGiro);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

// Figures for scripts: a decimal point, two decimals.
std::string Cifre(double v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

// The figure on stdout, exactly as scripts read it; the spread of the runs on stderr.
void Stampa(const char* figura, int w, int h, const Misura& m)
{
    std::cout << figura << ' ' << w << 'x' << h << ": " << Cifre(m.mediana) << " ms/frame" << std::endl;
    std::cerr << "  (" << figura << " min " << Cifre(m.minimo) << ", max " << Cifre(m.massimo) << ")\n";
}

void Banco(int w, int h, int giri, const std::filesystem::path& cartella)
{
    OpzioniDemo o;
    o.cartella = cartella;
    o.larghezza = w;
    o.altezza = h;
    o.fotogrammi = 40;
    const EsitoDemo demo = ScriviDemo(o, {});
    const int primo = demo.fotogrammiSenzaTraffico + 1;  // frames with traffic from here
    const int passi = o.fotogrammi - primo;

    Rilievo r;
    ApriRilievo(demo.rilievo, r);
    // "step", "process" and "process video" time the numbering by criteria; the demo survey's
    // own predictive method is timed below as "step-predittivo".
    r.Impostazioni.Tracciamento = std::string(ValoreCriteri);
    MatriceRGB sfondo = CreaFotogrammaSfondo(r, "1", TestoIntero(demo.fotogrammiSenzaTraffico));
    std::vector<std::filesystem::path> file;
    for (int n = primo; n <= o.fotogrammi; ++n)
        file.push_back(FileFotogramma(r.Generali, n));

    MatriceRGB fotogramma;
    const Misura decode = Misura_(giri, int(file.size()), [&] {
        for (const auto& f : file)
            CaricaImmagine(f, fotogramma);
    });
    Stampa("decode", w, h, decode);

    // The data initialisation allocates the work matrices: once per run, not per step.
    auto inizializza = [&] {
        ImpostaDati(r.Generali, sfondo, r.Stato);
        r.Impostazioni.NumeroAttuale = TestoIntero(primo);
    };
    const Misura step = Misura_(
        giri, passi,
        [&] {
            for (int i = 0; i < passi; ++i)
                PassoAvanti(r);
        },
        inizializza);
    Stampa("step", w, h, step);

    // The same steps as varnelo-cli process runs them: frames decoded on both cores.
    const auto passiAnticipati = [&](Rilievo& rilievo) {
        return [&rilievo, passi] {
            LetturaAnticipata lettura;
            for (int i = 0; i < passi; ++i)
                PassoAvanti(rilievo, &lettura);
        };
    };
    const Misura process = Misura_(giri, passi, passiAnticipati(r), inizializza);
    Stampa("process", w, h, process);

    // The same steps on the same frames read straight from an H.264 file (B-frames, a key frame
    // every 2 s at 25 frames/s, as traffic cameras write), the survey linked to it.
    {
        std::vector<MatriceRGB> tutti;
        for (int n = 1; n <= o.fotogrammi; ++n)
            tutti.push_back(CaricaImmagine(FileFotogramma(r.Generali, n)));
        ScriviVideoDiProva(cartella / "demo.mp4", tutti, {"libx264", {25, 1}, 3, 0, 50});
    }
    Rilievo rv = r;
    rv.Generali.NomeFotogrammi = "demo.mp4";
    // Each run reads the video from a fresh reader, as a new process does; or, as varnelo-cli
    // process runs on a survey linked to a video, from one the background pass before the
    // steps has opened and read up to the first step.
    const auto inizializzaVideo = [&](bool aperto) {
        return [&, aperto] {
            rv.Sorgenti = {};
            if (aperto)
                FotogrammiDelRilievo(rv).Carica(primo - 1, fotogramma);
            ImpostaDati(rv.Generali, sfondo, rv.Stato);
            rv.Impostazioni.NumeroAttuale = TestoIntero(primo);
        };
    };
    const Misura processVideo = Misura_(giri, passi, passiAnticipati(rv), inizializzaVideo(false));
    Stampa("process video", w, h, processVideo);
    const Misura processVideoAperto = Misura_(giri, passi, passiAnticipati(rv), inizializzaVideo(true));
    Stampa("process video open", w, h, processVideoAperto);

    // A viewer on a longer video: a step back and a jump of 100 frames, each from a reader left
    // at frame 150 by reading in order. Key frames every 2 s (frames 1, 51, 101, ...) with 3
    // B-frames: 250 and 50 are the last frame of a group, the farthest from its key frame.
    {
        std::vector<MatriceRGB> ciclo;
        for (int i = 0; i < 300; ++i)
            ciclo.push_back(CaricaImmagine(FileFotogramma(r.Generali, 1 + i % o.fotogrammi)));
        ScriviVideoDiProva(cartella / "lungo.mp4", ciclo, {"libx264", {25, 1}, 3, 0, 50});
    }
    const std::filesystem::path lungo = cartella / "lungo.mp4";
    std::unique_ptr<SorgenteVideo> video;
    // Reading in order from an open reader, no processing: decoding and colour conversion.
    Stampa("video decode", w, h, Misura_(giri, 299, [&] {
        for (int n = 2; n <= 300; ++n)
            video->Carica(n, fotogramma);
    }, [&] {
        video = std::make_unique<SorgenteVideo>(lungo);
        video->Carica(1, fotogramma);
    }));
    auto a150 = [&] {
        video = std::make_unique<SorgenteVideo>(lungo);
        for (int n = 1; n <= 150; ++n)
            video->Carica(n, fotogramma);
    };
    Stampa("video step back", w, h, Misura_(giri, 1, [&] { video->Carica(149, fotogramma); }, a150));
    Stampa("video jump 100", w, h, Misura_(giri, 1, [&] { video->Carica(250, fotogramma); }, a150));
    Stampa("video jump -100", w, h, Misura_(giri, 1, [&] { video->Carica(50, fotogramma); }, a150));
    video.reset();

    // The predictive method on the same frames, its noise measured over the same range.
    r.Impostazioni.Tracciamento = std::string(ValorePredittivo);
    sfondo = CreaFotogrammaSfondo(r, "1", TestoIntero(demo.fotogrammiSenzaTraffico));
    const Misura predittivo = Misura_(
        giri, passi,
        [&] {
            for (int i = 0; i < passi; ++i)
                PassoAvanti(r);
        },
        inizializza);
    Stampa("step-predittivo", w, h, predittivo);
    r.Impostazioni.Tracciamento = std::string(ValoreCriteri);

    MediaFotogrammi media(h, w);
    const Misura background = Misura_(giri, int(file.size()), [&] {
        for (const auto& f : file) {
            CaricaImmagine(f, fotogramma);
            media.Aggiungi(fotogramma);
        }
    });
    Stampa("background", w, h, background);

    const GrigliaRaddrizzata griglia = CalcolaGrigliaRaddrizzata(r.Coeff, r.AreaScansione.Xp, r.AreaScansione.Yp, "1");
    // A pixel size that keeps the output close to the frame's own number of pixels.
    const double lato = std::sqrt((griglia.Xmax - griglia.Xmin) * (griglia.Ymax - griglia.Ymin) / (double(w) * h));
    const GrigliaRaddrizzata g2 = CalcolaGrigliaRaddrizzata(r.Coeff, r.AreaScansione.Xp, r.AreaScansione.Yp,
                                                            TestoIntero(std::max<long long>(1, std::llround(lato / griglia.ISOpixel))));
    const MappaRaddrizzamento mappa = CostruisciMappaRaddrizzamento(g2, r.Coeff, w, h, VarianteRaddrizzamento::TuttiFotogrammi);
    MatriceRGB sorgente = CaricaImmagine(file.front()), raddrizzato;
    const Misura rectify = Misura_(giri, 10, [&] {
        for (int i = 0; i < 10; ++i)
            RaddrizzaFotogramma(sorgente, mappa, raddrizzato);
    });
    Stampa("rectify", w, h, rectify);
    std::cout << "step/decode " << w << 'x' << h << ": " << Cifre(step.mediana / decode.mediana) << std::endl;
    std::cout << "step-predittivo/decode " << w << 'x' << h << ": " << Cifre(predittivo.mediana / decode.mediana)
              << std::endl;
    std::cout << "step/process " << w << 'x' << h << ": " << Cifre(step.mediana / process.mediana) << std::endl;
    std::cout << "process video/process " << w << 'x' << h << ": " << Cifre(processVideo.mediana / process.mediana)
              << std::endl;
    std::cout << "process video open/process " << w << 'x' << h << ": "
              << Cifre(processVideoAperto.mediana / process.mediana) << std::endl;
}

// The processing screen's "Elabora fino alla fine" against the command line's process on the
// same survey (its own tracking method, review stops off, the background stored), each run
// from the survey as stored; the screen is drawn by Qt's offscreen platform.
void BancoSchermo(int w, int h, int giri, int fotogrammi, const std::filesystem::path& cartella,
                  const std::optional<std::filesystem::path>& foto)
{
    OpzioniDemo o;
    o.cartella = cartella;
    o.larghezza = w;
    o.altezza = h;
    o.fotogrammi = fotogrammi;
    const EsitoDemo demo = ScriviDemo(o, {});
    {
        Rilievo r;
        ApriRilievo(demo.rilievo, r);
        CreaFotogrammaSfondo(r, "1", TestoIntero(demo.fotogrammiSenzaTraffico));
        SalvaFileRilievo(r.Testo, demo.rilievo);
    }
    PreparaCorsa(demo.rilievo);
    std::vector<double> schermo, process;
    int passiSchermo = 0, passiProcess = 0;
    for (int g = 0; g < giri; ++g) {
        // Alternated, so that a drift of the machine's speed falls on both.
        const std::filesystem::path file =
            foto && g == 0 ? *foto / ("schermo-" + std::to_string(w) + "x" + std::to_string(h) + ".png")
                           : std::filesystem::path();
        schermo.push_back(CorsaSchermo(demo.rilievo, passiSchermo, file) / std::max(passiSchermo, 1));
        process.push_back(CorsaProcess(demo.rilievo, passiProcess) / std::max(passiProcess, 1));
    }
    if (passiSchermo != passiProcess)
        throw std::runtime_error("la schermata ha fatto " + std::to_string(passiSchermo) + " passi, process " +
                                 std::to_string(passiProcess));
    const auto misura = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return Misura{ms[ms.size() / 2], ms.front(), ms.back()};
    };
    const Misura s = misura(schermo), p = misura(process);
    Stampa("screen run", w, h, s);
    Stampa("process run", w, h, p);
    // Frames per second of the screen over those of process: the goal is at least 0.9.
    std::cout << "screen run/process run fps " << w << 'x' << h << ": " << Cifre(p.mediana / s.mediana) << std::endl;
}

// Opening a long video as a survey's first frame does: the index of its frames and frame 1.
void BancoVideoLungo(int giri, const std::filesystem::path& video)
{
    MatriceRGB fotogramma;
    int64_t numero = 0;
    const Misura m = Misura_(giri, 1, [&] {
        SorgenteVideo sorgente(video);
        sorgente.Carica(1, fotogramma);
    });
    numero = MisuraVideo(video).NumeroFotogrammi;
    std::cout << "video open " << fotogramma.larghezza() << 'x' << fotogramma.altezza() << ' ' << numero
              << " frames: " << Cifre(m.mediana) << " ms" << std::endl;
    std::cerr << "  (video open min " << Cifre(m.minimo) << ", max " << Cifre(m.massimo) << ")\n";
}

// A survey of at least `veicoli` vehicles: a demo run processed, its vehicles repeated one run
// after another, each copy later by the run's length and numbered on; the frames are not needed.
std::filesystem::path RilievoGrande(int veicoli, const std::filesystem::path& cartella)
{
    OpzioniDemo o;
    o.cartella = cartella;
    o.fotogrammi = 300;
    const EsitoDemo demo = ScriviDemo(o, {});
    Rilievo r;
    ApriRilievo(demo.rilievo, r);
    CreaFotogrammaSfondo(r, "1", TestoIntero(demo.fotogrammiSenzaTraffico));
    MatriceRGB media;
    InizializzaDati(r, media);
    const int32_t fine = LeggiInteroCampo(r.Generali.NumeroFotogrammi, CampoNumeroFotogrammi);
    const EsitoElaborazione esito = ElaboraFinoA(r, fine, {});
    if (!esito.Interruzione.empty())
        throw std::runtime_error(esito.Interruzione);
    MemorizzaVeicoli(r);
    using L = ColListaVeicoli;
    std::vector<RigaLista>& lista = r.Stato.ListaVeicoli;
    double ultimo = 0;
    for (const RigaLista& riga : lista)
        ultimo = std::max(ultimo, riga[L::Numero]);
    if (ultimo < 1)
        throw std::runtime_error("la demo non ha veicoli");
    const double durata = fine * LeggiReale(r.Generali.Intervallo);
    const std::vector<RigaLista> una = lista;
    const int copie = int(std::ceil(veicoli / ultimo));
    for (int k = 1; k < copie; ++k)
        for (const RigaLista& riga : una) {
            if (riga[L::Numero] < 1)
                continue;
            RigaLista copia = riga;
            copia[L::Numero] += k * ultimo;
            copia[L::Tempo] += k * durata;
            lista.push_back(copia);
        }
    r.Generali.NumeroFotogrammi = TestoIntero(static_cast<long long>(fine) * copie);
    r.Impostazioni.NumeroAttuale = r.Generali.NumeroFotogrammi;
    r.Stato.UltimoNumero = static_cast<int32_t>(ultimo * copie);
    MemorizzaVeicoli(r);
    const std::filesystem::path file = cartella / "Grande.vrn";
    SalvaRilievo(r, file);
    return file;
}

// "results" as the command line runs it, without writing the files: the survey read, the
// tables computed and formatted.
void BancoRisultati(int giri, const std::filesystem::path& rilievo)
{
    size_t veicoli = 0;
    const Misura m = Misura_(giri, 1, [&] {
        Rilievo r;
        ApriRilievo(rilievo, r);
        const TestiRisultati t = CalcolaRisultati(r, {}, false);
        veicoli = t.veicolare.size();
    });
    std::cout << "results " << veicoli << " rows: " << Cifre(m.mediana) << " ms" << std::endl;
    std::cerr << "  (results min " << Cifre(m.minimo) << ", max " << Cifre(m.massimo) << ")\n";
}

}  // namespace

int main(int argc, char** argv)
{
    bool rapido = false;
    std::optional<std::filesystem::path> videoLungo, rilievoGrande, foto;
    std::string parte;  // empty: all
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quick")
            rapido = true;
        else if (a == "--long-video" && i + 1 < argc)
            videoLungo = argv[++i];
        else if (a == "--large-survey" && i + 1 < argc)
            rilievoGrande = argv[++i];
        else if (a == "--screenshot" && i + 1 < argc)
            foto = argv[++i];
        else if (a == "--part" && i + 1 < argc && (parte = argv[++i], parte == "frames" || parte == "screen" ||
                                                   parte == "video" || parte == "results"))
            continue;
        else {
            std::cerr << "uso: varnelo-bench [--quick] [--part frames|screen|video|results] [--long-video VIDEO] "
                         "[--large-survey CARTELLA] [--screenshot CARTELLA]\n";
            return 2;
        }
    }
    const int giri = rapido ? 3 : 9;
    // A folder of this run's own: two benches at once (other worktrees) must not remove each
    // other's videos.
    const auto cartella = std::filesystem::temp_directory_path() /
                          ("varnelo-bench-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count()));
    const auto fa = [&](const char* p) { return parte.empty() || parte == p; };
    try {
        for (const auto& [w, h] : {std::pair{640, 360}, std::pair{1920, 1080}}) {
            std::filesystem::remove_all(cartella);
            if (fa("frames"))
                Banco(w, h, giri, cartella / (std::to_string(w) + "x" + std::to_string(h)));
        }
        for (const auto& [w, h] : {std::pair{640, 360}, std::pair{1920, 1080}}) {
            std::filesystem::remove_all(cartella);
            if (fa("screen"))
                BancoSchermo(w, h, rapido ? 3 : 5, rapido ? 60 : 150, cartella / ("schermo" + std::to_string(w)), foto);
        }
        // A long video: the one given (an hour of 1080p), else 3000 frames made here.
        std::filesystem::remove_all(cartella);
        std::filesystem::create_directories(cartella);
        if (!fa("video")) {
        } else if (!videoLungo) {
            videoLungo = cartella / "lungo.mp4";
            std::vector<MatriceRGB> ciclo;
            for (int i = 0; i < 3000; ++i)
                ciclo.push_back(FotogrammaDiProva(i % 250, 180, 320));
            ScriviVideoDiProva(*videoLungo, ciclo, {"libx264", {25, 1}, 3, 0, 250});
        }
        if (fa("video"))
            BancoVideoLungo(giri, *videoLungo);
        // A survey of 10 000 vehicles; kept in the folder given, for "varnelo-cli results".
        const std::filesystem::path grande = rilievoGrande ? *rilievoGrande : cartella / "grande";
        if (fa("results")) {
            std::filesystem::create_directories(grande);
            BancoRisultati(rapido ? 3 : 5, RilievoGrande(10000, grande));
        }
    } catch (const std::exception& e) {
        std::cerr << "varnelo-bench: " << e.what() << '\n';
        return 1;
    }
    std::filesystem::remove_all(cartella);
    return 0;
}
