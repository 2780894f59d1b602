// The journal posting hands a bank entry whose causal carries an analytic causal to the
// analytic engine: the entry's analytic movement is written in the posting's own transaction
// on the caller's connection, kept or rolled back with the entry. The demonstration causal
// 14 (bank charges, analytic causal 8) posts 951002, split 60/40, on the bank 410001.
#include "JournalFixture.h"
#include "accounting/engine/GestPNota.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"

namespace journalanalytic_test
{

class JournalAnalyticPostingTest : public JournalTest
{
protected:
    void TearDown() override
    {
        DizionAC(0);
        JournalTest::TearDown();
    }

    // Posts the bank charges of `total` into 2025, handed to the engines.
    int postCharges(double total, const GestPNotaOptions &options)
    {
        short causal = 14;
        double t = total;
        return GestPNota(0, -1, QStringLiteral("15032025"), QStringLiteral("15032025"), causal, 0, 0, t, 0, QString(),
                         QString(), false, nullptr, QStringLiteral("25"), options);
    }
};

TEST_F(JournalAnalyticPostingTest, TheAnalyticMovementIsWrittenInThePostingsTransaction)
{
    const ConnectionPtr journal = callerJournal();
    ASSERT_TRUE(journal);
    GestPNotaOptions inside;
    inside.journal = journal;
    inside.showWindows = false;

    // inside the caller's transaction: there on the caller's connection, gone with its rollback
    journal->BeginTrans();
    ASSERT_EQ(postCharges(80, inside), 0);
    const db::RecordsetPtr seen = journal->OpenRecordset(
        QStringLiteral("SELECT m.TOTXXX, (SELECT COUNT(*) FROM tbMovv25 v WHERE v.NUMERO = m.NUMERO) AS LINES FROM "
                       "tbMov25 m INNER JOIN tbPNota25 p ON p.NUMREG = m.NUMREG"));
    ASSERT_FALSE(seen->Eof());
    EXPECT_DOUBLE_EQ(seen->value(QStringLiteral("TOTXXX")).toDouble(), 80);
    EXPECT_EQ(seen->value(QStringLiteral("LINES")).toInt(), 2);
    seen->Close();
    EXPECT_TRUE(journal->inTransaction());
    journal->RollbackTrans();
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbMov25")).toInt(), 0);
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbMovv25")).toInt(), 0);

    // on its own: committed with the entry, the lines 60/40 of the rounded amount
    ASSERT_EQ(postCharges(33.35, inside), 0);
    EXPECT_EQ(scalar("CONTABPN.mdf",
                     QStringLiteral("SELECT COUNT(*) FROM tbMov25 m INNER JOIN tbPNota25 p ON p.NUMREG = m.NUMREG"))
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT SUM(PREZZ_VEND) FROM tbMovv25")).toDouble(), 33.35);
    EXPECT_DOUBLE_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT MIN(PREZZ_VEND) FROM tbMovv25")).toDouble(), 13.34);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

} // namespace journalanalytic_test
