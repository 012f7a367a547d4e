// Every caption of every screen, walked in English: none is left in Italian.
#include "SchermateProva.h"

#include "gui/ui/BottoneImmagine.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>

namespace {

// What the operator reads of each widget: its caption, a window's title, a box's items.
std::map<QString, QString> Leggibili(QWidget& radice)
{
    std::map<QString, QString> testi;
    QList<QWidget*> tutti = radice.findChildren<QWidget*>();
    tutti.prepend(&radice);
    int k = 0;
    for (QWidget* w : tutti) {
        const QString chi = w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
                            QStringLiteral(" #") + QString::number(k++);
        if (w->isWindow())
            testi[chi + " titolo"] = w->windowTitle();
        if (auto* b = qobject_cast<BottoneImmagine*>(w))
            testi[chi] = b->didascalia();
        else if (auto* e = qobject_cast<QLabel*>(w); e && !qobject_cast<BottoneImmagine*>(w->parentWidget()))
            testi[chi] = e->text();
        else if (auto* p = qobject_cast<QAbstractButton*>(w))
            testi[chi] = p->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            testi[chi] = g->title();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                testi[chi + " voce " + QString::number(i)] = c->itemText(i);
        if (!w->toolTip().isEmpty())
            testi[chi + " suggerimento"] = w->toolTip();
    }
    return testi;
}

// Texts that read the same in both languages: symbols, units, numbers, names.
bool Neutro(const QString& testo)
{
    static const std::set<QString> uguali{
        "x [pixel]", "1:1", "Zoom", "+", "\u2212", "%", "SI", "NO", "ePosizione", "eLunghezza", "eLarghezza",
        "eColore", "eVelocita", "eAltezza", "eArea", "Forstner", "OK", "x1", "y1", "x2", "y2", "X", "Y", "Lnp",
        "Anp", "R", "G", "B", "Orbimetra Varnelo", "Varnelo", "2 x", "4 x", "6 x", "8 x", "\u25b6", "\u275a\u275a",
        "y [pixel]", "[pixel]", "Video",
    };
    if (uguali.count(testo))
        return true;
    // A detection criterion's code name (eLunghezza, eDevSuMedia), the same in both languages.
    if (QRegularExpression(QStringLiteral("^e[A-Z][A-Za-z]+$")).match(testo).hasMatch())
        return true;
    // No word of three letters or more: a number, a value, a symbol.
    int lettere = 0;
    for (QChar c : testo) {
        lettere = c.isLetter() ? lettere + 1 : 0;
        if (lettere >= 3)
            return false;
    }
    return true;
}

}  // namespace

using SchermateInInglese = SchermateProva;

TEST_F(SchermateInInglese, NessunaDidascaliaResta_InItaliano)
{
    const std::map<QString, QString> italiano = Leggibili(*menu);
    QTest::mouseClick(menu->Image1, Qt::LeftButton);
    const std::map<QString, QString> inglese = Leggibili(*menu);
    ASSERT_EQ(italiano.size(), inglese.size());
    QStringList rimasti;
    for (const auto& [chi, testo] : inglese)
        if (testo == italiano.at(chi) && !Neutro(testo))
            rimasti << chi + ": " + testo;
    EXPECT_TRUE(rimasti.isEmpty()) << rimasti.size() << "\n" << rimasti.join('\n').toStdString();

    // And back: every caption Italian again.
    QTest::mouseClick(menu->LogoITA_IMG, Qt::LeftButton);
    EXPECT_EQ(Leggibili(*menu), italiano);
}
