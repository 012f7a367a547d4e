/*
 * Shows the picture of a test rectification and lets the operator filter and save it. Two buffers
 * are kept: immagine_ is what is shown and saved, and matrice_ is what the filters change. Mostra
 * replaces just immagine_, so "Carica img. in memoria" has to be pressed before a filter works on
 * the new picture. Each filter changes matrice_ in place and then writes it back to immagine_.
 */
#include "gui/georef/TGeoref_ImgRaddr.h"

#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/Immagini.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TGeoref_ImgRaddr::TGeoref_ImgRaddr(ContestoSchermate& menu, QWidget& comandi) : QDialog(&comandi), menu_(menu)
{
    setWindowTitle(QStringLiteral("Immagine Raddrizzata"));
    AspettoSchermata(*this);
    setModal(false);

    contenitore = new VistaFotogramma(this);
    SalvaImmagine_IMG = new BottoneImmagine(QStringLiteral("Salva immagine"), this);
    CaricaInMemoria_IMG = new BottoneImmagine(QStringLiteral("Carica img. in memoria"), this);
    FiltroSmoothing_IMG = new BottoneImmagine(QStringLiteral("Applica filtro Smoothing"), this);
    FiltroForstner_IMG = new BottoneImmagine(QStringLiteral("Applica filtro Forstner"), this);
    auto* bottoni = new QHBoxLayout;
    for (BottoneImmagine* b : {SalvaImmagine_IMG, CaricaInMemoria_IMG, FiltroSmoothing_IMG, FiltroForstner_IMG})
        bottoni->addWidget(b);
    bottoni->addStretch();
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(bottoni);
    colonna->addWidget(contenitore, 1);
    resize(800, 600);

    // The picture starts as a 100 x 100 picture.
    immagine_.ridimensiona(100, 100);
    contenitore->Mostra(immagine_);

    connect(SalvaImmagine_IMG, &BottoneImmagine::clicked, this, &TGeoref_ImgRaddr::SalvaImmagine_IMGClick);
    connect(CaricaInMemoria_IMG, &BottoneImmagine::clicked, this, &TGeoref_ImgRaddr::CaricaInMemoria_IMGClick);
    connect(FiltroSmoothing_IMG, &BottoneImmagine::clicked, this, &TGeoref_ImgRaddr::FiltroSmoothing_IMGClick);
    connect(FiltroForstner_IMG, &BottoneImmagine::clicked, this, &TGeoref_ImgRaddr::FiltroForstner_IMGClick);
}

// Static and dependent on the survey alone, so the frame screen can use the same dialog settings
// without a viewer. The dialog is given the survey's folder.
DialogoFile TGeoref_ImgRaddr::DialogoSalva(const Rilievo& rilievo)
{
    DialogoFile d;
    d.Filtro = QStringLiteral("immagine PNG|*.png");
    d.NomeProposto = QStringLiteral("immagine filtrata");
    d.Estensione = QStringLiteral("*.png");
    d.ConfermaSovrascrittura = true;
    d.Cartella = QTesto(rilievo.Generali.Cartella);
    return d;
}

void TGeoref_ImgRaddr::Mostra(const MatriceRGB& immagine)
{
    // The picture is taken into the member first and the view gets the member, because the
    // caller's object may be short-lived: in RaddrizzaClick it is part of a local result.
    immagine_ = immagine;
    contenitore->Mostra(immagine_);
    show();
    raise();
}

// Pixels that the matrix does not have keep their value in the picture. With a matrix still empty,
// the picture therefore stays as it was.
void TGeoref_ImgRaddr::MostraImmagineDaMatrice()
{
    ImmagineDaMatriceDiLavoro(matrice_, immagine_);
    contenitore->Mostra(immagine_);
}

void TGeoref_ImgRaddr::CaricaInMemoria_IMGClick()
{
    matrice_ = immagine_;
    MostraImmagineDaMatrice();
}

void TGeoref_ImgRaddr::FiltroSmoothing_IMGClick()
{
    // Works on the result of earlier filters, so two clicks smooth twice. Loading the picture
    // again does not undo this, since the picture already holds the filtered pixels.
    ApplicaSmoothing(matrice_);
    MostraImmagineDaMatrice();
}

void TGeoref_ImgRaddr::FiltroForstner_IMGClick()
{
    ApplicaForstner(matrice_);
    MostraImmagineDaMatrice();
}

void TGeoref_ImgRaddr::SalvaImmagine_IMGClick()
{
    const auto file = menu_.dialoghi().SalvaFile(DialogoSalva(menu_.rilievo()));
    // No file means the dialog was cancelled, and nothing is written. Otherwise immagine_ is saved
    // as shown, including filters already applied.
    if (!file)
        return;
    EseguiComando(menu_.dialoghi(), [&] { SalvaImmaginePng(*file, immagine_); });
}
