#include "gui/app/Avvio.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"

#include "Versione.h"

#include <QApplication>

#include <iostream>
#include <string_view>

namespace {

constexpr const char* kUso =
    "Uso: varnelo [RILIEVO.vrn]\n"
    "      apre il menù principale e, se nominato, il rilievo come farebbe \"Apri rilievo\"\n"
    "  varnelo --version | --help\n";

}  // namespace

int main(int argc, char** argv)
{
    // Answered before QApplication, which needs a display: packagers and scripts ask
    // for the version on machines without one.
    if (argc == 2) {
        const std::string_view opzione = argv[1];
        if (opzione == "--version") {
            std::cout << "varnelo " << VersioneVarnelo << '\n';
            return 0;
        }
        if (opzione == "--help" || opzione == "-h") {
            std::cout << kUso;
            return 0;
        }
    }
    QApplication app(argc, argv);
    // QApplication has taken its own options (-platform, -style ...); what is left is ours.
    const QStringList argomenti = QCoreApplication::arguments().mid(1);
    if (argomenti.size() > 1 || (argomenti.size() == 1 && argomenti.front().startsWith(QLatin1Char('-')))) {
        std::cerr << kUso;
        return 2;
    }
    ImpostaApplicazione();
    DialoghiQt dialoghi;
    const std::unique_ptr<TMenuGEN> menu = CreaSchermate(dialoghi);
    dialoghi.ImpostaGenitore(menu.get());
    Massimizza(*menu);
    menu->show();
    if (!argomenti.isEmpty())
        menu->ApriFileRilievo(PercorsoDaQ(argomenti.front()));
    return QApplication::exec();
}
