// A posting's writes sent without waiting for the server (the journal's rows, the treasury
// movements) are answered by a later request, at the latest by the commit of the posting that
// runs them: their failure is still told in the box of the posting that sent them, and nothing
// of the whole posting is kept. On the embedded engine such a write runs at once.
#include "core/PostingTransaction.h"
#include "core/RowsInsert.h"
#include "support/EngineFixture.h"

#include "platform/db/Recordset.h"
#include "platform/ui/TestPrompt.h"

namespace
{

class PostingTransactionTest : public testsupport::EngineFixture
{
};

TEST_F(PostingTransactionTest, AWriteSentWithoutWaitingIsToldByThePostingThatSentIt)
{
    const QString cs = engine().createCatalogue(
        QStringLiteral("CONTABPN"), {QStringLiteral("CREATE TABLE tbRows (Id INT PRIMARY KEY, Who NVARCHAR(10))")});
    db::Connection c;
    c.Open(cs);
    const QStringList columns = {QStringLiteral("Id"), QStringLiteral("Who")};
    // an outer posting writes a row and runs an inner one that writes another (after reading
    // the table, when `innerReads`: the outer's row is answered by that read)
    const auto post = [&](int outerId, int innerId, bool innerReads) {
        return runPosting(c, nullptr, QStringLiteral("Sect. Outer()"), [&](PostingNotices &notices) {
            insertRowsWithoutWaiting(c, QStringLiteral("tbRows"), columns, {{outerId, QStringLiteral("outer")}});
            const int inner = runPosting(c, &notices, QStringLiteral("Sect. Inner()"), [&](PostingNotices &) {
                if (innerReads)
                    c.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tbRows"));
                insertRowsWithoutWaiting(c, QStringLiteral("tbRows"), columns, {{innerId, QStringLiteral("inner")}});
            });
            if (inner != 0)
                throw PostingRefused{notices.takeFailure()};
        });
    };
    const auto rows = [&] {
        return c.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tbRows"))->fields().Item(0).Value().toInt();
    };
    // kept: the statements are known to the server from now on, so later ones go without waiting
    ASSERT_EQ(post(1, 2, false), 0);
    ASSERT_EQ(post(3, 4, true), 0);
    ASSERT_EQ(rows(), 4);

    struct Case {
        int outerId, innerId;
        bool innerReads;
        const char *teller, *other;
    };
    // an Id already written is refused
    const Case cases[] = {
        {1, 10, false, "Sect. Outer()", "Sect. Inner()"}, // the outer's row, answered by the commit
        {11, 2, false, "Sect. Inner()", "Sect. Outer()"}, // the inner's row, answered by the commit
        {1, 12, true, "Sect. Outer()", "Sect. Inner()"},  // the outer's row, answered by the inner's read
        {13, 2, true, "Sect. Inner()", "Sect. Outer()"},  // the inner's row, after its read
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(QStringLiteral("outer %1, inner %2%3")
                         .arg(k.outerId)
                         .arg(k.innerId)
                         .arg(k.innerReads ? QStringLiteral(", inner reads") : QString())
                         .toStdString());
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_EQ(post(k.outerId, k.innerId, k.innerReads), -1);
        ASSERT_EQ(prompt.texts().size(), 1);
        EXPECT_TRUE(prompt.texts()[0].contains(QLatin1String(k.teller))) << prompt.describe().toStdString();
        EXPECT_FALSE(prompt.texts()[0].contains(QLatin1String(k.other))) << prompt.describe().toStdString();
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(rows(), 4);
    }
    c.Close();
}

} // namespace
