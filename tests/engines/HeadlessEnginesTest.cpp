// The engines linked alone, with no window library: the journal posting hands a bank entry to
// the treasury and analytic engines, and the forecast rebuild and the contracts' generation
// run on the demonstration company, writing what they write with windows around them. The
// windows that the posting opens after its commit are not linked here: the posting opens none
// and asks nothing.
#include "accounting/JournalFixture.h"
#include "accounting/engine/GestPNota.h"
#include "analytics/engine/GestAnalit.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/WindowRequests.h"
#include "platform/db/Session.h"
#include "treasury/engine/ContractMovements.h"
#include "treasury/engine/GestTesor.h"
#include "treasury/engine/ImpFlus.h"
#include "treasury/engine/TreasuryAnalyses.h"

namespace headless_engines_test
{

class HeadlessEnginesTest : public JournalTest
{
protected:
    void TearDown() override
    {
        DizionAC(0);
        JournalTest::TearDown();
    }
};

// The demonstration causal 14 (bank charges, analytic causal 8) posts 651002, split 60/40, on
// the bank 420001: one journal entry, its bank movement and its analytic movement with two
// lines, all committed; with the windows asked for, none opens, for none is declared.
TEST_F(HeadlessEnginesTest, APostingWritesItsMovementsAndOpensNoWindow)
{
    EXPECT_FALSE(windowRequest<MovementsWindowRequest>(movementsWindowKey()));
    EXPECT_FALSE(windowRequest<AnalyticMovementWindowRequest>(analyticMovementWindowKey()));

    short causal = 14;
    double total = 33.35;
    GestPNotaOptions withWindows;
    withWindows.showWindows = true;
    ASSERT_EQ(GestPNota(0, -1, QStringLiteral("15032025"), QStringLiteral("15032025"), causal, 0, 0, total, 0,
                        QString(), QString(), false, nullptr, QStringLiteral("25"), withWindows),
              0);

    const int numReg = scalar("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).toInt();
    ASSERT_GT(numReg, 0);
    expectBalanced(numReg);
    EXPECT_EQ(
        scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbTesor25 WHERE NUMREG = ?"), {numReg}).toInt(), 1);
    EXPECT_EQ(scalar("CONTABPN.mdf",
                     QStringLiteral("SELECT COUNT(*) FROM tbMovv25 v INNER JOIN tbMov25 m ON "
                                    "m.NUMERO = v.NUMERO WHERE m.NUMREG = ?"),
                     {numReg})
                  .toInt(),
              2);
    EXPECT_DOUBLE_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT SUM(PREZZ_VEND) FROM tbMovv25")).toDouble(), 33.35);
    EXPECT_EQ(GWindows().Finestre.count(), 0);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// The demonstration company's open order gives its three instalments (the second moved out of
// its customer's excluded August to 10 September), and its two contracts their sixteen
// movements.
TEST_F(HeadlessEnginesTest, TheForecastAndTheContractsRunOnTheDemoCompany)
{
    openDemoWorkingDay();
    ASSERT_FALSE(HasFatalFailure());
    GCurrency().NumDec = 2;
    GLocale().FmtData = QStringLiteral("ddmmyy");
    ForecastRequest request;
    request.year = QStringLiteral("26");
    request.sources.customerOrders = true;
    request.sources.customerSchedule = request.sources.supplierSchedule = false;
    rebuildForecast(request);
    const QList<QVariantList> forecast =
        rows("CONTABPN.mdf",
             QStringLiteral(
                 "SELECT DATAV, ENTRATA FROM tbTesor26 WHERE IMPFLUS = 1 AND DATA = '150626' ORDER BY NUMERO_DOC"));
    ASSERT_EQ(forecast.size(), 3);
    const struct {
        const char *due;
        double amount;
    } expected[] = {{"310726", 2213.33}, {"100926", 1333.33}, {"300926", 1333.34}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(forecast[i][0].toString(), QLatin1String(expected[i].due)) << i;
        EXPECT_DOUBLE_EQ(forecast[i][1].toDouble(), expected[i].amount) << i;
    }

    const ContractRunResult contracts = generateContractMovements();
    EXPECT_EQ(contracts.generated, 2);
    EXPECT_EQ(contracts.movements, 16);
    EXPECT_EQ(GWindows().Finestre.count(), 0);
}

// The dashboard's run of the availability, without any window: the year's condition on the
// value date, all accounts, the user's rows of the work table, nothing opened or asked.
TEST_F(HeadlessEnginesTest, TheAvailabilityRunsWithoutItsWindow)
{
    GSession().NumUtente = 3;
    const QString contab = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    const auto work = db::Connection::onSession(db::pooledSession(contab), contab);
    MovementCondition condition = valueYearCondition(2026);
    ASSERT_TRUE(
        ElaboraADR(*work, condition, QStringLiteral("2026"), 1, QStringLiteral("2026"), 12, QString()).isEmpty());
    const double balances = scalar("XIMPOSTAZ.mdf", QStringLiteral("SELECT SUM(SALDO12) FROM tbBanche")).toDouble();
    const double net =
        scalar("CONTABPN.mdf", QStringLiteral("SELECT SUM(CASE WHEN ENTRATA > 0 THEN ENTRATA ELSE 0 END) - "
                                              "SUM(CASE WHEN USCITA > 0 THEN USCITA ELSE 0 END) FROM "
                                              "tbTesor26"))
            .toDouble();
    EXPECT_NEAR(scalar("CONTAB.mdf", QStringLiteral("SELECT DISPONIB FROM tbTDisp WHERE NUMEROUT = 3 ORDER BY "
                                                    "SSMA_TimeStamp DESC"))
                    .toDouble(),
                balances + net, 0.005);
    EXPECT_EQ(GWindows().Finestre.count(), 0);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

} // namespace headless_engines_test
