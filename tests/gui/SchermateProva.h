#pragma once

#include "gui/app/Avvio.h"
#include "imaging/FileImmagine.h"
#include "gui/preparation/TCreaSfondo.h"
#include "survey/FileRilievo.h"
#include "survey/SezioniRilievo.h"
#include "survey/TestoNuovoRilievo.h"
#include "DialoghiCopione.h"
#include "gui/ui/BottoneImmagine.h"

#include "core/survey/CartellaTemporanea.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

// The screens as start-up creates them, over scripted dialogs, with a survey folder.
class SchermateProva : public testing::Test {
protected:
    SchermateProva() : menu(CreaSchermate(dialoghi)) { menu->show(); }
    ~SchermateProva() override
    {
        // Closing at the end of a test is not the operator's exit.
        menu->hide();
    }

    // Types as the operator does, so the field's binding to the survey is what is tested;
    // the old text is deleted by a key too, so an empty text reaches the survey.
    static void Scrivi(QLineEdit* campo, const QString& testo)
    {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, testo);
    }

    void ScriviDatiGenerali(const QString& luogo = "Varnelo", const QString& numero = "3")
    {
        Scrivi(menu->luogoTXT, luogo);
        Scrivi(menu->elaboratoreTXT, "Anna Bianchi");
        Scrivi(menu->dataTXT, "3 marzo 2024");
        Scrivi(menu->NumeroFotogrammiTXT, numero);
        Scrivi(menu->intervalloTXT, "0,5");
        Scrivi(menu->NomeFotogrammiTXT, "cam");
    }

    // Frames "cam (1).jpg" .. "cam (n).jpg", each a different smooth picture.
    void ScriviFotogrammi(int n, bool png = false, int altezza = 30, int larghezza = 40)
    {
        for (int k = 1; k <= n; ++k) {
            MatriceRGB f(altezza, larghezza);
            for (int r = 0; r < f.altezza(); ++r)
                for (int c = 0; c < f.larghezza(); ++c) {
                    f.at(r, c, 0) = static_cast<uint8_t>(r * 6 + k * 20);
                    f.at(r, c, 1) = static_cast<uint8_t>(c * 5);
                    f.at(r, c, 2) = static_cast<uint8_t>(100 + k * 30);
                }
            const std::string nome = "cam (" + std::to_string(k) + ")";
            SalvaJpeg(cartella / (nome + ".jpg"), f);
            if (png)
                SalvaPng(cartella / (nome + ".png"), f);
        }
    }

    // A new survey "Rilievo.vrn" in the folder, through the main menu's command.
    std::filesystem::path NuovoRilievo()
    {
        const auto file = cartella / "Rilievo.vrn";
        dialoghi.fileDaSalvare.push_back(file);
        menu->NuovoRilievo_IMG->click();
        dialoghi.mostrati.clear();
        return file;
    }

    // A survey as new surveys were before they chose the predictive method: the 63 lines and the
    // settings a survey without PARAMETRI AGGIUNTIVI has, numbering by the criteria.
    std::filesystem::path RilievoSenzaAggiunte()
    {
        const auto file = NuovoRilievo();
        Rilievo& r = menu->rilievo();
        r.Testo = TestoNuovoRilievo(r.Generali);
        r.Impostazioni = ImpostazioniElaborazione{};
        SalvaFileRilievo(r.Testo, file);
        menu->MostraDati();
        return file;
    }

    CartellaTemporanea cartella;
    DialoghiCopione dialoghi;
    std::unique_ptr<TMenuGEN> menu;
};

inline QString Q(const char* testo)
{
    return QString::fromUtf8(testo);
}

// The value after a label in the survey's PARAMETRI AGGIUNTIVI, or why there is none.
inline std::string ValoreAggiuntivo(const TestoRilievo& testo, std::string_view etichetta)
{
    const auto h = std::find(testo.begin(), testo.end(), IntestazioneParametriAggiuntivi);
    if (h == testo.end())
        return "(nessuna sezione)";
    for (size_t i = static_cast<size_t>(h - testo.begin()) + 1; i + 1 < testo.size(); i += 2) {
        if (!testo[i].empty() && testo[i].front() == '*')
            break;
        if (testo[i] == etichetta)
            return testo[i + 1];
    }
    return "(nessun valore)";
}
