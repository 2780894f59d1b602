// The routines around data controls and grids: the record counter, the re-read on
// activation, writing a field, rewriting the statement, the name search, the grid cursor,
// deleting and staying near, and the search box as a filter or as word patterns.

#include "core/windows/BoundData.h"
#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/WindowFrame.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "support/InstallationFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Exercises the routines that join windows to their data, at two levels. The first tests run on
// recordsets built in memory by rowsOf, or on bare widgets, and need no database. The later ones
// use a fixture that fills a small table, and they compare what the recordset shows with what the
// table holds, which is how a re-read, a skipped write or a delete becomes visible. Options,
// locale and the window registry are global, so tests that depend on them reset them first.
// Message boxes are answered in advance through a TestPrompt, whose log then shows whether a box
// appeared.
db::RecordsetPtr rowsOf(const QStringList &codes)
{
    // Each code becomes a row with one cell, in the order given, so the position of a code in the
    // list is its position in the recordset.
    QList<QVariantList> rows;
    for (const QString &c : codes)
        rows << QVariantList{c};
    return db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("CODDES")}}, rows);
}

} // namespace

TEST(RecordCounter, CaptionAndTagFollowTheMovesPastEitherEnd)
{
    resetGlobals();
    ui::DataControl data;
    data.setObjectName(QStringLiteral("DatMov"));
    // The counter is connected while the control has no recordset yet; the moves of a recordset
    // set afterwards must still reach it.
    connectRecordCounter(&data);
    data.setRecordset(rowsOf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    const db::RecordsetPtr rs = data.Recordset();
    struct Step {
        const char *what;
        std::function<void()> move;
        int position;
        int recordAfter; // 1-based position of the recordset afterwards, 0 past the last
    };
    // The two ends differ: a move past the last record leaves the recordset at Eof and counts as
    // 0, while a move before the first lands on record 1 again, even when Move(-5) overshoots by
    // several records.
    const Step steps[] = {
        {"first", [&] { rs->MoveFirst(); }, 1, 1},
        {"next", [&] { rs->MoveNext(); }, 2, 2},
        {"last", [&] { rs->MoveLast(); }, 3, 3},
        {"past the last", [&] { rs->MoveNext(); }, 0, 0},
        {"first again", [&] { rs->MoveFirst(); }, 1, 1},
        {"before the first", [&] { rs->MovePrevious(); }, 1, 1},
        {"a move before the first", [&] { rs->Move(-5); }, 1, 1},
        {"a move to the second", [&] { rs->Move(1, 1); }, 2, 2},
    };
    // The steps share one recordset and each starts where the one before it ended, so their order
    // matters: "next" gives 2 only because "first" ran just before.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.move();
        EXPECT_EQ(data.Caption(), QStringLiteral("    Record %1 / 3").arg(s.position));
        EXPECT_EQ(data.Tag(), QString::number(s.position));
        if (s.recordAfter > 0)
            EXPECT_EQ(rs->AbsolutePosition(), s.recordAfter);
        else
            EXPECT_TRUE(rs->Eof());
    }

    // a record being added has no position; other notifications leave the caption alone
    rs->AddNew();
    // The last step left the counter at 2, and AddNew does not change it.
    EXPECT_EQ(data.Caption(), QStringLiteral("    Record 2 / 3"));
    // Called directly with the move reason while the new record is pending, the counter has no
    // position to show and writes 0 to both caption and tag.
    EXPECT_EQ(AdoNumRec(&data, db::adRsnMove), 0);
    EXPECT_EQ(data.Caption(), QStringLiteral("    Record 0 / 3"));
    EXPECT_EQ(data.Tag(), QStringLiteral("0"));
}

TEST(SearchWords, SekkDescrGivesOnePatternPerWordAsBoundValues)
{
    struct Case {
        const char *typed;
        // The first pattern comes back without its closing wildcard, as in %ROSSO; only the lone
        // "*" gives %%.
        const char *first;
        // With two words the second keeps the space before it, so ROSSO VITE gives "% VITE%". With
        // more, the second word stands alone and all that follows it stays together as the third
        // pattern: A B C D gives %B% and %C D%, not three patterns.
        QStringList rest;
    };
    const Case cases[] = {
        {"ROSSO VITE M8", "%ROSSO", {"%VITE%", "%M8%"}},
        {"ROSSO VITE", "%ROSSO", {"% VITE%"}},
        {"  ROSSO  ", "%ROSSO", {}},
        {"*", "%%", {}}, // a lone wildcard: every description
        {"", "", {}},
        {"V*TE M*8", "%V%TE", {"% M%8%"}},
        {"A B C D", "%A", {"%B%", "%C D%"}},
        {"O'BRIEN X", "%O'BRIEN", {"% X%"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QString first, rest;
        QVariantList values;
        SekkDescr(QString::fromUtf8(c.typed), QStringLiteral("DESCR"), first, rest, values);
        EXPECT_EQ(first, QString::fromUtf8(c.first));
        QStringList texts;
        for (const QVariant &v : values)
            texts << v.toString();
        EXPECT_EQ(texts, c.rest);
        // The condition text carries one placeholder for each value and none of the typed words,
        // so the number of question marks must match the list of values.
        EXPECT_EQ(rest, QStringLiteral(" AND DESCR LIKE ?").repeated(int(c.rest.size())));
    }
}

TEST(SearchBox, ElaboraRicercaPositionsOnTheFirstMatch)
{
    resetGlobals();
    GLocale().DizionAperto = false;
    // The order of the rows tells the kinds of search apart. "Contains ABC" stops at XABCX,
    // "begins with ABC" has to pass it and reach ABCD, and "*ABC" also stops at XABCX, where a
    // strict "ends with" would go on to QABC.
    const db::RecordsetPtr rs =
        rowsOf({QStringLiteral("ZZZ"), QStringLiteral("XABCX"), QStringLiteral("ABCD"), QStringLiteral("QABC")});
    QLineEdit box;
    ui::TestPrompt prompt;

    struct Case {
        const char *prefix;
        const char *typed;
        const char *found; // nullptr: no match
        // The prefix is passed by reference and can change: the %% that asks for "begins with" is
        // taken out after one search, so the same variable would then search for "contains".
        const char *prefixAfter;
    };
    const Case cases[] = {
        {"CODDES LIKE '", "ABC", "XABCX", "CODDES LIKE '"},  // contains
        {"CODDES LIKE '%%", "ABC", "ABCD", "CODDES LIKE '"}, // begins with
        {"CODDES LIKE '", "*ABC", "XABCX", "CODDES LIKE '"}, // "*" at the start: ends open
        {"CODDES LIKE '", "Q*", "QABC", "CODDES LIKE '"},    // as typed
        {"CODDES = '", "ABCD", "ABCD", "CODDES = '"},        // no LIKE: the text as typed
        {"CODDES LIKE '", "NIENTE", nullptr, "CODDES LIKE '"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Every case starts on ZZZ, which none of the typed texts match, so a hit is a real move
        // and a failed search can be seen to end on ZZZ.
        rs->MoveFirst();
        box.setText(QString::fromUtf8(c.typed));
        QString prefix = QString::fromUtf8(c.prefix);
        prompt.clear();
        // An answer is queued only where a box is expected; the successful searches must leave the
        // log empty.
        if (!c.found)
            prompt.answer(ui::vbOK);
        ElaboraRicerca(rs, &box, prefix);
        EXPECT_EQ(prefix, QString::fromUtf8(c.prefixAfter));
        if (c.found) {
            EXPECT_EQ(rs->value(QStringLiteral("CODDES")).toString(), QString::fromUtf8(c.found));
            EXPECT_TRUE(prompt.log().isEmpty());
        } else {
            EXPECT_EQ(rs->value(QStringLiteral("CODDES")).toString(), QStringLiteral("ZZZ"));
            ASSERT_EQ(prompt.log().size(), 1);
            EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
            EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
            EXPECT_EQ(box.text(), QStringLiteral("NIENT")); // RicTab off: the last character goes
        }
    }

    // RicTab on: a search without a match empties the box
    GOptions().RicTab = true;
    prompt.clear();
    prompt.answer(ui::vbOK);
    box.setText(QStringLiteral("NIENTE"));
    QString prefix = QStringLiteral("CODDES LIKE '");
    ElaboraRicerca(rs, &box, prefix);
    EXPECT_TRUE(box.text().isEmpty());

    // a text that makes no valid filter: message 223
    prompt.clear();
    prompt.answer(ui::vbOK);
    box.setText(QStringLiteral("A B"));
    // This prefix opens no quote, so the two words A B stand bare after the equals sign.
    prefix = QStringLiteral("CODDES = ");
    ElaboraRicerca(rs, &box, prefix);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(223));

    // an empty box, "*" or "%": no search
    prompt.clear();
    // No answer is queued for these texts, because none of them may bring up a box.
    for (const char *nothing : {"", "  ", "*", "%"}) {
        box.setText(QString::fromUtf8(nothing));
        ElaboraRicerca(rs, &box, prefix);
    }
    EXPECT_TRUE(prompt.log().isEmpty());
}

// The match is on the object name of the window, not on the key it is registered under: two
// windows are called frmSeekXXX, and only the one added first, under Cento, goes. A name that no
// window has leaves all three entries in place.
TEST(WindowRegistryRoutines, ScaricaFormRemovesTheFirstWindowOfTheName)
{
    resetGlobals();
    QWidget a, b, c;
    a.setObjectName(QStringLiteral("frmSeekXXX"));
    b.setObjectName(QStringLiteral("frmSeekXXX"));
    c.setObjectName(QStringLiteral("frmSql1"));
    GWindows().Finestre.add(QStringLiteral("Cento"), &a);
    GWindows().Finestre.add(QStringLiteral("Duecento"), &b);
    GWindows().Finestre.add(QStringLiteral("Trecento"), &c);
    ScaricaForm(QStringLiteral("frmNessuna"));
    EXPECT_EQ(GWindows().Finestre.count(), 3);
    ScaricaForm(QStringLiteral("frmSeekXXX"));
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Cento")));
    EXPECT_TRUE(GWindows().Finestre.contains(QStringLiteral("Duecento")));
    EXPECT_TRUE(GWindows().Finestre.contains(QStringLiteral("Trecento")));
    // The registry holds pointers to widgets local to this test, so it is emptied before they go
    // out of scope.
    GWindows().Finestre.clear();
}

// A control is enabled only when both conditions hold, a field name and a true flag; an empty name
// clears the binding and leaves the box disabled even though the flag is true.
TEST(BoundControls, SettaDataFieldBindsAndEnablesOnlyWithAField)
{
    ui::MaskEdBox box;
    SettaDataField(&box, QStringLiteral("DESCR"), true);
    EXPECT_EQ(box.DataField(), QStringLiteral("DESCR"));
    EXPECT_TRUE(box.isEnabled());
    SettaDataField(&box, QStringLiteral("DESCR"), false);
    EXPECT_FALSE(box.isEnabled());
    SettaDataField(&box, QString(), true);
    EXPECT_TRUE(box.DataField().isEmpty());
    EXPECT_FALSE(box.isEnabled());
}

TEST(RowGrids, SettCursAGoesToTheLastRowInTheFirstColumnToType)
{
    resetGlobals();
    struct Case {
        short findA;
        bool tipo;
        // The name of the first column decides along with FindA. With TIPO in front, 1 and 2 lead
        // to the column of the same number; without it, 61 and 62 lead to columns 2 and 3, and 70
        // to column 1. For 3 and 0 the column stays at 0, yet the row still moves.
        int col; // -1: unchanged (stays 0)
    };
    const Case cases[] = {
        {1, true, 1}, {61, false, 2}, {2, true, 2}, {62, false, 3}, {3, true, 0}, {70, false, 1}, {0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.findA << (c.tipo ? " TIPO" : ""));
        GOptions().FindA = c.findA;
        ui::DataControl data;
        data.setRecordset(
            db::Recordset::fromRows({db::ColumnInfo{c.tipo ? QStringLiteral("TIPO") : QStringLiteral("RIGA")},
                                     db::ColumnInfo{QStringLiteral("A")}, db::ColumnInfo{QStringLiteral("B")},
                                     db::ColumnInfo{QStringLiteral("C")}},
                                    {{1, 2, 3, 4}, {5, 6, 7, 8}}));
        ui::DataGrid grid;
        grid.setDataSource(&data);
        data.Recordset()->MoveFirst();
        // The cursor starts on row 1, column 0, so reaching row 2 is the work of SettCursA and a
        // column of 0 means it was left there.
        grid.setCol(0);
        SettCursA(&data, &grid);
        EXPECT_EQ(data.Recordset()->AbsolutePosition(), 2);
        EXPECT_EQ(grid.Col(), c.col);
    }
    // a disabled grid is left alone
    ui::DataControl data;
    data.setRecordset(rowsOf({QStringLiteral("A"), QStringLiteral("B")}));
    ui::DataGrid grid;
    grid.setDataSource(&data);
    grid.setEnabled(false);
    data.Recordset()->MoveFirst();
    SettCursA(&data, &grid);
    EXPECT_EQ(data.Recordset()->AbsolutePosition(), 1);
}

namespace
{

// Sorting by NUMERO makes the position of a record equal to its number while no row is missing,
// which the tests use to tell where the recordset stands.
const QString listStatement = QStringLiteral("SELECT * FROM tbBd ORDER BY NUMERO");

// Fills tbBd with seven rows numbered from 1 before each test. The helpers all work through the
// connection string cs, which SetUp must have set before they are called.
class BoundDataTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so this one
        // has to check and stop by itself before it touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().Iso = QStringLiteral("IT");
        ASSERT_EQ(DizionAC(1), 0);
        cs = connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\MOVIMENT.mdf"));
        auto s = db::pooledSession(cs);
        db::createFromDefinition(*s, QStringLiteral("CREATE TABLE tbBd (NUMERO INT NOT NULL PRIMARY KEY, "
                                                    "NOMIN_CF NVARCHAR(40), DATA NVARCHAR(8))"));
        // ROSS occurs in three of these names, ROSSI, ROSSO and ROSSINI, and the name filter test
        // counts on that number.
        const QStringList names{QStringLiteral("ROSSI"),  QStringLiteral("BIANCHI"), QStringLiteral("ROSSO"),
                                QStringLiteral("VERDI"),  QStringLiteral("NERI"),    QStringLiteral("GIALLI"),
                                QStringLiteral("ROSSINI")};
        for (int i = 0; i < names.size(); ++i)
            s->execute(QStringLiteral("INSERT INTO tbBd (NUMERO, NOMIN_CF, DATA) VALUES (?, ?, ?)"),
                       {i + 1, names[i], QStringLiteral("0%1012025").arg(i + 1)});
    }

    void execute(const QString &sql, const QVariantList &params = {}) { db::pooledSession(cs)->execute(sql, params); }
    // Reads the first cell straight from the table, past any open recordset. Without a row it
    // returns an invalid QVariant, which toInt turns into 0.
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(cs)->execute(sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
    db::RecordsetPtr open(const QString &sql)
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, cs);
        return rs;
    }
    // The connection and the statement must be set before Refresh, which opens the recordset; the
    // counter is connected first too, so that it follows from the start.
    void bind(ui::DataControl &data, const QString &sql = listStatement)
    {
        data.setConnectionString(cs);
        data.setRecordSource(sql);
        connectRecordCounter(&data);
        data.Refresh();
    }

    QString cs;
};

} // namespace

TEST_F(BoundDataTest, AdoFormActReReadsUnlessTheWindowHoldsALock)
{
    ui::DataControl data;
    bind(data);
    // Three records on from the first, since the second argument 1 means counting from the start.
    data.Recordset()->Move(3, 1); // the fourth record
    ASSERT_EQ(data.Tag(), QStringLiteral("4"));
    execute(QStringLiteral("INSERT INTO tbBd (NUMERO, NOMIN_CF) VALUES (8, 'ULTIMO')"));

    // a locked record is never re-read under the user, whatever the mode
    for (const int mode : {0, 1, 2, 10}) {
        // The last argument tells whether a lock is held: -1 here, 0 in the calls below. A count
        // that stays at 7 proves that the row just inserted was not read.
        AdoFormAct(mode, &data, -1);
        EXPECT_EQ(data.Recordset()->RecordCount(), 7) << mode;
        EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 4) << mode;
    }
    // mode 10: re-read and back on the same record
    AdoFormAct(10, &data, 0);
    // The count of 8 shows the re-read, and NUMERO 4 shows that the place was found again
    // afterwards.
    EXPECT_EQ(data.Recordset()->RecordCount(), 8);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 4);
    // Mode 2 ends on the last record and mode 1 on the first. Each result differs from the record
    // the call started on, so a call that did nothing would fail.
    AdoFormAct(2, &data, 0);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 8);
    AdoFormAct(1, &data, 0);
    EXPECT_EQ(data.Recordset()->value(QStringLiteral("NUMERO")).toInt(), 1);
    // an unbound data control: nothing
    ui::DataControl unbound;
    // There is no recordset to inspect here; the check is that the call returns.
    AdoFormAct(0, &unbound, 0);
}

TEST_F(BoundDataTest, ShiftWithTheLeftButtonReReadsTheList)
{
    ui::DataControl data;
    bind(data);
    ui::DataGrid grid;
    grid.setDataSource(&data);
    // Only the grid is passed, so the shortcut has to find the list to re-read through the grid's
    // data source, which is set just before.
    connectGridShortcuts(&grid);
    execute(QStringLiteral("INSERT INTO tbBd (NUMERO, NOMIN_CF) VALUES (8, 'ULTIMO')"));
    // The first argument is the button, 1 for the left, and the second the key mask, where 1 is
    // Shift.
    emit grid.MouseUp(1, 0); // without Shift: nothing
    EXPECT_EQ(data.Recordset()->RecordCount(), 7);
    emit grid.MouseUp(1, 1);
    EXPECT_EQ(data.Recordset()->RecordCount(), 8);
}

TEST_F(BoundDataTest, AggRecAdoWritesOnlyAChangedValue)
{
    // Opened before the UPDATE below, so this recordset still holds ROSSI for record 1 while the
    // table already says ALTRO.
    db::RecordsetPtr rs = open(listStatement);
    // another user changed record 1 meanwhile: the same value as read writes nothing
    execute(QStringLiteral("UPDATE tbBd SET NOMIN_CF = 'ALTRO' WHERE NUMERO = 1"));
    // The new value is compared with the one the recordset read, not with the table. ROSSI equals
    // ROSSI, so nothing is saved and the other user's ALTRO survives.
    EXPECT_EQ(AggRecAdo(1, rs, QStringLiteral("NOMIN_CF"), QStringLiteral("ROSSI")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOMIN_CF FROM tbBd WHERE NUMERO = 1")).toString(), QStringLiteral("ALTRO"));

    EXPECT_EQ(AggRecAdo(1, rs, QStringLiteral("DATA"), QStringLiteral("31122025")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA FROM tbBd WHERE NUMERO = 1")).toString(), QStringLiteral("31122025"));
    // 11 assigns without saving
    EXPECT_EQ(AggRecAdo(11, rs, QStringLiteral("DATA"), QStringLiteral("01012026")), 0);
    // The edit is still open and the table keeps 31122025: with mode 11 the caller has to save or
    // cancel.
    EXPECT_EQ(rs->EditMode(), db::adEditInProgress);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA FROM tbBd WHERE NUMERO = 1")).toString(), QStringLiteral("31122025"));
    // Drops the pending 01012026, so that the append below starts with no edit open.
    rs->CancelUpdate();
    // 2 appends a record first
    EXPECT_EQ(AggRecAdo(2, rs, QStringLiteral("NUMERO"), 20), 0);
    // 20 is clear of the keys 1 to 7, and NUMERO is the only column that must have a value, so
    // this single field is enough for a valid row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbBd WHERE NUMERO = 20")).toInt(), 1);

    // a field the record lacks: the error box, except in mode 10; nothing was written
    ui::TestPrompt prompt;
    // No answer is queued yet, and the log counted below holds one box for both calls: mode 10
    // reports the failure by its result of -1 alone.
    EXPECT_EQ(AggRecAdo(10, rs, QStringLiteral("NESSUNO"), 1), -1);
    prompt.answer(ui::vbOK);
    EXPECT_EQ(AggRecAdo(1, rs, QStringLiteral("NESSUNO"), 1), -1);
    ASSERT_EQ(prompt.log().size(), 1);
    // Only the end of the message is compared, the part that names the routine and the field.
    EXPECT_TRUE(prompt.log()[0].text.endsWith(QStringLiteral("Sect. AggRecAdo() - [NESSUNO/1]")))
        << prompt.log()[0].text.toStdString();
}

TEST_F(BoundDataTest, QueryAttivaRewritesTheSelectList)
{
    struct Case {
        const char *statement;
        // A "*" replaces the select list, a text that starts with a comma is added to the end of
        // it, and an empty text leaves it as it is.
        const char *fields;
        // Mode -1 also removes every DESC from the sort order, as in "NOMIN_CF DESC, DATA DESC",
        // which becomes "NOMIN_CF, DATA". Mode 0 keeps the direction. The TOP limit goes in both
        // modes.
        int mode;
        const char *result;
    };
    const Case cases[] = {
        {"SELECT TOP(26) NUMERO FROM tbBd ORDER BY DATA DESC", "*", -1, "SELECT * FROM tbBd ORDER BY DATA"},
        {"SELECT TOP(26) NUMERO FROM tbBd ORDER BY DATA DESC", "*", 0, "SELECT * FROM tbBd ORDER BY DATA DESC"},
        {"SELECT NUMERO FROM tbBd", "", -1, "SELECT NUMERO FROM tbBd"},
        {"SELECT NUMERO FROM tbBd", ", DATA", 0, "SELECT NUMERO, DATA FROM tbBd"},
        // any row limit goes, a field whose name begins with DESC stays
        {"SELECT TOP(150) NUMERO FROM tbBd ORDER BY NOMIN_CF DESC, DATA DESC", ", DATA", -1,
         "SELECT NUMERO, DATA FROM tbBd ORDER BY NOMIN_CF, DATA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        // QueryAttiva gets a recordset and not a text, so each statement is really opened and must
        // be valid for tbBd.
        const db::RecordsetPtr rs = open(QString::fromUtf8(c.statement));
        EXPECT_EQ(QueryAttiva(rs, QString::fromUtf8(c.fields), c.mode), QString::fromUtf8(c.result));
    }
}

// A window that shows the name filter as the job windows do.
class NameFilterWindow : public QWidget, public NameFilterIndicator
{
public:
    void showNameFilter(bool active) override
    {
        // Both children are found by object name and used without a null check, so they must exist
        // under these names before a search runs on the window.
        findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(active);
        findChild<ui::CommandBar *>(QStringLiteral("ActiveBarPrc"))->Tools(0).setEnabled(!active);
    }
};

TEST_F(BoundDataTest, QueryDB1FiltersByTheBoundNameAndMarksTheJobWindows)
{
    NameFilterWindow window;
    auto *tab = new QTabWidget(&window);
    tab->setObjectName(QStringLiteral("SSTab1"));
    // The first page added to a QTabWidget becomes the current one, so the list is showing for the
    // searches that follow.
    tab->addTab(new QWidget, QStringLiteral("Lista"));
    tab->addTab(new QWidget, QStringLiteral("Dettaglio"));
    auto *check = new QCheckBox(&window);
    check->setObjectName(QStringLiteral("Check1"));
    auto *bar = new ui::CommandBar(&window);
    bar->setObjectName(QStringLiteral("ActiveBarPrc"));
    bar->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar).addTool(QStringLiteral("Crea"));
    auto *box = new QLineEdit(&window);
    ui::DataControl data;
    bind(data);
    const QString base = QStringLiteral("SELECT * FROM tbBd");

    // The spaces around the text are not searched for: ROSS finds three names, while " ROSS " with
    // its spaces would find none.
    box->setText(QStringLiteral(" ROSS "));
    // QueryDB1 writes the finished statement back into this variable, so it is set to the base
    // again before each call; otherwise the next call would start from a statement that already
    // has a condition.
    QString statement = base;
    QueryDB1(&window, &data, statement, QStringLiteral("NUMERO"), box);
    EXPECT_EQ(statement, base + QStringLiteral(" WHERE NOMIN_CF LIKE ? ORDER BY NUMERO"));
    EXPECT_EQ(data.Recordset()->RecordCount(), 3);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(bar->Tools(0).Enabled());

    // the typed text is a value: it cannot change the statement
    box->setText(QStringLiteral("X' OR 'A' LIKE 'A"));
    statement = base;
    QueryDB1(&window, &data, statement, QString(), box);
    // Pasted into the statement, this text would add a condition that is always true and return
    // rows; as a bound value it is just a name that nobody has.
    EXPECT_EQ(data.Recordset()->RecordCount(), 0);

    box->clear();
    statement = base;
    QueryDB1(&window, &data, statement, QString(), box);
    // With no name and no sort field, neither WHERE nor ORDER BY is added.
    EXPECT_EQ(statement, base);
    EXPECT_EQ(data.Recordset()->RecordCount(), 7);
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(bar->Tools(0).Enabled());

    // only while the list shows
    tab->setCurrentIndex(1);
    box->setText(QStringLiteral("ROSS"));
    statement = base;
    QueryDB1(&window, &data, statement, QString(), box);
    EXPECT_EQ(statement, base);
    // The 7 rows are those of the previous search; had ROSS been applied, there would be 3.
    EXPECT_EQ(data.Recordset()->RecordCount(), 7);
}

TEST_F(BoundDataTest, CancRecMovDeletesAndStaysNearTheRecord)
{
    struct Case {
        int mode;
        int deleted;
        int after;
    };
    // The cases share one recordset, so the deletions add up. After 4 comes 5, and after 5 comes
    // 6. 7 is the last record, so the cursor falls back to 6. By then 1, 2, 3 and 6 are left, and
    // mode 0 deletes 1 and ends on 6, the last record, not on its neighbour 2.
    const Case cases[] = {{1, 4, 5}, {10, 5, 6}, {1, 7, 6}, {0, 1, 6}};
    db::RecordsetPtr rs = open(listStatement);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deleted);
        // Find searches onward from the current record, so it has to start from the first to reach
        // a lower number, as with 1 in the last case.
        rs->MoveFirst();
        rs->Find(QStringLiteral("NUMERO = %1").arg(c.deleted));
        CancRecMov(c.mode, rs);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbBd WHERE NUMERO = ?"), {c.deleted}).toInt(), 0);
        EXPECT_EQ(rs->value(QStringLiteral("NUMERO")).toInt(), c.after);
    }
}
