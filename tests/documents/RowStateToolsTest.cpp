// The row-state tools "Eseguito", "Escluso" and "FE_Note" of a document window's toolbar, on
// rows of the demo company's invoice rows table: what they show of the current row, and the
// row states they write (asked first, the e-invoice note only on rows without an amount, a
// row held by another workstation left as stored with the tool showing it), on both engines.
#include "documents/RowStateTools.h"
#include "core/DataAccess.h"
#include "core/Messages.h"
#include "core/WindowRequests.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/InstallationFixture.h"

namespace row_state_tools_test
{

// Connection of the invoice rows database. The fixture writes, reads back and locks rows through
// it, so they all meet on the same table.
QString invoices()
{
    return connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\FATTURE.mdf"));
}

// Two rows of one document on a recordset bound to `rows`, and a toolbar with the three tools. The
// tests drive the tools through `bar` and `rows`, then compare what the tools show with what
// stored() reads back from the table.
class RowStateToolsTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A return or skip inside the base SetUp leaves only that function, so it is checked here
        // before rows are inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        // an invoice's rows: one with an amount, excluded; one fulfilled e-invoice note
        db::pooledSession(invoices())
            ->execute(QStringLiteral("INSERT INTO tbMovvFV26 (NUMERO_DOC, CODICE, PREZZ_VEND, QUANTITA, QUANTITA2, "
                                     "RUN, ESCL, VX10) VALUES (?, 'VIT-M8X30', 10, 3, 5, 0, 1, NULL)"),
                      {document});
        db::pooledSession(invoices())
            ->execute(QStringLiteral("INSERT INTO tbMovvFV26 (NUMERO_DOC, CODICE, PREZZ_VEND, QUANTITA, QUANTITA2, "
                                     "RUN, ESCL, VX10) VALUES (?, NULL, 0, 0, 0, 1, 0, '1')"),
                      {document});
        ui::Band &band = bar.addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        for (const char *name : {"Eseguito", "Escluso", "FE_Note"})
            band.addTool(QString::fromLatin1(name));
        auto rs = std::make_shared<db::Recordset>();
        // The same order by SQZ as in stored(), so the first and second row of the recordset are
        // the first and second string of the stored list.
        rs->Open(QStringLiteral("SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), invoices(),
                 db::adOpenKeyset, db::adLockOptimistic, {document});
        rows.setRecordset(rs);
        // Any test that wants the tools to act needs this Tag; with "0" they show and write
        // nothing.
        rows.setTag(QStringLiteral("1"));
    }

    ui::Tool &tool(const char *name)
    {
        return bar.Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(name));
    }
    // "enabled/ticked" of the three tools, in the toolbar's order
    QStringList tools()
    {
        QStringList out;
        for (const char *name : {"Eseguito", "Escluso", "FE_Note"})
            out << QStringLiteral("%1/%2").arg(int(tool(name).Enabled())).arg(int(tool(name).Checked()));
        return out;
    }
    // "RUN|ESCL|VX10|QUANTITA" of the stored rows
    QStringList stored()
    {
        // Read with a query of its own and not from `rows`, so a change that stayed in the
        // recordset would not pass as stored.
        const db::QueryResult r =
            db::pooledSession(invoices())
                ->execute(QStringLiteral(
                              "SELECT RUN, ESCL, VX10, QUANTITA FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                          {document});
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.cells[i * 4].toInt())
                       .arg(r.cells[i * 4 + 1].toInt())
                       .arg(r.cells[i * 4 + 2].toString().trimmed())
                       .arg(r.cells[i * 4 + 3].toDouble());
        return out;
    }

    static constexpr int document = 990001;
    ui::CommandBar bar;
    ui::DataControl rows;
};

TEST_F(RowStateToolsTest, TheToolsShowTheCurrentRowsStates)
{
    struct Case {
        const char *what;
        int mode;
        QString tag;
        bool secondRow;
        // The value expected in `flag`, which starts each case at 0: -1 once the row's states were
        // shown, 0 when the call left it.
        int flagAfter;
        QStringList tools;
    };
    const QList<Case> cases = {
        {"excluded row, all three tools", 1, QStringLiteral("1"), false, -1, {"1/0", "1/1", "1/0"}},
        {"fulfilled note row", 1, QStringLiteral("1"), true, -1, {"1/1", "1/0", "1/1"}},
        {"another mode sets the note tool alone", 0, QStringLiteral("1"), true, -1, {"0/1", "0/1", "1/1"}},
        {"a Tag of 0: nothing shown, the flag kept", 1, QStringLiteral("0"), false, 0, {"0/0", "0/0", "0/0"}},
    };
    for (const Case &c : cases) {
        // what the window showed before
        for (const char *name : {"Eseguito", "Escluso", "FE_Note"}) {
            // Disabled but ticked is a state the call gives to no tool in these cases, so "0/1"
            // afterwards marks a tool it left alone, and "0/0" one it really cleared.
            tool(name).setEnabled(false);
            tool(name).setChecked(true);
        }
        rows.setTag(c.tag);
        rows.Recordset()->MoveFirst();
        if (c.secondRow)
            rows.Recordset()->MoveNext();
        int flag = 0;
        VerifEsegEsclFE(c.mode, &bar, &rows, flag);
        EXPECT_EQ(flag, c.flagAfter) << c.what;
        EXPECT_EQ(tools(), c.tools) << c.what;
    }
}

TEST_F(RowStateToolsTest, TheToolsWriteTheRowStateAskedFor)
{
    // Fetched by name as a host window does, with the exact signature; the result is empty when
    // nothing is declared under that name.
    const auto onOff = windowRequest<int(int, ui::CommandBar *, ui::DataControl *, const QString &)>(
        QStringLiteral("VerifEsegEsclFEOnOff"));
    ASSERT_TRUE(onOff) << "the documents' windows declare the row-state tools";
    ui::TestPrompt prompt;
    int flag = 0;
    // Brings the tools in line with the first row before any click: "Eseguito" unticked, "Escluso"
    // ticked.
    VerifEsegEsclFE(1, &bar, &rows, flag);

    // "Eseguito" asked and refused: nothing changes
    prompt.answer(ui::vbNo);
    // The return value tells the outcome: 0 when nothing was written, -1 when the row state was
    // changed.
    EXPECT_EQ(onOff(0, &bar, &rows, QStringLiteral("RUN")), 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(74)});
    EXPECT_FALSE(tool("Eseguito").Checked());
    EXPECT_EQ(stored(), (QStringList{"0|1||3", "1|0|1|0"}));
    // ticked: the quantity stays; unticked: the ordered quantity comes back
    prompt.clear();
    prompt.answer(ui::vbYes);
    EXPECT_EQ(onOff(0, &bar, &rows, QStringLiteral("RUN")), -1);
    EXPECT_TRUE(tool("Eseguito").Checked());
    EXPECT_EQ(stored(), (QStringList{"1|1||3", "1|0|1|0"}));
    prompt.answer(ui::vbYes);
    EXPECT_EQ(onOff(0, &bar, &rows, QStringLiteral("RUN")), -1);
    // RUN is back to 0 and QUANTITA went from 3 to 5, the value of QUANTITA2.
    EXPECT_EQ(stored(), (QStringList{"0|1||5", "1|0|1|0"}));
    // "Escluso" cleared after its own question
    prompt.clear();
    prompt.answer(ui::vbYes);
    EXPECT_EQ(onOff(1, &bar, &rows, QStringLiteral("ESCL")), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(75)});
    EXPECT_EQ(stored(), (QStringList{"0|0||5", "1|0|1|0"}));

    // the e-invoice note: refused on a row with an amount, unasked on one without
    prompt.clear();
    // This answers a message, not a question: the row still has price 10 and quantity 5, so the
    // note is turned down.
    prompt.answer(ui::vbOK);
    EXPECT_EQ(onOff(2, &bar, &rows, QStringLiteral("VX10")), 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(294)});
    EXPECT_FALSE(tool("FE_Note").Checked());
    rows.Recordset()->MoveNext();
    // The tools have to be set again for the second row, whose VX10 of '1' ticks "FE_Note"; the
    // next call therefore clears it to '0'.
    VerifEsegEsclFE(1, &bar, &rows, flag);
    // No answer is queued from here on, and the empty texts show that none was needed.
    prompt.clear();
    EXPECT_EQ(onOff(2, &bar, &rows, QStringLiteral("VX10")), -1);
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_FALSE(tool("FE_Note").Checked());
    EXPECT_EQ(stored(), (QStringList{"0|0||5", "1|0|0|0"}));

    // a Tag of 0: the tools act on nothing
    rows.setTag(QStringLiteral("0"));
    EXPECT_EQ(onOff(2, &bar, &rows, QStringLiteral("VX10")), 0);
    EXPECT_EQ(stored(), (QStringList{"0|0||5", "1|0|0|0"}));
    EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_F(RowStateToolsTest, ARowHeldElsewhereKeepsItsStateAndTheToolShowsIt)
{
    int flag = 0;
    VerifEsegEsclFE(1, &bar, &rows, flag);
    // A connection apart from the pooled session plays the other workstation; a lock held by the
    // same session would not stand in the way.
    db::Connection other;
    other.Open(invoices());
    // The transaction keeps the lock taken by the pessimistic recordset until the rollback below.
    other.BeginTrans();
    const db::RecordsetPtr held = std::make_shared<db::Recordset>();
    held->Open(QStringLiteral("SELECT * FROM tbMovvFV26 WHERE SQZ = ?"), other, db::adOpenKeyset, db::adLockPessimistic,
               {rows.Recordset()->value(QStringLiteral("SQZ"))});
    ASSERT_FALSE(held->Eof());

    ui::TestPrompt prompt;
    // Two answers in order: Yes to the question about "Escluso", then OK to the message that the
    // row is held.
    prompt.answer(ui::vbYes);
    prompt.answer(ui::vbOK);
    EXPECT_EQ(VerifEsegEsclFEOnOff(1, &bar, &rows, QStringLiteral("ESCL")), 0);
    // Stops here on any other count, since the next line reads the second text.
    ASSERT_EQ(prompt.texts().size(), 2);
    EXPECT_TRUE(prompt.texts()[1].startsWith(DizionMsg(87))) << prompt.texts()[1].toStdString();
    // Ends the hold before stored() reads the row, which could otherwise wait on the lock.
    other.RollbackTrans();
    EXPECT_TRUE(tool("Escluso").Checked()) << "the tool shows the row's stored state";
    EXPECT_EQ(stored(), (QStringList{"0|1||3", "1|0|1|0"}));
}

} // namespace row_state_tools_test
