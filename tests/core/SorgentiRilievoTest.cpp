// The frames of an open survey: one source while its frames stay the same, so that a step to the
// next frame of a video decodes on, and a new one as soon as the folder, the frame name or the
// rectified flag points elsewhere.
#include "rilievo/SorgentiRilievo.h"

#include "base/Codifica.h"
#include "imaging/FileImmagine.h"
#include "imaging/FotogrammiVideo.h"
#include "rilievo/Rilievo.h"

#include "MaschereDiProva.h"
#include "MessaggioDi.h"
#include "survey/CartellaTemporanea.h"
#include "VideoDiProva.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class FotogrammiDiUnRilievo : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::mt19937 gen(3);
        for (int n = 1; n <= 3; ++n) {
            cam_.push_back(FotogrammaCasuale(gen, 16, 24));
            altro_.push_back(FotogrammaCasuale(gen, 16, 24));
            raddrizzato_.push_back(FotogrammaCasuale(gen, 10, 12));
            const std::string numero = " (" + std::to_string(n) + ")";
            SalvaJpeg(cartella_ / ("cam" + numero + ".jpg"), cam_.back());
            SalvaJpeg(cartella_ / ("altro" + numero + ".jpg"), altro_.back());
            SalvaPng(cartella_ / ("cam" + numero + ".png"), raddrizzato_.back());
            // JPEG loses detail: what a plain read gives is what the source must give.
            cam_.back() = CaricaImmagine(cartella_ / ("cam" + numero + ".jpg"));
            altro_.back() = CaricaImmagine(cartella_ / ("altro" + numero + ".jpg"));
        }
        rilievo_.Generali.Cartella = TestoDaPercorso(cartella_.percorso() / "");
        rilievo_.Generali.NomeFotogrammi = "cam";
    }

    CartellaTemporanea cartella_;
    std::vector<MatriceRGB> cam_, altro_, raddrizzato_;
    Rilievo rilievo_;
};

}  // namespace

TEST_F(FotogrammiDiUnRilievo, LaStessaSorgenteFincheIFotogrammiRestano)
{
    SorgenteFotogrammi& prima = FotogrammiDelRilievo(rilievo_);
    EXPECT_EQ(prima.Carica(2), cam_[1]);
    rilievo_.Generali.NumeroFotogrammi = "3";  // not where the frames are
    EXPECT_EQ(&FotogrammiDelRilievo(rilievo_), &prima);
    // A copy of the survey (a use case that changes it only once all checks pass) shares it.
    const Rilievo copia = rilievo_;
    EXPECT_EQ(&FotogrammiDelRilievo(copia), &prima);

    rilievo_.Generali.NomeFotogrammi = "altro";
    EXPECT_EQ(FotogrammiDelRilievo(rilievo_).Carica(3), altro_[2]);
    EXPECT_EQ(FotogrammiDelRilievo(copia).Carica(3), cam_[2]);  // the copy still reads its own

    rilievo_.Generali.NomeFotogrammi = "cam";
    rilievo_.Generali.Raddrizzati = true;
    EXPECT_EQ(FotogrammiDelRilievo(rilievo_).Carica(1), raddrizzato_[0]);
    EXPECT_EQ(FotogrammiDelRilievo(rilievo_, false).Carica(1), cam_[0]);
    EXPECT_EQ(NomeFonte(FotogrammiDelRilievo(rilievo_).Fonte(2)), "\"cam (2).png\"");
}

TEST_F(FotogrammiDiUnRilievo, UnVideoRestaApertoNelRilievo)
{
    ScriviVideoDiProva(cartella_ / "cam.mkv", {cam_[0], cam_[1], cam_[2]}, {"mjpeg", {25, 1}, 0, 0});
    rilievo_.Generali.NomeFotogrammi = "cam.mkv";
    SorgenteFotogrammi& video = FotogrammiDelRilievo(rilievo_);
    ASSERT_NE(dynamic_cast<SorgenteVideo*>(&video), nullptr);
    EXPECT_EQ(NomeFonte(video.Fonte(2)), "2 di \"cam.mkv\"");
    EXPECT_EQ(video.Carica(2).larghezza(), 24);
    EXPECT_EQ(&FotogrammiDelRilievo(rilievo_), &video);
    // The rectified frames of a survey on a video are pictures beside it, named by the video.
    EXPECT_EQ(FotogrammiDelRilievo(rilievo_, true).Carica(3), raddrizzato_[2]);

    // A name that is no frame name refuses where a frame is read, as the file names do.
    rilievo_.Generali.NomeFotogrammi = "../fuori";
    SorgenteFotogrammi& fuori = FotogrammiDelRilievo(rilievo_);
    EXPECT_NE(MessaggioDi([&] { fuori.Carica(1); }).find("non è un nome valido per i fotogrammi"), std::string::npos);
}
