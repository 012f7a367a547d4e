/*
 * Decodes a video and writes chosen frames as numbered JPEGs, or links a video to a survey without
 * writing pictures. An import checks the options, opens the video and prepares the folder before
 * decoding. Each decoded frame then gets a time, passes the range test, is chosen by count or by
 * nearness to a target time, and is converted and saved. The list of written times ties this
 * together: its length numbers the next file, tells cleanup what to delete and yields the mean
 * interval. Stream faults travel as an internal exception that keeps a usable shorter sequence,
 * while other exceptions remove what was written.
 */
#include "preparation/ImportaVideo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "imaging/MatriceRGB.h"
#include "survey/NomiFotogrammi.h"

#include "imaging/VideoFFmpeg.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace fs = std::filesystem;
using namespace ffmpeg;

namespace {

// Two times closer than this are the same instant: time bases are at best microseconds.
constexpr double kEpsilon = 1e-9;

std::string TraVirgolette(const std::string& testo)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + text + "\"".
    std::string risultato(1, '"');
    risultato += testo;
    risultato += '"';
    return risultato;
}

std::string Virgolette(const fs::path& file) { return NomeVideo(file); }

// Numbering starts at 1. NomeDiSequenza recognises exactly this shape, so the two must change
// together or old sequences go unnoticed.
std::string NomeFotogramma(const std::string& base, long long n) { return base + " (" + TestoIntero(n) + ").jpg"; }

// ---- options ----------------------------------------------------------------------------

struct Parametri {
    SceltaFotogrammi scelta;
    int32_t k = 1;
    double intervallo = 0;
    double da = 0;
    double a = std::numeric_limits<double>::infinity();
};

// Only the text belonging to the chosen mode is read: with OgniK, whatever stands in Intervallo is
// ignored, and the other way round.
Parametri LeggiParametri(const OpzioniImportaVideo& o)
{
    Parametri p;
    p.scelta = o.Scelta;
    if (o.Scelta == SceltaFotogrammi::OgniK) {
        p.k = LeggiIntero(o.OgniQuanti);
        // Tratta takes the frame index modulo k, so zero must not get through.
        if (p.k < 1)
            throw Errore("Ogni quanti fotogrammi: \"" + o.OgniQuanti + "\" non è valido, serve un intero da 1 in su");
    } else {
        p.intervallo = LeggiReale(o.Intervallo);
        // Written as a negated comparison so that a NaN is refused too. Tratta divides by this
        // value and needs it positive for its targets to move forward.
        if (!(p.intervallo > 0))
            throw Errore("L'intervallo fra i fotogrammi deve essere maggiore di zero");
    }
    p.da = LeggiReale(o.Da);
    if (p.da < 0)
        throw Errore("Il tempo iniziale non può essere negativo");
    // An empty end time leaves a at infinity, so the range comparisons need no special case for
    // "to the end".
    if (!o.A.empty()) {
        p.a = LeggiReale(o.A);
        if (!(p.a > p.da))
            throw Errore("Il tempo finale deve essere maggiore del tempo iniziale");
    }
    return p;
}

// ---- the folder -----------------------------------------------------------------------

bool NomeDiSequenza(const std::string& nome, const std::string& base)
{
    const std::string inizio = base + " (", fine = ").jpg";
    // The size test demands at least one character between the two parts, so "cam ().jpg" does not
    // match, and it keeps the prefix and suffix from overlapping. For base "cam", "cam (12).jpg"
    // leaves "12" to be checked, while "cam (1b).jpg" fails on the letter.
    if (nome.size() <= inizio.size() + fine.size() || nome.compare(0, inizio.size(), inizio) != 0 ||
        nome.compare(nome.size() - fine.size(), fine.size(), fine) != 0)
        return false;
    const auto cifre = std::string_view(nome).substr(inizio.size(), nome.size() - inizio.size() - fine.size());
    return std::all_of(cifre.begin(), cifre.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Creates the folder if needed, proves it can be written with the first frame's temporary name
// and refuses a folder that already holds frames under this base name.
void PreparaCartella(const fs::path& cartella, const std::string& base)
{
    const std::string nomeCartella = TraVirgolette(TestoDaPercorso(cartella));
    std::error_code ec;
    if (!fs::is_directory(cartella, ec) && (!fs::create_directories(cartella, ec) || ec))
        throw Errore("La cartella " + nomeCartella + " non si può creare (" + ec.message() + ")");
    for (const fs::directory_entry& voce : fs::directory_iterator(cartella, ec))
        if (NomeDiSequenza(TestoDaPercorso(voce.path().filename()), base))
            throw Errore("Nella cartella " + nomeCartella + " ci sono già fotogrammi \"" + base +
                         " (n).jpg\": scegli un altro nome dei fotogrammi o un'altra cartella");
    // A folder that cannot be opened gives an iterator equal to the end, so the loop above runs
    // zero times and only ec tells this apart from an empty folder.
    if (ec)
        throw Errore("La cartella " + nomeCartella + " non si può leggere (" + ec.message() + ")");
    const fs::path prova = cartella / PercorsoDaTesto(NomeFotogramma(base, 1) + ".tmp");
    bool scritta = false;
    {
        // The inner block closes the stream before the removal below, because Windows does not
        // delete a file that is still open this way. The flush brings a write error, such as a
        // full disk, out while it can still be seen.
        std::ofstream out(prova, std::ios::binary | std::ios::trunc);
        scritta = out && out.put('\0') && out.flush();
    }
    fs::remove(prova, ec);
    if (!scritta)
        throw Errore("La cartella " + nomeCartella + " non si può scrivere");
}

// ---- the import -----------------------------------------------------------------------

// A fault in the middle of the stream: the import stops and keeps what it has written.
struct Interruzione {
    std::string motivo;
};

// Serves one import: the counters and the time line are not reset, so Esegui is to be called once
// per object. The options and the callback are held by reference and must outlive it.
class Importazione {
public:
    Importazione(const OpzioniImportaVideo& opzioni, const AvanzamentoImportazione& avanzamento)
        : opzioni_(opzioni), avanzamento_(avanzamento)
    {
    }

    EsitoImportaVideo Esegui();

private:
    const OpzioniImportaVideo& opzioni_;
    const AvanzamentoImportazione& avanzamento_;
    Parametri p_{};

    VideoAperto video_;
    AVStream* flusso_ = nullptr;
    double baseTempi_ = 0;      // seconds per time stamp tick
    double passoNominale_ = 0;  // seconds per frame by the frame rate, 0 if unknown
    int stimaTotale_ = 0;

    // Time line of the decoded frames.
    bool haOrigine_ = false;
    // Time stamp of the first frame that has one, subtracted from later stamps because a stream
    // need not start at zero.
    int64_t origine_ = 0;
    bool haPrecedente_ = false;
    double tempoPrecedente_ = 0;
    // Frames without a presentation time (AVI with B-frames): the n-th decoded is at n - 1
    // frame steps, as the video reader numbers them.
    bool ordinale_ = false;
    // Counts each undamaged frame delivered by the decoder, including those later dropped as
    // duplicates or out of range, so it is not the number of frames written.
    int64_t ricevuti_ = 0;

    // Choice of the frames.
    int64_t indice_ = 0;  // frames of the range seen (OgniK)
    // An index, not a time: Bersaglio turns it into seconds.
    int64_t bersaglio_ = 0;  // next multiple of the interval (Intervallo)
    Fotogramma candidato_;  // the last frame of the range, not yet passed by a target
    double tempoCandidato_ = 0;
    bool haCandidato_ = false;
    bool candidatoScritto_ = false;
    bool finito_ = false;

    // Output.
    ConversioneRGB conversione_;
    // Decoded size of the first frame written, before rotation. The turned size is that of
    // uscita_.
    int larghezza_ = 0, altezza_ = 0;
    MatriceRGB uscita_;
    int rotazione_ = 0;
    // Times of the frames written, in order. An entry is added only once its file has its final
    // name, so entry i belongs to file number i + 1.
    std::vector<double> tempi_;

    void Apri();
    void Decodifica();
    // Counted as the video reader numbers the frames: the next one is the damaged one.
    Interruzione Danneggiato() const
    {
        return {"il fotogramma " + TestoIntero(static_cast<long long>(ricevuti_) + 1) + " è danneggiato"};
    }
    // Running out of memory says nothing about the video, so it keeps FFmpeg's own words; other
    // decoder errors are reported as a damaged frame. With 41 frames received, the message names
    // frame 42.
    Interruzione ErroreDecodifica(int r) const
    {
        return r == AVERROR(ENOMEM) ? Interruzione{"decodifica: " + DettaglioFFmpeg(r)} : Danneggiato();
    }
    void Ricevi(AVFrame* f);
    void Tratta(AVFrame* f, double t);
    void Chiudi(bool fineVideo);
    void Scrivi(AVFrame* f, double t);
    // Multiplied from the start each time instead of summed, so rounding errors do not pile up.
    // With da 2 and interval 0.5, index 3 gives 3.5 s.
    double Bersaglio() const { return p_.da + static_cast<double>(bersaglio_) * p_.intervallo; }
    double IntervalloMedio() const;
    void RimuoviTutto();
};

void Importazione::Apri()
{
    // Leaves the decoder at its default of one thread, on which the damage check in Ricevi
    // depends: with more threads the mark of a damaged frame can get lost.
    ApriVideo(opzioni_.Video, video_);
    flusso_ = video_.flusso;
    rotazione_ = video_.rotazione;
    baseTempi_ = video_.baseTempi;
    passoNominale_ = video_.passoNominale;

    double durata = 0;
    if (flusso_->duration != AV_NOPTS_VALUE)
        durata = static_cast<double>(flusso_->duration) * baseTempi_;
    else if (video_.contenitore.p->duration != AV_NOPTS_VALUE)
        durata = static_cast<double>(video_.contenitore.p->duration) / AV_TIME_BASE;
    // With neither a duration nor an end time this is 0, the estimate stays 0 and Scrivi reports
    // the number done as the total.
    const double fine = durata > 0 ? std::min(durata, p_.a) : (std::isinf(p_.a) ? 0 : p_.a);
    if (fine > p_.da) {
        // For a range of 10 s with frames 0.5 s apart, K = 4 gives ceil(20 / 4) = 5 frames. An
        // interval of 0.5 s gives floor(20) + 1 = 21, the extra one being the target at the start
        // itself.
        const double stima = p_.scelta == SceltaFotogrammi::OgniK
                                 ? (passoNominale_ > 0 ? std::ceil((fine - p_.da) / passoNominale_ / p_.k) : 0)
                                 : std::floor((fine - p_.da) / p_.intervallo) + 1;
        stimaTotale_ = static_cast<int>(std::min(stima, 1e9));
    }
}

void Importazione::Decodifica()
{
    Pacchetto pacchetto;
    Fotogramma fotogramma;
    // Sends one packet and takes out all the frames it releases, which may be none or several.
    // Emptying the decoder each time leaves it ready to accept the next packet.
    const auto invia = [&](const AVPacket* pk) {
        int r = avcodec_send_packet(video_.decodificatore.p, pk);
        if (r < 0)
            throw ErroreDecodifica(r);
        while (!finito_ && (r = avcodec_receive_frame(video_.decodificatore.p, fotogramma.p)) >= 0) {
            Ricevi(fotogramma.p);
            av_frame_unref(fotogramma.p);
        }
        // EAGAIN means the decoder wants another packet and EOF that it is fully drained: both are
        // normal ends of the loop above. Once finito_ is set, the remaining frames are left
        // unread.
        if (!finito_ && r != AVERROR(EAGAIN) && r != AVERROR_EOF)
            throw ErroreDecodifica(r);
    };
    while (!finito_) {
        const int r = av_read_frame(video_.contenitore.p, pacchetto.p);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            throw Interruzione{"lettura: " + DettaglioFFmpeg(r)};
        if (pacchetto.p->stream_index == flusso_->index) {
            try {
                invia(pacchetto.p);
            } catch (...) {
                av_packet_unref(pacchetto.p);
                throw;
            }
        }
        // Packets of other streams come here too: each successful read hands over a reference that
        // must be released before the next.
        av_packet_unref(pacchetto.p);
    }
    if (!finito_) {
        invia(nullptr);  // the frames the decoder still holds
        // Draining may itself have passed the end time and closed the range already. This second
        // call then writes nothing, since the candidate is either written or its target lies
        // beyond the end.
        Chiudi(true);
    }
}

void Importazione::Ricevi(AVFrame* f)
{
    // A frame the decoder patched over a damaged packet is not what the camera saw.
    if ((f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags)
        throw Danneggiato();
    // Decided once, on the first frame, and kept for the whole video, so that counted times and
    // stamped times never mix on one line.
    if (ricevuti_++ == 0)
        ordinale_ = f->pts == AV_NOPTS_VALUE && passoNominale_ > 0;
    double t;
    if (ordinale_) {
        t = static_cast<double>(ricevuti_ - 1) * passoNominale_;
    } else if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
        if (!haOrigine_) {
            origine_ = f->best_effort_timestamp;
            haOrigine_ = true;
        }
        t = static_cast<double>(f->best_effort_timestamp - origine_) * baseTempi_;
    } else if (!haPrecedente_) {
        t = 0;
    } else if (passoNominale_ > 0) {
        t = tempoPrecedente_ + passoNominale_;
    } else {
        throw Interruzione{"un fotogramma senza tempo in un video senza frequenza dei fotogrammi"};
    }
    // A frame no later than the one before is a duplicate of a broken time line, not a new instant.
    if (haPrecedente_ && t <= tempoPrecedente_ + kEpsilon)
        return;
    // Recorded before the range tests, so frames ahead of the start time still advance the time
    // line. They do not reach indice_, so K counts from the first frame inside the range.
    haPrecedente_ = true;
    tempoPrecedente_ = t;
    if (t < p_.da - kEpsilon)
        return;
    if (t > p_.a + kEpsilon) {
        Chiudi(false);
        return;
    }
    Tratta(f, t);
}

// With an interval of 1 s and frames at 0, 0.9 and 1.3, frame 0 is written for target 0. Target 1
// stays open at 0.9 and is settled at 1.3: the candidate is 0.1 away against 0.3, so 0.9 is
// written and 1.3 becomes the next candidate. A tie goes to the earlier frame.
void Importazione::Tratta(AVFrame* f, double t)
{
    if (p_.scelta == SceltaFotogrammi::OgniK) {
        if (indice_++ % p_.k == 0)
            Scrivi(f, t);
        return;
    }
    // Every target up to this frame goes to the nearer of the candidate and this frame; a frame
    // nearest to several targets is written once.
    bool scritto = false;
    while (Bersaglio() <= t + kEpsilon) {
        const double b = Bersaglio();
        if (haCandidato_ && std::abs(tempoCandidato_ - b) <= std::abs(t - b) + kEpsilon) {
            if (!candidatoScritto_)
                Scrivi(candidato_.p, tempoCandidato_);
            candidatoScritto_ = true;
            ++bersaglio_;
        } else {
            Scrivi(f, t);
            scritto = true;
            // Skips the targets this frame has already passed. With da 0, interval 1 and target 4
            // served by a frame at 5.3, the next target is max(5, 5 + 1) = 6, so target 5 does not
            // write the frame again.
            bersaglio_ = std::max(bersaglio_ + 1, static_cast<int64_t>(std::floor((t - p_.da) / p_.intervallo)) + 1);
            break;
        }
    }
    // The reference keeps the picture alive after Decodifica releases its own frame, without
    // copying pixels. The old one must be dropped first, as av_frame_ref expects an empty
    // destination.
    av_frame_unref(candidato_.p);
    const int r = av_frame_ref(candidato_.p, f);
    if (r < 0)
        throw Interruzione{"memoria: " + DettaglioFFmpeg(r)};
    haCandidato_ = true;
    candidatoScritto_ = scritto;
    tempoCandidato_ = t;
}

// The end of the range or of the video: the target still open goes to the last frame of the
// range, which is the nearest one inside it; at the end of the video only if the target falls
// in that frame's first half, where no later frame could have been nearer.
void Importazione::Chiudi(bool fineVideo)
{
    finito_ = true;
    if (p_.scelta != SceltaFotogrammi::Intervallo || !haCandidato_ || candidatoScritto_)
        return;
    const double b = Bersaglio();
    // With a step of 0.04 s and the last frame at 9.96, a target at 9.97 is still served at the
    // end of the video, while one at 10.00 is not, being more than 0.02 away.
    if (b <= p_.a + kEpsilon && (!fineVideo || b - tempoCandidato_ <= passoNominale_ / 2 + kEpsilon)) {
        Scrivi(candidato_.p, tempoCandidato_);
        candidatoScritto_ = true;
    }
}

void Importazione::Scrivi(AVFrame* f, double t)
{
    if (tempi_.empty()) {
        larghezza_ = f->width;
        altezza_ = f->height;
    } else if (f->width != larghezza_ || f->height != altezza_) {
        throw Interruzione{"le dimensioni dei fotogrammi cambiano da " + TestoIntero(larghezza_) + " x " +
                           TestoIntero(altezza_) + " a " + TestoIntero(f->width) + " x " + TestoIntero(f->height)};
    }
    try {
        conversione_.Converti(f, rotazione_, uscita_);
    } catch (const Errore& e) {
        throw Interruzione{e.what()};
    }

    const std::string nome = NomeFotogramma(opzioni_.NomeBase, static_cast<long long>(tempi_.size()) + 1);
    const fs::path file = opzioni_.Cartella / PercorsoDaTesto(nome);
    const fs::path temporaneo = opzioni_.Cartella / PercorsoDaTesto(nome + ".tmp");
    std::error_code ec;
    try {
        SalvaJpeg(temporaneo, uscita_);
    } catch (const Errore& e) {
        fs::remove(temporaneo, ec);
        throw Interruzione{e.what()};
    }
    fs::rename(temporaneo, file, ec);
    if (ec) {
        fs::remove(temporaneo, ec);
        throw Interruzione{"impossibile scrivere \"" + nome + "\""};
    }
    // Must precede the callback: if that throws to cancel, RimuoviTutto has to know about the file
    // just renamed.
    tempi_.push_back(t);
    if (avanzamento_) {
        const int fatti = static_cast<int>(tempi_.size());
        // The estimate can fall short, so the total is raised to the number done.
        avanzamento_(fatti, std::max(fatti, stimaTotale_));
    }
}

// Needs at least two written frames, or it divides by zero; both uses in Esegui check this first.
double Importazione::IntervalloMedio() const
{
    return (tempi_.back() - tempi_.front()) / static_cast<double>(tempi_.size() - 1);
}

// Deletes files 1 to tempi_.size(). A failed removal is ignored and the loop goes on, so the error
// that led here is the one reported.
void Importazione::RimuoviTutto()
{
    std::error_code ec;
    for (size_t n = 1; n <= tempi_.size(); ++n)
        fs::remove(opzioni_.Cartella / PercorsoDaTesto(NomeFotogramma(opzioni_.NomeBase, static_cast<long long>(n))), ec);
    tempi_.clear();
}

EsitoImportaVideo Importazione::Esegui()
{
    p_ = LeggiParametri(opzioni_);
    VerificaNomeBase(opzioni_.NomeBase);
    Apri();
    // Comes after the options and the video have been accepted, so that a refusal there does not
    // leave a new folder behind.
    PreparaCartella(opzioni_.Cartella, opzioni_.NomeBase);

    const std::string video = Virgolette(opzioni_.Video);
    try {
        Decodifica();
    } catch (const Interruzione& i) {
        const std::string inizio = "Il video " + video + " si interrompe dopo " +
                                   TestoReale(haPrecedente_ ? tempoPrecedente_ : 0) + " s (" + i.motivo + "): ";
        // One frame alone has no interval and makes no sequence, so it is removed as well.
        if (tempi_.size() < 2) {
            RimuoviTutto();
            throw Errore(inizio + "nessun fotogramma importato");
        }
        const long long n = static_cast<long long>(tempi_.size());
        throw Errore(inizio + "importati " + TestoIntero(n) + " fotogrammi, da \"" +
                     NomeFotogramma(opzioni_.NomeBase, 1) + "\" a \"" + NomeFotogramma(opzioni_.NomeBase, n) +
                     "\", intervallo " + TestoReale(IntervalloMedio()) + " s");
    } catch (...) {
        // Reached by what is not a stream fault, such as an exception thrown from the progress
        // callback to cancel.
        RimuoviTutto();
        throw;
    }
    if (tempi_.size() < 2) {
        RimuoviTutto();
        throw Errore("Il video " + video + " ha meno di due fotogrammi da importare fra " + TestoReale(p_.da) +
                     " s e " + (std::isinf(p_.a) ? std::string("la fine") : TestoReale(p_.a) + " s"));
    }

    EsitoImportaVideo esito;
    esito.NumeroFotogrammi = static_cast<int32_t>(tempi_.size());
    esito.Intervallo = IntervalloMedio();
    // For times 0, 1, 2.4 and 3 the mean is 1 s, the expected times are 0, 1, 2 and 3, and the
    // largest distance is 0.4 s.
    for (size_t i = 0; i < tempi_.size(); ++i)
        esito.ScartoMassimo = std::max(
            esito.ScartoMassimo, std::abs(tempi_[i] - tempi_.front() - static_cast<double>(i) * esito.Intervallo));
    esito.Rotazione = rotazione_;
    // The size of the last picture converted stands for the whole sequence, because Scrivi refuses
    // a change of size and the rotation is fixed.
    esito.Larghezza = uscita_.larghezza();
    esito.Altezza = uscita_.altezza();
    return esito;
}

}  // namespace

EsitoImportaVideo ImportaVideo(const OpzioniImportaVideo& opzioni, const AvanzamentoImportazione& avanzamento)
{
    return Importazione(opzioni, avanzamento).Esegui();
}

EsitoCollegaVideo CollegaVideo(const fs::path& video, const fs::path& cartella)
{
    if (!SuffissoVideo(TestoDaPercorso(video.filename())))
        throw Errore("Il file " + Virgolette(video) +
                     " non ha il suffisso di un video (.mp4, .mov, .avi, .mkv, .mts, .mpg, ...): il rilievo non lo "
                     "riconoscerebbe come video");
    EsitoCollegaVideo esito;
    esito.NomeFotogrammi = NomeVideoNelRilievo(video, cartella);
    // The survey file is Windows-1252: a name it cannot hold would come back as another file.
    if (const std::string fuori = CaratteriFuoriWindows1252(esito.NomeFotogrammi); !fuori.empty())
        throw Errore("Il nome del video " + Citazione(esito.NomeFotogrammi) + " ha caratteri che il file del rilievo "
                     "(Windows-1252) non può contenere: " + Citazione(fuori) +
                     ". Rinominare il video, o la cartella che lo contiene, senza questi caratteri");
    // Comes last, so a name the survey cannot use is refused before the frames are counted.
    esito.Misure = MisuraVideo(video);
    return esito;
}

std::string AvvisoFrequenzaVariabile(const fs::path& video, double intervallo, double scartoMassimo)
{
    // Exactly half an interval gives no warning: at 0.04 s, a distance of 0.02 s passes in silence
    // and 0.03 s does not.
    if (!(scartoMassimo > intervallo / 2))
        return {};
    return "Il video " + Virgolette(video) + " ha una frequenza dei fotogrammi variabile: un fotogramma dista fino a " +
           TestoReale(scartoMassimo) + " s da dove lo mette un intervallo costante di " + TestoReale(intervallo) +
           " s. Il rilievo usa un solo intervallo, quindi le velocità misurate dove i fotogrammi si avvicinano o si "
           "allontanano sono sbagliate in proporzione";
}
