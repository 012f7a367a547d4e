/*
 * Runs the calculations of the results screen and shows the lines and the chart they return. They
 * all work on one shared object, risultati_, so the commands unlock in a chain: the per-instant
 * table opens the per-vehicle one, that opens the speed curve, the curve opens the correction and
 * the summary, and the summary opens the CSV export. Playback and counts branch off after the
 * first step. The lists hold display text, not data: clearing or refilling one leaves risultati_
 * as it is. Centres and correction limits are read from the edit boxes each time a command needs
 * them.
 */
#include "gui/results/TRisultati.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/app/Decorazioni.h"
#include "gui/app/Didascalie.h"
#include "gui/counts/TConteggi.h"
#include "gui/results/TSimulazione.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPlainTextEdit* Elenco(QWidget* genitore)
{
    QPlainTextEdit* e = CreaElenco(genitore);
    // Until a table is shown, and past its last column, stops fall every 12 characters.
    e->setTabStopDistance(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    return e;
}

// Each column's tab stop lies past the widest field of that column, header included, so no
// field reaches the next stop and every line keeps its columns under the header. The text
// itself, which F12 copies, stays as the tables give it.
void AllineaColonne(QPlainTextEdit* elenco, const QStringList& righe)
{
    // The widths must be measured in the font the document draws with, since tab stops are set in
    // pixels.
    const QFontMetricsF metrica(elenco->document()->defaultFont());
    std::vector<qreal> larghezze;
    for (const QString& riga : righe) {
        const QStringList campi = riga.split(QLatin1Char('\t'));
        // The last field of a line has no stop after it.
        for (qsizetype i = 0; i + 1 < campi.size(); ++i) {
            // Lines may have different numbers of fields, so the widths grow to suit the longest
            // line met, each new column starting from 0.
            if (larghezze.size() <= static_cast<size_t>(i))
                larghezze.resize(static_cast<size_t>(i) + 1, 0);
            larghezze[static_cast<size_t>(i)] =
                std::max(larghezze[static_cast<size_t>(i)], metrica.horizontalAdvance(campi[i]));
        }
    }
    // The gap after each column is two digits wide. With a 7 pixel digit and columns of 40 and 30
    // pixels, the stops fall at 40 + 14 = 54 and 54 + 30 + 14 = 98; the second column then starts
    // at 54 and ends by 84, short of the next stop.
    const qreal spazio = 2 * metrica.horizontalAdvance(QLatin1Char('0'));
    QList<QTextOption::Tab> fermate;
    qreal x = 0;
    for (const qreal l : larghezze) {
        x += l + spazio;
        fermate.append(QTextOption::Tab(x, QTextOption::LeftTab));
    }
    // Starting from the document's current option keeps its other settings, such as wrapping, and
    // replaces just the stops.
    QTextOption opzione = elenco->document()->defaultTextOption();
    opzione.setTabs(fermate);
    elenco->document()->setDefaultTextOption(opzione);
}

}  // namespace

TRisultati::TRisultati(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Risultati"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFont(FontVarnelo(9));
    setMinimumSize(1024, 768);
    // Has to come before the connections and registrations below, which use the widget pointers it
    // sets.
    CreaControlli();

    connect(Chiudi_IMG, &BottoneImmagine::clicked, this, &TRisultati::Chiudi_IMGClick);
    connect(RisultatiTemporali_IMG, &BottoneImmagine::clicked, this, &TRisultati::RisultatiTemporali_IMGClick);
    connect(RisultatiVeicolari_IMG, &BottoneImmagine::clicked, this, &TRisultati::RisultatiVeicolari_IMGClick);
    connect(RisultatiVelocita_IMG, &BottoneImmagine::clicked, this, &TRisultati::RisultatiVelocita_IMGClick);
    connect(VediSimulazione_IMG, &BottoneImmagine::clicked, this, &TRisultati::VediSimulazione_IMGClick);
    connect(Correzione_IMG, &BottoneImmagine::clicked, this, &TRisultati::Correzione_IMGClick);
    connect(RiepilogoVeicoli_IMG, &BottoneImmagine::clicked, this, &TRisultati::RiepilogoVeicoli_IMGClick);
    connect(SalvaVeicoli_IMG, &BottoneImmagine::clicked, this, &TRisultati::SalvaVeicoli_IMGClick);
    connect(Conteggi_IMG, &BottoneImmagine::clicked, this, &TRisultati::Conteggi_IMGClick);
    // Made here, so it exists for as long as the commands can be clicked; simulazione_ instead
    // stays null until ImpostaSimulazione is called.
    conteggi_ = new TConteggi(menu, this);

    // The position in this list gives the caption number: Chiudi_IMG gets 39,
    // RisultatiTemporali_IMG 40, and so on to RiepilogoVeicoli_IMG with 45. Reordering the list,
    // or adding a button in the middle, moves the captions of those that follow.
    int riga = 39;
    for (BottoneImmagine* b : {Chiudi_IMG, RisultatiTemporali_IMG, RisultatiVeicolari_IMG, RisultatiVelocita_IMG,
                               VediSimulazione_IMG, Correzione_IMG, RiepilogoVeicoli_IMG})
        menu.didascalie().Registra(riga++, b);
    // Opening a survey empties the three lists; the tables and the enabled commands stay.
    menu.RegistraProprietario([this](const EsitoApertura&) {
        for (QPlainTextEdit* e : {RisultatiTemporali_TXT, RisultatiVeicolari_TXT, RisultatiVelocita_TXT})
            e->clear();
        VelocitaVeicoli_TXT->clear();
    });
}

void TRisultati::CreaControlli()
{
    Titolo_LAB = CreaEtichetta(QStringLiteral("Orbimetra Varnelo - Tabelle dei risultati per gli oggetti individuati"),
                               this, ColoreGiallo, 12);

    Chiudi_IMG = new BottoneImmagine(QStringLiteral("Chiudi risultati"), this, ColoreRossoChiudi);
    RisultatiTemporali_IMG = new BottoneImmagine(QStringLiteral("Risultati per istanti temp."), this);
    RisultatiVeicolari_IMG = new BottoneImmagine(QStringLiteral("Risultati per veicolo"), this);
    RisultatiVelocita_IMG = new BottoneImmagine(QStringLiteral("Curva delle velocità"), this);
    VediSimulazione_IMG = new BottoneImmagine(QStringLiteral("Vedi simulazione"), this);
    Correzione_IMG = new BottoneImmagine(QStringLiteral("Correzione velocità"), this);
    RiepilogoVeicoli_IMG = new BottoneImmagine(QStringLiteral("Riepilogo dati dei veicoli"), this);
    // Each of these needs tables that an earlier command fills. RisultatiTemporali_IMG stays
    // enabled as the start of the chain, and once a button is unlocked nothing in this class locks
    // it again.
    for (BottoneImmagine* b :
         {RisultatiVeicolari_IMG, RisultatiVelocita_IMG, VediSimulazione_IMG, Correzione_IMG, RiepilogoVeicoli_IMG})
        b->setEnabled(false);

    RisultatiTemporali_TXT = Elenco(this);
    RisultatiVeicolari_TXT = Elenco(this);
    RisultatiVelocita_TXT = Elenco(this);
    for (QPlainTextEdit* e : {RisultatiTemporali_TXT, RisultatiVeicolari_TXT, RisultatiVelocita_TXT})
        e->installEventFilter(this);
    VelocitaVeicoli_TXT = Elenco(this);
    VelocitaVeicoli_TXT->installEventFilter(this);
    UnaPerVeicolo_CHK = new QCheckBox(QStringLiteral("Un valore per veicolo"), this);
    UnaPerVeicolo_CHK->setFont(FontVarnelo(9, true));
    ColoraTesto(UnaPerVeicolo_CHK, ColoreEtichetta);
    SalvaVeicoli_IMG = new BottoneImmagine(QStringLiteral("Salva Veicoli.csv"), this);
    SalvaVeicoli_IMG->setEnabled(false);
    Conteggi_IMG = new BottoneImmagine(QStringLiteral("Conteggi"), this);
    Conteggi_IMG->setEnabled(false);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    GraficoVelocita = new QLabel;
    GraficoVelocita->setFixedSize(LarghezzaGraficoAssi, AltezzaGraficoAssi);
    QPalette bianco = GraficoVelocita->palette();
    bianco.setColor(QPalette::Window, Qt::white);  // the chart's own ground
    GraficoVelocita->setPalette(bianco);
    // A QLabel does not fill its ground by default; without this the white set above would not
    // show while there is no chart yet.
    GraficoVelocita->setAutoFillBackground(true);
    GraficoVelocita_Scorrimento = new QScrollArea(this);
    GraficoVelocita_Scorrimento->setFrameShape(QFrame::NoFrame);
    GraficoVelocita_Scorrimento->setWidget(GraficoVelocita);
    // The area has the same size as the chart, so scroll bars would just cover part of it.
    GraficoVelocita_Scorrimento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GraficoVelocita_Scorrimento->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GraficoVelocita_Scorrimento->setFixedSize(LarghezzaGraficoAssi, AltezzaGraficoAssi);

    Xc1_TXT = CreaCampo({}, this, 64);
    Yc1_TXT = CreaCampo({}, this, 64);
    Xc2_TXT = CreaCampo({}, this, 64);
    Yc2_TXT = CreaCampo({}, this, 64);
    VelocitaControllo_TXT = CreaCampo(QStringLiteral("2"), this, 48);
    NumeroControllo_TXT = CreaCampo(QStringLiteral("40"), this, 48);
    NumeroCorrezioni_TXT = CreaEtichetta(QStringLiteral("000"), this, ColoreGiallo);

    // Left: the commands in the order they unlock, the centres below them.
    auto* comandi = new QVBoxLayout;
    comandi->setSpacing(6);
    for (BottoneImmagine* b : {RisultatiTemporali_IMG, RisultatiVeicolari_IMG, RisultatiVelocita_IMG,
                               Correzione_IMG, RiepilogoVeicoli_IMG, VediSimulazione_IMG})
        comandi->addWidget(b);
    // Inserted after the loop, by position: the curve button is at index 2, so the box goes in at
    // 3 and Correzione_IMG moves to 4. Looking the index up keeps the box under its button if the
    // order above changes.
    comandi->insertWidget(comandi->indexOf(RisultatiVelocita_IMG) + 1, UnaPerVeicolo_CHK);
    comandi->addWidget(SalvaVeicoli_IMG);
    comandi->addWidget(Conteggi_IMG);
    comandi->addSpacing(24);
    auto* centri = new QGridLayout;
    centri->setHorizontalSpacing(8);
    // The captions take rows 0 and 2, leaving rows 1 and 3 for the fields of the two centres.
    for (int i = 0; i < 2; ++i) {
        centri->addWidget(CreaEtichetta(QStringLiteral("X centro"), this, ColoreEtichetta), 2 * i, 0);
        centri->addWidget(CreaEtichetta(QStringLiteral("Y centro"), this, ColoreEtichetta), 2 * i, 1);
    }
    centri->addWidget(Xc1_TXT, 1, 0);
    centri->addWidget(Yc1_TXT, 1, 1);
    centri->addWidget(Xc2_TXT, 3, 0);
    centri->addWidget(Yc2_TXT, 3, 1);
    comandi->addLayout(centri);
    comandi->addStretch(1);
    comandi->addWidget(Chiudi_IMG);

    // Each box follows the caption that names what it holds: the speed jump L, then the
    // largest count N.
    auto* correzione = new QHBoxLayout;
    correzione->addWidget(CreaEtichetta(QStringLiteral("Max variazione velocità"), this, ColoreEtichetta));
    correzione->addWidget(VelocitaControllo_TXT);
    correzione->addSpacing(16);
    correzione->addWidget(CreaEtichetta(QStringLiteral("Num. lim. da contr."), this, ColoreEtichetta));
    correzione->addWidget(NumeroControllo_TXT);
    correzione->addSpacing(24);
    correzione->addWidget(CreaEtichetta(QStringLiteral("Errori risolti"), this, ColoreEtichetta));
    correzione->addWidget(NumeroCorrezioni_TXT);
    correzione->addStretch(1);

    auto* tabelle = new QGridLayout;
    tabelle->addWidget(RisultatiTemporali_TXT, 0, 0);
    tabelle->addWidget(RisultatiVeicolari_TXT, 1, 0);
    // Spans rows 0 to 2, so this list stands beside both tables and the chart, as
    // VelocitaVeicoli_TXT does in column 2.
    tabelle->addWidget(RisultatiVelocita_TXT, 0, 1, 3, 1);
    tabelle->addWidget(GraficoVelocita_Scorrimento, 2, 0, Qt::AlignLeft);
    tabelle->addLayout(correzione, 3, 0, 1, 2);
    tabelle->setColumnStretch(0, 3);
    tabelle->setColumnStretch(1, 1);
    tabelle->addWidget(VelocitaVeicoli_TXT, 0, 2, 3, 1);
    tabelle->setColumnStretch(2, 1);
    // Keeps the first column from shrinking below the fixed width of the chart. Rows 0 and 1 alone
    // stretch, so spare height goes to the tables.
    tabelle->setColumnMinimumWidth(0, LarghezzaGraficoAssi);
    tabelle->setRowStretch(0, 1);
    tabelle->setRowStretch(1, 1);

    auto* corpo = new QHBoxLayout;
    corpo->addLayout(comandi);
    corpo->addSpacing(12);
    corpo->addLayout(tabelle, 1);
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(16, 10, 16, 12);
    colonna->addWidget(Titolo_LAB);
    colonna->addSpacing(6);
    colonna->addLayout(corpo, 1);
}

ImpostazioniRisultati TRisultati::Impostazioni() const
{
    ImpostazioniRisultati i;
    // The order is X and Y of the first centre, then X and Y of the second. All four are strings,
    // so a swap would compile unnoticed. Nothing is checked here: the text goes on as typed, and
    // the commands that use it run inside EseguiComando.
    i.Centri = {TestoUtf8(Xc1_TXT->text()), TestoUtf8(Yc1_TXT->text()), TestoUtf8(Xc2_TXT->text()),
                TestoUtf8(Yc2_TXT->text())};
    i.VelocitaControllo = TestoUtf8(VelocitaControllo_TXT->text());
    i.NumeroControllo = TestoUtf8(NumeroControllo_TXT->text());
    return i;
}

void TRisultati::MostraElenco(QPlainTextEdit* elenco, const std::vector<std::string>& righe)
{
    QStringList testo;
    testo.reserve(static_cast<qsizetype>(righe.size()));
    for (const std::string& r : righe)
        testo << QTesto(r);
    // The stops are set before the text goes in, so it is laid out with them from the start. With
    // no lines there are no stops either, and the list is simply emptied.
    AllineaColonne(elenco, testo);
    // Hidden while it is filled, so a long table is laid out once.
    elenco->hide();
    elenco->setPlainText(testo.join(QLatin1Char('\n')));
    elenco->show();
}

void TRisultati::MostraVelocita(const EsitoVelocita& esito)
{
    MostraElenco(RisultatiVelocita_TXT, esito.testo);
    // The chart with axes the core draws, text and all; the stored picture may be the plain one.
    const QImage grafico = ImmagineDaMatrice(esito.assi);
    // The scroll area leaves its widget's size alone unless told to resize it, so the label has to
    // take the size of each new picture itself.
    GraficoVelocita->setFixedSize(grafico.size());
    GraficoVelocita->setPixmap(QPixmap::fromImage(grafico));
}

void TRisultati::Chiudi_IMGClick()
{
    close();
}

void TRisultati::RisultatiTemporali_IMGClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        MostraElenco(RisultatiTemporali_TXT, RisultatiTemporali(risultati_, menu_.rilievo(), Impostazioni()));
        // The unlocking comes last in the command, so an exception while the table is built leaves
        // the buttons as they were.
        RisultatiVeicolari_IMG->setEnabled(true);
        VediSimulazione_IMG->setEnabled(true);
        Conteggi_IMG->setEnabled(true);
    });
}

void TRisultati::RisultatiVeicolari_IMGClick()
{
    // Works from risultati_ alone: a centre typed after the last per-instant run is not seen here.
    MostraElenco(RisultatiVeicolari_TXT, RisultatiVeicolari(risultati_));
    RisultatiVelocita_IMG->setEnabled(true);
}

void TRisultati::RisultatiVelocita_IMGClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        // The check box is read at the click; ticking it afterwards changes nothing until the
        // curve is asked for again. Just the one-per-vehicle form needs the survey as well.
        MostraVelocita(UnaPerVeicolo_CHK->isChecked() ? RisultatiVelocitaUnaPerVeicolo(risultati_, menu_.rilievo())
                                                      : RisultatiVelocita(risultati_));
        Correzione_IMG->setEnabled(true);
        RiepilogoVeicoli_IMG->setEnabled(true);
    });
}

void TRisultati::Correzione_IMGClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        // The limits are read afresh, so the operator can change them and press again.
        // UnaPerVeicolo_CHK is not consulted: the curve shown afterwards is the one the correction
        // returns.
        const EsitoCorrezioneVelocita esito = CorrezioneVelocita(risultati_, Impostazioni());
        // An empty per-instant result leaves the list on show untouched instead of blanking it;
        // the other two outputs are replaced in any case.
        if (!esito.temporale.empty())
            MostraElenco(RisultatiTemporali_TXT, esito.temporale);
        MostraElenco(RisultatiVeicolari_TXT, esito.veicolare);
        MostraVelocita(esito.velocita);
        NumeroCorrezioni_TXT->setText(QTesto(TestoIntero(esito.correzioni)));
    });
}

void TRisultati::RiepilogoVeicoli_IMGClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        // The summary takes the place of the speed distribution in this list, while the chart
        // stays; the curve command brings the distribution back.
        MostraElenco(RisultatiVelocita_TXT, RiepilogoVeicoli(risultati_));
        MostraElenco(VelocitaVeicoli_TXT, RisultatiVelocitaVeicoli(risultati_, menu_.rilievo()));
        // The export writes risultati_.VelocitaVeicoli, so it waits until the per-vehicle speeds
        // have been worked out.
        SalvaVeicoli_IMG->setEnabled(true);
    });
}

void TRisultati::SalvaVeicoli_IMGClick()
{
    DialogoFile dialogo;
    dialogo.Filtro = QStringLiteral("Tabella CSV|*.csv");
    dialogo.NomeProposto = QTesto(NomeFileVeicoli);
    dialogo.Estensione = QStringLiteral("csv");
    dialogo.Cartella = QTesto(menu_.rilievo().Generali.Cartella);
    // No file chosen means an empty result, and the command ends without a message.
    const auto file = menu_.dialoghi().SalvaFile(dialogo);
    if (!file)
        return;
    // Written from the table and not from the text on show, so the layout of the list plays no
    // part.
    EseguiComando(menu_.dialoghi(), [&] { ScriviVelocitaVeicoli(*file, risultati_.VelocitaVeicoli); });
}

void TRisultati::VediSimulazione_IMGClick()
{
    if (!simulazione_)
        return;
    // A failed Prepara stops here, so the playback does not open on data it could not prepare.
    if (!EseguiComando(menu_.dialoghi(), [&] { simulazione_->Prepara(); }))
        return;
    menu_.dialoghi().MostraModale(*simulazione_);
}

void TRisultati::Conteggi_IMGClick()
{
    if (!EseguiComando(menu_.dialoghi(), [&] { conteggi_->Prepara(); }))
        return;
    menu_.dialoghi().MostraModale(*conteggi_);
}

// The result tells whether the key was used: true makes eventFilter swallow it, false lets the
// list handle it as usual. Just the key code is compared, so F12 counts with modifiers too.
bool TRisultati::CopiaElenco(QPlainTextEdit* elenco, int tasto)
{
    if (tasto != Qt::Key_F12)
        return false;
    // The selection merely shows what was taken; the copy comes from the whole text, tabs
    // included, so columns survive a paste into a spreadsheet.
    elenco->selectAll();
    menu_.dialoghi().CopiaNegliAppunti(elenco->toPlainText());
    return true;
}

bool TRisultati::RisultatiTemporali_TXTKeyDown(int tasto)
{
    return CopiaElenco(RisultatiTemporali_TXT, tasto);
}

bool TRisultati::RisultatiVeicolari_TXTKeyDown(int tasto)
{
    return CopiaElenco(RisultatiVeicolari_TXT, tasto);
}

bool TRisultati::RisultatiVelocita_TXTKeyDown(int tasto)
{
    return CopiaElenco(RisultatiVelocita_TXT, tasto);
}

bool TRisultati::VelocitaVeicoli_TXTKeyDown(int tasto)
{
    return CopiaElenco(VelocitaVeicoli_TXT, tasto);
}

bool TRisultati::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        // The cast is valid because the event type has just been tested. Key presses reach this
        // filter before the list itself, thanks to installEventFilter in CreaControlli.
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (oggetto == RisultatiTemporali_TXT)
            return RisultatiTemporali_TXTKeyDown(tasto);
        if (oggetto == RisultatiVeicolari_TXT)
            return RisultatiVeicolari_TXTKeyDown(tasto);
        if (oggetto == RisultatiVelocita_TXT)
            return RisultatiVelocita_TXTKeyDown(tasto);
        if (oggetto == VelocitaVeicoli_TXT)
            return VelocitaVeicoli_TXTKeyDown(tasto);
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TRisultati::resizeEvent(QResizeEvent* evento)
{
    // The background is drawn once for each size and kept, so repaints just copy it. Qt sends a
    // resize event before a widget is first shown, so sfondo_ is ready by the first paint.
    sfondo_ = DisegnaSfondoMenu(size());
    QDialog::resizeEvent(evento);
}

void TRisultati::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, sfondo_);
}
