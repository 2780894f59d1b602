// The tree of a bill of materials on the demonstration company: the site panel with its
// bracket (a bill of its own) and the two phases of its schema, node texts at their widths,
// the order by code, and no level below the third even when a bill holds itself further down.
#include "core/GlobalOptions.h"
#include "production/frmDetPnf.h"
#include "support/DemoWindowFixture.h"

#include <QTreeWidget>

namespace
{

class BomTreeTest : public DemoWindowTest
{
protected:
    void TearDown() override
    {
        frmDetPnf::setModalRunner({});
        GOptions().OrdCD = 0;
        DemoWindowTest::TearDown();
    }
    QString articoli() const { return companyCatalogue(QStringLiteral("ARTICOLI")); }
    long number(const char *code) { return number(QString::fromLatin1(code)); }
    long number(const QString &code)
    {
        return scalar(articoli(), QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code}).toInt();
    }
    // The tree of a bill as lines of text, each indented by its depth.
    QStringList tree(const QString &code)
    {
        QStringList lines;
        QString title;
        frmDetPnf::setModalRunner([&](frmDetPnf &w) {
            title = w.windowTitle();
            std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
                lines << QString(depth * 2, u' ') + item->text(0);
                for (int i = 0; i < item->childCount(); ++i)
                    walk(item->child(i), depth + 1);
            };
            for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i)
                walk(w.TreeView1->topLevelItem(i), 0);
            EXPECT_TRUE(w.node(QStringLiteral("B"))->isExpanded());
        });
        VisDiagrDist(number(code));
        EXPECT_EQ(title, DizionMsg(335));
        return lines;
    }
    static QString row(const char *code, const char *description, const char *unit, const char *quantity)
    {
        return QString::fromUtf8(code).leftJustified(15) + u' ' + QString::fromUtf8(description).leftJustified(50) +
               u' ' + QString::fromUtf8(unit).leftJustified(4) + u' ' + QString::fromUtf8(quantity);
    }
};

TEST_F(BomTreeTest, TheBillShowsItsComponentsSubBillsAndPhases)
{
    const QStringList panel = {
        QStringLiteral("QUADRO-EL QUADRO ELETTRICO DI CANTIERE"),
        QStringLiteral("  ") + DizionMsg(1538),
        QStringLiteral("    ") + row("INT-BIP16", "INTERRUTTORE BIPOLARE 16A", "PZ", "2"),
        QStringLiteral("    ") + row("CAV-FG7-3G25", "CAVO FG7OR 3G2,5", "MT", "10"),
        QStringLiteral("    ") + row("KIT-STAFFA", "STAFFA DI FISSAGGIO ASSEMBLATA", "PZ", "2"),
        QStringLiteral("      ") + row("VIT-M8X30", "VITE TE ZINCATA M8X30", "PZ", "4"),
        QStringLiteral("      ") + row("DAD-M8", "DADO ESAGONALE ZINCATO M8", "PZ", "4"),
        QStringLiteral("      ") + row("ROS-M8", "ROSETTA PIANA ZINCATA M8", "PZ", "4"),
        QStringLiteral("  ") + DizionMsg(1566),
        QStringLiteral("       1  TAGLIO LAMIERA        ORE   0,25"),
        QStringLiteral("       3  SALDATURA             ORE   0,2"),
    };
    EXPECT_EQ(tree(QStringLiteral("QUADRO-EL")), panel);

    // by code with the option, unless the bill keeps its own order
    GOptions().OrdCD = 1;
    const QStringList byCode = tree(QStringLiteral("QUADRO-EL"));
    ASSERT_GE(byCode.size(), 5);
    EXPECT_TRUE(byCode[2].startsWith(QLatin1String("    CAV-FG7-3G25"))) << byCode[2].toStdString();
    run(articoli(), QStringLiteral("UPDATE tbDist SET ORD = 1 WHERE CODICE = 'QUADRO-EL'"));
    run(articoli(), QStringLiteral("UPDATE tbDistt SET ORD = 3 - SQZ % 3 WHERE NUMERO = ?"),
        {qlonglong(number("QUADRO-EL"))});
    const QStringList own = tree(QStringLiteral("QUADRO-EL"));
    EXPECT_EQ(own.size(), panel.size());
}

// The bracket holding the panel: the panel shows again at the third level, as leaves only.
TEST_F(BomTreeTest, NoLevelBelowTheThirdIsShown)
{
    run(articoli(),
        QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                       "DIST) VALUES (?, ?, 'QUADRO-EL', 'QUADRO ELETTRICO DI CANTIERE', 'PZ', 1, 1)"),
        {qlonglong(number("KIT-STAFFA")), qlonglong(number("QUADRO-EL"))});
    // a component flagged as a bill that has none: keyed, without children
    run(articoli(), QStringLiteral("UPDATE tbDistt SET DIST = 1 WHERE CODICE = 'INT-BIP16'"));
    const QStringList lines = tree(QStringLiteral("QUADRO-EL"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("        ") + row("KIT-STAFFA", "STAFFA DI FISSAGGIO ASSEMBLATA", "PZ", "2")))
        << lines.join(u'\n').toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(QLatin1String("          "))) << line.toStdString();
    EXPECT_EQ(lines.value(2), QStringLiteral("    ") + row("INT-BIP16", "INTERRUTTORE BIPOLARE 16A", "PZ", "2"));
    EXPECT_FALSE(lines.value(3).startsWith(QLatin1String("      ")));
}

// The phases' quantities in the installation's separators: a US clerk reads "0.25" hours where
// an Italian one reads "0,25".
class BomTreeByCountry : public BomTreeTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
};

TEST_P(BomTreeByCountry, ThePhasesQuantitiesReadInTheInstallationsSeparators)
{
    const bool us = installationCountry() == QLatin1String("US");
    const QStringList lines = tree(QStringLiteral("QUADRO-EL"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("       1  TAGLIO LAMIERA        ORE   ") + (us ? "0.25" : "0,25"),
                           QStringLiteral("       3  SALDATURA             ORE   ") + (us ? "0.2" : "0,2")}));
}

INSTANTIATE_TEST_SUITE_P(Countries, BomTreeByCountry, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });

} // namespace
