// The users and passwords window: new users, unique names, the two-stage password change
// against the stored hash, the rights, deletion and the language cycles.
#include "DispatchFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalOptions.h"
#include "core/UserPasswords.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/frmSUTT.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace
{

class UsersWindowTest : public DispatchTest
{
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(ditte(), QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW, DIZIONARIO, STAMPE) VALUES "
                                    "('MARIO', 3, 'Default', 'Arabic'), ('LUIGI', 2, 'Default', 'Default')"));
        setPassword(QStringLiteral("MARIO"), QStringLiteral("ABC"));
        click(QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password"));
        w = qobject_cast<frmSUTT *>(openWindow(QStringLiteral("frmSUTT")));
        ASSERT_NE(w, nullptr);
    }

    db::RecordsetPtr users() const { return w->DatSUTT->Recordset(); }
    // Moves the list to a user of this program.
    void moveTo(const QString &name)
    {
        db::RecordsetPtr rs = users();
        rs->MoveFirst();
        rs->Find(QStringLiteral("NOMINATIVO = '") + name + u'\'');
        ASSERT_FALSE(rs->Eof()) << name.toStdString();
    }
    // The stored password column of a user of this program.
    QVariant storedPassword(const QString &name)
    {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(ditte()))
                ->execute(QStringLiteral("SELECT PASSWORD FROM tbUtenti WHERE NOMINATIVO = ? AND SW = 3"), {name});
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
    void typeName(const QString &name)
    {
        w->MaskEdBox1->setText(name);
        w->MaskEdBox1->setDataChanged(true);
        bool cancel = false;
        w->MaskEdBox1_Validate(cancel);
    }
    void typePassword(QLineEdit *box, const QString &text, void (frmSUTT::*leave)())
    {
        box->setText(text);
        (w->*leave)();
    }

    frmSUTT *w = nullptr;
};

TEST_F(UsersWindowTest, TheListCarriesNoPasswords)
{
    db::RecordsetPtr rs = users();
    EXPECT_EQ(rs->fields().indexOf(QStringLiteral("PASSWORD")), -1);
    QStringList captions;
    for (int i = 0; i < w->GridSUTT->ColumnCount(); ++i)
        captions << w->GridSUTT->Columns(i).Caption();
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Nominativo"), QStringLiteral("Dizionario"), QStringLiteral("Stampe")}));
    EXPECT_EQ(w->Text1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->Text1->maxLength(), 15);
    // Only this program's users.
    QStringList names;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        names << rs->value(QStringLiteral("NOMINATIVO")).toString();
    EXPECT_TRUE(names.contains(QStringLiteral("MARIO")));
    EXPECT_FALSE(names.contains(QStringLiteral("LUIGI")));
}

TEST_F(UsersWindowTest, NewUserGetsAUniqueNameAndAPasswordTypedTwice)
{
    GOptions().AutoCda = QStringLiteral("NUOVO");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes);
    w->NuovoUtente();
    EXPECT_EQ(w->state(), frmSUTT::State::NewUser);
    db::RecordsetPtr rs = users();
    EXPECT_EQ(rs->value(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("NUOVO"));
    EXPECT_EQ(rs->value(QStringLiteral("DIZIONARIO")).toString(), QStringLiteral("Default"));
    EXPECT_EQ(rs->value(QStringLiteral("SW")).toInt(), 3);
    EXPECT_TRUE(w->MaskEdBox1->isEnabled());
    EXPECT_TRUE(w->Text1->isEnabled());
    EXPECT_TRUE(w->Text2->isEnabled());
    EXPECT_FALSE(w->GridSUTT->isEnabled());
    EXPECT_FALSE(w->Frame1->isEnabled());

    // The name of another user of this program is refused; one of another program is not.
    prompt.answer(ui::vbOK);
    typeName(QStringLiteral("MARIO"));
    EXPECT_EQ(prompt.texts().last(), DizionMsg(159));
    EXPECT_EQ(rs->value(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("NUOVO"));
    typeName(QStringLiteral("LUIGI"));
    EXPECT_EQ(rs->value(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("LUIGI"));

    // No password at all is refused, a mismatch too; nothing is stored.
    prompt.answer(ui::vbOK).answer(ui::vbOK);
    typePassword(w->Text1, QString(), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text2, QStringLiteral("  "), &frmSUTT::Text2_LostFocus);
    EXPECT_EQ(prompt.texts().last(), DizionMsg(9620));
    typePassword(w->Text1, QStringLiteral("segreta"), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text2, QStringLiteral("segreto"), &frmSUTT::Text2_LostFocus);
    EXPECT_EQ(prompt.texts().last(), DizionMsg(564));
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_TRUE(storedPassword(QStringLiteral("LUIGI")).isNull());
    EXPECT_EQ(w->state(), frmSUTT::State::NewUser);

    // Typed in lower case, the password is kept as its hash of the upper-cased text.
    typePassword(w->Text1, QStringLiteral("segreta"), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text2, QStringLiteral("SEGRETA "), &frmSUTT::Text2_LostFocus);
    const QString hash = storedPassword(QStringLiteral("LUIGI")).toString();
    EXPECT_NE(hash, QStringLiteral("SEGRETA"));
    EXPECT_TRUE(verifyUserPassword(hash, QStringLiteral("SEGRETA")));
    EXPECT_EQ(w->state(), frmSUTT::State::Rights);
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_TRUE(w->GridSUTT->isEnabled());

    // The rights are written as they are ticked.
    w->Check1->click();
    EXPECT_EQ(rs->value(QStringLiteral("C1")).toInt(), -1);
    EXPECT_EQ(prompt.log().size(), 4);
}

// A new user left before his password leaves nothing behind and never blocks the next one;
// names are unique as the login compares them (case and apostrophe form aside).
TEST_F(UsersWindowTest, AnAbandonedNewUserLeavesNoRowAndBlocksNothing)
{
    GOptions().AutoCda = QStringLiteral("NUOVO");
    const auto rowsWithoutPassword = [this] {
        const db::QueryResult r =
            db::pooledSession(connectionStringFor(ditte()))
                ->execute(QStringLiteral("SELECT COUNT(*) FROM tbUtenti WHERE SW = 3 AND PASSWORD IS NULL AND "
                                         "NOMINATIVO NOT IN ('ADMIN', 'SERVICE')"),
                          {});
        return r.cells[0].toInt();
    };
    ui::TestPrompt prompt;
    // Abandoned twice in a row: the second new user is offered as the first was.
    for (int i = 0; i < 2; ++i) {
        prompt.answer(ui::vbYes);
        w->NuovoUtente();
        EXPECT_EQ(w->state(), frmSUTT::State::NewUser);
        EXPECT_EQ(users()->value(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("NUOVO"));
        EXPECT_EQ(rowsWithoutPassword(), 1);
    }
    // A name only differing in case or apostrophe from another user's is the same name.
    prompt.answer(ui::vbOK);
    typeName(QStringLiteral("mario"));
    EXPECT_EQ(prompt.texts().last(), DizionMsg(159));
    // The code for new records is no name: the password is not taken until there is one.
    prompt.answer(ui::vbOK);
    typePassword(w->Text1, QStringLiteral("segreta1"), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text2, QStringLiteral("segreta1"), &frmSUTT::Text2_LostFocus);
    EXPECT_EQ(prompt.texts().last(), DizionMsg(9710));
    EXPECT_EQ(w->state(), frmSUTT::State::NewUser);

    typeName(QStringLiteral("D'Angelo"));
    typePassword(w->Text1, QStringLiteral("segreta1"), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text2, QStringLiteral("segreta1"), &frmSUTT::Text2_LostFocus);
    EXPECT_EQ(w->state(), frmSUTT::State::Rights);
    EXPECT_TRUE(
        verifyUserPassword(storedPassword(QStringLiteral("D\u2019Angelo")).toString(), QStringLiteral("SEGRETA1")));
    EXPECT_EQ(rowsWithoutPassword(), 0);

    // Closing the window in the middle of a new user removes him.
    prompt.answer(ui::vbYes);
    w->NuovoUtente();
    EXPECT_EQ(rowsWithoutPassword(), 1);
    close(w);
    EXPECT_EQ(rowsWithoutPassword(), 0);
    EXPECT_EQ(prompt.log().size(), 5);
}

TEST_F(UsersWindowTest, PasswordChangeAsksTheCurrentPasswordFirst)
{
    moveTo(QStringLiteral("MARIO"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbYes);
    w->Modifica();
    EXPECT_EQ(w->state(), frmSUTT::State::PasswordStage1);
    EXPECT_EQ(w->Label2->text(), DizionMsg(911));
    EXPECT_TRUE(w->Text1->isEnabled());

    // ADMIN leaving the box empty is not told anything.
    typePassword(w->Text1, QString(), &frmSUTT::Text1_LostFocus);
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(w->state(), frmSUTT::State::PasswordStage1);

    prompt.answer(ui::vbOK);
    typePassword(w->Text1, QStringLiteral("xyz"), &frmSUTT::Text1_LostFocus);
    EXPECT_EQ(prompt.texts().last(), DizionMsg(483));
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_EQ(w->state(), frmSUTT::State::PasswordStage1);

    typePassword(w->Text1, QStringLiteral("abc"), &frmSUTT::Text1_LostFocus);
    EXPECT_EQ(w->state(), frmSUTT::State::PasswordStage2);
    EXPECT_EQ(w->Label2->text(), DizionMsg(910));
    EXPECT_TRUE(w->Text2->isEnabled());

    typePassword(w->Text1, QStringLiteral("nuova1"), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text2, QStringLiteral("NUOVA1"), &frmSUTT::Text2_LostFocus);
    EXPECT_EQ(w->state(), frmSUTT::State::Rights);
    const QString hash = storedPassword(QStringLiteral("MARIO")).toString();
    EXPECT_TRUE(verifyUserPassword(hash, QStringLiteral("NUOVA1")));
    EXPECT_FALSE(verifyUserPassword(hash, QStringLiteral("ABC")));

    // Any move ends the editing.
    users()->MoveFirst();
    EXPECT_EQ(w->state(), frmSUTT::State::View);
    EXPECT_FALSE(w->Frame1->isEnabled());
}

TEST_F(UsersWindowTest, AdminAndServiceKeepTheirRightsAndCannotBeDeleted)
{
    ui::TestPrompt prompt;
    for (const char *name : {"ADMIN", "SERVICE"}) {
        SCOPED_TRACE(name);
        moveTo(QString::fromLatin1(name));
        prompt.answer(ui::vbOK);
        w->Cancella();
        EXPECT_EQ(prompt.texts().last(), DizionMsg(119));
    }
    // A password change of ADMIN ends with its rights frame disabled.
    moveTo(QStringLiteral("ADMIN"));
    setPassword(QStringLiteral("ADMIN"), QStringLiteral("PRIMA"));
    prompt.answer(ui::vbYes);
    w->Modifica();
    typePassword(w->Text1, QStringLiteral("prima"), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text1, QStringLiteral("dopo"), &frmSUTT::Text1_LostFocus);
    typePassword(w->Text2, QStringLiteral("dopo"), &frmSUTT::Text2_LostFocus);
    EXPECT_EQ(w->state(), frmSUTT::State::Rights);
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_TRUE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Check4->isEnabled());

    // Anyone else is deleted after the question.
    moveTo(QStringLiteral("MARIO"));
    prompt.answer(ui::vbYes);
    w->Cancella();
    db::RecordsetPtr rs = users();
    rs->MoveFirst();
    rs->Find(QStringLiteral("NOMINATIVO = 'MARIO'"));
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(prompt.log().size(), 4);
}

TEST_F(UsersWindowTest, LanguageAndReportFolderCycle)
{
    moveTo(QStringLiteral("MARIO"));
    db::RecordsetPtr rs = users();
    ui::TestPrompt prompt;
    struct Step {
        int column;
        QString field;
        QString expected;
    };
    const Step steps[] = {
        {1, QStringLiteral("DIZIONARIO"), QStringLiteral("English")},
        {1, QStringLiteral("DIZIONARIO"), QStringLiteral("Spanish")},
        {2, QStringLiteral("STAMPE"), QStringLiteral("Default")}, // from "Arabic"
    };
    for (const Step &s : steps) {
        prompt.answer(ui::vbYes);
        w->GridSUTT_ButtonClick(s.column);
        EXPECT_EQ(rs->value(s.field).toString(), s.expected);
    }
    // A value outside the cycle becomes empty.
    run(ditte(), QStringLiteral("UPDATE tbUtenti SET STAMPE = 'Klingon' WHERE NOMINATIVO = 'MARIO' AND SW = 3"));
    rs->Requery();
    moveTo(QStringLiteral("MARIO"));
    prompt.answer(ui::vbYes);
    w->GridSUTT_ButtonClick(2);
    EXPECT_TRUE(rs->value(QStringLiteral("STAMPE")).toString().isEmpty());
    // Answering No changes nothing.
    prompt.answer(ui::vbNo);
    w->GridSUTT_ButtonClick(1);
    EXPECT_EQ(rs->value(QStringLiteral("DIZIONARIO")).toString(), QStringLiteral("Spanish"));
}

} // namespace
