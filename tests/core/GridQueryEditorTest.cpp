// The grid query editor: the statement offered for the grid's table, saved queries in
// XIMPOSTAZ.tbQuery, "Run" and Escape, and the rights: every user, ADMIN too, runs one
// read-only SELECT on the catalogues of the company he logged into, checked when it runs.

#include "ScreenFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/BoundData.h"
#include "core/windows/frmSQL.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "support/InstallationFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>

namespace
{

const QString listStatement = QStringLiteral("SELECT * FROM tbGq ORDER BY NUMERO");

class GridQueryEditorTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        main = std::make_unique<TestMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        GLocale().Iso = QStringLiteral("IT");
        ASSERT_EQ(DizionAC(1), 0);
        cs = connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\MOVIMENT.mdf"));
        auto s = db::pooledSession(cs);
        db::createFromDefinition(*s, QStringLiteral("CREATE TABLE tbGq (NUMERO INT NOT NULL PRIMARY KEY, "
                                                    "DESCR NVARCHAR(40))"));
        for (int n = 1; n <= 8; ++n)
            s->execute(QStringLiteral("INSERT INTO tbGq (NUMERO, DESCR) VALUES (?, ?)"),
                       {n, QStringLiteral("Riga %1").arg(n)});
        data.setConnectionString(cs);
        data.setRecordSource(listStatement);
        data.Refresh();
    }
    void TearDown() override
    {
        GWindows().Finestre.clear();
        main.reset();
        InstallationTest::TearDown();
    }

    void setUser(const QString &user) { GSession().Utente = user.leftJustified(15); }

    // Runs the editor on the data control; `action` acts on the window once it shows.
    void runEditor(std::function<void(frmSQL &)> action)
    {
        bool acted = false;
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, action, &acted] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *editor = qobject_cast<frmSQL *>(w); editor && editor->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    acted = true;
                    action(*editor);
                    return;
                }
        });
        timer->start(5);
        QueryDB(&data);
        EXPECT_TRUE(acted) << "the editor did not show";
    }

    static void press(QWidget *w, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    static void click(frmSQL &w, const char *tool)
    {
        w.ActiveBarPrc->click(QStringLiteral("Principale"), QString::fromUtf8(tool));
    }

    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(cs)->execute(sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
    int savedQueries()
    {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\XIMPOSTAZ.mdf")))
                ->execute(QStringLiteral("SELECT COUNT(*) FROM tbQuery"));
        return r.cells.value(0).toInt();
    }

    std::unique_ptr<TestMainWindow> main;
    QString cs;
    ui::DataControl data;
};

} // namespace

TEST_F(GridQueryEditorTest, OffersTheTablesStatementAndEscapeRunsNothing)
{
    setUser(QStringLiteral("ROSSI"));
    data.setRecordSource(QStringLiteral("SELECT A.NUMERO FROM tbGq A INNER JOIN tbAltra B ON A.NUMERO = B.NUMERO"));
    runEditor([](frmSQL &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Query (DB)"));
        EXPECT_EQ(w.Text1->toPlainText(), QStringLiteral(" * FROM tbGq WHERE ..."));
        EXPECT_EQ(w.Frame1->title(), QStringLiteral("Inner Join ..."));
        EXPECT_EQ(w.Label1->text(), QStringLiteral("tbGq"));
        EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("SELECT"));
        EXPECT_FALSE(w.Combo1->isEnabled());
        w.Text1->setPlainText(QStringLiteral(" * FROM tbGq WHERE NUMERO > 6"));
        press(w.Text1, Qt::Key_Escape);
    });
    EXPECT_EQ(data.Recordset()->RecordCount(), 8);
}

TEST_F(GridQueryEditorTest, OtherUsersRunOneReadOnlySelect)
{
    setUser(QStringLiteral("ROSSI"));
    ui::TestPrompt prompt;
    runEditor([](frmSQL &w) {
        w.Text1->setPlainText(QStringLiteral(" * FROM tbGq WHERE NUMERO > 5"));
        press(w.Text1, Qt::Key_F2);
    });
    EXPECT_EQ(data.Recordset()->RecordCount(), 3);
    EXPECT_TRUE(prompt.log().isEmpty());

    // a kind other than SELECT (a saved UPDATE shows in the disabled list) is refused when it runs
    prompt.answer(ui::vbOK);
    runEditor([](frmSQL &w) {
        w.Combo1->setCurrentText(QStringLiteral("UPDATE"));
        w.Text1->setPlainText(QStringLiteral("tbGq SET DESCR = 'X'"));
        click(w, "Run");
    });
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text, DizionMsg(140));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbGq WHERE DESCR = 'X'")).toInt(), 0);

    // a second statement is rejected, and nothing is written
    for (const char *text : {"* FROM tbGq; DELETE FROM tbGq", "* FROM tbGq WHERE 1 = 1; UPDATE tbGq SET DESCR = 'Y'"}) {
        SCOPED_TRACE(text);
        prompt.clear();
        prompt.answer(ui::vbOK);
        runEditor([text](frmSQL &w) {
            w.Text1->setPlainText(QString::fromUtf8(text));
            click(w, "Run");
        });
        EXPECT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbGq")).toInt(), 8);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tbGq WHERE DESCR = 'Y'")).toInt(), 0);
    }

    // the engine's own functions and catalogues are refused by name: no session is ended, no
    // server file read
    for (const char *text : {"pg_terminate_backend(pid) FROM pg_stat_activity", "pg_read_file('/etc/passwd')",
                             "name FROM sqlite_master"}) {
        SCOPED_TRACE(text);
        prompt.clear();
        prompt.answer(ui::vbOK);
        runEditor([text](frmSQL &w) {
            w.Text1->setPlainText(QString::fromUtf8(text));
            click(w, "Run");
        });
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Construct not supported by the data layer")))
            << prompt.log()[0].text.toStdString();
        EXPECT_EQ(data.Recordset()->RecordCount(), 3) << "the grid keeps the rows it had";
    }
}

// The users' password column is read by no one: a statement that could read it is refused,
// naming the column; statements on the users' other columns run.
TEST(PasswordColumnTest, StatementsThatCouldReadThePasswordsAreRefused)
{
    const QString refused = QStringLiteral("PASSWORD");
    const struct {
        const char *statement;
        bool readsPassword;
    } cases[] = {
        {"SELECT * FROM DITTE.dbo.tbUtenti", true},
        {"SELECT NOMINATIVO, Password FROM tbUtenti", true},
        {"SELECT u.* FROM tbUtenti u", true},
        {"SELECT u FROM ditte.tbutenti AS u", true},
        {"SELECT row_to_json(u) FROM tbUtenti u", true},
        {"SELECT NOMINATIVO FROM [tbUtenti] WHERE [PASSWORD] LIKE '$%'", true},
        {"SELECT 1 UNION TABLE tbUtenti", true},
        {"SELECT query_to_xml('select * from ditte.tbutenti', true, true, '')", true},
        {"SELECT COUNT(*) FROM tbUtenti", true},
        {"SELECT NOMINATIVO, u.C1 FROM DITTE.dbo.tbUtenti u WHERE u.SW = 3", false},
        {"SELECT A.NUMERO FROM tbGq A INNER JOIN DITTE.dbo.tbUtenti U ON U.NUMERO = A.NUMERO", false},
        {"SELECT * FROM tbGq WHERE DESCR = 'PASSWORD'", false},
        {"SELECT PASSWORD FROM tbAltra", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(unreadableColumnOf(QString::fromUtf8(c.statement)), c.readsPassword ? refused : QString());
    }
}

TEST_F(GridQueryEditorTest, NoUserReadsThePasswordHashes)
{
    for (const char *user : {"ROSSI", "ADMIN"}) {
        SCOPED_TRACE(user);
        setUser(QString::fromLatin1(user));
        const QString before = data.RecordSource();
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        runEditor([](frmSQL &w) {
            w.Text1->setPlainText(QStringLiteral("NOMINATIVO, PASSWORD FROM DITTE.dbo.tbUtenti"));
            click(w, "Run");
        });
        ASSERT_EQ(prompt.log().size(), 1);
        EXPECT_EQ(prompt.log()[0].text, DizionMsg(9711) + QStringLiteral(" PASSWORD (tbUtenti)"));
        EXPECT_EQ(data.RecordSource(), before);
        EXPECT_EQ(data.Recordset()->fields().indexOf(QStringLiteral("PASSWORD")), -1);
    }
}

TEST_F(GridQueryEditorTest, AdminTooRunsOneReadOnlySelect)
{
    setUser(QStringLiteral("ADMIN"));
    ui::TestPrompt prompt;
    // a saved UPDATE shows in the list, which no one can change, and is refused when it runs
    prompt.answer(ui::vbOK);
    runEditor([](frmSQL &w) {
        EXPECT_FALSE(w.Combo1->isEnabled());
        w.Combo1->setCurrentText(QStringLiteral("UPDATE"));
        w.Text1->setPlainText(QStringLiteral("tbGq SET DESCR = 'Aggiornata' WHERE NUMERO = 2"));
        click(w, "Run");
    });
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(140)});
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCR FROM tbGq WHERE NUMERO = 2")).toString(), QStringLiteral("Riga 2"));

    // a SELECT that would write (a table made from the rows) is refused, and nothing is made
    prompt.clear();
    prompt.answer(ui::vbOK);
    runEditor([](frmSQL &w) {
        w.Text1->setPlainText(QStringLiteral("* INTO tbzzcopia FROM tbGq"));
        click(w, "Run");
    });
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_THROW(scalar(QStringLiteral("SELECT COUNT(*) FROM tbzzcopia")), db::DbException)
        << "the SELECT made a table";

    // a SELECT fills the grid with its rows, read in a read-only transaction
    prompt.clear();
    runEditor([](frmSQL &w) {
        w.Text1->setPlainText(QStringLiteral("* FROM tbGq WHERE NUMERO <= 2"));
        click(w, "Run");
    });
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(data.Recordset()->RecordCount(), 2);
}

TEST_F(GridQueryEditorTest, TheStatementReadsOnlyTheCataloguesOfTheCompanyLoggedInto)
{
    installCompany(2, QStringLiteral("SECONDA DITTA"), {2026});
    if (HasFatalFailure())
        return;
    for (const char *user : {"ROSSI", "ADMIN"}) {
        SCOPED_TRACE(user);
        setUser(QString::fromLatin1(user));
        // another company's catalogue, however it is named, is refused before it runs
        for (const char *text :
             {"* FROM MOVIMENT002.dbo.tbDocc", "* FROM moviment002.tbDocc", "* FROM [MOVIMENT002].[dbo].[tbDocc]",
              "* FROM tbGq WHERE NUMERO IN (SELECT "
              "NUMERO_DOC FROM \"moviment002\".tbdocc)"}) {
            SCOPED_TRACE(text);
            ui::TestPrompt prompt;
            prompt.answer(ui::vbOK);
            runEditor([text](frmSQL &w) {
                w.Text1->setPlainText(QString::fromUtf8(text));
                click(w, "Run");
            });
            ASSERT_EQ(prompt.log().size(), 1);
            EXPECT_TRUE(prompt.log()[0].text.contains(DizionMsg(11700) + QStringLiteral(" [MOVIMENT002]")))
                << prompt.log()[0].text.toStdString();
            EXPECT_EQ(data.Recordset()->RecordCount(), 8) << "the grid keeps its rows";
        }
        // the company's own catalogues and the shared ones are read
        ui::TestPrompt prompt;
        runEditor([](frmSQL &w) {
            w.Text1->setPlainText(
                QStringLiteral("* FROM tbGq WHERE NUMERO IN (SELECT CODICE FROM DITTE.dbo.tbDitte) AND NUMERO NOT "
                               "IN (SELECT SQZ FROM CONTAB.dbo.tbTConf WHERE 1 = 0)"));
            click(w, "Run");
        });
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        EXPECT_EQ(data.Recordset()->RecordCount(), 2); // the rows of companies 1 and 2
        data.Refresh();
    }
}

TEST_F(GridQueryEditorTest, SavesChoosesAndDeletesNamedQueries)
{
    setUser(QStringLiteral("ROSSI"));
    ui::TestPrompt prompt;
    runEditor([this, &prompt](frmSQL &w) {
        // no name: message 488, nothing written
        prompt.answer(ui::vbOK);
        click(w, "Salva");
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(488));
        EXPECT_EQ(savedQueries(), 0);

        // a name of 25 characters is cut to 20
        prompt.clear();
        prompt.answer(ui::vbOK);
        w.nameTool().setText(QStringLiteral("Righe oltre la quinta!!!!"));
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(487));
        EXPECT_EQ(w.nameTool().Text(), QStringLiteral("Righe oltre la quint"));

        // no statement: message 489
        prompt.clear();
        prompt.answer(ui::vbOK);
        w.Text1->clear();
        click(w, "Salva");
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(489));

        prompt.clear();
        prompt.answer(ui::vbOK);
        w.Text1->setPlainText(QStringLiteral(" * FROM tbGq WHERE NUMERO > 5 "));
        click(w, "Salva");
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(43));
        EXPECT_EQ(savedQueries(), 1);
        const db::QueryResult saved =
            db::pooledSession(connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\XIMPOSTAZ.mdf")))
                ->execute(QStringLiteral("SELECT NOME, QUERY, TABELLA FROM tbQuery"));
        EXPECT_EQ(saved.cells.value(0).toString(), QStringLiteral("Righe oltre la quint"));
        EXPECT_EQ(saved.cells.value(1).toString(), QStringLiteral("SELECT * FROM tbGq WHERE NUMERO > 5"));
        EXPECT_EQ(saved.cells.value(2).toString(), QStringLiteral("tbGq"));
        ASSERT_EQ(w.DBCombo1->count(), 1);

        // chosen from the list: kind, statement and name come back
        w.Text1->clear();
        w.nameTool().setText(QString());
        w.DBCombo1->choose(0);
        EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("SELECT"));
        EXPECT_EQ(w.Text1->toPlainText(), QStringLiteral("* FROM tbGq WHERE NUMERO > 5"));
        EXPECT_EQ(w.nameTool().Text(), QStringLiteral("Righe oltre la quint"));

        // deleted after the question (message 3)
        prompt.clear();
        prompt.answer(ui::vbYes);
        click(w, "Cancella");
        EXPECT_EQ(prompt.log().value(0).text, DizionMsg(3));
        EXPECT_EQ(prompt.log().value(0).icon, ui::vbQuestion);
        EXPECT_EQ(savedQueries(), 0);

        // nothing chosen: message 5 (no record) or 490
        prompt.clear();
        prompt.answer(ui::vbOK);
        click(w, "Cancella");
        EXPECT_EQ(prompt.texts().value(0), DizionMsg(5));
        click(w, "Uscita");
    });
    const db::QueryResult r =
        db::pooledSession(connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\XIMPOSTAZ.mdf")))
            ->execute(QStringLiteral("SELECT COUNT(*) FROM tbQuery"));
    EXPECT_EQ(r.cells.value(0).toInt(), 0);
    EXPECT_EQ(data.Recordset()->RecordCount(), 8);
}

// A statement typed in the editor compares texts and dates as the program's own statements do,
// on both engines: trailing blanks and case aside in = and IN, a text compared with a date
// column read as a date, on a table made while the program runs, also in a subquery or a derived
// table beside a text column of the same name.
TEST_F(GridQueryEditorTest, TypedStatementsCompareTextsAndDatesAsTheProgramsOwn)
{
    const auto s = db::pooledSession(cs);
    ASSERT_TRUE(db::createFromDefinition(*s, QStringLiteral("CREATE TABLE tbGd (NUMERO INT NOT NULL PRIMARY KEY, "
                                                            "CODICE NVARCHAR(10), NOME NVARCHAR(40), D DATETIME)")));
    s->execute(QStringLiteral("INSERT INTO tbGd (NUMERO, CODICE, NOME, D) VALUES (1, 'ABC', '', '20240105'), "
                              "(2, 'X', 'Rossi', '2024-12-31'), (3, 'Y', NULL, '20230101')"));
    setUser(QStringLiteral("ROSSI"));
    ui::TestPrompt prompt;
    const struct {
        const char *where;
        int rows;
    } cases[] = {
        {"CODICE = 'ABC   '", 1}, {"NOME = ' '", 1},        {"D BETWEEN '20240101' AND '20241231'", 2},
        {"D = '2024-01-05'", 1},  {"NOME IN ('rossi')", 1},
    };
    for (const auto &c : cases) {
        const QString typed = QStringLiteral("* FROM tbGd WHERE ") + QString::fromUtf8(c.where);
        SCOPED_TRACE(typed.toStdString());
        runEditor([&typed](frmSQL &w) {
            w.Text1->setPlainText(typed);
            click(w, "Run");
        });
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        EXPECT_EQ(data.Recordset()->RecordCount(), c.rows);
    }

    // a date column read in a subquery or a derived table beside a text column of the same
    // name (the supplier price's DATA, a date, and the last sale's DATA, a text): the last sales
    // of article 1 (the demo's two and one more), whose supplier price is dated 2024, and not
    // that of article 2, whose supplier price is dated 2023
    const auto articles =
        db::pooledSession(connectionStringFor(QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\ARTICOLI.mdf")));
    articles->execute(QStringLiteral("INSERT INTO tbArtForn (NUMERO, CODICE_CF, DATA) VALUES (1, 1, '20240601'), "
                                     "(2, 1, '20230601')"));
    articles->execute(
        QStringLiteral("INSERT INTO tbUltVend (NUMERO, CODICE_CF, DATA) VALUES (1, 1, '010624'), (2, 1, '010623')"));
    for (const char *typed :
         {"u.* FROM ARTICOLI.dbo.tbUltVend u JOIN ARTICOLI.dbo.tbArtForn f ON f.NUMERO = u.NUMERO WHERE f.DATA >= "
          "'20240101'",
          "u.* FROM ARTICOLI.dbo.tbUltVend u JOIN (SELECT * FROM ARTICOLI.dbo.tbArtForn) f ON f.NUMERO = u.NUMERO "
          "WHERE f.DATA >= '20240101'",
          "* FROM ARTICOLI.dbo.tbUltVend WHERE NUMERO IN (SELECT NUMERO FROM ARTICOLI.dbo.tbArtForn WHERE DATA >= "
          "'20240101')"}) {
        SCOPED_TRACE(typed);
        runEditor([typed](frmSQL &w) {
            w.Text1->setPlainText(QString::fromUtf8(typed));
            click(w, "Run");
        });
        EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
        EXPECT_EQ(data.Recordset()->RecordCount(), 3);
    }
}
