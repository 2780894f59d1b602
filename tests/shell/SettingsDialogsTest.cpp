// The two settings windows of the configuration window: "To Do List" and "Altro", on the
// company's settings row.
#include "DispatchFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalSession.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/frmConfTDL.h"
#include "shell/frmCtConfA.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWindow>
#include <memory>

// Base for the tests of dialogs bound to the settings row in tbTConf. A test prepares the row with
// run(), gives a recordset to the dialog's data control, acts on the widgets and then looks at the
// recordset for pending edits or at storedField() for stored ones.
class SettingsDialogsTest : public DispatchTest
{
protected:
    // The settings row as the configuration window holds it.
    db::RecordsetPtr settingsRow()
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(QStringLiteral("SELECT * FROM tbTConf"), connectionStringFor(contab()));
        return rs;
    }
    // Queries the database and not the dialog's recordset, so an edit shows up here after
    // row->Update() and not before.
    QVariant storedField(const QString &field)
    {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(contab()))
                ->execute(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbTConf"), {});
        return r.cells.value(0);
    }
    // Stands in for a user's typing: the changed mark is set by hand after the text, so the box
    // ends marked as edited whatever setText() does to the mark.
    static void type(ui::MaskEdBox *box, const QString &text)
    {
        box->setText(text);
        box->setDataChanged(true);
    }
};

// The stored number counts list positions from 1, the combo index from 0: a stored 3 shows index
// 2, and choosing index 2 stores 3. Stored 0 and null both mean no choice and show index -1.
TEST_F(SettingsDialogsTest, PeriodicityListsStoreOneBasedPositions)
{
    struct Case {
        QVariant periodo;
        QVariant periodo1;
        int shown;
        int shown1;
    };
    const QList<Case> cases = {{0, 0, -1, -1}, {QVariant(), QVariant(), -1, -1}, {3, 5, 2, 4}, {8, 1, 7, 0}};
    ui::TestPrompt prompt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.periodo.toString().toStdString());
        run(contab(), QStringLiteral("UPDATE tbTConf SET PERIODO = ?, PERIODO1 = ?"), {c.periodo, c.periodo1});
        frmConfTDL w;
        w.DatConf->setRecordset(settingsRow());
        // ElabCmb1x() turns the stored numbers into selections, so it has to come after the
        // recordset is bound.
        w.ElabCmb1x();
        EXPECT_EQ(w.Combo1->currentIndex(), c.shown);
        EXPECT_EQ(w.Combo2->currentIndex(), c.shown1);
    }
    // Lists in the design language: the vocabulary lists 5 and 6.
    frmConfTDL w;
    EXPECT_EQ(w.Combo1->count(), 8);
    EXPECT_EQ(w.Combo2->count(), 5);
    EXPECT_EQ(w.Combo1->itemText(2), QStringLiteral("Quindicinale"));

    // Choosing the third entry stores 3; choosing the stored entry writes nothing.
    run(contab(), QStringLiteral("UPDATE tbTConf SET PERIODO = 0, PERIODO1 = 2"));
    const db::RecordsetPtr row = settingsRow();
    w.DatConf->setRecordset(row);
    w.ElabCmb1x();
    w.Combo2->setCurrentIndex(1);
    w.Combo2_Click();
    // Index 1 stands for position 2, which PERIODO1 already holds; the handler must not open an
    // edit for it, or the row would count as changed.
    EXPECT_EQ(row->EditMode(), db::adEditNone);
    w.Combo1->setCurrentIndex(2);
    w.Combo1_Click();
    EXPECT_EQ(row->value(QStringLiteral("PERIODO")).toInt(), 3);
    w.Combo2->setCurrentIndex(4);
    w.Combo2_Click();
    row->Update();
    EXPECT_EQ(storedField(QStringLiteral("PERIODO")).toInt(), 3);
    EXPECT_EQ(storedField(QStringLiteral("PERIODO1")).toInt(), 5);

    // A click before the recordset is there does nothing.
    frmConfTDL empty;
    empty.Combo1->setCurrentIndex(1);
    empty.Combo1_Click();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // A stored position beyond the list is an error of the list.
    run(contab(), QStringLiteral("UPDATE tbTConf SET PERIODO = 9"));
    // 9 would be index 8, one past Combo1's last index 7. The answer is queued first because the
    // message is raised inside ElabCmb1x(), whose name its text carries.
    prompt.answer(ui::vbOK);
    w.DatConf->setRecordset(settingsRow());
    w.ElabCmb1x();
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Sect. ElabCmb1x()")));
}

// The check boxes and the caption box fill as soon as the recordset is set, while the two options
// need Ridis() to read CAMPGRIG: 0 selects OptMem1, 1 selects OptMem2. A checked box is stored as
// -1, a cleared one as 0.
TEST_F(SettingsDialogsTest, ToDoKindsNotesOptionAndCustomCaptionsEditTheRow)
{
    run(contab(), QStringLiteral("UPDATE tbTConf SET TODOLST2 = -1, CAMPGRIG = 1, XC1 = 'Colore'"));
    ui::TestPrompt prompt;
    frmConfTDL w;
    const db::RecordsetPtr row = settingsRow();
    w.DatConf->setRecordset(row);
    EXPECT_FALSE(w.Check5->isChecked());
    EXPECT_TRUE(w.Check6->isChecked());
    EXPECT_EQ(w.MaskEdBox6->text(), QStringLiteral("Colore"));
    w.Ridis();
    EXPECT_TRUE(w.OptMem2->isChecked());
    EXPECT_FALSE(w.OptMem1->isChecked());

    w.Check5->click();
    w.Check6->click();
    w.Check9->click();
    w.OptMem1->click();
    row->Update();
    EXPECT_EQ(storedField(QStringLiteral("TODOLST1")).toInt(), -1);
    EXPECT_EQ(storedField(QStringLiteral("TODOLST2")).toInt(), 0);
    EXPECT_EQ(storedField(QStringLiteral("TODOLST9")).toInt(), -1);
    EXPECT_EQ(storedField(QStringLiteral("CAMPGRIG")).toInt(), 0);

    // A value other than 0 and 1 selects neither option.
    row->fields()[QStringLiteral("CAMPGRIG")].setValue(5);
    // Ridis() works on the row's pending value, as the 5 has not been stored. OptMem1 is still
    // selected from the click above, so the call has to clear a selection.
    w.Ridis();
    EXPECT_FALSE(w.OptMem1->isChecked());
    EXPECT_FALSE(w.OptMem2->isChecked());
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// However the window is closed, the text in the box that still has the focus must reach the
// recordset, although no other widget took the focus first. Each pass types the name of its own
// way of closing, so XC2 matches only if this pass wrote it.
TEST_F(SettingsDialogsTest, ClosingOnlyHidesAndTheEditedFieldReachesTheRow)
{
    ui::TestPrompt prompt;
    for (const char *how : {"Esc", "close button", "Uscita"}) {
        SCOPED_TRACE(how);
        // The unique_ptr owns the dialog, which is read again after closing and after unload(), so
        // neither may delete it.
        auto w = std::make_unique<frmConfTDL>();
        const db::RecordsetPtr row = settingsRow();
        w->DatConf->setRecordset(row);
        w->show();
        // A widget gets the keyboard focus only in an active window. The check below stops the
        // test if that failed, as closing would then meet no edit in progress.
        QApplication::setActiveWindow(w.get());
        w->MaskEdBox1->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->MaskEdBox1->hasFocus());
        type(w->MaskEdBox1, QString::fromLatin1(how));
        if (QLatin1String(how) == QLatin1String("Esc")) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w.get(), &esc);
        } else if (QLatin1String(how) == QLatin1String("close button")) {
            w->windowHandle()->close();
        } else {
            w->ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isHidden());
        EXPECT_EQ(row->value(QStringLiteral("XC2")).toString(), QString::fromLatin1(how));
        // The command then unloads it.
        w->unload();
        EXPECT_TRUE(w->isHidden());
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// ---------------------------------------------------------------------------------------
// "Altro"

class OtherSettingsTest : public SettingsDialogsTest
{
protected:
    void SetUp() override
    {
        SettingsDialogsTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function alone, so it must
        // be asked for here before the databases are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The lists the conditions filter, as the articles and parties parts define them.
        ensureTable(QStringLiteral("ARTICOLI"), QStringLiteral("tbArticoli"),
                    QStringLiteral("CREATE TABLE tbArticoli (NUMERO INT IDENTITY(1,1) PRIMARY KEY, CODICE "
                                   "NVARCHAR(30), DESCRIZION NVARCHAR(100))"));
        for (const char *table : {"tbClienti", "tbFornitori"})
            ensureTable(QStringLiteral("CLIENTI"), QString::fromLatin1(table),
                        QStringLiteral("CREATE TABLE %1 (CODICE INT NOT NULL PRIMARY KEY, NOMINATIVO NVARCHAR(100), "
                                       "PROVINCIA NVARCHAR(2))")
                            .arg(QString::fromLatin1(table)));
    }
    // Creates the table when the probe, which asks for zero rows, throws. A table that is already
    // there keeps its definition and its rows.
    void ensureTable(const QString &catalogue, const QString &table, const QString &definition)
    {
        auto session = db::pooledSession(connectionStringFor(company(catalogue)));
        try {
            session->execute(QStringLiteral("SELECT TOP(0) * FROM ") + table, {});
        } catch (const std::exception &) {
            db::createFromDefinition(*session, definition);
        }
    }
    QString company(const QString &catalogue) const
    {
        return stored(QStringLiteral("DITTE\\DITTA001\\") + catalogue + QStringLiteral(".mdf"));
    }
    // A file of the installation with or without the permission to run.
    QString programFile(const QString &name, bool executable)
    {
        QDir().mkpath(hostRoot() + QStringLiteral("/DODERI/PROG"));
        QFile f(hostRoot() + QStringLiteral("/DODERI/PROG/") + name);
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function returning
        // QString cannot do.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    : QFile::ReadOwner | QFile::WriteOwner);
        return QStringLiteral("D:\\DODERI\\PROG\\") + name;
    }
};

// Condition_Validate() either leaves the text in its box, still marked as changed, or empties the
// box, clears the mark and shows message 9641. Text6 takes a bare condition and refuses a leading
// WHERE; Text4 needs the WHERE. A second statement, a subselect and a column the table lacks are
// refused too.
TEST_F(OtherSettingsTest, ConditionsAreSavedOnlyWhenTheyAreOneConditionOnTheirTable)
{
    struct Case {
        ui::MaskEdBox *frmCtConfA::*box;
        QString text;
        bool accepted;
    };
    const QList<Case> cases = {
        {&frmCtConfA::Text6, QStringLiteral("PROVINCIA = 'MI' AND CODICE > 10"), true},
        {&frmCtConfA::Text6, QStringLiteral("WHERE PROVINCIA = 'MI'"), false},
        {&frmCtConfA::Text6, QStringLiteral("CODICE > 0; DELETE FROM tbClienti"), false},
        {&frmCtConfA::Text6, QStringLiteral("CODICE IN (SELECT NUMERO FROM tbUtenti)"), false},
        {&frmCtConfA::Text6, QStringLiteral("DESCRIZION = 'X'"), false}, // not a column of the parties
        {&frmCtConfA::Text4, QStringLiteral("WHERE DESCRIZION IS NULL OR CODICE LIKE 'A%'"), true},
        {&frmCtConfA::Text4, QStringLiteral("CODICE LIKE 'A%'"), false},
        {&frmCtConfA::Text4, QStringLiteral(""), true}, // no extra condition
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ui::TestPrompt prompt;
        if (!c.accepted)
            prompt.answer(ui::vbOK);
        frmCtConfA w;
        w.DatConf1->setRecordset(settingsRow());
        ui::MaskEdBox *box = w.*c.box;
        EXPECT_FALSE(box->isReadOnly());
        type(box, c.text);
        // Starts as true so that the check below proves Condition_Validate() resets it: a refusal
        // does not hold the user in the box.
        bool cancel = true;
        w.Condition_Validate(box, cancel);
        EXPECT_FALSE(cancel);
        EXPECT_EQ(box->text(), c.accepted ? c.text : QString());
        EXPECT_EQ(box->DataChanged(), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(prompt.log().size(), 1);
            EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(9641)));
        }
    }
    // A table that cannot be read cannot be checked: nothing is saved.
    try {
        // The table may be absent already, and then the DROP throws; the error is swallowed
        // because either way tbDist is gone for the check below.
        db::pooledSession(connectionStringFor(company(QStringLiteral("ARTICOLI"))))
            ->execute(QStringLiteral("DROP TABLE tbDist"), {});
    } catch (const std::exception &) {
    }
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    frmCtConfA w;
    w.DatConf1->setRecordset(settingsRow());
    type(w.Text5, QStringLiteral("WHERE CODICE = 'A'"));
    bool cancel = false;
    // Text5's condition is checked against tbDist. Without the table its columns cannot be
    // confirmed, so the box is emptied and the message names the table.
    w.Condition_Validate(w.Text5, cancel);
    EXPECT_EQ(prompt.texts().value(0), DizionMsg(9642) + QStringLiteral(" (tbDist)"));
    EXPECT_TRUE(w.Text5->text().isEmpty());
}

// An entry must start with the path of an existing executable file, which may be quoted and
// followed by arguments; an empty one means no program. A folder, a file without execute
// permission and a bare command such as sh are refused.
TEST_F(OtherSettingsTest, ProgramPathsMustNameAnExistingExecutableFile)
{
    const QString program = programFile(QStringLiteral("backup.sh"), true);
    const QString plain = programFile(QStringLiteral("notes.txt"), false);
    struct Case {
        QString text;
        bool accepted;
    };
    const QList<Case> cases = {
        {program, true},
        {QStringLiteral("\"") + program + QStringLiteral("\" --full /tmp"), true},
        {QString(), true},
        {plain, false},
        {QStringLiteral("D:\\DODERI\\PROG\\missing.sh"), false},
        {QStringLiteral("D:\\DODERI\\PROG"), false},
        {QStringLiteral("sh -c 'rm -rf /'"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(frmCtConfA::isProgramPath(c.text), c.accepted);
    }
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    frmCtConfA w;
    w.DatConf1->setRecordset(settingsRow());
    type(w.Text2, program);
    bool cancel = false;
    w.ProgramPath_Validate(w.Text2, cancel);
    EXPECT_EQ(w.Text2->text(), program);
    type(w.MaskEdBox85, plain);
    w.ProgramPath_Validate(w.MaskEdBox85, cancel);
    EXPECT_TRUE(w.MaskEdBox85->text().isEmpty());
    EXPECT_TRUE(prompt.texts().value(0).startsWith(DizionMsg(9643)));
}

// Start-up reads the parties' condition and the backup its follow-up program from the
// company's tbConf1: what the dialog accepts is found there.
TEST_F(OtherSettingsTest, PartiesConditionAndBackupProcedureReachTheYearOptions)
{
    // Reads tbConf1 in the ANNI database, not the tbTConf row the dialog is bound to. Without a
    // row it returns a null QVariant.
    const auto yearOption = [this](const QString &field) {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(anni()))
                ->execute(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbConf1"), {});
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    };
    const QString program = programFile(QStringLiteral("backup.sh"), true);
    frmCtConfA w;
    w.DatConf1->setRecordset(settingsRow());
    bool cancel = false;
    type(w.Text6, QStringLiteral("PROVINCIA = 'MI'"));
    w.Condition_Validate(w.Text6, cancel);
    type(w.Text2, program);
    w.ProgramPath_Validate(w.Text2, cancel);
    // Nothing has called Update() on the settings row: validating the boxes is enough to write
    // these two options.
    EXPECT_EQ(yearOption(QStringLiteral("QRYINTEGRCF")).toString(), QStringLiteral("PROVINCIA = 'MI'"));
    EXPECT_EQ(yearOption(QStringLiteral("SALVATAG")).toString(), program);
    // Emptied, the condition is gone there too; a refused one changes nothing.
    type(w.Text6, QString());
    w.Condition_Validate(w.Text6, cancel);
    EXPECT_TRUE(yearOption(QStringLiteral("QRYINTEGRCF")).isNull());
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    type(w.Text2, QStringLiteral("sh -c 'rm -rf /'"));
    w.ProgramPath_Validate(w.Text2, cancel);
    EXPECT_EQ(yearOption(QStringLiteral("SALVATAG")).toString(), program);
}

// The right is enforced twice: the boxes are read-only for other users, and the validators ask
// again. A refused text gives way to the row's value, CODICE > 1 for Text6 and nothing for Text2,
// which has no program stored.
TEST_F(OtherSettingsTest, OnlyAdminAndServiceChangeConditionsAndPrograms)
{
    run(contab(), QStringLiteral("UPDATE tbTConf SET QRYINTEGRCF = 'CODICE > 1', PRODUZM1 = 'Menu'"));
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    ui::TestPrompt prompt;
    frmCtConfA w;
    w.DatConf1->setRecordset(settingsRow());
    for (ui::MaskEdBox *box : {w.Text4, w.Text5, w.Text6, w.Text2, w.MaskEdBox85, w.MaskEdBox87, w.MaskEdBox89})
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    for (ui::MaskEdBox *box : {w.MaskEdBox84, w.MaskEdBox86, w.MaskEdBox88})
        EXPECT_FALSE(box->isReadOnly()) << box->objectName().toStdString();
    EXPECT_EQ(w.MaskEdBox84->text(), QStringLiteral("Menu"));
    // A change that reaches the box anyway is refused.
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    // setText() gets past read-only, which stops the user's typing alone, so here the refusal has
    // to come from the validator.
    type(w.Text6, QStringLiteral("CODICE > 2"));
    bool cancel = false;
    w.Condition_Validate(w.Text6, cancel);
    EXPECT_EQ(w.Text6->text(), QStringLiteral("CODICE > 1"));
    type(w.Text2, programFile(QStringLiteral("backup.sh"), true));
    w.ProgramPath_Validate(w.Text2, cancel);
    EXPECT_TRUE(w.Text2->text().isEmpty());
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(9644), DizionMsg(9644)}));
}
