// The analytic analyses: the conditions F and W, the analytic balance and budget against
// actual as spool cells on the demonstration company, and the analyses window.
#include "AnalyticFixture.h"

#include "analytics/AnalyticTextReports.h"
#include "analytics/AnalyticsOpeners.h"
#include "analytics/engine/AnalyticBalance.h"
#include "analytics/engine/BudgetAgainstActual.h"
#include "analytics/frmAAnalisi.h"
#include "core/GlobalLocale.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/engine/TextSpool.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace
{

AnalysisChoice classes(std::initializer_list<int> ticked)
{
    AnalysisChoice c;
    for (int k : ticked)
        c.classes[size_t(k - 1)] = true;
    return c;
}

} // namespace

// F and W side by side: each condition joined with " AND ", the classes as an OR group on a
// text that already holds a condition, and W either empty or starting with " AND ".
TEST(AnalysisConditions, FormulaAndFragmentAreBuiltInParallel)
{
    struct Case {
        const char *name;
        AnalysisChoice choice;
        bool textMode;
        QString f;
        QString w;
        QVariantList values;
    };
    AnalysisChoice example = classes({2, 3});
    example.accountFrom = QStringLiteral("010000");
    example.accountTo = QStringLiteral("019999");
    example.accountKind = 1;
    AnalysisChoice oneBox;
    oneBox.accountFrom = QStringLiteral("010000");
    AnalysisChoice bothTypes;
    bothTypes.direct = bothTypes.indirect = true;
    AnalysisChoice indirect;
    indirect.indirect = true;
    AnalysisChoice allFiveAndRevenue = classes({1, 2, 3, 4, 5});
    allFiveAndRevenue.accountKind = 2;
    AnalysisChoice causalAndClass = classes({4});
    causalAndClass.causal = 7;
    AnalysisChoice centre;
    centre.centre = 3;
    const QString specific = QStringLiteral("{tbXPConti.SPECIFCOSTO} = ");
    const QList<Case> cases = {
        {"worked example",
         example,
         true,
         QStringLiteral("{tbMovv.CODCONTO} >= '010000' AND {tbMovv.CODCONTO} <= '019999' AND {tbMovv.TIPOCONTO} = 1 "
                        "AND (") +
             specific + QStringLiteral("2 OR ") + specific + QStringLiteral("3)"),
         QStringLiteral(" AND CODCONTO >= ? AND CODCONTO <= ? AND TIPOCONTO = 1 AND (SPECIFCOSTO = 2 OR SPECIFCOSTO = "
                        "3)"),
         {QStringLiteral("010000"), QStringLiteral("019999")}},
        {"classes alone",
         classes({2, 3}),
         true,
         specific + QStringLiteral("2 OR ") + specific + QStringLiteral("3"),
         QStringLiteral(" AND (SPECIFCOSTO = 2 OR SPECIFCOSTO = 3)"),
         {}},
        {"nothing", AnalysisChoice{}, true, QString(), QString(), {}},
        {"one account box only", oneBox, true, QString(), QString(), {}},
        {"both cost types", bothTypes, true, QString(), QString(), {}},
        {"indirect",
         indirect,
         true,
         QStringLiteral("{tbXPConti.TIPOCOSTO} = 2"),
         QStringLiteral(" AND (TIPOCOSTO = 2)"),
         {}},
        {"all five with another condition",
         allFiveAndRevenue,
         true,
         QStringLiteral("{tbMovv.TIPOCONTO} = 2"),
         QStringLiteral(" AND (TIPOCONTO = 2)"),
         {}},
        {"all five alone",
         classes({1, 2, 3, 4, 5}),
         true,
         specific + "1 OR " + specific + "2 OR " + specific + "3 OR " + specific + "4 OR " + specific + "5",
         QStringLiteral(" AND (SPECIFCOSTO = 1 OR SPECIFCOSTO = 2 OR SPECIFCOSTO = 3 OR SPECIFCOSTO = 4 OR "
                        "SPECIFCOSTO = 5)"),
         {}},
        // the causal narrows F alone: W takes the class without a group of its own
        {"causal and a class",
         causalAndClass,
         true,
         QStringLiteral("{tbMov.NUMCAUS} = 7 AND (") + specific + QStringLiteral("4)"),
         QStringLiteral(" AND (SPECIFCOSTO = 4)"),
         {}},
        {"centre, bound",
         centre,
         true,
         QStringLiteral("{tbMovv.CODCENTROC} = 3"),
         QStringLiteral(" AND (CODCENTROC = ?)"),
         {qint64(3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisFilter filter = analysisConditions(c.choice, c.textMode);
        EXPECT_EQ(filter.formula, c.f);
        EXPECT_EQ(filter.condition, c.w);
        EXPECT_EQ(filter.values, c.values);
        EXPECT_FALSE(filter.condition.contains(QStringLiteral(" AND  AND ")));
    }
}

TEST(AnalysisConditions, ReportLiteralsKeepTheirQuotes)
{
    EXPECT_EQ(reportTextLiteral(QStringLiteral("0100")), QStringLiteral("'0100'"));
    EXPECT_EQ(reportTextLiteral(QStringLiteral("01'00")), QStringLiteral("\"01'00\""));
    EXPECT_THROW(reportTextLiteral(QStringLiteral("0' OR \"1")), std::invalid_argument);
}

// A row is actual when its marker is "C" or "M", budget otherwise; a cost counts negated.
TEST(BudgetClassification, MarkerAndKindDecide)
{
    struct Case {
        QVariant marker;
        int kind;
        double amount;
        bool actual;
    };
    const QList<Case> cases = {
        {QStringLiteral("M"), 1, -100, true},  {QStringLiteral("C"), 2, 50, true}, {QStringLiteral("c"), 1, -20, true},
        {QStringLiteral("B"), 1, -100, false}, {QVariant(), 2, 100, false},        {QStringLiteral("X"), 1, -30, false},
        {QStringLiteral(""), 2, 40, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marker.toString().toStdString() + " " + std::to_string(c.kind));
        const BudgetClassification k = classifyBudgetRow(c.marker, c.kind, std::abs(c.amount));
        EXPECT_EQ(k.actual, c.actual);
        EXPECT_DOUBLE_EQ(k.amount, c.amount);
    }
}

namespace
{

class AnalysesTest : public AnalyticTest
{
protected:
    void SetUp() override
    {
        AnalyticTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GLocale().FmtDataSep = QStringLiteral("dd/mm/yy");
        GLocale().StileDataSql = 3;
    }
    // The year's movement lines emptied for a small fixture of the test's own.
    void clearLines() { run(contabpn(), QStringLiteral("DELETE FROM tbMovv26")); }

    // A movement line of centre `centre` on a chart account, its kind and classes as the chart
    // gives them.
    void addLine(const QString &account, int centre, double amount, const QString &date = QStringLiteral("15032026"))
    {
        const db::QueryResult chart =
            run(contab(),
                QStringLiteral("SELECT DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO FROM tbXPConti WHERE CODCONTO = ?"),
                {account});
        ASSERT_EQ(chart.rowCount, 1) << account.toStdString();
        const QVariant name = scalar(contab(), QStringLiteral("SELECT CENTRO FROM tbXCdC WHERE NUMERO = ?"), {centre});
        run(contabpn(),
            QStringLiteral("INSERT INTO tbMovv26 (NUMERO, CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, "
                           "DATACONS, CODCENTROC, CENTRO, PREZZ_VEND, XYZ) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'M')"),
            {account, chart.cells[0], chart.cells[1], chart.cells[2], chart.cells[3], date, centre, name, amount});
    }

    static AnalysisRun yearRun(short variant)
    {
        AnalysisRun r;
        r.variant = variant;
        r.from = QDate(2026, 1, 1);
        r.to = QDate(2026, 12, 31);
        r.year = QStringLiteral("26");
        r.lastLevel = 3;
        return r;
    }

    // The cells as the spool stores them, keyed "page/row/column", texts trimmed.
    static QMap<QString, QString> spooled(const AnalysisPages &pages)
    {
        TextSpool spool(1, QStringLiteral("TEST"));
        spoolAnalysisPages(pages, spool);
        QMap<QString, QString> cells;
        for (const SpoolCell &c : spool.cells())
            cells.insert(QStringLiteral("%1/%2/%3").arg(c.page).arg(c.row).arg(c.column), c.text.trimmed());
        return cells;
    }
};

// One centre, two revenue accounts and three cost accounts in two classes: the account lines
// with their shares, the 4- and 2-character prefix lines, the class subtotals, the section
// totals and the result.
TEST_F(AnalysesTest, TheBalanceOfOneCentreGivesItsCells)
{
    clearLines();
    for (const auto &[account, amount] : QList<std::pair<QString, double>>{{QStringLiteral("301001"), 1000},
                                                                           {QStringLiteral("301002"), 500},
                                                                           {QStringLiteral("101001"), 300},
                                                                           {QStringLiteral("101002"), 200},
                                                                           {QStringLiteral("103001"), 100}})
        ASSERT_NO_FATAL_FAILURE(addLine(account, 2, amount));
    addLine(QStringLiteral("101001"), 2, 999, QStringLiteral("15032025")); // outside the period
    const AnalysisPages pages = analyticBalancePages(yearRun(1));
    ASSERT_FALSE(pages.noRows);
    EXPECT_EQ(pages.pages, 1);
    const QMap<QString, QString> cells = spooled(pages);
    const QString centreName =
        scalar(contab(), QStringLiteral("SELECT CENTRO FROM tbXCdC WHERE NUMERO = 2")).toString();
    const QList<std::pair<const char *, QString>> expected = {
        {"1/1/47", DizionMsg(1037) + " - " + DizionMsg(1041)},
        {"1/2/5", DizionMsg(1005) + " 01-01-26  " + DizionMsg(1006) + " 31-12-26"},
        {"1/2/120", DizionMsg(1043) + " 1"},
        {"1/4/4", DizionMsg(1041) + ": 2  " + centreName},
        {"1/7/4", DizionMsg(1048).toUpper()},
        {"1/9/4", "301001"},
        {"1/9/12", "VENDITE PRODOTTI"},
        {"1/9/97", "1.000,00"},
        {"1/9/112", "66,67"},
        {"1/9/125", "%"},
        {"1/10/4", "301002"},
        {"1/10/112", "33,33"},
        {"1/11/4", "3010"},
        {"1/11/12", "RICAVI DI VENDITA"},
        {"1/11/97", "1.500,00"},
        {"1/11/112", "100,00"},
        {"1/12/4", "30"},
        {"1/14/82", DizionMsg(1045).toUpper()},
        {"1/14/97", "1.500,00"},
        {"1/17/4", DizionMsg(1047).toUpper()},
        {"1/19/4", "101001"},
        {"1/19/97", "300,00"},
        {"1/19/112", "50,00"},
        {"1/20/4", "101002"},
        {"1/21/4", "1010"},
        {"1/21/97", "500,00"},
        {"1/21/112", "83,33"},
        {"1/22/84", DizionMsg(10276)},
        {"1/22/97", "500,00"},
        {"1/23/82", DizionMsg(10281)},
        {"1/24/4", "103001"},
        {"1/24/112", "16,67"},
        {"1/25/4", "1030"},
        {"1/26/4", "10"},
        {"1/26/97", "600,00"},
        {"1/27/84", DizionMsg(10277)},
        {"1/27/97", "100,00"},
        {"1/28/80", DizionMsg(10282)},
        {"1/30/83", DizionMsg(1044).toUpper()},
        {"1/30/97", "600,00"},
        {"1/32/66", DizionMsg(1046) + "   (Utile)"},
        {"1/32/97", "900,00"},
        {"1/33/66", QString(46, u'-')},
    };
    for (const auto &[key, text] : expected)
        EXPECT_EQ(cells.value(QString::fromLatin1(key), QStringLiteral("<none>")), text) << key;
    // the classes without a total above 0 have no line
    for (int message : {10278, 10279, 10280})
        EXPECT_FALSE(cells.values().contains(DizionMsg(message))) << message;
}

// Equal costs and revenues are a loss of 0; a group of revenues only is a profit.
TEST_F(AnalysesTest, TheResultIsAProfitOnlyAboveZero)
{
    clearLines();
    addLine(QStringLiteral("301001"), 2, 400);
    addLine(QStringLiteral("101001"), 2, 400);
    addLine(QStringLiteral("301002"), 6, 250);
    const QMap<QString, QString> cells = spooled(analyticBalancePages(yearRun(1)));
    QStringList results;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.value().startsWith(DizionMsg(1046)))
            results << it.value() + u' ' + cells.value(it.key().section(u'/', 0, 1) + QStringLiteral("/97"));
    EXPECT_EQ(results, (QStringList{DizionMsg(1046) + " (Perdita) 0,00", DizionMsg(1046) + "   (Utile) 250,00"}));
}

// A centre longer than a page goes on under a new header and has one result, with its totals
// computed once for the whole centre; no account line lies below the page's last row.
TEST_F(AnalysesTest, ACentreLongerThanAPageHasOneResult)
{
    clearLines();
    const db::QueryResult accounts =
        run(contab(), QStringLiteral("SELECT CODCONTO, TIPOCONTO FROM tbXPConti WHERE LEN(CODCONTO) = 6"));
    double revenues = 0, costs = 0;
    for (int i = 0; i < accounts.rowCount; ++i) {
        ASSERT_NO_FATAL_FAILURE(addLine(accounts.cells[i * 2].toString(), 2, 10 + i));
        (accounts.cells[i * 2 + 1].toInt() == 2 ? revenues : costs) += 10 + i;
    }
    const AnalysisPages pages = analyticBalancePages(yearRun(1));
    ASSERT_EQ(pages.pages, 2);
    const QMap<QString, QString> cells = spooled(pages);
    QStringList results;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it.value().startsWith(DizionMsg(1046)))
            results << it.key();
        const int row = it.key().section(u'/', 1, 1).toInt();
        if (it.key().endsWith(QLatin1String("/125"))) {
            EXPECT_LE(row, balanceLastRow) << it.key().toStdString();
        }
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].startsWith(QLatin1String("2/")));
    EXPECT_EQ(cells.value(results[0].section(u'/', 0, 1) + QStringLiteral("/97")),
              QLocale(QLocale::Italian).toString(revenues - costs, 'f', 2));
    EXPECT_TRUE(cells.value(QStringLiteral("2/4/4")).startsWith(DizionMsg(1041) + ": 2"));
}

// Budget against actual on the demonstration company's budget and movements, by account and
// centre: the composed lines as stored.
TEST_F(AnalysesTest, BudgetAgainstActualOnTheDemoData)
{
    AnalysisRun r = yearRun(1);
    r.to = QDate(2026, 3, 31);
    const AnalysisPages pages = budgetAgainstActualPages(r);
    ASSERT_FALSE(pages.noRows);
    TextSpool spool(1, QStringLiteral("TEST"));
    spoolAnalysisPages(pages, spool);
    QStringList lines = composeSpoolLines(spool.cells(), 1, 70);
    for (QString &l : lines)
        l = l.trimmed().isEmpty() ? QString() : QString(l).remove(QRegularExpression(QStringLiteral("\\s+$")));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QFile f(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/analytics/budget-demo.lines"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList stored = QString::fromUtf8(f.readAll()).split(u'\n');
    while (!stored.isEmpty() && stored.last().isEmpty())
        stored.removeLast();
    EXPECT_EQ(lines, stored) << lines.join(u'\n').toStdString();
}

// The job lines count as actual by their own marker ("C" when the line is written without
// one), and the cross-catalogue statement joins them with the budget rows.
TEST_F(AnalysesTest, JobLinesCountAsActual)
{
    clearLines();
    run(contab(), QStringLiteral("DELETE FROM tbXBudget"));
    run(contab(),
        QStringLiteral("INSERT INTO tbXBudget (CODCONTO, DESCR1, TIPOCONTO, CODCENTROC, DATACONS, PREZZ_VEND) "
                       "VALUES ('101001', 'MATERIE PRIME', 1, 2, '10022026', 500)"));
    const QString commesse = companyCatalogue(QStringLiteral("COMMESSE"));
    // the demo job's analytic lines aside: the test's job alone
    run(commesse, QStringLiteral("UPDATE tbComm26 SET CODCONTO = NULL"));
    run(commesse, QStringLiteral("INSERT INTO tbCom26 (NUMERO, DESCRIZIONE) VALUES (1, 'PROVA')"));
    const QVariant job = scalar(commesse, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26"));
    run(commesse,
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, CODCONTO, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC, "
                       "DATACONS, PREZZ_VEND) VALUES (?, '101001', 1, 1, 1, 2, '20022026', 650)"),
        {job});
    EXPECT_EQ(scalar(commesse, QStringLiteral("SELECT XYZ FROM tbComm26")).toString(), QStringLiteral("C"));
    const QMap<QString, QString> cells = spooled(budgetAgainstActualPages(yearRun(2)));
    // the centre's line: actual -650, budget -500, difference -150, deviation 30 %
    EXPECT_EQ(cells.value(QStringLiteral("1/8/8")), QStringLiteral("2"));
    EXPECT_EQ(cells.value(QStringLiteral("1/8/67")), QStringLiteral("-650,00"));
    EXPECT_EQ(cells.value(QStringLiteral("1/8/82")), QStringLiteral("-500,00"));
    EXPECT_EQ(cells.value(QStringLiteral("1/8/99")), QStringLiteral("-150,00"));
    EXPECT_EQ(cells.value(QStringLiteral("1/8/114")), QStringLiteral("30,00"));
    // the group total names the group's four characters
    EXPECT_EQ(cells.value(QStringLiteral("1/11/49")), DizionMsg(1053) + QStringLiteral("  1010"));
    // the balance by job reads the same line
    const QMap<QString, QString> balance = spooled(analyticBalancePages(yearRun(2)));
    EXPECT_EQ(balance.value(QStringLiteral("1/4/4")), DizionMsg(1042) + ": " + job.toString() + "  PROVA");
    EXPECT_EQ(balance.value(QStringLiteral("1/9/97")), QStringLiteral("650,00"));
}

// An account the chart lacks is told (659) and left out; no source row at all is message 145.
TEST_F(AnalysesTest, MissingAccountsAndNoRowsAreTold)
{
    clearLines();
    addLine(QStringLiteral("301001"), 2, 100);
    run(contabpn(), QStringLiteral("UPDATE tbMovv26 SET CODCONTO = '309999'"));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        const QMap<QString, QString> cells = spooled(analyticBalancePages(yearRun(3)));
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(659) + QStringLiteral(" 309999!")});
        EXPECT_FALSE(cells.values().contains(QStringLiteral("309999")));
    }
    run(contabpn(), QStringLiteral("DELETE FROM tbMovv26"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    StampBil(1, -1, yearRun(1));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(145)});
}

// The window: the opener's year reaches the tables, a blank date is refused (99), the job
// variant needs the jobs command (749), the level is 1 to 3 (276), "AnaMovC" has no order,
// and each analysis previews.
TEST_F(AnalysesTest, TheWindowRunsEachAnalysis)
{
    clearLines();
    addLine(QStringLiteral("301001"), 2, 1234.5);
    auto open = [this](const QString &mode) {
        auto *w = new frmAAnalisi;
        EXPECT_TRUE(ApriAnalisiAna(w, main.get(), mode, -1, QStringLiteral("26")));
        EXPECT_EQ(w->Anno, QStringLiteral("26"));
        return w;
    };
    frmAAnalisi *movements = open(QStringLiteral("Analisi Movimenti"));
    EXPECT_EQ(movements->Combo2->count(), 6);
    EXPECT_EQ(movements->Combo2->itemText(5), QStringLiteral("Causale"));
    movements->Combo1->setCurrentIndex(3);
    movements->Combo1_Click();
    EXPECT_FALSE(movements->Combo2->isEnabled());
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        movements->Combo1->setCurrentIndex(variant);
        movements->ElabStmp(-1);
        const QStringList texts = shownReportTexts();
        EXPECT_TRUE(texts.contains(QStringLiteral("1.234,50")));
        EXPECT_TRUE(texts.contains(QStringLiteral("15/03/2026")));
    }
    movements->Uscita();

    frmAAnalisi *balance = open(QStringLiteral("Analisi Bilanci"));
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        balance->MaskEdBox4->setText(QStringLiteral("0"));
        bool cancel = false;
        balance->MaskEdBox4_Validate(cancel);
        EXPECT_EQ(balance->MaskEdBox4->ClipText(), QStringLiteral("3"));
        balance->Combo1->setCurrentIndex(1);
        balance->ElabStmp(-1);
        const QString from = balance->MaskEdBox5->Text();
        balance->MaskEdBox5->setText(QString());
        balance->ElabStmp(-1);
        balance->MaskEdBox5->setText(from);
        EXPECT_EQ(prompt.texts(),
                  (QStringList{DizionMsg(276) + QStringLiteral(" (1-3)!"), DizionMsg(749), DizionMsg(99)}));
    }
    balance->Combo1->setCurrentIndex(0);
    balance->ElabStmp(-1);
    const QStringList texts = shownReportTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("1.234,50")));
    // the lines reach column 127 and show whole, each on one line of the page
    EXPECT_TRUE(texts.join(u'\n').contains(QString(126, u'-')));
    for (const QString &t : texts)
        EXPECT_FALSE(t.contains(u'\n')) << t.toStdString();
    balance->Uscita();
}

} // namespace
