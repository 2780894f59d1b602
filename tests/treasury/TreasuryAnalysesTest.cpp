// The treasury analyses on the demonstration company's bank accounts, with the years' movements
// replaced by a small set (two years, two accounts, budget movements, an empty and a negative
// amount, a customer and a supplier sharing a code, movements without causal or subject): the
// availability with its opening from any month, actual against budget, per subject, per causal,
// the rows kept per user, the chart's figures, and the analyses run from the main window's
// tools on the untouched demonstration data, reconciled with its movements.
#include "treasury/engine/TreasuryAnalyses.h"
#include "TreasuryFixture.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "lookup/frmSeekCF.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataGrid.h"
#include "treasury/frmTesAnC.h"
#include "treasury/frmTesAnD.h"
#include "treasury/frmTesAnP.h"
#include "treasury/frmTesAnR.h"
#include "treasury/frmTesGr1.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTableWidget>
#include <QValueAxis>
#include <cmath>

namespace
{

// One row for tbTesor25 or tbTesor26, the table being picked by year. SetUp() writes datav to both
// DATA and DATAV, and the amount to ENTRATA when side is "E" or to USCITA otherwise, leaving the
// opposite column NULL.
struct AnalysisMovement {
    const char *year;  // "25" or "26"
    const char *datav; // ddmmyy or ddmmyyyy
    int bank;          // 0 or 1: the first two demo accounts by RIFBANCA
    QVariant numcaus;  // null: no causal
    QVariant causale;
    const char *side; // "E" or "U"
    QVariant amount;  // null: empty
    int settled;      // IMPSALD
    QVariant code;    // CODICE_CF
    QVariant name;    // NOMIN_CF
    const char *classif;
};

// A null QVariant, written as NULL in a movement and read as "NULL expected" in the tables of
// expected rows.
const QVariant blank;

QList<AnalysisMovement> fixtureMovements()
{
    // A change here moves figures in many tests below, so recompute them. Causal 1 carries two
    // descriptions, and code 1 is ROSSI SPA on a receipt but BIANCHI SRL on a payment. The NULL
    // causal and causal 0 hold 25 out and 25 in, which cancel out. 05022026 is the one
    // eight-character date. Rows with settled 0 are the budget: 100 in March and 50 in April.
    return {
        {"25", "050825", 1, 2, "PAGAMENTI FORNITORI", "U", 5.0, 1, 3, "DELL'ORTO SRL", "BONIFICO"},
        {"25", "101225", 0, 1, "INCASSI CLIENTI", "E", 500.0, 1, blank, blank, "BONIFICO"},
        {"26", "100126", 0, 1, "INCASSI CLIENTI", "E", 1000.0, 1, 1, "ROSSI SPA", "BONIFICO"},
        {"26", "200126", 1, 2, "PAGAMENTI FORNITORI", "U", 300.0, 1, 1, "BIANCHI SRL", "BONIFICO"},
        {"26", "05022026", 0, 1, "INCASSI CLIENTI", "E", 200.0, 1, 2, "VERDI SNC", "ASSEGNO"},
        {"26", "150326", 0, 1, "INCASSI CLIENTI", "E", 100.0, 0, 2, "VERDI SNC", "ASSEGNO"},
        {"26", "200326", 0, 1, "INCASSI CLIENTI", "E", 80.0, 1, 2, "VERDI SNC", "ASSEGNO"},
        {"26", "100426", 1, 2, "PAGAMENTI FORNITORI", "U", 50.0, 0, blank, blank, "BONIFICO"},
        {"26", "120526", 0, 3, "GIROCONTI", "E", blank, 1, blank, blank, "GIROCONTO"},
        {"26", "130526", 0, 3, "GIROCONTI", "E", -40.0, 1, blank, blank, "GIROCONTO"},
        {"26", "140526", 1, blank, blank, "U", 25.0, 1, 0, blank, "GIROCONTO"},
        {"26", "150526", 1, 0, blank, "E", 25.0, 1, blank, blank, "GIROCONTO"},
        {"26", "200526", 0, 4, "ZZ RIMBORSO", "E", 60.0, 1, blank, blank, "BONIFICO"},
        {"26", "100626", 0, 5, "AA COMMISSIONI", "U", 10.0, 1, blank, blank, "BONIFICO"},
        {"26", "250726", 0, 1, "BONIFICI IN ENTRATA", "E", 20.0, 1, blank, blank, "BONIFICO"},
    };
}

// Puts the small set in place of both years' movements before each test. An engine function runs
// on work() and writes its rows to a work table under the current user's number, and result()
// reads them back by that number, so GSession().NumUtente must be the same for both steps.
class TreasuryAnalysesTest : public TreasuryTest
{
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().NumUtente = 1;
        GLocale().StileDataSql = 3; // the installation's "IT103"
        const QList<QVariantList> banks =
            rows(ximpostaz(), QStringLiteral("SELECT NOMINATIVO, CC, SALDO12 FROM tbBanche ORDER BY RIFBANCA"));
        // The set refers to accounts by index 0 and 1, so with fewer than two the inserts below
        // would read past the end of the list.
        ASSERT_GE(banks.size(), 2);
        // The opening covers all the accounts in tbBanche, including those without a movement in
        // the set, so the sum runs over the whole table. accountSaldo12 is the first account
        // alone, for the test that filters on it.
        for (const QVariantList &b : banks)
            saldo12Sum += b[2].toDouble();
        accountName = banks[0][0].toString();
        accountCC = banks[0][1].toString().trimmed();
        accountSaldo12 = banks[0][2].toDouble();
        // Both tables are emptied because an analysis can span 2025 and 2026, and installed rows
        // left in either would add to the expected figures.
        run(contabpn(), QStringLiteral("DELETE FROM tbTesor25"));
        run(contabpn(), QStringLiteral("DELETE FROM tbTesor26"));
        for (const AnalysisMovement &m : fixtureMovements()) {
            // The side decides which of the two amount columns is filled. The year is joined into
            // the table name, which cannot be a parameter, and the bank's name is cut to the 30
            // characters that BANCA holds in posted movements.
            const bool receipt = QLatin1String(m.side) == QLatin1String("E");
            run(contabpn(),
                QStringLiteral("INSERT INTO tbTesor") + QString::fromLatin1(m.year) +
                    QStringLiteral(" (DATA, DATAV, DAREAVERE, ENTRATA, USCITA, BANCA, CC, NUMCAUS, CAUSALE, CLASSIF, "
                                   "CODICE_CF, NOMIN_CF, IMPSALD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QString::fromLatin1(m.datav), QString::fromLatin1(m.datav), QString::fromLatin1(m.side),
                 receipt ? m.amount : QVariant(), receipt ? QVariant() : m.amount, banks[m.bank][0].toString().left(30),
                 banks[m.bank][1], m.numcaus, m.causale, QString::fromLatin1(m.classif), m.code, m.name, m.settled});
        }
    }

    QString contabpn() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf")); }

    // Wraps a pooled session on the company's CONTAB database in the Connection type that the
    // engine functions take.
    std::shared_ptr<db::Connection> work()
    {
        const QString cs = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
        return db::Connection::onSession(db::pooledSession(cs), cs);
    }
    // The user's rows of a work table, in the order written, with the columns asked.
    QList<QVariantList> result(const QString &table, const QString &columns)
    {
        // The tests address the rows by index, so the order is part of what they check: subjects
        // or causals first, then the separator and the totals. Table and columns are joined into
        // the text; the user's number is a parameter.
        return rows(contab(),
                    QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                        QStringLiteral(" WHERE NUMEROUT = ? ORDER BY SSMA_TimeStamp"),
                    {GSession().NumUtente});
    }
    // Takes the condition by value, since ElaboraADR changes the one it is given: the test on
    // settled movements finds WHERE in its text afterwards. Without an account the opening is that
    // of all accounts.
    QString availability(MovementCondition condition, const QString &fromYear, int fromMonth, const QString &toYear,
                         int toMonth, const QString &account = {})
    {
        return ElaboraADR(*work(), condition, fromYear, fromMonth, toYear, toMonth, account);
    }

    double saldo12Sum = 0, accountSaldo12 = 0;
    QString accountName, accountCC;
};

// The availability is held as a distance from the opening balance, so the tables of expected rows
// stay valid whatever balances the accounts have.
struct AvailabilityRow {
    QString period;
    QVariant in, out, balance;
    double available; // above the opening
};

// Expects rows read with dispColumns, whose order fixes the indexes: 0 is the period, 1 to 3 are
// the amounts and 4 is the availability. January of the full year, for example, is checked as
// opening + 700.
void expectAvailability(const QList<QVariantList> &actual, double opening, const QList<AvailabilityRow> &expected)
{
    // A wrong row count returns from this helper alone. That keeps the loop from reading past the
    // end, while the calling test goes on to its next step.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].period.toStdString());
        EXPECT_EQ(actual[i][0].toString(), expected[i].period);
        for (int c = 0; c < 3; ++c) {
            const QVariant want = c == 0 ? expected[i].in : c == 1 ? expected[i].out : expected[i].balance;
            // A null expectation demands NULL, and 0 would not satisfy it: the opening row has no
            // amounts at all, whereas a month without receipts shows 0.
            if (want.isNull())
                EXPECT_TRUE(actual[i][c + 1].isNull());
            else
                EXPECT_NEAR(actual[i][c + 1].toDouble(), want.toDouble(), 0.001);
        }
        EXPECT_NEAR(actual[i][4].toDouble(), opening + expected[i].available, 0.001);
    }
}

const QString dispColumns = QStringLiteral("PERIODO, ENTRATA, USCITA, SALDO, DISPONIB");

TEST_F(TreasuryAnalysesTest, AvailabilityOpensWithTheBalancesAndSkipsEmptyAndNegativeAmounts)
{
    ASSERT_TRUE(availability({}, QStringLiteral("2026"), 1, QStringLiteral("2026"), 12).isEmpty());
    const QString opening = DizionMsg(1055);
    // Budget movements count here, so March is 100 + 80 = 180. In May the NULL and the -40 are
    // skipped, leaving receipts of 25 + 60 = 85 and payments of 25; the difference of 60 takes
    // 1030 to 1090. August to December have no movements and therefore no rows.
    expectAvailability(result(QStringLiteral("tbTDisp"), dispColumns), saldo12Sum,
                       {{opening, blank, blank, blank, 0},
                        {QStringLiteral("Gennaio 2026"), 1000.0, 300.0, 700.0, 700},
                        {QStringLiteral("Febbraio 2026"), 200.0, 0.0, 200.0, 900},
                        {QStringLiteral("Marzo 2026"), 180.0, 0.0, 180.0, 1080},
                        {QStringLiteral("Aprile 2026"), 0.0, 50.0, -50.0, 1030},
                        {QStringLiteral("Maggio 2026"), 85.0, 25.0, 60.0, 1090},
                        {QStringLiteral("Giugno 2026"), 0.0, 10.0, -10.0, 1080},
                        {QStringLiteral("Luglio 2026"), 20.0, 0.0, 20.0, 1100}});

    // from March the opening carries January and February on the balances: the same figures
    ASSERT_TRUE(availability({}, QStringLiteral("2026"), 3, QStringLiteral("2026"), 5).isEmpty());
    // The opening is 700 + 200 = 900 above the balances, the net of January and February, and
    // March then reaches 1080 as it does in the full year.
    expectAvailability(result(QStringLiteral("tbTDisp"), dispColumns), saldo12Sum,
                       {{opening, blank, blank, blank, 900},
                        {QStringLiteral("Marzo 2026"), 180.0, 0.0, 180.0, 1080},
                        {QStringLiteral("Aprile 2026"), 0.0, 50.0, -50.0, 1030},
                        {QStringLiteral("Maggio 2026"), 85.0, 25.0, 60.0, 1090}});
}

TEST_F(TreasuryAnalysesTest, AvailabilityOfOneAccountSettledOnlyAndAcrossTwoYears)
{
    // the account by its number, settled movements only, as the window builds the condition
    MovementCondition condition{QStringLiteral("CC = ? AND IMPSALD = 1"), {accountCC}};
    ASSERT_TRUE(
        ElaboraADR(*work(), condition, QStringLiteral("2026"), 1, QStringLiteral("2026"), 12, accountName).isEmpty());
    // ElaboraADR completes the condition in place, so after the call the caller's text is a whole
    // WHERE clause and no longer the bare condition written above.
    EXPECT_TRUE(condition.text.startsWith(QStringLiteral(" WHERE CC = ?")));
    const QString opening = DizionMsg(1055);
    // Leaving out the budget takes 100 from March, which falls to 80. The payments of the second
    // account are gone too: January has no 300 and April no row. The opening is the balance of
    // this account, whose name is the last argument.
    expectAvailability(result(QStringLiteral("tbTDisp"), dispColumns), accountSaldo12,
                       {{opening, blank, blank, blank, 0},
                        {QStringLiteral("Gennaio 2026"), 1000.0, 0.0, 1000.0, 1000},
                        {QStringLiteral("Febbraio 2026"), 200.0, 0.0, 200.0, 1200},
                        {QStringLiteral("Marzo 2026"), 80.0, 0.0, 80.0, 1280},
                        {QStringLiteral("Maggio 2026"), 60.0, 0.0, 60.0, 1340},
                        {QStringLiteral("Giugno 2026"), 0.0, 10.0, -10.0, 1330},
                        {QStringLiteral("Luglio 2026"), 20.0, 0.0, 20.0, 1350}});

    // 2025 to 2026, August to December: the months of 2025, then those of 2026
    ASSERT_TRUE(availability({}, QStringLiteral("2025"), 8, QStringLiteral("2026"), 12).isEmpty());
    // No row of 2026 is expected: the months August to December apply within each year, and the
    // set has nothing there in 2026. The running figure goes from -5 to -5 + 500 = 495.
    expectAvailability(result(QStringLiteral("tbTDisp"), dispColumns), saldo12Sum,
                       {{opening, blank, blank, blank, 0},
                        {QStringLiteral("Agosto 2025"), 0.0, 5.0, -5.0, -5},
                        {QStringLiteral("Dicembre 2025"), 500.0, 0.0, 500.0, 495}});

    // the dashboard's year condition reads six- and eight-character value dates alike
    MovementCondition year = valueYearCondition(2026);
    ASSERT_TRUE(availability(year, QStringLiteral("2026"), 1, QStringLiteral("2026"), 2).isEmpty());
    const QList<QVariantList> rowsOfYear = result(QStringLiteral("tbTDisp"), dispColumns);
    // The three rows are the opening, January and February. The one movement of February is dated
    // 05022026, so a condition that understood just six characters would lose the whole row.
    ASSERT_EQ(rowsOfYear.size(), 3);
    EXPECT_NEAR(rowsOfYear[2][1].toDouble(), 200.0, 0.001) << "05022026 counted";
}

TEST_F(TreasuryAnalysesTest, ActualAgainstBudgetPerCausalWithTheTotals)
{
    ElaboraACB(*work(), QStringLiteral("2026"), 1, 12, false);
    const QList<QVariantList> all = result(QStringLiteral("tbTConsBud"), QStringLiteral("SCOSTAM, GENNAIO, MARZO, "
                                                                                        "APRILE, MAGGIO"));
    const QString budget = QStringLiteral("  ") + DizionMsg(1054), actual = QStringLiteral("  ") + DizionMsg(861);
    // causals 0 (no causal), 1, 2, 3, 4, 5: three rows each, the separator and three totals
    ASSERT_EQ(all.size(), 6 * 3 + 4);
    struct Expected {
        int row;
        QString label;
        double jan, mar, apr, may;
    };
    // Causal n starts at row n * 3 with the variance, followed by budget and actual; row 18 is the
    // separator and 19 to 21 are the totals. Budget figures carry the opposite sign, so the
    // variance is the sum of the two rows below it: causal 1 in March has -100 and 80, giving -20,
    // and causal 2 in April has 50 and 0, giving 50.
    const QList<Expected> cases = {
        {0, QString(), 0, 0, 0, 0},
        {2, actual, 0, 0, 0, 0},
        {3, QStringLiteral("BONIFICI IN ENTRATA"), 1000, -20, 0, 0},
        {4, budget, 0, -100, 0, 0},
        {5, actual, 1000, 80, 0, 0},
        {6, QStringLiteral("PAGAMENTI FORNITORI"), -300, 0, 50, 0},
        {7, budget, 0, 0, 50, 0},
        {9, QStringLiteral("GIROCONTI"), 0, 0, 0, -40},
        {18, QStringLiteral(">------------------<"), 0, 0, 0, 0},
        {19, DizionMsg(1053).toUpper(), 700, -20, 50, 20},
        {20, budget, 0, -100, 50, 0},
        {21, actual, 700, 80, 0, 20},
    };
    // The -40 of causal 3 counts in this analysis, unlike in the availability. The total for May
    // is -40 + 60 = 20, as the two amounts of 25 under causal 0 cancel each other.
    for (const Expected &e : cases) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(all[e.row][0].toString(), e.label);
        if (e.row == 18)
            continue;
        EXPECT_NEAR(all[e.row][1].toDouble(), e.jan, 0.001);
        EXPECT_NEAR(all[e.row][2].toDouble(), e.mar, 0.001);
        EXPECT_NEAR(all[e.row][3].toDouble(), e.apr, 0.001);
        EXPECT_NEAR(all[e.row][4].toDouble(), e.may, 0.001);
    }

    // only causals with a budget above 0: causal 1 alone, the totals unchanged
    ElaboraACB(*work(), QStringLiteral("2026"), 1, 12, true);
    // The 100 of March is the one budget above 0, since the 50 of causal 2 is a payment and counts
    // as negative. Row 4 is the variance total, after three causal rows and the separator, and its
    // 700 still includes the -300 of causal 2.
    const QList<QVariantList> budgeted = result(QStringLiteral("tbTConsBud"), QStringLiteral("SCOSTAM, GENNAIO"));
    ASSERT_EQ(budgeted.size(), 3 + 4);
    EXPECT_EQ(budgeted[0][0].toString(), QStringLiteral("BONIFICI IN ENTRATA"));
    EXPECT_NEAR(budgeted[4][1].toDouble(), 700, 0.001);
}

TEST_F(TreasuryAnalysesTest, PerSubjectKeepsACustomerAndASupplierOfOneCodeApart)
{
    ElaboraARS(*work(), QStringLiteral("2026"), 1, 12, {}, {}, {});
    const QList<QVariantList> all =
        result(QStringLiteral("tbTRiep"), QStringLiteral("SOGGETTI, GENNAIO, FEBBRAIO, MARZO, SOMMA, MEDIA"));
    struct Expected {
        QString name;
        double jan, feb, mar;
        QVariant sum, mean;
    };
    // ROSSI SPA and BIANCHI SRL share code 1, so grouping by code alone would merge 1000 and -300.
    // Subjects are listed by name, and movements with a NULL or 0 code are left out. MEDIA is the
    // sum over 12 rounded to two decimals: 1000 / 12 is expected as 83.33, and the tolerance of
    // 0.001 would refuse 83.3333.
    const QList<Expected> cases = {
        {QStringLiteral("BIANCHI SRL"), -300, 0, 0, -300.0, -25.0},
        {QStringLiteral("ROSSI SPA"), 1000, 0, 0, 1000.0, 83.33},
        {QStringLiteral("VERDI SNC"), 0, 200, 180, 380.0, 31.67},
        {QStringLiteral(">------------------<"), 0, 0, 0, blank, blank},
        {DizionMsg(1056).toUpper(), 1000, 200, 180, blank, blank},
        {DizionMsg(1057).toUpper(), -300, 0, 0, blank, blank},
        {DizionMsg(1058).toUpper(), 700, 200, 180, blank, blank},
    };
    ASSERT_EQ(all.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i][0].toString(), cases[i].name);
        if (i == 3)
            continue;
        EXPECT_NEAR(all[i][1].toDouble(), cases[i].jan, 0.001);
        EXPECT_NEAR(all[i][2].toDouble(), cases[i].feb, 0.001);
        EXPECT_NEAR(all[i][3].toDouble(), cases[i].mar, 0.001);
        // The totals leave SOMMA and MEDIA NULL, so whoever needs the year's net has to add up the
        // months, as the test on the demonstration data does.
        EXPECT_EQ(all[i][4].isNull(), cases[i].sum.isNull());
        if (!cases[i].sum.isNull()) {
            EXPECT_NEAR(all[i][4].toDouble(), cases[i].sum.toDouble(), 0.001);
            EXPECT_NEAR(all[i][5].toDouble(), cases[i].mean.toDouble(), 0.001);
        }
    }

    // April to June: MEDIA is still the sum over 12; a name with an apostrophe filters
    ElaboraARS(*work(), QStringLiteral("2025"), 8, 8, QStringLiteral("PAGAMENTI FORNITORI"), QStringLiteral("BONIFICO"),
               QStringLiteral("DELL'ORTO SRL"));
    // One month is asked and one payment of 5 is found, yet the mean is still taken over 12: -5 /
    // 12 gives -0.42. The five rows are the subject, the separator and the three totals.
    const QList<QVariantList> one = result(QStringLiteral("tbTRiep"), QStringLiteral("SOGGETTI, AGOSTO, SOMMA, MEDIA"));
    ASSERT_EQ(one.size(), 5);
    EXPECT_EQ(one[0][0].toString(), QStringLiteral("DELL'ORTO SRL"));
    EXPECT_NEAR(one[0][1].toDouble(), -5, 0.001);
    EXPECT_NEAR(one[0][3].toDouble(), -0.42, 0.001);
}

TEST_F(TreasuryAnalysesTest, PerCausalOneRowPerNumberListedByDescription)
{
    struct Case {
        QString side;
        QString subject;
        QList<QVariantList> expected; // NUMCAUS, CAUSALE, TOTALE
    };
    // Causal 1 adds up to 1000 + 200 + 100 + 80 + 20 = 1400 in one row, although its movements
    // have two descriptions. Without a side, causal 0 comes to 25 - 25 = 0 and is expected to have
    // no row; with payments alone it has -25, and its empty description sorts first. For VERDI SNC
    // the description is that of its own movements.
    const QList<Case> cases = {
        {QString(),
         QString(),
         {{5, QStringLiteral("AA COMMISSIONI"), -10.0},
          {1, QStringLiteral("BONIFICI IN ENTRATA"), 1400.0},
          {3, QStringLiteral("GIROCONTI"), -40.0},
          {2, QStringLiteral("PAGAMENTI FORNITORI"), -350.0},
          {4, QStringLiteral("ZZ RIMBORSO"), 60.0}}},
        {QStringLiteral("U"),
         QString(),
         {{0, QString(), -25.0},
          {5, QStringLiteral("AA COMMISSIONI"), -10.0},
          {2, QStringLiteral("PAGAMENTI FORNITORI"), -350.0}}},
        {QString(), QStringLiteral("VERDI SNC"), {{1, QStringLiteral("INCASSI CLIENTI"), 380.0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side.toStdString() + c.subject.toStdString());
        // The cases run under the same user, so the exact row count also checks that a run
        // replaces the result of the one before.
        ElaboraARC(*work(), QStringLiteral("2026"), 1, 12, {}, c.subject, c.side);
        const QList<QVariantList> got = result(QStringLiteral("tbTRipart"), QStringLiteral("NUMCAUS, CAUSALE, TOTALE"));
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i][0].toInt(), c.expected[i][0].toInt());
            EXPECT_EQ(got[i][1].toString(), c.expected[i][1].toString());
            EXPECT_NEAR(got[i][2].toDouble(), c.expected[i][2].toDouble(), 0.001);
        }
    }
}

TEST_F(TreasuryAnalysesTest, EachUserKeepsTheirOwnResult)
{
    GSession().NumUtente = 1;
    ElaboraARC(*work(), QStringLiteral("2026"), 1, 12, {}, {}, {});
    // User 2 asks for payments alone, which gives 3 rows against the 5 of user 1, so a mix-up
    // between the two results shows in the counts.
    GSession().NumUtente = 2;
    ElaboraARC(*work(), QStringLiteral("2026"), 1, 12, {}, {}, QStringLiteral("U"));
    EXPECT_EQ(result(QStringLiteral("tbTRipart"), QStringLiteral("NUMCAUS")).size(), 3);
    // result() filters on the current user, so switching back reads the rows of user 1, which the
    // run of user 2 must not have touched.
    GSession().NumUtente = 1;
    EXPECT_EQ(result(QStringLiteral("tbTRipart"), QStringLiteral("NUMCAUS")).size(), 5);
    // The user's number is written into the text, so the statement has to be built again after a
    // change of user. Its sort is the same as in result().
    EXPECT_EQ(analysisRowsStatement(QStringLiteral("tbTRipart")),
              QStringLiteral("SELECT * FROM tbTRipart WHERE NUMEROUT = 1 ORDER BY SSMA_TimeStamp"));
}

TEST_F(TreasuryAnalysesTest, AUserWithoutTheAnalysesRightIsRefusedAndNothingIsWritten)
{
    // A result that must survive: five rows for the current user. The refused run asks for
    // payments alone, so had it gone through, three rows would be found at the end.
    ElaboraARC(*work(), QStringLiteral("2026"), 1, 12, {}, {}, {});
    run(stored(QStringLiteral("ALTRO\\DITTE.mdf")),
        QStringLiteral("INSERT INTO tbUtenti (SW, Nominativo, C3) VALUES (3, 'CLERK', 0)"));
    // Only the user's name changes. NumUtente stays 1, so result() still reads the rows written
    // above.
    GSession().Utente = QStringLiteral("CLERK");
    EXPECT_ANY_THROW(ElaboraARC(*work(), QStringLiteral("2026"), 1, 12, {}, {}, QStringLiteral("U")));
    MovementCondition condition;
    EXPECT_ANY_THROW(ElaboraADR(*work(), condition, QStringLiteral("2026"), 1, QStringLiteral("2026"), 12, {}));
    EXPECT_EQ(result(QStringLiteral("tbTRipart"), QStringLiteral("NUMCAUS")).size(), 5);
    prompt->answer(ui::vbOK);
    // Through the window the refusal is a message and a false result, whereas the engine functions
    // called directly throw.
    EXPECT_FALSE(ApriAnalisiTes(new frmTesAnD, QStringLiteral("Settemiladue"),
                                QStringLiteral("Analisi Disponibilità Risorse"), nullptr, -1, 0));
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(140)});
}

TEST_F(TreasuryAnalysesTest, ThePickersFillTheirFiltersAndLeavingWithoutAChoiceEmptiesThem)
{
    frmTesAnP *p = open<frmTesAnP>(QStringLiteral("Ripartizioni per Causale"));
    ASSERT_NE(p, nullptr);
    QStringList searches;
    QString chosen;
    // Plays the user inside the search: notes what was asked for, goes to the first row and
    // confirms it. The runner must be set before the click, because the search runs to its end
    // inside Command6_Click(); what it saw comes out through the captured variables.
    const auto confirmFirst = [&](frmSeekCF &search) {
        searches << search.vrf1->text() + u'/' + search.vrf->text();
        db::RecordsetPtr rs = search.DatSeekCF->Recordset();
        ASSERT_TRUE(rs && rs->RecordCount() > 0);
        rs->MoveFirst();
        chosen = rs->value(QStringLiteral("NOMINATIVO")).toString().trimmed();
        search.ConfermaCF();
    };
    // "Entrate": the customers, without a question
    p->Option6->setChecked(true);
    frmSeekCF::setModalRunner(confirmFirst);
    p->Command6_Click();
    EXPECT_TRUE(prompt->texts().isEmpty());
    EXPECT_EQ(p->Text1->text().trimmed(), chosen);
    // "Tutti": message 656, No for the suppliers; leaving the search empties the box
    p->Option4->setChecked(true);
    // This runner closes the search without confirming. Text1 still holds the name from the first
    // search, so finding the box empty afterwards shows that leaving clears it.
    frmSeekCF::setModalRunner([&](frmSeekCF &search) {
        searches << search.vrf1->text() + u'/' + search.vrf->text();
        search.Unload();
    });
    prompt->answer(ui::vbNo);
    p->Command6_Click();
    // The runner is set on the class, not on one window, and the lambda refers to locals of this
    // test, so it is cleared before they go out of scope.
    frmSeekCF::setModalRunner({});
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(656)});
    // The first part tells customers, "C", from suppliers, "F". The receipts option leads to "C"
    // without a question, and No to message 656 leads to "F".
    EXPECT_EQ(searches, (QStringList{QStringLiteral("C/7003"), QStringLiteral("F/7003")}));
    EXPECT_TRUE(p->Text1->text().isEmpty());

    // the classification picker writes the chosen description into its box
    frmSeekXXX::setModalRunner([](frmSeekXXX &lookup) {
        lookup.DatXXX->Recordset()->MoveFirst();
        lookup.ConfermaXXX();
    });
    p->Command4_Click();
    frmSeekXXX::setModalRunner({});
    // The lookup's first row must be the classification with the lowest NUMERO.
    EXPECT_EQ(p->Text2->text().trimmed(),
              scalar(contab(), QStringLiteral("SELECT CLASSIF FROM tbTClas ORDER BY NUMERO")).toString().trimmed());
    close(p);
}

TEST_F(TreasuryAnalysesTest, TheAvailabilityWindowRunsChartsAndRefusesAReversedPeriod)
{
    frmTesAnD *w = open<frmTesAnD>(QStringLiteral("Disponibilità"));
    ASSERT_NE(w, nullptr);
    w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("2026")));
    w->Combo4->setCurrentIndex(w->Combo4->findText(QStringLiteral("2026")));
    // The month boxes count from 0, so 5 is June and 3 is April. Within 2026 the period ends
    // before it begins, and message 223 is the only one expected.
    w->Combo1->setCurrentIndex(5);
    w->Combo2->setCurrentIndex(3);
    prompt->answer(ui::vbOK);
    w->Elabora();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(223)});

    w->Combo1->setCurrentIndex(0);
    w->Combo2->setCurrentIndex(11);
    prompt->answer(ui::vbYes);
    w->Elabora();
    EXPECT_EQ(prompt->texts().last(), DizionMsg(126)) << "the user had no result yet";
    // The opening and the seven months from January to July, as in the engine's availability of
    // the whole year.
    EXPECT_EQ(w->DatAn->Recordset()->RecordCount(), 8);

    // the chart from the grid's third row: the points start there and end with the last
    // period, each named whole in the worksheet; the lines stop there, not falling to 0
    w->DatAn->Recordset()->MoveFirst();
    // Two steps from the opening pass over January and stop on February, the row from which the
    // chart has to start.
    w->DatAn->Recordset()->MoveNext();
    w->DatAn->Recordset()->MoveNext();
    frmTesGr1 *shown = nullptr;
    QStringList rowLabels, axisLabels;
    QList<QList<double>> values;
    QList<qsizetype> points;
    double axisMin = 0, axisMax = 0;
    // the chart's worksheet (frmTesGr1's data grid, shown with the chart): its period row, and
    // the cells whose text is wider than their column
    QStringList worksheetPeriods, worksheetCut;
    // Measures each text in the grid's own font against the real width of its column. Cells
    // without an item are passed over.
    const auto cutCells = [](const frmTesGr1 &chart) {
        QStringList cut;
        const QTableWidget &grid = *chart.FlexGrid1;
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c)
                if (const QTableWidgetItem *item = grid.item(r, c);
                    item && grid.fontMetrics().horizontalAdvance(item->text()) > grid.columnWidth(c))
                    cut << item->text();
        return cut;
    };
    // Everything needed is copied out while the chart is open. Afterwards "shown" is compared with
    // null but not followed, as the window may no longer exist.
    frmTesGr1::setModalRunner([&](frmTesGr1 &chart) {
        shown = &chart;
        rowLabels = chart.rowLabels;
        values = chart.values;
        for (QAbstractAxis *axis : chart.MSChart1->axes(Qt::Horizontal))
            if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
                axisLabels = categories->categories();
        for (QAbstractAxis *axis : chart.MSChart1->axes(Qt::Vertical))
            if (auto *amounts = qobject_cast<QValueAxis *>(axis)) {
                axisMin = amounts->min();
                axisMax = amounts->max();
            }
        // The number of points tells a line that ends with July from one drawn on at 0 over
        // further periods.
        for (QAbstractSeries *series : chart.MSChart1->series())
            if (auto *line = qobject_cast<QLineSeries *>(series))
                points << line->count();
        worksheetCut = cutCells(chart);
        worksheetPeriods.clear();
        // Row 2 of the worksheet holds the periods; the first and the last column are left out of
        // the comparison.
        for (int c = 1; c < chart.FlexGrid1->columnCount() - 1; ++c)
            if (const QTableWidgetItem *item = chart.FlexGrid1->item(2, c))
                worksheetPeriods << item->text();
    });
    w->Statistica();
    frmTesGr1::setModalRunner({});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rowLabels, (QStringList{QStringLiteral("Febbraio 2026"), QStringLiteral("Marzo 2026"),
                                      QStringLiteral("Aprile 2026"), QStringLiteral("Maggio 2026"),
                                      QStringLiteral("Giugno 2026"), QStringLiteral("Luglio 2026")}));
    // on the chart each month as its short name over its year, so that twelve stand side by side
    EXPECT_EQ(axisLabels, (QStringList{QStringLiteral("feb<br>2026"), QStringLiteral("mar<br>2026"),
                                       QStringLiteral("apr<br>2026"), QStringLiteral("mag<br>2026"),
                                       QStringLiteral("giu<br>2026"), QStringLiteral("lug<br>2026")}));
    EXPECT_EQ(points, (QList<qsizetype>{6, 6, 6, 6}));
    EXPECT_EQ(worksheetPeriods, rowLabels);
    EXPECT_EQ(worksheetCut, QStringList()) << "cells cut in the worksheet";
    ASSERT_EQ(values.size(), 6);
    // Amounts are in thousands, one row per period, with the columns in the order of the grid's
    // amounts. The 200 received in February becomes 0.2, and the 50 paid in April, row 2, is drawn
    // as -0.05. Column 3 is the availability.
    EXPECT_NEAR(values[0][0], 0.2, 1e-9);
    EXPECT_NEAR(values[2][1], -0.05, 1e-9) << "payments below the axis";
    EXPECT_NEAR(values[5][3], (saldo12Sum + 1100) / 1000, 1e-9) << "the availability after July";
    // the value axis in thousands reaches the availability and the payments
    EXPECT_GE(axisMax, (saldo12Sum + 1100) / 1000);
    EXPECT_LE(axisMin, -0.05);
    EXPECT_EQ(w->DatAn->Recordset()->value(QStringLiteral("PERIODO")).toString(), QStringLiteral("Febbraio 2026"))
        << "the grid is back on its row";
    close(w);
}

// A payment valued on 5 January 2027 that the 2026 movements hold: the window's analysis of
// January to December 2026 ends with the year's last month with movements, no "Gennaio 2027",
// and its availability leaves the payment out; from March, the opening carries January and
// February of 2026 only.
TEST_F(TreasuryAnalysesTest, TheAvailabilityWindowShowsOnlyItsRange)
{
    // The row lies in the 2026 table with a value date in 2027, so an analysis that went by the
    // table alone would count it. Its 999 would then bring the final figure down from 1100 to 101.
    run(contabpn(),
        QStringLiteral("INSERT INTO tbTesor26 (DATA, DATAV, DAREAVERE, USCITA, BANCA, CC, IMPSALD) VALUES ('301226', "
                       "'050127', 'U', 999, ?, ?, 1)"),
        {accountName.left(30), accountCC});
    frmTesAnD *w = open<frmTesAnD>(QStringLiteral("Disponibilità"));
    ASSERT_NE(w, nullptr);
    w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("2026")));
    w->Combo4->setCurrentIndex(w->Combo4->findText(QStringLiteral("2026")));
    // Reads the window's own recordset and not the work table, so the check covers what the user
    // sees.
    const auto shown = [&] {
        QList<std::pair<QString, double>> periods;
        const db::RecordsetPtr rs = w->DatAn->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            periods << std::pair{rs->value(QStringLiteral("PERIODO")).toString(),
                                 rs->value(QStringLiteral("DISPONIB")).toDouble()};
        return periods;
    };
    // fromMonth is the index in the month box, so 0 is January and 2 is March. The opening from
    // March is 700 + 200 = 900, and both ranges must end at the same 1100.
    const struct {
        int fromMonth;
        QStringList periods;
        double opening, last; // above the accounts' balances
    } cases[] = {{0,
                  {DizionMsg(1055), QStringLiteral("Gennaio 2026"), QStringLiteral("Febbraio 2026"),
                   QStringLiteral("Marzo 2026"), QStringLiteral("Aprile 2026"), QStringLiteral("Maggio 2026"),
                   QStringLiteral("Giugno 2026"), QStringLiteral("Luglio 2026")},
                  0,
                  1100},
                 {2,
                  {DizionMsg(1055), QStringLiteral("Marzo 2026"), QStringLiteral("Aprile 2026"),
                   QStringLiteral("Maggio 2026"), QStringLiteral("Giugno 2026"), QStringLiteral("Luglio 2026")},
                  900,
                  1100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fromMonth);
        w->Combo1->setCurrentIndex(c.fromMonth);
        w->Combo2->setCurrentIndex(11);
        // Both runs ask for confirmation, the second because the first has left a result for this
        // user.
        prompt->answer(ui::vbYes);
        w->Elabora();
        const QList<std::pair<QString, double>> periods = shown();
        QStringList names;
        for (const auto &p : periods)
            names << p.first;
        EXPECT_EQ(names, c.periods);
        ASSERT_FALSE(periods.isEmpty());
        EXPECT_NEAR(periods.first().second, saldo12Sum + c.opening, 0.001);
        EXPECT_NEAR(periods.last().second, saldo12Sum + c.last, 0.001);
    }
    close(w);
}

TEST_F(TreasuryAnalysesTest, TheOtherWindowsRunFromTheirToolsAndTheBreakdownCharts)
{
    // a second run asks 1502
    ElaboraACB(*work(), QStringLiteral("2026"), 1, 12, false);
    frmTesAnC *c = open<frmTesAnC>(QStringLiteral("Consuntivi/Budget"));
    ASSERT_NE(c, nullptr);
    c->Combo3->setCurrentIndex(c->Combo3->findText(QStringLiteral("2026")));
    // Indexes 3 and 5 are April and June. The one budget in between is the payment of 50, which
    // does not count as above 0, so just the separator and the three totals remain. March lies
    // outside the range and its column is hidden.
    c->Combo1->setCurrentIndex(3);
    c->Combo2->setCurrentIndex(5);
    c->Check1->setChecked(true);
    prompt->answer(ui::vbYes);
    c->Elabora();
    EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(1502)});
    EXPECT_EQ(c->DatAn->Recordset()->RecordCount(), 4) << "no causal has a budget above 0 in April to June";
    EXPECT_FALSE(c->GridAn->Columns(QStringLiteral("MARZO")).Visible());
    EXPECT_TRUE(c->GridAn->Columns(QStringLiteral("MAGGIO")).Visible());
    close(c);

    frmTesAnR *r = open<frmTesAnR>(QStringLiteral("Riepiloghi per Soggetto"));
    ASSERT_NE(r, nullptr);
    r->Combo3->setCurrentIndex(r->Combo3->findText(QStringLiteral("2026")));
    // One name gives one subject row, and with the separator and the three totals that makes the
    // five rows expected below.
    r->Text1->setText(QStringLiteral("VERDI SNC"));
    prompt->answer(ui::vbYes);
    r->Elabora();
    EXPECT_EQ(r->DatAn->Recordset()->RecordCount(), 5);
    close(r);

    frmTesAnP *p = open<frmTesAnP>(QStringLiteral("Ripartizioni per Causale"));
    ASSERT_NE(p, nullptr);
    // No breakdown has been run for this user yet, so there is nothing to chart and message 145 is
    // expected.
    prompt->answer(ui::vbOK);
    p->Statistica();
    EXPECT_EQ(prompt->texts().last(), DizionMsg(145));
    p->Combo3->setCurrentIndex(p->Combo3->findText(QStringLiteral("2026")));
    prompt->answer(ui::vbYes);
    p->Elabora();
    ASSERT_EQ(p->DatAn->Recordset()->RecordCount(), 5);
    QStringList columns;
    QList<QList<double>> values;
    int type = -1;
    frmTesGr1::setModalRunner([&](frmTesGr1 &chart) {
        columns = chart.columnLabels;
        values = chart.values;
        type = chart.ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Tipo")).CBListIndex();
    });
    // Puts the recordset past its last row. The breakdown chart must still take all five causals,
    // whereas the availability chart starts from the current row.
    p->DatAn->Recordset()->MoveLast();
    p->DatAn->Recordset()->MoveNext();
    p->Statistica();
    frmTesGr1::setModalRunner({});
    // The labels are the first five characters of the descriptions, in the order of the grid. The
    // causals form a single row of values in thousands, so index 1 is causal 1, with 1400 as 1.4.
    EXPECT_EQ(columns, (QStringList{QStringLiteral("AA CO"), QStringLiteral("BONIF"), QStringLiteral("GIROC"),
                                    QStringLiteral("PAGAM"), QStringLiteral("ZZ RI")}));
    ASSERT_EQ(values.size(), 1);
    EXPECT_NEAR(values[0][1], 1.4, 1e-9);
    EXPECT_EQ(type, 1) << "bars";
    close(p);
}

} // namespace

namespace
{

// The demonstration data as installed: each analysis run from its main-window tool reconciles
// with the year's movements.
class TreasuryAnalysesOnDemoTest : public TreasuryTest
{
protected:
    // Unlike the fixture above, this one leaves tbTesor25 and tbTesor26 as they are, since the
    // analyses are compared with the installed movements.
    void SetUp() override
    {
        TreasuryTest::SetUp();
        GLocale().StileDataSql = 3; // the installation's "IT103"
    }
};

TEST_F(TreasuryAnalysesOnDemoTest, EachAnalysisFromItsToolReconcilesWithTheMovements)
{
    GSession().NumUtente = 7;
    const QString contabpn = stored(QStringLiteral("DITTE\\DITTA001\\CONTABPN.mdf"));
    // The availability skips empty and negative amounts, so both sums apply the same condition.
    const double receipts =
        scalar(contabpn, QStringLiteral("SELECT SUM(ENTRATA) FROM tbTesor26 WHERE DAREAVERE = 'E' AND ENTRATA > 0"))
            .toDouble();
    const double payments =
        scalar(contabpn, QStringLiteral("SELECT SUM(USCITA) FROM tbTesor26 WHERE DAREAVERE <> 'E' AND USCITA > 0"))
            .toDouble();
    // Payments count as negative, and movements with a NULL or 0 code are left out, as in the
    // analysis per subject.
    const double subjects =
        scalar(contabpn, QStringLiteral("SELECT SUM(CASE WHEN DAREAVERE = 'E' THEN ENTRATA ELSE 0 - USCITA END) FROM "
                                        "tbTesor26 WHERE CODICE_CF IS NOT NULL AND CODICE_CF <> 0"))
            .toDouble();
    const double budgets =
        scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbTesor26 WHERE IMPSALD = 0")).toDouble();
    const double balances = scalar(ximpostaz(), QStringLiteral("SELECT SUM(SALDO12) FROM tbBanche")).toDouble();
    // Without subjects or budget movements the comparisons below could agree on nothing at all, so
    // the data is checked first.
    ASSERT_GT(subjects, 0) << "the demo has movements with a subject";
    ASSERT_GT(budgets, 1) << "and budget movements";

    // Goes through the toolbar, so the link from the tool to the analysis is tested along with the
    // analysis itself. The month boxes stay as the window opens them, and the figures agree with
    // the SQL sums only if that range covers the year's movements. Pending events are handled
    // before the rows are read.
    const auto runFrom = [&](TreasuryAnalysisWindow *w) {
        ASSERT_NE(w, nullptr);
        w->Combo3->setCurrentIndex(w->Combo3->findText(QStringLiteral("2026")));
        w->Combo4->setCurrentIndex(w->Combo4->findText(QStringLiteral("2026")));
        prompt->answer(ui::vbYes);
        w->ActiveBar21->click(QStringLiteral("Principale"), QStringLiteral("Elabora"));
        QCoreApplication::processEvents();
    };
    auto *d = open<frmTesAnD>(QStringLiteral("Disponibilità"));
    runFrom(d);
    // The availability is a running figure, so the last period must equal the accounts' balances
    // plus the year's receipts less its payments.
    d->DatAn->Recordset()->MoveLast();
    EXPECT_NEAR(d->DatAn->Recordset()->value(QStringLiteral("DISPONIB")).toDouble(), balances + receipts - payments,
                0.005);
    close(d);

    auto *p = open<frmTesAnP>(QStringLiteral("Ripartizioni per Causale"));
    runFrom(p);
    double total = 0;
    const db::RecordsetPtr causals = p->DatAn->Recordset();
    // Payments carry a minus sign in TOTALE, so the plain sum is receipts less payments. A causal
    // that nets to 0 has no row, which leaves the sum unchanged.
    for (causals->MoveFirst(); !causals->Eof(); causals->MoveNext())
        total += causals->value(QStringLiteral("TOTALE")).toDouble();
    EXPECT_NEAR(total, receipts - payments, 0.005);
    close(p);

    auto *r = open<frmTesAnR>(QStringLiteral("Riepiloghi per Soggetto"));
    runFrom(r);
    const db::RecordsetPtr perSubject = r->DatAn->Recordset();
    // The last row is the net total. Its SOMMA is NULL, so the twelve months are added up instead.
    perSubject->MoveLast();
    double net = 0;
    for (const char *month : {"GENNAIO", "FEBBRAIO", "MARZO", "APRILE", "MAGGIO", "GIUGNO", "LUGLIO", "AGOSTO",
                              "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"})
        net += perSubject->value(QString::fromLatin1(month)).toDouble();
    EXPECT_NEAR(net, subjects, 0.005);
    close(r);

    auto *c = open<frmTesAnC>(QStringLiteral("Consuntivi/Budget"));
    runFrom(c);
    // The separator and the three totals are there even when no causal is listed, so more than
    // four rows means that at least one causal was.
    EXPECT_GT(c->DatAn->Recordset()->RecordCount(), 4);
    close(c);
}

} // namespace
