// Row insertion in the line grids: where the blank row lands, what moves, the defaults, the
// dependent rows and a failure that leaves everything as it was.

#include "core/windows/Spazz1.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/TableCatalogue.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "support/InstallationFixture.h"

namespace
{

// Runs Spazz1 on a test installation's database and checks both what it stores and where it leaves
// the caller's recordset. The fixture builds a header table and a line table around document 12;
// session() and open() reach the same company file, one for direct statements, the other for
// cursors. A test fills the rows, opens header and rows, sets the rows cursor to choose the
// insertion point and then calls Spazz1. Stored results are read back through new recordsets, and
// a TestPrompt catches the message that reports a failure.
class Spazz1Test : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so it
        // has to be checked here before the database is touched. The same goes for
        // openDemoWorkingDay() below.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        create(QStringLiteral("CREATE TABLE tbTesta (NUMERO_DOC INT, DATA DATETIME, DATACONS DATETIME)"));
        create(QStringLiteral("CREATE TABLE tbRighe (SQZ INT IDENTITY, NUMERO_DOC INT, DESCR NVARCHAR(30), "
                              "CODICE_IVA FLOAT, ALIQCOD NVARCHAR(5), UNITA_MIS1 NVARCHAR(5), DATACONS DATETIME)"));
        // Style 103 puts the day first, so this is 10 March 2025. DATACONS stays null in the
        // header; the blank row's DATACONS is later compared with this DATA.
        session()->execute(QStringLiteral("INSERT INTO tbTesta (NUMERO_DOC, DATA) VALUES "
                                          "(12, CONVERT(datetime, '10032025', 103))"));
    }

    QString file() const { return stored(QStringLiteral("DITTE\\DITTA001\\MOVIMENT.mdf")); }
    std::shared_ptr<db::Session> session() { return db::pooledSession(connectionStringFor(file())); }
    void create(const QString &definition)
    {
        // A fatal assertion compiles only in a function that returns void, and it leaves this
        // helper, not the caller.
        ASSERT_TRUE(db::createFromDefinition(*session(), definition)) << definition.toStdString();
    }

    void addRows(int count)
    {
        // SQZ is left to the identity column, so the order of insertion becomes the SQZ order. The
        // VAT values 10 and '10' differ from the expected defaults 22 and "1", so a blank row that
        // copied a neighbour would be noticed.
        for (int i = 1; i <= count; ++i)
            session()->execute(QStringLiteral("INSERT INTO tbRighe (NUMERO_DOC, DESCR, CODICE_IVA, ALIQCOD) "
                                              "VALUES (12, ?, 10, '10')"),
                               {QStringLiteral("riga %1").arg(i)});
    }

    db::RecordsetPtr open(const QString &sql)
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, connectionStringFor(file()));
        return rs;
    }

    db::RecordsetPtr openRows()
    {
        return open(QStringLiteral("SELECT * FROM tbRighe WHERE NUMERO_DOC = 12 ORDER BY SQZ"));
    }

    // The stored descriptions in SQZ order ("" for a blank row).
    QStringList descriptions()
    {
        QStringList list;
        auto rs = openRows();
        for (; !rs->Eof(); rs->MoveNext())
            list << rs->value(QStringLiteral("DESCR")).toString();
        return list;
    }

    // Positions count from 1: position 4 moves three rows on from the first. The rows are queried
    // again on each call, so the same position can be asked before and after an insertion.
    QVariant sqzOfRow(int position)
    {
        auto rs = openRows();
        rs->Move(position - 1);
        return rs->value(QStringLiteral("SQZ"));
    }
};

} // namespace

TEST_F(Spazz1Test, InsertionOnTheFirstOfFiveRowsMovesThemAllWithTheirTraceRows)
{
    addRows(5);
    const QVariant first = sqzOfRow(1);
    const QVariant fourth = sqzOfRow(4);
    // Ties order 501 to "riga 1" and order 504 to "riga 4" by their SQZ before the insertion.
    session()->execute(
        QStringLiteral("INSERT INTO tbTraccOrdOF (SQZ, RIFORD, QUANTITA) VALUES (?, 501, 2), (?, 504, 4)"),
        {first, fourth});
    auto header = open(QStringLiteral("SELECT * FROM tbTesta"));
    auto rows = openRows();
    ui::TestPrompt prompt;
    // The rows recordset has just been opened and stands on its first row, which makes that row
    // the insertion point.
    Spazz1({}, QStringLiteral("7"), QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"), header, rows, 0);
    ASSERT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    EXPECT_EQ(descriptions(),
              (QStringList{QString(), QStringLiteral("riga 1"), QStringLiteral("riga 2"), QStringLiteral("riga 3"),
                           QStringLiteral("riga 4"), QStringLiteral("riga 5")}));
    // The blank row holds the SQZ that "riga 1" had: the contents move down one row while the
    // first key stays in place.
    EXPECT_EQ(rows->value(QStringLiteral("SQZ")).toLongLong(),
              first.toLongLong()); // the cursor stands on the blank row
    auto blank = openRows();
    EXPECT_EQ(blank->value(QStringLiteral("NUMERO_DOC")).toInt(), 12);
    EXPECT_DOUBLE_EQ(blank->value(QStringLiteral("CODICE_IVA")).toDouble(), 22);
    // the company's default VAT as the login loads it: code 1 at 22 %
    EXPECT_EQ(blank->value(QStringLiteral("ALIQCOD")).toString(), QStringLiteral("1"));
    EXPECT_EQ(blank->value(QStringLiteral("DATACONS")).toDateTime().date(), QDate(2025, 3, 10));

    // each trace row follows its row's content
    auto trace = session()->execute(QStringLiteral("SELECT RIFORD, SQZ FROM tbTraccOrdOF ORDER BY RIFORD"));
    ASSERT_EQ(trace.rowCount, 2);
    // Cells run row by row, two to a row, so 1 and 3 are the SQZ values of orders 501 and 504.
    // "riga 1" is now second and "riga 4" fifth.
    EXPECT_EQ(trace.cells[1].toLongLong(), sqzOfRow(2).toLongLong());
    EXPECT_EQ(trace.cells[3].toLongLong(), sqzOfRow(5).toLongLong());
}

TEST_F(Spazz1Test, InsertionOnTheLastRowOrAnEmptyListAppendsOneRowWithTheDefaults)
{
    struct Case {
        int rows;
        QStringList expected;
    };
    // With no rows the result is one blank row; with three, the blank comes fourth.
    for (const Case &c :
         {Case{0, {QString()}},
          Case{3, {QStringLiteral("riga 1"), QStringLiteral("riga 2"), QStringLiteral("riga 3"), QString()}}}) {
        session()->execute(QStringLiteral("DELETE FROM tbRighe"));
        addRows(c.rows);
        auto header = open(QStringLiteral("SELECT * FROM tbTesta"));
        auto rows = openRows();
        // An empty recordset is already at its end, so only the filled case has to be moved there.
        if (c.rows > 0) { // the cursor past the last row: nothing moves
            rows->MoveLast();
            rows->MoveNext();
        }
        ui::TestPrompt prompt;
        Spazz1({}, QStringLiteral("5"), QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"), header, rows, 0);
        ASSERT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        EXPECT_EQ(descriptions(), c.expected);
        auto stored = openRows();
        // The appended row has the highest SQZ, so the last row is the one whose defaults are
        // checked.
        stored->MoveLast();
        EXPECT_EQ(stored->RecordCount(), c.rows + 1);
        EXPECT_EQ(stored->value(QStringLiteral("NUMERO_DOC")).toInt(), 12);
        EXPECT_DOUBLE_EQ(stored->value(QStringLiteral("CODICE_IVA")).toDouble(), 22);
    }
}

TEST_F(Spazz1Test, AFailureLeavesTheRowsAsTheyWere)
{
    addRows(3);
    // caller "7" whose trace table cannot be read (dropped here): moving the first trace rows fails
    session()->execute(QStringLiteral("DROP TABLE tbTraccOrdOF"));
    auto header = open(QStringLiteral("SELECT * FROM tbTesta"));
    auto rows = openRows();
    // The cursor goes to "riga 2", so there are contents to move and a partial change would show
    // in the descriptions.
    rows->MoveNext();
    ui::TestPrompt prompt;
    // The answer is set before the call because the error message is raised inside Spazz1.
    prompt.answer(ui::vbOK);
    Spazz1({}, QStringLiteral("7"), QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"), header, rows, 0);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. Spazz1()"))) << prompt.describe().toStdString();
    EXPECT_EQ(descriptions(),
              (QStringList{QStringLiteral("riga 1"), QStringLiteral("riga 2"), QStringLiteral("riga 3")}));
    // The caller's own recordset is checked as well as the table: it still has three rows and
    // stands on the row chosen before the call.
    EXPECT_EQ(rows->RecordCount(), 3);
    EXPECT_EQ(rows->value(QStringLiteral("DESCR")).toString(), QStringLiteral("riga 2"));
}
