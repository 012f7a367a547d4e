#include "app/Avvio.h"
#include "ui/Dialoghi.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ImpostaApplicazione();
    DialoghiQt dialoghi;
    const std::unique_ptr<TMenuGEN> menu = CreaSchermate(dialoghi);
    dialoghi.ImpostaGenitore(menu.get());
    Massimizza(*menu);
    menu->show();
    return QApplication::exec();
}
