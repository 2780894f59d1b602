// The dashboard's figures on the demonstration company (working day 15-03-26), and on open
// items and journal entries added to it for the cases the figures must tell apart.
#include "MonitorFixture.h"

#include "core/GlobalLocale.h"
#include "monitor/engine/DashboardFigures.h"
#include "platform/db/Session.h"

#include <array>

using namespace dashboard;

class DashboardFiguresTest : public MonitorTest
{
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        GLocale().StileDataSql = 3; // day first, as the installation file sets it for "IT"
    }
    db::Session &anni() { return *db::pooledSession(companyCatalogue(QStringLiteral("ANNI"))); }
    db::Session &journal() { return *db::pooledSession(companyCatalogue(QStringLiteral("CONTABPN"))); }
    db::Session &work() { return *db::pooledSession(contab()); }

    void addOpenItem(int side, const QString &due, double dare, double avere, int held = 0)
    {
        anni().execute(QStringLiteral("INSERT INTO tbPartite (SOGGETTO, DATA_SCAD, DARE, AVERE, SOSPESA) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {side, due, dare, avere, held});
    }
    // One entry of the year's journal with one line on the account.
    void addEntry(const QString &yy, const QString &date, const QString &account, double debit, double credit)
    {
        journal().execute(QStringLiteral("INSERT INTO tbPNota") + yy + QStringLiteral(" (DATAREG) VALUES (?)"), {date});
        const int numReg =
            journal().execute(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota") + yy).cells.value(0).toInt();
        journal().execute(QStringLiteral("INSERT INTO tbPNotaa") + yy +
                              QStringLiteral(" (NUMREG, NUMCONTO, DESCR1, IMPORTO, IMPORTO1) VALUES (?, ?, ?, ?, ?)"),
                          {numReg, account, QStringLiteral("TEST"), debit, credit});
    }
};

TEST_F(DashboardFiguresTest, TheDemoYearHasReceivablesIncomeExpensesSalesAndBanks)
{
    // the demonstration company's open items at its working day, 15 March: the March sales
    // invoice's two instalments less its credit note not yet due, last year's second
    // instalment overdue; for the supplier the March invoice and last year's instalment
    const Split receivables = openItems(anni(), Side::Customers, workingDate());
    EXPECT_NEAR(receivables.first, 729.15 * 2 - 122, 1e-9);
    EXPECT_NEAR(receivables.second, 1220, 1e-9);
    EXPECT_NEAR(receivables.firstShare + receivables.secondShare, 100, 1e-9);
    const Split payables = openItems(anni(), Side::Suppliers, workingDate());
    EXPECT_NEAR(payables.first, 732, 1e-9);
    EXPECT_NEAR(payables.second, 610, 1e-9);
    // in April's due dates: the supplier's March invoice, not yet due
    const Split april = openItems(anni(), Side::Suppliers, workingDate(), 4);
    EXPECT_NEAR(april.first, 732, 1e-9);
    EXPECT_NEAR(april.second, 0, 1e-9);

    // income is what the year's entries credit to the revenue (8) and extraordinary (9)
    // accounts, expenses what they debit to them; sales the revenue accounts' credits by the
    // month of registration. The journal lines are added up here one by one.
    const db::QueryResult lines = journal().execute(
        QStringLiteral("SELECT h.DATAREG, l.NUMCONTO, l.IMPORTO, l.IMPORTO1 FROM tbPNota26 h, tbPNotaa26 l "
                       "WHERE h.NUMREG = l.NUMREG"));
    const int columns = int(lines.columns.size());
    double income = 0, expenses = 0, salesYear = 0;
    std::array<double, 12> salesMonth{};
    for (int i = 0; i < lines.rowCount; ++i) {
        const QString date = lines.cells.value(i * columns).toString();
        const QString account = lines.cells.value(i * columns + 1).toString();
        const double debit = lines.cells.value(i * columns + 2).toDouble();
        const double credit = lines.cells.value(i * columns + 3).toDouble();
        if (account.startsWith(u'8') || account.startsWith(u'9')) {
            income += credit;
            expenses += debit;
        }
        if (account.startsWith(u'8')) {
            salesYear += credit;
            salesMonth[size_t(date.mid(2, 2).toInt() - 1)] += credit; // DDMMYYYY
        }
    }
    ASSERT_GT(income, 0);
    ASSERT_GT(expenses, 0);
    const Split ie = incomeExpenses(journal(), QStringLiteral("26"));
    EXPECT_NEAR(ie.first, income, 1e-6);
    EXPECT_NEAR(ie.second, expenses, 1e-6);
    EXPECT_NEAR(ie.firstShare, 100 * income / (income + expenses), 1e-9);
    EXPECT_NEAR(ie.firstShare + ie.secondShare, 100, 1e-9);

    const Sales sales = salesByMonth(journal(), QStringLiteral("26"));
    EXPECT_NEAR(sales.year, salesYear, 1e-6);
    double shares = 0;
    for (size_t m = 0; m < 12; ++m) {
        EXPECT_NEAR(sales.amounts[m], salesMonth[m], 1e-6) << "month " << m + 1;
        shares += sales.shares[m];
    }
    EXPECT_NEAR(shares, 100, 1e-9);

    const QString banks = bankBalancesText(journal(), QStringLiteral("26"));
    EXPECT_TRUE(banks.startsWith(QStringLiteral("4100"))) << banks.toStdString();
    EXPECT_TRUE(banks.contains(QStringLiteral("\r\nBank Balance: "))) << banks.toStdString();
}

TEST_F(DashboardFiguresTest, OpenItemsSplitAtTheWorkingDateWhateverTheDateLength)
{
    anni().execute(QStringLiteral("DELETE FROM tbPartite"));
    // no open item: both shares and amounts 0
    const Split none = openItems(anni(), Side::Customers, workingDate());
    EXPECT_EQ(none.first, 0);
    EXPECT_EQ(none.second, 0);
    EXPECT_EQ(none.firstShare, 0);
    EXPECT_EQ(none.secondShare, 0);

    addOpenItem(0, QStringLiteral("150326"), 100, 0);    // due on the working day: overdue
    addOpenItem(0, QStringLiteral("16032026"), 300, 0);  // eight characters, not yet due
    addOpenItem(0, QStringLiteral("010226"), 50, 10);    // overdue, net 40
    addOpenItem(0, QStringLiteral("010426"), 999, 0, 1); // held: left out
    addOpenItem(1, QStringLiteral("10032026"), 0, 200);  // supplier, March, overdue
    addOpenItem(1, QStringLiteral("100426"), 0, 600);    // supplier, April, not yet due

    const Split customers = openItems(anni(), Side::Customers, workingDate());
    EXPECT_DOUBLE_EQ(customers.first, 300);
    EXPECT_DOUBLE_EQ(customers.second, 140);
    EXPECT_DOUBLE_EQ(customers.firstShare, 300 * 100.0 / 440);

    const struct {
        const char *iso;
        int month;
        double notDue, overdue;
    } cases[] = {{"IT", 0, 600, 200}, {"IT", 3, 0, 200}, {"IT", 4, 600, 0}, {"IT", 5, 0, 0}};
    for (const auto &c : cases) {
        GLocale().Iso = QString::fromLatin1(c.iso);
        const Split s = openItems(anni(), Side::Suppliers, workingDate(), c.month);
        EXPECT_DOUBLE_EQ(s.first, c.notDue) << c.iso << " month " << c.month;
        EXPECT_DOUBLE_EQ(s.second, c.overdue) << c.iso << " month " << c.month;
    }
}

TEST_F(DashboardFiguresTest, OnUsTheMonthComesFirstInTheStoredDates)
{
    anni().execute(QStringLiteral("DELETE FROM tbPartite"));
    GLocale().Iso = QStringLiteral("US");
    GLocale().StileDataSql = 1;
    GSession().DataLavoro = QStringLiteral("031526");
    addOpenItem(1, QStringLiteral("031026"), 0, 200);   // March 10th: overdue
    addOpenItem(1, QStringLiteral("04102026"), 0, 600); // April 10th: not yet due
    const Split march = openItems(anni(), Side::Suppliers, workingDate(), 3);
    EXPECT_DOUBLE_EQ(march.first, 0);
    EXPECT_DOUBLE_EQ(march.second, 200);
    const Split all = openItems(anni(), Side::Suppliers, workingDate());
    EXPECT_DOUBLE_EQ(all.first, 600);
    EXPECT_EQ(monthLabel(3), QStringLiteral("Mar"));
    GLocale().Iso = QStringLiteral("IT");
    EXPECT_EQ(monthLabel(3), QStringLiteral("mar"));
}

TEST_F(DashboardFiguresTest, JournalFiguresReadSixAndEightCharacterDatesByMonth)
{
    const Sales before = salesByMonth(journal(), QStringLiteral("26"));
    const Split juneBefore = incomeExpenses(journal(), QStringLiteral("26"), 6);
    addEntry(QStringLiteral("26"), QStringLiteral("150626"), QStringLiteral("801001"), 0, 1000);
    addEntry(QStringLiteral("26"), QStringLiteral("20062026"), QStringLiteral("801002"), 0, 500);
    addEntry(QStringLiteral("26"), QStringLiteral("20062026"), QStringLiteral("901001"), 70, 0);
    addEntry(QStringLiteral("26"), QStringLiteral("01072026"), QStringLiteral("801001"), 0, 9);

    const Sales after = salesByMonth(journal(), QStringLiteral("26"));
    EXPECT_DOUBLE_EQ(after.amounts[5] - before.amounts[5], 1500);
    EXPECT_DOUBLE_EQ(after.amounts[6] - before.amounts[6], 9);
    EXPECT_DOUBLE_EQ(after.year - before.year, 1509);
    const Split june = incomeExpenses(journal(), QStringLiteral("26"), 6);
    EXPECT_DOUBLE_EQ(june.first - juneBefore.first, 1500);
    EXPECT_DOUBLE_EQ(june.second - juneBefore.second, 70);

    // a year without sales: every month 0
    journal().execute(QStringLiteral("DELETE FROM tbPNotaa25 WHERE Substring(NUMCONTO, 1, 1) = '8'"));
    const Sales none = salesByMonth(journal(), QStringLiteral("25"));
    EXPECT_EQ(none.year, 0);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(none.shares[size_t(m)], 0) << m;
    EXPECT_THROW(salesByMonth(journal(), QStringLiteral("26 --")), std::invalid_argument);
}

TEST_F(DashboardFiguresTest, CashFlowShowsTheUsersFirstTwelvePeriods)
{
    work().execute(QStringLiteral("DELETE FROM tbTDisp"));
    for (int i = 1; i <= 14; ++i)
        work().execute(QStringLiteral("INSERT INTO tbTDisp (NUMEROUT, PERIODO, ENTRATA, USCITA, SALDO, DISPONIB) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {GSession().NumUtente, QStringLiteral("P%1 2026").arg(i, 2, 10, QChar(u'0')), 1000.0 * i,
                        500.0 * i, 500.0 * i, i == 14 ? 99999.0 : -300.0 * i});
    work().execute(QStringLiteral("INSERT INTO tbTDisp (NUMEROUT, PERIODO, ENTRATA) VALUES (?, 'OTHER', 1)"),
                   {GSession().NumUtente + 1});
    const QList<CashFlowPeriod> periods = cashFlowPeriods(work());
    ASSERT_EQ(periods.size(), 12);
    EXPECT_EQ(periods.first().label, QStringLiteral("P01 2026"));
    EXPECT_EQ(periods.last().label, QStringLiteral("P12 2026"));
    EXPECT_DOUBLE_EQ(periods.last().expenses, -6000);
    const AxisRange axis = cashFlowRange(periods);
    EXPECT_DOUBLE_EQ(axis.max, 12000);
    EXPECT_DOUBLE_EQ(axis.min, -6000);
}

TEST_F(DashboardFiguresTest, UpdatingTheCashFlowReadsTheChosenYear)
{
    ASSERT_TRUE(updateCashFlow(2025).isEmpty());
    const QList<CashFlowPeriod> y2025 = cashFlowPeriods(work());
    ASSERT_TRUE(updateCashFlow(2026).isEmpty());
    const QList<CashFlowPeriod> y2026 = cashFlowPeriods(work());
    // the opening row and at least one month of movements in each year, each of its own year
    ASSERT_GT(y2025.size(), 1);
    ASSERT_GT(y2026.size(), 1);
    double moved = 0;
    for (const CashFlowPeriod &p : y2025.mid(1))
        moved += p.income - p.expenses;
    EXPECT_GT(moved, 0);
}

TEST(DashboardTitles, TheYearReplacesAnEarlierOne)
{
    EXPECT_EQ(titleWithYear(QStringLiteral("Entrate/Uscite"), QStringLiteral("2026")),
              QStringLiteral("Entrate/Uscite (2026)"));
    EXPECT_EQ(titleWithYear(QStringLiteral("Entrate/Uscite (2026)"), QStringLiteral("2025")),
              QStringLiteral("Entrate/Uscite (2025)"));
    EXPECT_NEAR(shares(0, 0).firstShare, 0, 0);
    EXPECT_DOUBLE_EQ(shares(-50, 150).firstShare, -50);
}
