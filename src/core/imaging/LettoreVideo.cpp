/*
 * Turns a decoder that only moves forward into access by frame number. Carica serves a frame from
 * those recently kept, decodes on from the current position, or seeks to a key frame, and retries
 * from further back or without dropping frames before it refuses. posizione_ is the number of the
 * last frame that came out, 0 when unknown, which forces a seek. The decoder's GuastoVideo becomes
 * an Errore naming frame and video.
 */
#include "imaging/LettoreVideo.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <vector>

LettoreVideo::LettoreVideo(DecodificatoreVideo& decodificatore, std::string nome)
    : decodificatore_(decodificatore), nome_(std::move(nome))
{
}

void LettoreVideo::Rifiuta(int64_t n, const std::string& motivo) const
{
    throw Errore("Il fotogramma " + TestoIntero(n) + " del video " + nome_ + " non si può leggere (" + motivo +
                 ")");
}

void LettoreVideo::RifiutaDanneggiato(int64_t n) const
{
    throw Errore("Il fotogramma " + TestoIntero(n) + " del video " + nome_ + " è danneggiato");
}

void LettoreVideo::Cerca(int chiave)
{
    decodificatore_.Cerca(chiave);
    posizione_ = 0;
    fineLettura_ = false;
}

void LettoreVideo::TagliaCoda()
{
    const std::vector<ChiaveVideo>& chiavi = decodificatore_.Chiavi();
    if (chiavi.empty())
        return;
    size_t k = chiavi.size() - 1;
    if (chiavi[k].aperta && k > 0)
        --k;  // its first frames need the group before
    const int64_t primo = chiavi[k].numero;
    // The end may already have been cut before this key frame, and the size below would then be
    // negative.
    if (primo > Numero())
        return;
    std::vector<bool> uscito(static_cast<size_t>(Numero() - primo + 1), false);
    decodificatore_.Imposta(0, 0, false);
    try {
        Cerca(static_cast<int>(k));
        FotogrammaDecodificato f;
        while (decodificatore_.Prossimo(f)) {
            if (f.numero >= primo && !f.guasto)
                uscito[static_cast<size_t>(f.numero - primo)] = true;
            decodificatore_.Lascia();
        }
        fineLettura_ = true;
    } catch (const GuastoVideo&) {
        decodificatore_.Lascia();  // what came out before the fault counts
    }
    posizione_ = 0;
    // The first gap ends the video, even if later frames came out: with primo 101 and 110 frames,
    // a missing 108 gives 100 + 7, so 107 remain.
    const auto fine = std::find(uscito.begin(), uscito.end(), false);
    decodificatore_.Tronca(primo - 1 + (fine - uscito.begin()));
}

void LettoreVideo::Tieni(int64_t n)
{
    // Decoding again after a seek back brings out frames that are already kept.
    for (const auto& [m, posto] : tenuti_)
        if (m == n)
            return;
    int posto = 0;
    if (tenuti_.size() == static_cast<size_t>(FotogrammiTenuti)) {
        posto = tenuti_.front().second;
        tenuti_.pop_front();
    } else {
        // The lowest free place: a place given up by a failed Tieni must not be handed out twice.
        while (std::any_of(tenuti_.begin(), tenuti_.end(), [&](const auto& t) { return t.second == posto; }))
            ++posto;
    }
    // Listed only once the decoder holds it: if this throws, no entry points to an empty place.
    decodificatore_.Tieni(posto);
    tenuti_.emplace_back(n, posto);
}

LettoreVideo::Esito LettoreVideo::DecodificaFinoA(int64_t n, bool scarta, MatriceRGB& destinazione)
{
    // The limit matches the test for keeping below: frames up to n - FotogrammiTenuti may be
    // dropped, later ones are kept. Frame numbers start at 1, so a limit of 0 drops none.
    decodificatore_.Imposta(n, scarta ? n - FotogrammiTenuti : 0, fermaAllaChiave_);
    FotogrammaDecodificato f;
    for (;;) {
        if (fineLettura_)
            return Esito::Fine;
        if (!decodificatore_.Prossimo(f)) {
            fineLettura_ = true;
            return Esito::Fine;
        }
        const int64_t m = f.numero;
        // A damaged frame before n doesn't matter as long as n itself comes out whole.
        if (m == 0 || (f.guasto && m < n)) {
            decodificatore_.Lascia();
            continue;
        }
        posizione_ = m;
        if (f.guasto) {
            decodificatore_.Lascia();
            return m == n ? Esito::Danneggiato : Esito::Oltre;
        }
        // Must come before Lascia, since the decoder keeps its current frame. A frame past n is
        // kept too.
        if (m + FotogrammiTenuti > n)
            Tieni(m);
        if (m != n) {
            decodificatore_.Lascia();
            if (m < n)
                continue;
            return Esito::Oltre;
        }
        try {
            decodificatore_.Converti(-1, destinazione);
        } catch (const Errore& e) {
            decodificatore_.Lascia();
            // Carica catches GuastoVideo, and adds the frame and the video to the message.
            throw GuastoVideo{e.what()};
        }
        decodificatore_.Lascia();
        return Esito::Trovato;
    }
}

void LettoreVideo::Carica(int64_t n, MatriceRGB& destinazione)
{
    if (n < 1 || n > Numero())
        throw Errore("Il video " + nome_ + " ha " + TestoIntero(Numero()) + " fotogrammi: il fotogramma " +
                     TestoIntero(n) + " non c'è");
    // A kept frame leaves the decoder where it is, so reading on afterwards needs no seek.
    for (const auto& [m, posto] : tenuti_)
        if (m == n) {
            try {
                decodificatore_.Converti(posto, destinazione);
            } catch (const Errore& e) {
                Rifiuta(n, e.what());
            }
            return;
        }

    const std::vector<ChiaveVideo>& chiavi = decodificatore_.Chiavi();
    const auto dopo = std::upper_bound(chiavi.begin(), chiavi.end(), n,
                                       [](int64_t x, const ChiaveVideo& c) { return x < c.numero; });
    // With key frames 1, 13 and 25, frame 20 gives index 1 and numeroChiave 13; decoding on is
    // then chosen from positions 12 to 19.
    const int chiave = static_cast<int>(dopo - chiavi.begin()) - 1;  // -1: before every key frame
    const int64_t numeroChiave = chiave >= 0 ? chiavi[static_cast<size_t>(chiave)].numero : 1;
    // Decoding on costs no more than seeking once the decoder has reached the key frame.
    const bool avanti = posizione_ >= 1 && !fineLettura_ && posizione_ < n && posizione_ + 1 >= numeroChiave;
    fermaAllaChiave_ = !avanti || n != posizione_ + 1;
    const auto dallaChiave = [&](bool scarta) {
        Cerca(chiave);
        Esito e = DecodificaFinoA(n, scarta, destinazione);
        // An open group of pictures needs the key frame before for its first frames.
        if ((e == Esito::Oltre || e == Esito::Danneggiato) && chiave >= 0) {
            // From the first key frame this passes -1, which asks for the start of the file.
            Cerca(chiave - 1);
            e = DecodificaFinoA(n, scarta, destinazione);
        }
        return e;
    };
    Esito esito = Esito::Fine;
    try {
        if (avanti)
            esito = DecodificaFinoA(n, true, destinazione);
        // Decoding on may fail where a fresh start from the key frame succeeds, so its outcome
        // isn't final.
        if (esito != Esito::Trovato)
            esito = dallaChiave(true);
        // A frame that never came out may have gone with a dropped one it shares a packet with
        // (old AVI writers pack a B-frame with the frame before it): once more, dropping none.
        if (esito == Esito::Oltre || esito == Esito::Fine)
            esito = dallaChiave(false);
    } catch (const GuastoVideo& g) {
        posizione_ = 0;
        if (g.danneggiato)
            RifiutaDanneggiato(n);
        Rifiuta(n, g.motivo);
    }
    if (esito == Esito::Trovato)
        return;
    // After a failure the decoder's place can't be relied on: the next Carica that has to decode
    // seeks first.
    posizione_ = 0;
    if (esito == Esito::Danneggiato)
        RifiutaDanneggiato(n);
    Rifiuta(n, esito == Esito::Fine ? "il video finisce prima" : "fotogramma mancante");
}
