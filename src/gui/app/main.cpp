#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orbimetra Varnelo");
    QLabel menu("Orbimetra Varnelo - Inseguitore di oggetti in movimento");
    menu.setWindowTitle("Orbimetra Varnelo");
    menu.setAlignment(Qt::AlignCenter);
    menu.resize(1024, 768);
    menu.show();
    return QApplication::exec();
}
