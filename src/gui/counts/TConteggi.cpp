/*
 * Lets the operator draw counting lines on a frame, set the counting options, count the vehicles
 * and save the results. Prepara copies the survey's settings into impostazioni_; lines are edited
 * directly in that copy, while the typed options stay in the widgets until ImpostazioniScritte
 * merges the two. Conta_IMGClick counts with the merged settings and keeps the outcome in esito_
 * and the chart in grafico_, which the workbook and chart buttons save later. The PDF report
 * instead reads the screen again and needs no earlier count.
 */
#include "gui/counts/TConteggi.h"

#include "base/Errore.h"

#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/CartellaDiLavoro.h"
#include "rilievo/Immagini.h"
#include "rilievo/Rapporto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kPersonalizzate = QStringLiteral("personalizzate");
// Kept as text because the survey stores the interval as text, and Prepara looks it up here by
// exact match.
const QStringList kIntervalli = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("60")};

QLabel* Etichetta(const QString& testo, QWidget* genitore)
{
    auto* e = new QLabel(testo, genitore);
    QPalette t = e->palette();
    t.setColor(QPalette::WindowText, ColoreEtichetta);
    e->setPalette(t);
    e->setFont(FontVarnelo(9, true));
    return e;
}

}  // namespace

TConteggi::TConteggi(ContestoSchermate& menu, QWidget* genitore) : QDialog(genitore), menu_(menu)
{
    setWindowTitle(QStringLiteral("Conteggi"));
    setFont(FontVarnelo(9));
    resize(1200, 760);
    QPalette sfondo = palette();
    sfondo.setColor(QPalette::Window, QColor(1, 35, 1));
    setPalette(sfondo);
    setAutoFillBackground(true);

    Fotogramma = new VistaFotogramma(this);
    NomeSezione_TXT = new QLineEdit(this);
    StileCampo(NomeSezione_TXT);
    Classi_TXT = new QLineEdit(this);
    StileCampo(Classi_TXT);
    Equivalenti_TXT = new QLineEdit(this);
    StileCampo(Equivalenti_TXT);
    Equivalenti_TXT->setPlaceholderText(QStringLiteral("vuoto: i valori usuali per nome"));
    Punta_TXT = new QLineEdit(this);
    StileCampo(Punta_TXT);
    Punta_TXT->setPlaceholderText(QStringLiteral("60"));
    Limite_TXT = new QLineEdit(this);
    StileCampo(Limite_TXT);
    Limite_TXT->setPlaceholderText(QStringLiteral("nessuno"));
    Movimenti_TXT = new QPlainTextEdit(this);
    StileCampo(Movimenti_TXT);
    // Room for four lines of movements, plus 10 pixels for the frame and margins; longer lists
    // scroll.
    Movimenti_TXT->setFixedHeight(Movimenti_TXT->fontMetrics().lineSpacing() * 4 + 10);
    Intervallo_CMB = new QComboBox(this);
    Intervallo_CMB->addItems(kIntervalli);
    Schema_CMB = new QComboBox(this);
    // The Italian name as the item's data: in English the shown text is another.
    for (const SchemaClassi& schema : SchemiClassi())
        Schema_CMB->addItem(QTesto(schema.Nome), QTesto(schema.Nome));
    // Added last on purpose: the ready schemes hold the same indexes here as in SchemiClassi(),
    // and this item's index equals their number, which Schema_CMBChange treats as out of range.
    Schema_CMB->addItem(kPersonalizzate, kPersonalizzate);
    // Qt's white combo among the dark fields read as a different program.
    StileScelta(Intervallo_CMB);
    StileScelta(Schema_CMB);
    Sezioni_LAB = Etichetta({}, this);
    Sezioni_LAB->setWordWrap(true);
    EliminaSezione_IMG = new BottoneImmagine(QStringLiteral("Elimina ultima sezione"), this);
    Conta_IMG = new BottoneImmagine(QStringLiteral("Conta"), this);
    SalvaGrafico_IMG = new BottoneImmagine(QStringLiteral("Salva grafico"), this);
    // There is no chart to save until Conta_IMGClick has drawn one; SalvaGrafico_IMGClick has no
    // check of its own and relies on this.
    SalvaGrafico_IMG->setEnabled(false);
    Rapporto_IMG = new BottoneImmagine(QStringLiteral("Rapporto PDF"), this);
    SalvaCartella_IMG = new BottoneImmagine(QStringLiteral("Salva cartella di lavoro (xlsx)"), this);
    SalvaCartella_IMG->setEnabled(false);
    Chiudi_IMG = new BottoneImmagine(QStringLiteral("Chiudi conteggi"), this, ColoreRossoChiudi);
    Conteggi_TXT = new QPlainTextEdit(this);
    StileCampo(Conteggi_TXT);
    Conteggi_TXT->setReadOnly(true);
    Conteggi_TXT->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The result lines are separated into columns by tabs, so a stop every 12 digit widths keeps
    // the columns aligned.
    Conteggi_TXT->setTabStopDistance(Conteggi_TXT->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    Conteggi_TXT->installEventFilter(this);
    // Created without a parent because setWidget, below, gives it to the scroll area, which then
    // owns it.
    Grafico = new QLabel;
    Grafico_Scorrimento = new QScrollArea(this);
    Grafico_Scorrimento->setFrameShape(QFrame::NoFrame);
    Grafico_Scorrimento->setWidget(Grafico);
    // One panel in view at a time, the others and the later intervals a scroll away.
    Grafico_Scorrimento->setFixedHeight(AltezzaPannelloConteggi + 60);
    Grafico_Scorrimento->setMinimumWidth(LarghezzaMinimaGraficoConteggi + 20);

    auto* comandi = new QGridLayout;
    comandi->addWidget(Etichetta(QStringLiteral("Nome sezione"), this), 0, 0);
    comandi->addWidget(NomeSezione_TXT, 0, 1);
    comandi->addWidget(Etichetta(QStringLiteral("Schema delle classi"), this), 1, 0);
    comandi->addWidget(Schema_CMB, 1, 1);
    comandi->addWidget(Etichetta(QStringLiteral("Classi (nome e lunghezza massima in m)"), this), 2, 0);
    comandi->addWidget(Classi_TXT, 2, 1);
    comandi->addWidget(Etichetta(QStringLiteral("Intervallo [min]"), this), 3, 0);
    comandi->addWidget(Intervallo_CMB, 3, 1);
    comandi->addWidget(Etichetta(QStringLiteral("Autovetture equivalenti per classe"), this), 4, 0);
    comandi->addWidget(Equivalenti_TXT, 4, 1);
    comandi->addWidget(Etichetta(QStringLiteral("Ora di punta [min]"), this), 5, 0);
    comandi->addWidget(Punta_TXT, 5, 1);
    comandi->addWidget(Etichetta(QStringLiteral("Limite di velocità [km/h]"), this), 6, 0);
    comandi->addWidget(Limite_TXT, 6, 1);
    comandi->addWidget(Etichetta(QStringLiteral("Movimenti (ORIGINE > DESTINAZIONE: nome)"), this), 7, 0);
    comandi->addWidget(Movimenti_TXT, 7, 1);
    comandi->addWidget(Sezioni_LAB, 8, 0, 1, 2);
    auto* bottoni = new QHBoxLayout;
    for (BottoneImmagine* b : {EliminaSezione_IMG, Conta_IMG, SalvaGrafico_IMG, Rapporto_IMG, Chiudi_IMG})
        bottoni->addWidget(b);
    auto* destra = new QVBoxLayout;
    destra->addLayout(comandi);
    destra->addLayout(bottoni);
    destra->addWidget(SalvaCartella_IMG);
    destra->addWidget(Conteggi_TXT, 1);
    auto* sopra = new QHBoxLayout;
    sopra->addWidget(Fotogramma, 3);
    sopra->addLayout(destra, 2);
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(sopra, 1);
    colonna->addWidget(Grafico_Scorrimento);

    connect(Fotogramma, &VistaFotogramma::clic, this, [this](QPoint p, Qt::MouseButton) { Fotogramma_Clic(p); });
    // activated fires only on a choice by the user, so the setCurrentIndex in MostraSchema does
    // not come back here and overwrite the classes being typed.
    connect(Schema_CMB, &QComboBox::activated, this, &TConteggi::Schema_CMBChange);
    // textEdited, unlike textChanged, stays silent on setText, so writing a scheme's classes from
    // code does not start another scheme lookup.
    connect(Classi_TXT, &QLineEdit::textEdited, this, [this] { MostraSchema(); });
    connect(EliminaSezione_IMG, &BottoneImmagine::clicked, this, &TConteggi::EliminaSezione_IMGClick);
    connect(Conta_IMG, &BottoneImmagine::clicked, this, &TConteggi::Conta_IMGClick);
    connect(SalvaGrafico_IMG, &BottoneImmagine::clicked, this, &TConteggi::SalvaGrafico_IMGClick);
    connect(Rapporto_IMG, &BottoneImmagine::clicked, this, &TConteggi::Rapporto_IMGClick);
    connect(SalvaCartella_IMG, &BottoneImmagine::clicked, this, &TConteggi::SalvaCartella_IMGClick);
    connect(Chiudi_IMG, &BottoneImmagine::clicked, this, &TConteggi::Chiudi_IMGClick);
}

void TConteggi::Prepara()
{
    // Comes first because it can throw: the settings and fields are then still untouched.
    Fotogramma->Mostra(FotogrammaConteggi(menu_.rilievo()));
    // A working copy. Lines added or removed on the screen do not reach the survey until a count
    // is made.
    impostazioni_ = menu_.rilievo().Conteggio;
    Classi_TXT->setText(QTesto(TestoClassi(impostazioni_.Classi)));
    Equivalenti_TXT->setText(QTesto(TestoEquivalenti(impostazioni_.Classi)));
    Punta_TXT->setText(QTesto(impostazioni_.MinutiPunta));
    Limite_TXT->setText(QTesto(impostazioni_.LimiteVelocita));
    Movimenti_TXT->setPlainText(QTesto(TestoMovimenti(impostazioni_.Movimenti)));
    // Reads Classi_TXT, so it must follow the setText above.
    MostraSchema();
    // An interval missing from the list falls back to 15 minutes: "5" gives index 1, while "10"
    // gives -1 and selects "15" at index 2.
    const int i = kIntervalli.indexOf(QTesto(impostazioni_.IntervalloMinuti));
    Intervallo_CMB->setCurrentIndex(i >= 0 ? i : kIntervalli.indexOf(QStringLiteral("15")));
    primoPunto_.reset();
    DisegnaSezioni();
}

// Makes the combo follow the typed classes. The text is parsed and matched against the ready
// schemes; a text that cannot be read, or that matches none, selects "personalizzate". This runs
// at each edit, so a half-typed text must not raise a message, which is why the error is
// swallowed.
void TConteggi::MostraSchema()
{
    std::string nome;
    try {
        nome = SchemaDelleClassi(LeggiTestoClassi(TestoUtf8(Classi_TXT->text())));
    } catch (const Errore&) {
        // an empty text is no scheme
    }
    // Searches the item data and not the shown text, which may be translated.
    const int i = nome.empty() ? -1 : Schema_CMB->findData(QTesto(nome));
    Schema_CMB->setCurrentIndex(i >= 0 ? i : Schema_CMB->findData(kPersonalizzate));
}

void TConteggi::Schema_CMBChange(int indice)
{
    // Negative indexes and the last item, "personalizzate", fall outside the range and change
    // nothing. With four ready schemes, for example, indexes 0 to 3 write their classes and 4
    // leaves the fields alone.
    if (indice >= 0 && size_t(indice) < SchemiClassi().size()) {
        Classi_TXT->setText(QTesto(TestoClassi(SchemiClassi()[size_t(indice)].Classi)));
        // The equivalents belong to the classes, so both texts are replaced together; values typed
        // for the old classes are lost.
        Equivalenti_TXT->setText(QTesto(TestoEquivalenti(SchemiClassi()[size_t(indice)].Classi)));
    }
}

void TConteggi::DisegnaSezioni()
{
    Lucido& l = Fotogramma->lucido();
    // The overlay is redrawn from nothing each time, so a removed line or a dropped first point
    // disappears without being erased on its own.
    l.Pulisci();
    QStringList nomi;
    for (const SegnoSezione& s : SegniSezioni(impostazioni_)) {
        l.Penna(QColor(255, 0, 255), 2);
        l.Linea(s.x1, s.y1, s.x2, s.y2);
        l.Penna(QColor(255, 255, 0));
        l.Testo(s.x1 + 3, s.y1 + 2, QTesto(s.nome));
    }
    // The cross marks a line still waiting for its second click.
    if (primoPunto_) {
        l.Penna(QColor(255, 0, 255));
        l.Croce(primoPunto_->x(), primoPunto_->y(), 5);
    }
    for (const SezioneConteggio& s : impostazioni_.Sezioni)
        nomi << QTesto(s.Nome);
    const bool inglese = menu_.inglese();
    const QString nessuna = inglese ? QStringLiteral("none") : QStringLiteral("nessuna");
    Sezioni_LAB->setText((inglese ? QStringLiteral("Sections: ") : QStringLiteral("Sezioni: ")) +
                         (nomi.isEmpty() ? nessuna : nomi.join(QStringLiteral(", "))));
}

// Alternates between two states held by primoPunto_. The first click stores a point, the second
// joins it to the new pixel as a line and empties it again. The name is read at the second click,
// so it can still be typed between the two.
void TConteggi::Fotogramma_Clic(QPoint pixel)
{
    if (!primoPunto_) {
        primoPunto_ = pixel;
    } else {
        AggiungiSezione(impostazioni_, TestoUtf8(NomeSezione_TXT->text()), primoPunto_->x(), primoPunto_->y(),
                        pixel.x(), pixel.y());
        primoPunto_.reset();
        NomeSezione_TXT->clear();
    }
    DisegnaSezioni();
}

void TConteggi::EliminaSezione_IMGClick()
{
    // A pending first point counts as the latest thing drawn: it is dropped before any finished
    // line, so removing a line may take two presses. With no point and no lines nothing changes.
    if (primoPunto_)
        primoPunto_.reset();
    else if (!impostazioni_.Sezioni.empty())
        impostazioni_.Sezioni.pop_back();
    DisegnaSezioni();
}

ImpostazioniConteggio TConteggi::ImpostazioniScritte() const
{
    // Works on a copy, so a text that fails to parse leaves impostazioni_ as it was. The lines
    // come along with the copy, since they have no text field.
    ImpostazioniConteggio imp = impostazioni_;
    imp.Classi = LeggiTestoClassi(TestoUtf8(Classi_TXT->text()));
    // Must follow the line above: the equivalents are written into the classes just read, and
    // reading the classes afterwards would discard them.
    LeggiTestoEquivalenti(TestoUtf8(Equivalenti_TXT->text()), imp.Classi);
    imp.IntervalloMinuti = TestoUtf8(Intervallo_CMB->currentText());
    imp.MinutiPunta = TestoUtf8(Punta_TXT->text().trimmed());
    imp.LimiteVelocita = TestoUtf8(Limite_TXT->text().trimmed());
    imp.Movimenti = LeggiTestoMovimenti(TestoUtf8(Movimenti_TXT->toPlainText()));
    return imp;
}

// Returns no value when the dialog gives no file, and callers then stop without a message.
std::optional<std::filesystem::path> TConteggi::ChiediFile(const QString& filtro, const QString& nome,
                                                           const QString& estensione)
{
    DialogoFile d;
    d.Filtro = filtro;
    d.NomeProposto = nome;
    d.Estensione = estensione;
    d.Cartella = QTesto(menu_.rilievo().Generali.Cartella);
    return menu_.dialoghi().SalvaFile(d);
}

void TConteggi::Conta_IMGClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        // Parsed inside the command, so a mistake in a typed text is handled like an error of the
        // count itself.
        const ImpostazioniConteggio imp = ImpostazioniScritte();
        const EsitoConteggi esito = ContaEMemorizza(menu_.rilievo(), imp);
        // Taken over only after the count has succeeded; if it throws, the screen keeps its
        // earlier settings, chart and result.
        impostazioni_ = imp;
        QStringList righe;
        for (const std::string& r : esito.testo)
            righe << QTesto(r);
        Conteggi_TXT->setPlainText(righe.join(QLatin1Char('\n')));
        // As wide as the screen leaves it; "Salva grafico" saves what is shown.
        grafico_ = DisegnaGraficoConteggi(esito.conteggi, esito.parametri, Grafico_Scorrimento->viewport()->width());
        const QImage immagine = ImmagineDaMatrice(grafico_);
        // The label gets the exact size of the image, so the scroll area offers scroll bars
        // instead of squeezing the chart.
        Grafico->setFixedSize(immagine.size());
        Grafico->setPixmap(QPixmap::fromImage(immagine));
        SalvaGrafico_IMG->setEnabled(true);
        // Stored before its button is enabled, so the workbook always has a result to write.
        esito_ = esito;
        SalvaCartella_IMG->setEnabled(true);
    });
}

void TConteggi::SalvaCartella_IMGClick()
{
    // The button is disabled until a count exists, but this method is public and can be called
    // directly; esito_ is dereferenced below.
    if (!esito_)
        return;
    const auto file = ChiediFile(QStringLiteral("Cartella di lavoro Excel|*.xlsx"), QStringLiteral("Conteggi.xlsx"), QStringLiteral("xlsx"));
    if (!file)
        return;
    // Writes the last count, not the texts on the screen: options changed since then appear only
    // after another "Conta".
    EseguiComando(menu_.dialoghi(), [&] { ScriviCartellaDiLavoro(*file, menu_.rilievo(), *esito_, esito_->veicoli); });
}

void TConteggi::SalvaGrafico_IMGClick()
{
    const auto file = ChiediFile(QStringLiteral("Immagine PNG|*.png"), QStringLiteral("GraficoConteggi.png"), QStringLiteral("png"));
    if (!file)
        return;
    // Saves the matrix the chart on screen was made from, at the width it had when counted, even
    // if the window was resized later.
    EseguiComando(menu_.dialoghi(), [&] { SalvaImmaginePng(*file, grafico_); });
}

void TConteggi::Rapporto_IMGClick()
{
    const auto file = ChiediFile(QStringLiteral("Documento PDF|*.pdf"), QStringLiteral("Rapporto.pdf"), QStringLiteral("pdf"));
    if (!file)
        return;
    // The settings are read when the button is used, so edits not yet counted are included in the
    // report.
    EseguiComando(menu_.dialoghi(), [&] { ScriviRapporto(*file, menu_.rilievo(), ImpostazioniScritte()); });
}

void TConteggi::Chiudi_IMGClick()
{
    close();
}

// Returns true when the key has been used up. F12 selects all the text, which also shows the
// operator what was copied, and puts it on the clipboard.
bool TConteggi::Conteggi_TXTKeyDown(int tasto)
{
    if (tasto != Qt::Key_F12)
        return false;
    Conteggi_TXT->selectAll();
    menu_.dialoghi().CopiaNegliAppunti(Conteggi_TXT->toPlainText());
    return true;
}

bool TConteggi::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Returning false passes the key on to the text box, so scrolling and the usual copy keys
    // still work there.
    if (oggetto == Conteggi_TXT && evento->type() == QEvent::KeyPress)
        return Conteggi_TXTKeyDown(static_cast<QKeyEvent*>(evento)->key());
    return QDialog::eventFilter(oggetto, evento);
}
