/*
 * Keeps check boxes and a list widget in step with the review data in rilievo().Controlli, which
 * stays the single source for both. Ticking a box writes to the survey at once. Mostra() reloads
 * the boxes and the list, while Aggiorna() adds just the new rows unless the list no longer
 * matches. A row picked in the list goes out through mostraPunto_, and the CSV is written from the
 * survey's points, not from the rows on show.
 */
#include "gui/tracking/TPuntiDaControllare.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// "fotogramma 57 - veicolo 12: nuovo numero"
QString TestoPunto(const PuntoDaControllare& p)
{
    // Each arg() fills the lowest marker left, so the calls must keep this order. The name goes in
    // last, so a percent sign in it cannot be taken for a marker.
    return QStringLiteral("fotogramma %1 - veicolo %2: %3")
        .arg(p.Fotogramma)
        .arg(p.Numero)
        .arg(QTesto(NomeDelControllo(p)));
}

}  // namespace

// The boxes start unticked and the list empty until Mostra() reads the survey. mostraPunto must be
// callable, since Elenco_LSTClick calls it untested.
TPuntiDaControllare::TPuntiDaControllare(ContestoSchermate& menu, QWidget& genitore,
                                         std::function<void(const PuntoDaControllare&)> mostraPunto)
    : QDialog(&genitore), mostraPunto_(std::move(mostraPunto)), menu_(menu)
{
    setWindowTitle(QStringLiteral("Punti da controllare"));
    AspettoSchermata(*this, ColoreGiallo);
    setModal(false);
    resize(420, 480);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(CreaEtichetta(QStringLiteral("Fermarsi quando:"), this));
    const QString descrizioni[] = {
        QStringLiteral("un nuovo numero compare lontano dai bordi"),
        QStringLiteral("un numero sparisce lontano dai bordi"),
        QStringLiteral("due veicoli hanno lo stesso numero"),
        QStringLiteral("la dimensione di un veicolo cambia di oltre metà"),
        QStringLiteral("l'errore di un passo supera la Soglia Errore"),
        QStringLiteral("un numero torna dopo essere mancato (veicolo ritrovato o numeri uniti)"),
    };
    // Box k drives Controlli.Attivi[k], so the descriptions have to follow the order of
    // TipoControllo; the assertion compares their number, not their order.
    static_assert(std::size(descrizioni) == static_cast<size_t>(TipoControllo::NumeroTipi));
    for (size_t k = 0; k < Tipi.size(); ++k) {
        Tipi[k] = new QCheckBox(descrizioni[k], this);
        ColoraTesto(Tipi[k], ColoreGiallo);
        colonna->addWidget(Tipi[k]);
        connect(Tipi[k], &QCheckBox::toggled, this, [this, k](bool si) { menu_.rilievo().Controlli.Attivi[k] = si; });
    }
    UnaPerEvento = new QCheckBox(QStringLiteral("una sola volta per veicolo e tipo di evento"), this);
    UnaPerEvento->setToolTip(QStringLiteral(
        "Gli eventi già visti si elencano senza fermarsi; la scomparsa di un numero e il suo ritorno sono un evento"));
    ColoraTesto(UnaPerEvento, ColoreGiallo);
    colonna->addWidget(UnaPerEvento);
    connect(UnaPerEvento, &QCheckBox::toggled, this,
            [this](bool si) { menu_.rilievo().Controlli.UnaFermataPerEvento = si; });
    Elenco_LST = new QListWidget(this);
    StileCampo(Elenco_LST);
    colonna->addWidget(Elenco_LST, 1);
    SalvaCsv_IMG = new BottoneImmagine(QStringLiteral("Salva CSV"), this);
    auto* comandi = new QHBoxLayout;
    comandi->addStretch();
    comandi->addWidget(SalvaCsv_IMG);
    comandi->addWidget(BottoneChiudi(*this));
    colonna->addLayout(comandi);

    // currentRowChanged follows the arrow keys, while itemClicked lets the row already current be
    // shown again. A click on a different row emits both, so mostraPunto_ can receive the same
    // point twice.
    connect(Elenco_LST, &QListWidget::currentRowChanged, this, &TPuntiDaControllare::Elenco_LSTClick);
    connect(Elenco_LST, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* voce) { Elenco_LSTClick(Elenco_LST->row(voce)); });
    connect(SalvaCsv_IMG, &BottoneImmagine::clicked, this, &TPuntiDaControllare::SalvaCsv_IMGClick);
}

ControlliAttivi TPuntiDaControllare::Attivi() const
{
    return menu_.rilievo().Controlli.Attivi;
}

// The reference is to the survey's own vector: its elements must not be held across a step that
// adds or removes entries.
const std::vector<VoceControllo>& TPuntiDaControllare::Voci() const
{
    return menu_.rilievo().Controlli.Voci;
}

void TPuntiDaControllare::Mostra()
{
    // A toggled box writes back into the survey: copy first.
    const PuntiDaControllare controlli = menu_.rilievo().Controlli;
    for (size_t k = 0; k < Tipi.size(); ++k)
        Tipi[k]->setChecked(controlli.Attivi[k]);
    UnaPerEvento->setChecked(controlli.UnaFermataPerEvento);
    // Aggiorna() compares just the last row, so emptying the list first forces a full rebuild.
    // Clearing can report row -1, which Elenco_LSTClick drops.
    Elenco_LST->clear();
    Aggiorna();
}

void TPuntiDaControllare::Aggiorna()
{
    const std::vector<VoceControllo>& voci = Voci();
    // A run only appends; a step back or an initialisation cuts the list.
    const int righe = Elenco_LST->count();
    // The size test comes first because it keeps voci[righe - 1] in range. With 5 rows and 3
    // entries left, the list is cleared and refilled; with 5 rows and 8 entries, row 4 is compared
    // with entry 4, and if the texts agree only entries 5 to 7 are added.
    if (righe > static_cast<int>(voci.size()) ||
        (righe > 0 && Elenco_LST->item(righe - 1)->text() != TestoPunto(voci[static_cast<size_t>(righe - 1)].Punto)))
        Elenco_LST->clear();
    for (size_t i = static_cast<size_t>(Elenco_LST->count()); i < voci.size(); ++i)
        Elenco_LST->addItem(TestoPunto(voci[i].Punto));
}

void TPuntiDaControllare::Elenco_LSTClick(int riga)
{
    const std::vector<VoceControllo>& voci = Voci();
    if (riga < 0 || static_cast<size_t>(riga) >= voci.size())
        return;
    mostraPunto_(voci[static_cast<size_t>(riga)].Punto);
}

void TPuntiDaControllare::SalvaCsv_IMGClick()
{
    DialogoFile d;
    d.Titolo = QStringLiteral("Salva i punti da controllare");
    d.Filtro = QStringLiteral("Testo CSV|*.csv");
    d.NomeProposto = QStringLiteral("Controlli.csv");
    d.Estensione = QStringLiteral("*.csv");
    d.Cartella = QTesto(menu_.rilievo().Generali.Cartella);
    const auto file = menu_.dialoghi().SalvaFile(d);
    if (!file)
        return;
    EseguiComando(menu_.dialoghi(), [&] { ScriviPuntiDaControllare(*file, menu_.rilievo().Controlli.Punti()); });
}
