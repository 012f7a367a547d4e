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
    return QStringLiteral("fotogramma %1 - veicolo %2: %3")
        .arg(p.Fotogramma)
        .arg(p.Numero)
        .arg(QTesto(NomeDelControllo(p)));
}

}  // namespace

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
    };
    for (size_t k = 0; k < Tipi.size(); ++k) {
        Tipi[k] = new QCheckBox(descrizioni[k], this);
        ColoraTesto(Tipi[k], ColoreGiallo);
        Tipi[k]->setChecked(true);
        colonna->addWidget(Tipi[k]);
    }
    Elenco_LST = new QListWidget(this);
    StileCampo(Elenco_LST);
    colonna->addWidget(Elenco_LST, 1);
    SalvaCsv_IMG = new BottoneImmagine(QStringLiteral("Salva CSV"), this);
    auto* comandi = new QHBoxLayout;
    comandi->addStretch();
    comandi->addWidget(SalvaCsv_IMG);
    colonna->addLayout(comandi);

    connect(Elenco_LST, &QListWidget::currentRowChanged, this, &TPuntiDaControllare::Elenco_LSTClick);
    connect(Elenco_LST, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* voce) { Elenco_LSTClick(Elenco_LST->row(voce)); });
    connect(SalvaCsv_IMG, &BottoneImmagine::clicked, this, &TPuntiDaControllare::SalvaCsv_IMGClick);
}

ControlliAttivi TPuntiDaControllare::Attivi() const
{
    ControlliAttivi attivi{};
    for (size_t k = 0; k < Tipi.size(); ++k)
        attivi[k] = Tipi[k]->isChecked();
    return attivi;
}

void TPuntiDaControllare::Aggiungi(const std::vector<PuntoDaControllare>& punti)
{
    for (const PuntoDaControllare& p : punti) {
        punti_.push_back(p);
        Elenco_LST->addItem(TestoPunto(p));
    }
}

void TPuntiDaControllare::Elenco_LSTClick(int riga)
{
    if (riga < 0 || static_cast<size_t>(riga) >= punti_.size())
        return;
    mostraPunto_(punti_[static_cast<size_t>(riga)]);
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
    EseguiComando(menu_.dialoghi(), [&] { ScriviPuntiDaControllare(*file, punti_); });
}
