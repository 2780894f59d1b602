// The analytic posting engine: the split rows of a journal entry's accounts become the lines
// of the entry's analytic movement, rebuilt at each posting, deleted with the entry, kept as
// they are once a user changed them, and shown in the analytic movements window after the
// commit. Entries are written straight into the 2025 journal; the general accounts A00001…
// are split over the analytic accounts X (T90001, centre 3) and Y (T90002, centre 5).
#include "analytics/engine/GestAnalit.h"
#include "AnalyticFixture.h"
#include "analytics/frmMovAna.h"
#include "core/GlobalCurrency.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <optional>

namespace gestanalit_test
{

// A journal row to be stored. A side of "D" sends the amount to IMPORTO, anything else sends it to
// IMPORTO1, as add() does.
struct Row {
    QString account;
    QString side;
    double amount;
};

// Defaults for an entry that posts without trouble, so a test names only what it changes, as in
// {.causAna = 999, .rows = {splitDebit}}. Designated initialisers must follow the declaration
// order, so a new member must not come between these in a way that breaks the calls. causAna is a
// QVariant so that Null can be stored as well as a number.
struct Entry {
    QVariant causAna = 1;
    double dare = 1000;
    QString dataReg = QStringLiteral("20032025");
    QString name = QStringLiteral("VERDI SPA");
    QList<Row> rows{};
};

// One line of a movement: NUMCONTO, CODCONTO, CODCENTROC, VALPERC, PREZZ_VEND, DATACONS.
struct Line {
    // The first is the general account of the journal row, the second the analytic account it was
    // split to. The expected lines are brace-initialised by position, so the order of these
    // members matters.
    QString account, analytic;
    int centre;
    double share, amount;
};

// With the 60/40 split of A00001 this row yields lines of 600 and 400, the amounts the tests start
// from.
const Row splitDebit{QStringLiteral("A00001"), QStringLiteral("D"), 1000};

// Fixture for the posting engine. SetUp() lays down the analytic accounts and their splits, add()
// stores an entry in the journal, post() runs GestAnalit on it, and movementField(),
// movementCount() and lines() read back what was written. A test that lets the window open must
// call closeShown() before it posts with display again.
class GestAnalitTest : public AnalyticTest
{
protected:
    void SetUp() override
    {
        AnalyticTest::SetUp();
        // A skip or a fatal assertion in the base SetUp() only leaves that function, so it has to
        // be tested here. Without this check the lines below would go on with a fixture that may
        // be half built, main included.
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().Utente = QStringLiteral("ADMIN");
        GCurrency().NumDec = 2;
        GLocale().StileDataSql = 3;
        main->setWindowTitle(QStringLiteral("@/ZAVRO XJ ver. 1.0  DITTA DEMO"));
        // Created anew for each test, and its texts accumulate until TearDown(). A test can
        // therefore queue answers before a post and check at its end that no box appeared at all.
        prompt = std::make_unique<ui::TestPrompt>();
        for (const auto &[code, name] : {std::pair{"T90001", "COSTO X"}, std::pair{"T90002", "COSTO Y"}})
            run(contab(),
                QStringLiteral("INSERT INTO tbXPConti (CODCONTO, DESCR1, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO) VALUES "
                               "(?, ?, 1, 2, 3)"),
                {QLatin1String(code), QLatin1String(name)});
        // account, analytic account, centre, share (Null: none given)
        const QList<std::tuple<const char *, const char *, int, QVariant>> splits = {
            {"A00001", "T90001", 3, 60},   {"A00001", "T90002", 5, 40},         {"A00002", "T90002", 5, 0},
            {"A00002", "T90001", 3, 100},  {"A00002", "T90002", 5, QVariant()}, {"A00003", "T90001", 3, 33.333},
            {"A00004", "T90001", 3, 50},   {"A00004", "T90002", 5, 50},         {"A00005", "T90001", 3, 32.5},
            {"A00005", "T90002", 5, 32.5}, {"A00005", "T90001", 5, 34.5},       {"A00005", "T90002", 3, 0.5},
        };
        // The order of insertion matters, because the expected lines of each account follow it.
        // A00005 names both analytic accounts twice with the centres swapped, so a line is
        // identified by account and centre together and equal analytic accounts must not be
        // merged.
        for (const auto &[account, analytic, centre, share] : splits)
            run(contab(),
                QStringLiteral("INSERT INTO tbXPContiR (CODCONTO, CODCONTO1, DESCR1, CODCENTROC, CENTRO, VALPERC) "
                               "VALUES (?, ?, 'RIPARTO', ?, ?, ?)"),
                {QLatin1String(account), QLatin1String(analytic), centre,
                 QStringLiteral("CENTRO ") + QString::number(centre), share});
    }
    void TearDown() override
    {
        // main can still be null when SetUp() stopped early. subWindowList() returns its list by
        // value, so deleting a subwindow does not disturb the loop.
        if (main)
            for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
                delete sub;
        // The window registry is reached through a global and outlives the test. An entry left
        // here would make the next posting with display believe that the analytic movements are
        // already open.
        GWindows().Finestre.remove(QStringLiteral("Seimilauno"));
        prompt.reset();
        AnalyticTest::TearDown();
    }

    // Stores the header and its rows and returns the new NUMREG. DARE and AVERE both take e.dare,
    // whatever the rows add up to: an entry with a single row of 80 still has a header total of
    // 1000.
    int add(const Entry &e)
    {
        run(contabpn(),
            QStringLiteral("INSERT INTO tbPNota25 (DATAREG, NUMCAUS, CAUSANA, DARE, AVERE, SOGGETTO, CODICE_CF, "
                           "NOMINATIVO, NUMDOC, DATADOC) VALUES (?, 3, ?, ?, ?, 1, 7, ?, '123', '15032025')"),
            {e.dataReg, e.causAna, e.dare, e.dare, e.name});
        // The highest NUMREG is taken as the number of the row just inserted, which holds only
        // while numbers grow and nobody else writes entries in between.
        const int numReg = scalar(contabpn(), QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).toInt();
        for (const Row &r : e.rows) {
            // Only one of the two amount columns is filled and the other is left Null, so the
            // engine has to choose the column by the row's side.
            const bool debit = r.side == QLatin1String("D");
            run(contabpn(),
                QStringLiteral("INSERT INTO tbPNotaa25 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1) VALUES (?, ?, "
                               "?, ?, ?)"),
                {numReg, r.account, r.side, debit ? QVariant(r.amount) : QVariant(),
                 debit ? QVariant() : QVariant(r.amount)});
        }
        return numReg;
    }
    // What the engine is handed: nothing (it reads the entry itself); the entry as a caller
    // read it (readAnalyticEntry, with its totals), as the invoice completion does; with it the
    // chart's rows the caller sent for the entry's accounts (sendAnalyticChartRead, accounts in
    // another order), or for other accounts (the engine must read the chart itself).
    enum class Handed { nothing, entry, entryAndChart, entryAndOtherChart };
    // The default arguments belong to this overload alone, so calls with two or three arguments
    // land here and hand nothing over. A Handed value does not convert to bool and selects the
    // overload below.
    int post(short mode, int numReg, short editable = -1, bool handed = false)
    {
        return post(mode, numReg, editable, handed ? Handed::entry : Handed::nothing);
    }
    // Runs the engine on a journal connection of its own, with the entry's header as an open
    // recordset, and returns its result. The tests expect 0 also when there was nothing to write
    // or only the display failed, and -1 when the posting was rolled back.
    int post(short mode, int numReg, short editable, Handed handed)
    {
        db::Connection journal;
        journal.Open(contabpn());
        const db::RecordsetPtr header =
            journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota25 WHERE NUMREG = ?"), {numReg});
        db::RecordsetPtr rows;
        QString year = QStringLiteral("25");
        GestAnalitOptions options;
        // The options keep plain pointers to these two objects, so both are declared outside the
        // blocks that fill them and live until GestAnalit has returned.
        std::optional<AnalyticEntry> read;
        std::optional<AnalyticChartRead> chart;
        if (handed == Handed::entryAndChart || handed == Handed::entryAndOtherChart) {
            const db::QueryResult stored =
                run(contabpn(), QStringLiteral("SELECT NUMCONTO FROM tbPNotaa25 WHERE NUMREG = ? ORDER BY SQZ DESC"),
                    {numReg});
            QStringList accounts;
            for (const QVariant &account : stored.cells)
                accounts << account.toString().trimmed();
            // Drops one account of the entry and adds one it does not have. For rows A00001,
            // V00001, B00001 the reversed list B00001, V00001, A00001 becomes V00001, A00001,
            // A00009: the same count but another set, so comparing lengths would not reveal the
            // mismatch.
            if (handed == Handed::entryAndOtherChart)
                accounts = accounts.mid(1) << QStringLiteral("A00009");
            chart =
                sendAnalyticChartRead(db::pooledSession(contab()), header->value(QStringLiteral("CAUSANA")), accounts);
            options.chart = &*chart;
        }
        if (handed != Handed::nothing) {
            read = readAnalyticEntry(*journal.session(), year, numReg);
            options.entry = &*read;
        }
        const int result = GestAnalit(mode, journal, header, rows, 0, editable, year, options);
        journal.Close();
        return result;
    }
    // The column name is put into the SQL text because a bound parameter can only stand for a
    // value. Pass only literal names from the tests.
    QVariant movementField(int numReg, const char *field)
    {
        return scalar(contabpn(), QStringLiteral("SELECT %1 FROM tbMov25 WHERE NUMREG = ?").arg(QLatin1String(field)),
                      {numReg});
    }
    int movementCount(int numReg)
    {
        return scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbMov25 WHERE NUMREG = ?"), {numReg}).toInt();
    }
    // Reads the lines in SQZ order, which the tests compare with the order of the splits. The
    // cells come as one flat list of five per row, so column c of row i is at i * 5 + c, and a
    // column added to the SELECT changes every index.
    QList<Line> lines(int numReg)
    {
        const db::QueryResult r = run(contabpn(),
                                      QStringLiteral("SELECT NUMCONTO, CODCONTO, CODCENTROC, VALPERC, "
                                                     "PREZZ_VEND FROM tbMovv25 WHERE NUMERO IN (SELECT "
                                                     "NUMERO FROM tbMov25 WHERE NUMREG = ?) ORDER BY SQZ"),
                                      {numReg});
        QList<Line> out;
        for (int i = 0; i < r.rowCount; ++i)
            out.append({r.cells[i * 5].toString(), r.cells[i * 5 + 1].toString(), r.cells[i * 5 + 2].toInt(),
                        r.cells[i * 5 + 3].toDouble(), r.cells[i * 5 + 4].toDouble()});
        return out;
    }
    // Null both when nothing is registered under the key and when the registered widget is not a
    // frmMovAna, since qobject_cast rejects other types. A test that registers a plain QWidget
    // must look at the registry directly.
    frmMovAna *shownWindow()
    {
        return qobject_cast<frmMovAna *>(GWindows().Finestre.item(QStringLiteral("Seimilauno")));
    }
    // Takes the window out of the registry before deleting the subwindow that holds it, so no
    // pointer to a destroyed window stays behind. Does nothing if no window is shown.
    void closeShown()
    {
        if (frmMovAna *w = shownWindow()) {
            GWindows().Finestre.remove(QStringLiteral("Seimilauno"));
            for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
                if (sub->widget() == w)
                    delete sub;
        }
    }

    std::unique_ptr<ui::TestPrompt> prompt;
};

// Posts every case under each way of handing over the entry and expects the same lines, because
// what is handed over may spare a read but must not change the result. The second half checks the
// header fields on one more entry.
TEST_F(GestAnalitTest, SplitRowsBecomeRoundedLines)
{
    struct Case {
        const char *name;
        QList<Row> rows;
        QList<Line> lines;
        double total;
    };
    // V00001 and B00001 have no split in SetUp(), so these rows must give no line and add nothing
    // to the total: the first case ends at 1000, not 1220.
    const Row unsplitDebit{QStringLiteral("V00001"), QStringLiteral("D"), 220};
    const Row unsplitCredit{QStringLiteral("B00001"), QStringLiteral("A"), 1220};
    // The last case shows why rounding needs care. Rounding each share of 1.00 half up gives 0.33,
    // 0.33, 0.35 and 0.01, which is 1.02. Charging the whole difference to the last line would
    // make it -0.01, so one cent comes off each of the last two lines, giving 0.34 and 0. With
    // 0.05 split in halves, 0.025 twice becomes 0.03 and 0.02.
    const Case cases[] = {
        {"three rows, one split 60/40",
         {splitDebit, unsplitDebit, unsplitCredit},
         {{QStringLiteral("A00001"), QStringLiteral("T90001"), 3, 60, 600},
          {QStringLiteral("A00001"), QStringLiteral("T90002"), 5, 40, 400}},
         1000},
        {"a credit row gives its IMPORTO1",
         {{QStringLiteral("A00001"), QStringLiteral("A"), 250}},
         {{QStringLiteral("A00001"), QStringLiteral("T90001"), 3, 60, 150},
          {QStringLiteral("A00001"), QStringLiteral("T90002"), 5, 40, 100}},
         250},
        {"shares 0 and Null give no line",
         {{QStringLiteral("A00002"), QStringLiteral("D"), 80}},
         {{QStringLiteral("A00002"), QStringLiteral("T90001"), 3, 100, 80}},
         80},
        {"33.333 % of 100 is 33.33",
         {{QStringLiteral("A00003"), QStringLiteral("D"), 100}},
         {{QStringLiteral("A00003"), QStringLiteral("T90001"), 3, 33.333, 33.33}},
         33.33},
        {"equal shares of an odd cent: the first line takes it",
         {{QStringLiteral("A00004"), QStringLiteral("D"), 0.05}},
         {{QStringLiteral("A00004"), QStringLiteral("T90001"), 3, 50, 0.03},
          {QStringLiteral("A00004"), QStringLiteral("T90002"), 5, 50, 0.02}},
         0.05},
        {"32.5/32.5/34.5/0.5 % of 1.00: every line at least 0, the lines keep 1.00",
         {{QStringLiteral("A00005"), QStringLiteral("D"), 1}},
         {{QStringLiteral("A00005"), QStringLiteral("T90001"), 3, 32.5, 0.33},
          {QStringLiteral("A00005"), QStringLiteral("T90002"), 5, 32.5, 0.33},
          {QStringLiteral("A00005"), QStringLiteral("T90001"), 5, 34.5, 0.34},
          {QStringLiteral("A00005"), QStringLiteral("T90002"), 3, 0.5, 0}},
         1},
    };
    for (const Handed handed : {Handed::nothing, Handed::entry, Handed::entryAndChart, Handed::entryAndOtherChart})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name + std::string(", handed ") + std::to_string(int(handed)));
            // A new entry for each combination, so that each post builds a movement from nothing
            // instead of rebuilding an earlier one.
            const int numReg = add({.rows = c.rows});
            ASSERT_EQ(post(10, numReg, -1, handed), 0);
            const QList<Line> got = lines(numReg);
            // Fatal on purpose, since the loop below indexes the expected lines by the position of
            // the actual ones.
            ASSERT_EQ(got.size(), c.lines.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].account, c.lines[i].account);
                EXPECT_EQ(got[i].analytic, c.lines[i].analytic);
                EXPECT_EQ(got[i].centre, c.lines[i].centre);
                EXPECT_DOUBLE_EQ(got[i].share, c.lines[i].share);
                EXPECT_DOUBLE_EQ(got[i].amount, c.lines[i].amount);
            }
            // The total is that of the lines and not of the journal row: a share of 33.333 alone
            // leaves 33.33 out of 100.
            EXPECT_DOUBLE_EQ(movementField(numReg, "TOTXXX").toDouble(), c.total);
        }
    // the header: the entry's date, the analytic causal, the party and document; the lines'
    // competence date is the registration date, in the six digits the movements keep; DAANALIT
    // and BLOC stay 0
    const int numReg = add({.rows = {splitDebit}});
    ASSERT_EQ(post(10, numReg), 0);
    EXPECT_EQ(movementField(numReg, "DATA").toString(), QStringLiteral("200325"));
    EXPECT_EQ(movementField(numReg, "DATAREG").toString(), QStringLiteral("200325"));
    EXPECT_EQ(movementField(numReg, "NUMCAUS").toInt(), 1);
    EXPECT_EQ(movementField(numReg, "CAUSALE").toString(),
              scalar(contab(), QStringLiteral("SELECT CAUSALE FROM tbXCaus WHERE NUMERO = 1")).toString());
    EXPECT_EQ(movementField(numReg, "NOMINATIVO").toString(), QStringLiteral("VERDI SPA"));
    EXPECT_DOUBLE_EQ(movementField(numReg, "NUMDOC").toDouble(), 123);
    EXPECT_EQ(movementField(numReg, "DAANALIT").toInt(), 0);
    EXPECT_EQ(movementField(numReg, "BLOC").toInt(), 0);
    EXPECT_EQ(scalar(contabpn(),
                     QStringLiteral("SELECT COUNT(*) FROM tbMovv25 WHERE DATACONS = '200325' AND NUMERO = ?"),
                     {movementField(numReg, "NUMERO")})
                  .toInt(),
              2);
    // Mode 10 writes the movement without opening its window, whereas mode 0 also shows it.
    EXPECT_EQ(shownWindow(), nullptr);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// Takes one entry through its life: rebuilt after a change, left alone while BLOC is set, removed
// when its accounts are no longer split, and removed by mode 1 or a zero total. The steps share
// the same entry, so each depends on the state left by the one before.
TEST_F(GestAnalitTest, TheMovementFollowsItsEntry)
{
    const int numReg = add({.rows = {splitDebit}});
    ASSERT_EQ(post(10, numReg), 0);
    const QVariant numero = movementField(numReg, "NUMERO");

    // a rebuild keeps the number, DATA and causal, takes the entry's new registration date
    run(contabpn(), QStringLiteral("UPDATE tbMov25 SET DATA = '01032025', NUMCAUS = 2 WHERE NUMREG = ?"), {numReg});
    run(contabpn(),
        QStringLiteral("UPDATE tbPNota25 SET DATAREG = '21032025', NOMINATIVO = 'BIANCHI' WHERE NUMREG = ?"), {numReg});
    run(contabpn(), QStringLiteral("UPDATE tbPNotaa25 SET IMPORTO = 500 WHERE NUMREG = ?"), {numReg});
    ASSERT_EQ(post(10, numReg), 0);
    EXPECT_EQ(movementField(numReg, "NUMERO"), numero);
    // Still in the eight digits written by the UPDATE above, which shows that the rebuild did not
    // touch the field. DATAREG below is rewritten and comes out in six.
    EXPECT_EQ(movementField(numReg, "DATA").toString(), QStringLiteral("01032025"));
    EXPECT_EQ(movementField(numReg, "NUMCAUS").toInt(), 2);
    EXPECT_EQ(movementField(numReg, "DATAREG").toString(), QStringLiteral("210325"));
    EXPECT_EQ(movementField(numReg, "NOMINATIVO").toString(), QStringLiteral("BIANCHI"));
    EXPECT_DOUBLE_EQ(movementField(numReg, "TOTXXX").toDouble(), 500);
    ASSERT_EQ(lines(numReg).size(), 2);

    // blocked by a user's change: left as it is, and shown
    run(contabpn(), QStringLiteral("UPDATE tbMov25 SET BLOC = 1 WHERE NUMREG = ?"), {numReg});
    // An amount no rebuild could produce: half of the entry's doubled figures aside, 500 split
    // 60/40 would give 300 and 200, so a 1 read back proves the lines were not rewritten.
    run(contabpn(), QStringLiteral("UPDATE tbMovv25 SET PREZZ_VEND = 1 WHERE NUMERO = ?"), {numero});
    for (short mode : {0, 10}) {
        ASSERT_EQ(post(mode, numReg), 0);
        EXPECT_DOUBLE_EQ(lines(numReg).value(0).amount, 1);
        EXPECT_EQ(shownWindow() != nullptr, mode == 0);
        closeShown();
    }

    // the entry's rows lose their splits: the movement goes, unless blocked
    run(contabpn(), QStringLiteral("UPDATE tbPNotaa25 SET NUMCONTO = 'V00001' WHERE NUMREG = ?"), {numReg});
    // BLOC is still 1 here, so the movement survives although no row is split any more. Only after
    // the flag is cleared does the next post remove it.
    ASSERT_EQ(post(10, numReg), 0);
    EXPECT_EQ(movementCount(numReg), 1);
    run(contabpn(), QStringLiteral("UPDATE tbMov25 SET BLOC = 0 WHERE NUMREG = ?"), {numReg});
    ASSERT_EQ(post(0, numReg), 0);
    EXPECT_EQ(movementCount(numReg), 0);
    EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbMovv25 WHERE NUMERO = ?"), {numero}).toInt(),
              0);
    EXPECT_EQ(shownWindow(), nullptr);

    // un-posting (mode 1) and a debit total of 0 delete it, blocked or not
    run(contabpn(), QStringLiteral("UPDATE tbPNotaa25 SET NUMCONTO = 'A00001' WHERE NUMREG = ?"), {numReg});
    for (const char *removal : {"mode 1", "DARE 0"}) {
        SCOPED_TRACE(removal);
        // Restores the debit total and rebuilds the movement, because each round ends with it
        // deleted. BLOC is then set again so that the removal is tried on a blocked movement.
        run(contabpn(), QStringLiteral("UPDATE tbPNota25 SET DARE = 500 WHERE NUMREG = ?"), {numReg});
        ASSERT_EQ(post(10, numReg), 0);
        run(contabpn(), QStringLiteral("UPDATE tbMov25 SET BLOC = 1 WHERE NUMREG = ?"), {numReg});
        short mode = 1;
        if (QLatin1String(removal) == QLatin1String("DARE 0")) {
            // Only the header's total becomes 0, while the row keeps its 500 on a split account.
            // The deletion is thus decided by DARE and not by the rows.
            run(contabpn(), QStringLiteral("UPDATE tbPNota25 SET DARE = 0 WHERE NUMREG = ?"), {numReg});
            mode = 0;
        }
        ASSERT_EQ(post(mode, numReg), 0);
        EXPECT_EQ(movementCount(numReg), 0);
        // Looks for lines without a header in the whole table, since the movement's number can no
        // longer be looked up once its header is gone.
        EXPECT_EQ(scalar(contabpn(), QStringLiteral("SELECT COUNT(*) FROM tbMovv25 WHERE NUMERO NOT IN (SELECT "
                                                    "NUMERO FROM tbMov25)"))
                      .toInt(),
                  0);
    }
    EXPECT_EQ(shownWindow(), nullptr);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_F(GestAnalitTest, EntriesWithoutAnalyticCausalOrWithAMissingOne)
{
    // without analytic causal: nothing is touched, not even by un-posting
    for (const QVariant &none : {QVariant(), QVariant(0)}) {
        const int numReg = add({.causAna = none, .rows = {splitDebit}});
        // A movement written by hand serves as a probe: a rebuild would change its total from 5 to
        // 1000 and an un-posting would delete it.
        run(contabpn(), QStringLiteral("INSERT INTO tbMov25 (NUMREG, TOTXXX) VALUES (?, 5)"), {numReg});
        for (short mode : {0, 1})
            ASSERT_EQ(post(mode, numReg), 0);
        EXPECT_EQ(movementCount(numReg), 1);
        EXPECT_DOUBLE_EQ(movementField(numReg, "TOTXXX").toDouble(), 5);
    }
    // a missing analytic causal: message 407 after the commit, nothing written (also with the
    // entry handed)
    for (const Handed handed : {Handed::nothing, Handed::entry, Handed::entryAndChart}) {
        SCOPED_TRACE(int(handed));
        const int numReg = add({.causAna = 999, .rows = {splitDebit}});
        // The prompt keeps the texts of earlier rounds, so the count taken before the post is the
        // index of this round's message. value() gives an empty string if no box appeared, and the
        // comparison then fails without reading out of range.
        const qsizetype told = prompt->texts().size();
        prompt->answer(ui::vbOK);
        ASSERT_EQ(post(0, numReg, -1, handed), 0);
        EXPECT_EQ(prompt->texts().value(told), DizionMsg(407) + QStringLiteral("999)!"));
        EXPECT_EQ(movementCount(numReg), 0);
        EXPECT_EQ(shownWindow(), nullptr);
    }
}

TEST_F(GestAnalitTest, TheMovementIsShownOnItsDetailTabAfterTheCommit)
{
    const int numReg = add({.rows = {splitDebit}});
    ASSERT_EQ(post(0, numReg), 0);
    frmMovAna *w = shownWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Tag(), QStringLiteral("Analitica"));
    EXPECT_EQ(w->windowTitle(), DizionMsg(1196));
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_FALSE(w->SSTab1->isTabVisible(0));
    EXPECT_EQ(w->GridMov->Tag(), QStringLiteral("X"));
    EXPECT_FALSE(w->ActiveBar22->Tools(QStringLiteral("Stampa")).Visible());
    ASSERT_TRUE(w->DatMov->Recordset());
    EXPECT_EQ(w->DatMov->Recordset()->RecordCount(), 1);
    ASSERT_TRUE(w->DatMovv->Recordset());
    EXPECT_EQ(w->DatMovv->Recordset()->RecordCount(), 2);
    EXPECT_TRUE(w->GridMovv->isEnabled());
    closeShown();

    // a user without the right of the analytic movements (area 5), or editable off: read-only
    run(connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf")),
        QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW, C5) VALUES ('ROSSI', 3, 0)"));
    // Each pair removes one condition only: ROSSI lacks the right but posts with editable -1,
    // ADMIN has the right but posts with 0. Either is enough to disable the tab. ADMIN comes last,
    // so the step after the loop runs under that user again.
    for (const auto &[user, editable] : {std::pair{"ROSSI", short(-1)}, std::pair{"ADMIN", short(0)}}) {
        SCOPED_TRACE(user);
        GSession().Utente = QLatin1String(user);
        ASSERT_EQ(post(0, numReg, editable), 0);
        frmMovAna *readOnly = shownWindow();
        ASSERT_NE(readOnly, nullptr);
        EXPECT_FALSE(readOnly->SSTab1->isEnabled());
        EXPECT_TRUE(readOnly->ActiveBar22->isEnabled());
        closeShown();
    }
    EXPECT_TRUE(prompt->texts().isEmpty());

    // mode 20 on an entry without movement: the window opens on an empty list
    const int without = add({.rows = {splitDebit}});
    // The entry has a split row, yet no movement is written: mode 20 only displays what is already
    // stored.
    ASSERT_EQ(post(20, without), 0);
    EXPECT_EQ(movementCount(without), 0);
    ASSERT_NE(shownWindow(), nullptr);
    EXPECT_EQ(shownWindow()->DatMov->Recordset()->RecordCount(), 0);
    closeShown();
}

TEST_F(GestAnalitTest, WithTheAnalyticMovementsAlreadyOpenTheMovementIsWrittenAndTheErrorBoxTellsIt)
{
    // A plain widget occupies the registry key, so the engine finds the window already open. The
    // movement is committed before the display is tried, which is why the post still returns 0 and
    // both lines exist.
    QWidget open;
    GWindows().Finestre.add(QStringLiteral("Seimilauno"), &open);
    const int numReg = add({.rows = {splitDebit}});
    prompt->answer(ui::vbOK);
    ASSERT_EQ(post(0, numReg), 0);
    EXPECT_EQ(lines(numReg).size(), 2);
    EXPECT_EQ(GWindows().Finestre.item(QStringLiteral("Seimilauno")), &open);
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts()[0].contains(QStringLiteral("Sect. GestAnalit() - Sect. Displaying Analytical "
                                                           "Movement ... (1)")));
    GWindows().Finestre.remove(QStringLiteral("Seimilauno"));
}

TEST_F(GestAnalitTest, AFailureInTheMiddleOfARebuildKeepsThePreviousMovement)
{
    const int numReg = add({.rows = {splitDebit}});
    ASSERT_EQ(post(10, numReg), 0);
    const QVariant numero = movementField(numReg, "NUMERO");
    run(contabpn(), QStringLiteral("UPDATE tbPNota25 SET NOMINATIVO = 'BIANCHI' WHERE NUMREG = ?"), {numReg});
    run(contabpn(), QStringLiteral("UPDATE tbPNotaa25 SET IMPORTO = 500 WHERE NUMREG = ?"), {numReg});

    // another workstation holds a line: the header was already rewritten when the lines'
    // deletion fails; everything is rolled back and the holder is named
    db::Connection other;
    // A second connection with an open transaction keeps its lock on the updated lines until the
    // rollback below, which makes the engine's deletion of them fail.
    other.Open(contabpn());
    other.BeginTrans();
    other.Execute(QStringLiteral("UPDATE tbMovv25 SET NOTE = 'in uso' WHERE NUMERO = ?"), {numero});
    prompt->answer(ui::vbOK);
    EXPECT_EQ(post(10, numReg), -1);
    EXPECT_TRUE(prompt->texts().last().startsWith(DizionMsg(87)));
    // Ends the other transaction before the checks, so that their reads do not have to wait for
    // its lock.
    other.RollbackTrans();
    other.Close();

    // The old name proves that the header update was undone too. A rebuild that committed the
    // header apart from its lines would leave BIANCHI here beside the old amounts.
    EXPECT_EQ(movementField(numReg, "NOMINATIVO").toString(), QStringLiteral("VERDI SPA"));
    EXPECT_DOUBLE_EQ(movementField(numReg, "TOTXXX").toDouble(), 1000);
    const QList<Line> kept = lines(numReg);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_DOUBLE_EQ(kept[0].amount, 600);
    EXPECT_DOUBLE_EQ(kept[1].amount, 400);
}

// The demonstration company's bank charges and interest, posted by the installation through
// the journal posting, are analytic movements split 60/40 over two centres.
TEST_F(GestAnalitTest, TheDemonstrationBankChargesAreSplitOverTwoCentres)
{
    // Nothing is added by the test itself; the rows come from the 2026 tables. Four joined rows
    // stand for two movements of two lines each.
    const db::QueryResult r =
        run(contabpn(), QStringLiteral("SELECT m.NUMERO, m.TOTXXX, v.NUMCONTO, v.VALPERC, v.PREZZ_VEND FROM tbMov26 m "
                                       "INNER JOIN tbMovv26 v ON v.NUMERO = m.NUMERO WHERE m.NUMREG IN "
                                       "(SELECT NUMREG FROM tbPNota26 WHERE NUMCAUS IN (14, 16)) ORDER BY v.SQZ"));
    ASSERT_EQ(r.rowCount, 4);
    // Columns follow the SELECT: 1 is the movement's total, 2 the account, 3 the share, 4 the
    // amount. The first total of 48.5 splits into 29.1 and 19.4, the second into 187.44 and
    // 124.96, which add up to 312.40.
    const auto at = [&](int row, int column) { return r.cells[row * 5 + column]; };
    EXPECT_EQ(at(0, 2).toString(), QStringLiteral("951002"));
    EXPECT_DOUBLE_EQ(at(0, 1).toDouble(), 48.5);
    EXPECT_DOUBLE_EQ(at(0, 4).toDouble(), 29.1);
    EXPECT_DOUBLE_EQ(at(1, 4).toDouble(), 19.4);
    EXPECT_EQ(at(2, 2).toString(), QStringLiteral("951001"));
    EXPECT_DOUBLE_EQ(at(2, 3).toDouble(), 60);
    EXPECT_DOUBLE_EQ(at(2, 4).toDouble(), 187.44);
    EXPECT_DOUBLE_EQ(at(3, 4).toDouble(), 124.96);
}

// The demonstration sale invoice, posted and completed by the installation, reaches the
// analytic movements through its rows on split revenue accounts: the goods (1000 on 801001)
// to the commercial centre, the service (200 on 801003) to the technical assistance.
TEST_F(GestAnalitTest, TheCompletedDemonstrationSaleInvoiceHasItsAnalyticMovement)
{
    const db::QueryResult r =
        run(contabpn(), QStringLiteral("SELECT m.NUMERO, m.TOTXXX FROM tbMov26 m INNER JOIN tbPNota26 p ON p.NUMREG = "
                                       "m.NUMREG WHERE p.NUMCAUS = 1 AND p.DARE > 0"));
    ASSERT_EQ(r.rowCount, 1);
    // The total is the sum of the two split rows, 1000 and 200.
    EXPECT_DOUBLE_EQ(r.cells[1].toDouble(), 1200);
    const db::QueryResult split = run(
        contabpn(),
        QStringLiteral("SELECT NUMCONTO, CODCONTO, CENTRO, VALPERC, PREZZ_VEND FROM tbMovv26 WHERE NUMERO = ? ORDER "
                       "BY NUMCONTO"),
        {r.cells[0]});
    QList<QVariantList> lines;
    // Texts are trimmed so that trailing spaces in the columns do not affect the comparison, and
    // the query sorts by account so that the result does not depend on the order in which the
    // lines were written.
    for (int i = 0; i < split.rowCount; ++i)
        lines << QVariantList{split.cells[i * 5].toString().trimmed(), split.cells[i * 5 + 1].toString().trimmed(),
                              split.cells[i * 5 + 2].toString().trimmed(), split.cells[i * 5 + 3].toDouble(),
                              split.cells[i * 5 + 4].toDouble()};
    // the revenue account, its analytic account, the centre, the share and the amount
    EXPECT_EQ(lines, (QList<QVariantList>{{QStringLiteral("801001"), QStringLiteral("301001"),
                                           QStringLiteral("COMMERCIALE"), 100.0, 1000.0},
                                          {QStringLiteral("801003"), QStringLiteral("301002"),
                                           QStringLiteral("ASSISTENZA TECNICA"), 100.0, 200.0}}));
}

} // namespace gestanalit_test
