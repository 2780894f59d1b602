// The login window and its driver: the user check, the company and year choices, the
// read-only information mode.
#include "ShellFixture.h"

#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/Login.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace
{

// Runs the login window through its driver, ElabInfoZavro, and checks what comes back: the result
// code, the user record, the company and year written into the caller's variables, and the
// session, folder and locale globals. SetUp brings those globals to a known state and gives ADMIN
// a password. login() resets the shared year, company and user, hands the test's action to a
// LoginScript and calls the driver. The action works on the live window; once the driver has
// returned, the tests read the globals and the shared variables.
class LoginTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skip or a fatal failure in the base class does not leave this function by itself;
        // without the check the lines below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A login rewrites several of these globals, among them the dictionary, the print folder
        // and the work date, so they are set afresh for each test.
        GLocale().Iso = QStringLiteral("IT");
        GFolders().UnitaProg = QStringLiteral("D");
        GFolders().PathImmagini = QStringLiteral("D:\\DODERI\\IMMAGINI\\");
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        GLocale().Dizionario = QStringLiteral("Default");
        GSession().DataLavoro = QStringLiteral("150626");
        GSession().Utente.clear();
        ASSERT_EQ(DizionAC(1), 0);
        registerMainWindow();
        // Fourteen characters, long enough that ADMIN's login raises no box; MARIO's six-character
        // password below brings up message 150.
        setPassword(QStringLiteral("ADMIN"), QStringLiteral("PASSWORD-LUNGA"));
    }

    // Runs the login with the action; returns the driver's result.
    int login(std::function<void(Login &)> action, bool editable = true)
    {
        // The driver changes these variables, so a second login in the same test must start from
        // 2026 and 001 again, and a record left by the login before must not pass for this one's.
        year = QStringLiteral("2026");
        company = QStringLiteral("001");
        user.reset();
        LoginScript script(std::move(action));
        const int result = ElabInfoZavro(QStringLiteral("@/ZAVRO XJ"), year, company, editable, user);
        // If the window never came up, the expectations inside the action would be skipped
        // silently; this makes that a failure.
        EXPECT_TRUE(script.ran());
        return result;
    }

    // Goes in as the proposal and comes back as the choice, like the company: 2026 and 001 go in,
    // 2024 and 002 come back once the second company is chosen.
    QString year;
    QString company;
    // Null unless the login was confirmed; the information mode leaves it null too.
    db::RecordsetPtr user;
};

// Each case is a login of its own on the same users table. The checks after the loop read the
// globals the last case left, so MARIO's case has to stay last.
TEST_F(LoginTest, UserCheck)
{
    run(ditte(),
        QStringLiteral(
            "INSERT INTO tbUtenti (NOMINATIVO, SW, DIZIONARIO, STAMPE) VALUES ('MARIO', 3, 'English', 'English')"));
    setPassword(QStringLiteral("MARIO"), QStringLiteral("abc123"));
    // The users window stores names with the typographic apostrophe.
    run(ditte(),
        QStringLiteral("INSERT INTO tbUtenti (NOMINATIVO, SW, DIZIONARIO, STAMPE) VALUES (?, 3, 'Default', "
                       "'Default')"),
        {QStringLiteral("D\u2019ANGELO")});
    setPassword(QStringLiteral("D\u2019ANGELO"), QStringLiteral("APOSTROFO1"));
    // The messages are catalogue numbers in the order their boxes appear. A confirmed case expects
    // result 0 and a user record, any other -1 and no record.
    struct Case {
        const char *name;
        QString user, password;
        QList<int> messages;
        bool confirmed;
    };
    const Case cases[] = {
        {"blank name and password", QString(), QString(), {152}, false},
        {"unknown user", QStringLiteral("NESSUNO"), QStringLiteral("x"), {149, 152}, false},
        {"wrong password", QStringLiteral("ADMIN"), QStringLiteral("sbagliata"), {152}, false},
        {"name in any case", QStringLiteral(" admin"), QStringLiteral("PASSWORD-LUNGA"), {}, true},
        {"apostrophe typed plain, stored typographic",
         QStringLiteral("d'angelo"),
         QStringLiteral("apostrofo1"),
         {},
         true},
        {"password read upper-cased", QStringLiteral("ADMIN"), QStringLiteral(" password-lunga "), {}, true},
        {"user without a password", QStringLiteral("SERVICE"), QString(), {152}, false},
        {"short password warns and passes", QStringLiteral("MARIO"), QStringLiteral("abc123"), {150}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::TestPrompt prompt;
        // One OK for each expected box. The prompt is new for each case, so its texts hold this
        // case's boxes alone.
        for (int i = 0; i < c.messages.size(); ++i)
            prompt.answer(ui::vbOK);
        const int result = login([&](Login &l) { typeLogin(l, c.user, c.password); });
        QStringList expected;
        for (int m : c.messages)
            expected << DizionMsg(m);
        EXPECT_EQ(prompt.texts(), expected);
        EXPECT_EQ(result, c.confirmed ? 0 : -1);
        EXPECT_EQ(bool(user), c.confirmed);
        // A confirmed user is known by his name as stored.
        if (c.confirmed) {
            // The session keeps the name padded with blanks to 15 characters, so MARIO is followed
            // by ten of them. For the name typed as d'angelo this also shows that the stored
            // spelling is taken, not the typed one.
            EXPECT_EQ(user->value(QStringLiteral("NOMINATIVO")).toString().trimmed().leftJustified(15),
                      GSession().Utente);
        }
    }
    // The last confirmed login was MARIO's, in English with the "-US" reports.
    EXPECT_EQ(GSession().Utente, QStringLiteral("MARIO").leftJustified(15));
    EXPECT_EQ(GLocale().Dizionario, QStringLiteral("English"));
    EXPECT_EQ(GLocale().LinguaCol, QStringLiteral("2"));
    EXPECT_EQ(GFolders().CartellaStampe, QStringLiteral("D:\\CONDIVISA\\STAMPE-US\\"));
    EXPECT_EQ(GOptions().TestoScheda, DizionMsg(1508));
    EXPECT_FALSE(GSession().UtenteService);
}

// Checks what the window proposes before anything is typed, then what a confirmed login leaves
// behind.
TEST_F(LoginTest, ConfirmedLoginSetsUserCompanyAndDate)
{
    ui::TestPrompt prompt;
    const int result = login([](Login &l) {
        EXPECT_EQ(l.txtUserName->Text(), QStringLiteral("ADMIN")); // two users: ADMIN is proposed
        EXPECT_EQ(l.MaskEdBox1->ClipText(), QStringLiteral("150626"));
        EXPECT_EQ(l.Text1->text(), QStringLiteral("26"));
        // The scroll bar holds the full year, 2026, while Text1 and the end of the date show its
        // last two digits.
        EXPECT_EQ(l.VScroll1->value(), 2026);
        EXPECT_EQ(l.DBCombo1->Text(), QStringLiteral("DITTA DIMOSTRATIVA S.R.L."));
        EXPECT_EQ(l.Label8->text(), QStringLiteral("RIVENDITORE DIMOSTRATIVO"));
        // the showcase tiles take tool-tip and target from Vetrina.txt
        ui::Tool &tile = l.ActiveBar32->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Tool3"));
        EXPECT_EQ(tile.ToolTipText(), QStringLiteral("@/Zavro XJ: tesoreria e contabilità analitica"));
        EXPECT_EQ(tile.Tag(), QStringLiteral("https://www.example.com/zavro-xj"));
        typeLogin(l, QStringLiteral("ADMIN"), QStringLiteral("password-lunga"));
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("150626"));
    EXPECT_EQ(GSession().AnnoTab, QStringLiteral("26"));
    EXPECT_EQ(year, QStringLiteral("2026"));
    EXPECT_EQ(company, QStringLiteral("001")); // one company: the code stays as passed
    EXPECT_EQ(GSession().NomeDitta, QStringLiteral("DITTA DIMOSTRATIVA S.R.L."));
    EXPECT_EQ(GLocale().Dizionario, QStringLiteral("Default"));
    EXPECT_EQ(GFolders().CartellaStampe, QStringLiteral("D:\\CONDIVISA\\STAMPE\\"));
    EXPECT_EQ(GOptions().TestoScheda, QStringLiteral("Scheda"));
    // Fatal on purpose, since the next line reads through the pointer.
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("ADMIN"));
}

TEST_F(LoginTest, AmericanInstallationsProposeMonthFirstAndWarnNothing)
{
    GLocale().Iso = QStringLiteral("US");
    // With no work date in the session the window proposes today's day and month with the
    // company's year: on 9 March the US form is 030926.
    GSession().DataLavoro.clear();
    run(ditte(), QStringLiteral("UPDATE tbUtenti SET PASSWORD = NULL WHERE NOMINATIVO = 'SERVICE'"));
    setPassword(QStringLiteral("ADMIN"), QStringLiteral("short"));
    ui::TestPrompt prompt;
    // Copied out inside the action, where the window is at hand, and compared after the login.
    QString proposed;
    const int result = login([&](Login &l) {
        proposed = l.MaskEdBox1->ClipText();
        EXPECT_EQ(l.lblWarning->text(), DizionMsg(619));
        typeLogin(l, QStringLiteral("ADMIN"), QStringLiteral("short"));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(proposed, QDate::currentDate().toString(QStringLiteral("MMdd")) + QStringLiteral("26"));
    // Under IT the same user gets the Default dictionary and the plain STAMPE folder; here the
    // locale alone turns both to the American ones.
    EXPECT_EQ(GLocale().Dizionario, QStringLiteral("English"));
    EXPECT_EQ(GFolders().CartellaStampe, QStringLiteral("D:\\CONDIVISA\\STAMPE-US\\"));
}

TEST_F(LoginTest, CompanyChoiceReadsTheCompanysYearsOrGoesBack)
{
    createCompany(2, QStringLiteral("2024"));
    run(ditte(), QStringLiteral("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (2, 'SECONDA DITTA', NULL)"));
    // Company 3 is a row without databases, and its own drive, E:, lets the check on UnitaDati
    // tell a restored drive from one left behind.
    run(ditte(), QStringLiteral("INSERT INTO tbDitte (CODICE, TIPO, RETE) VALUES (3, 'DITTA SENZA ARCHIVI', 'E:')"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK).answer(ui::vbOK); // the data layer's box, then 748
    const int result = login([&](Login &l) {
        // The position in the list counts from zero: 2 is company 3, 1 is company 2.
        l.DBCombo1->choose(2); // no databases
        EXPECT_EQ(prompt.texts().value(prompt.texts().size() - 1), DizionMsg(748));
        EXPECT_EQ(l.DBCombo1->Text(), QStringLiteral("DITTA DIMOSTRATIVA S.R.L."));
        EXPECT_EQ(GFolders().UnitaDati, QStringLiteral("D")); // the drive of the refused company is not kept
        EXPECT_TRUE(l.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("OK")).Enabled());

        l.DBCombo1->choose(1);
        EXPECT_EQ(l.Text1->text(), QStringLiteral("24"));
        // Day and month stay and the year follows the company: 150626 becomes 150624.
        EXPECT_EQ(l.MaskEdBox1->ClipText(), QStringLiteral("150624"));
        EXPECT_EQ(l.DBCombo1->toolTip(), QStringLiteral("D:\\DODERI\\DITTE\\DITTA002\\"));
        typeLogin(l, QStringLiteral("ADMIN"), QStringLiteral("PASSWORD-LUNGA"));
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(company, QStringLiteral("002"));
    EXPECT_EQ(year, QStringLiteral("2024"));
    EXPECT_EQ(GSession().NomeDitta, QStringLiteral("SECONDA DITTA"));
    EXPECT_EQ(prompt.texts().size(), 2);
}

TEST_F(LoginTest, YearScrollStaysOnTheCompanysYears)
{
    ui::TestPrompt prompt;
    login([](Login &l) {
        l.VScroll1->setValue(2024); // not a year of the company: springs back
        EXPECT_EQ(l.VScroll1->value(), 2026);
        EXPECT_EQ(l.Text1->text(), QStringLiteral("26"));
        l.VScroll1->setValue(2025);
        EXPECT_EQ(l.Text1->text(), QStringLiteral("25"));
        EXPECT_EQ(l.MaskEdBox1->ClipText(), QStringLiteral("150625"));
        typeLogin(l, QStringLiteral("ADMIN"), QStringLiteral("PASSWORD-LUNGA"));
    });
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("150625"));
    EXPECT_EQ(year, QStringLiteral("2025"));
}

TEST_F(LoginTest, InformationModeIsReadOnly)
{
    // The information mode shows the session's user, which SetUp has cleared, so one is set here
    // in its padded form.
    GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
    ui::TestPrompt prompt;
    const int result = login(
        [](Login &l) {
            EXPECT_FALSE(l.txtUserName->isEnabled());
            EXPECT_EQ(l.txtUserName->Text(), GSession().Utente);
            EXPECT_FALSE(l.txtPassword->isEnabled());
            EXPECT_FALSE(l.MaskEdBox1->isEnabled());
            EXPECT_FALSE(l.VScroll1->isEnabled());
            EXPECT_FALSE(l.DBCombo1->isEnabled());
            EXPECT_FALSE(l.ActiveBar32->isEnabled());
            EXPECT_FALSE(l.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("OK")).Enabled());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the next line already sees whether
            // Enter closed the window.
            QCoreApplication::sendEvent(&l, &enter); // Enter stands for the disabled OK tool
            EXPECT_TRUE(l.isVisible());
            l.ActiveBar31->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
        },
        false);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(user);
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("150626"));
}

TEST_F(LoginTest, NoUsersForThisProgram)
{
    run(ditte(), QStringLiteral("DELETE FROM tbUtenti"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    db::RecordsetPtr rs;
    QString y = QStringLiteral("2026");
    QString c = QStringLiteral("001");
    // Called directly because login() requires its action to run, while here the driver gives up
    // with a single box and -1.
    EXPECT_EQ(ElabInfoZavro(QStringLiteral("@/ZAVRO XJ"), y, c, true, rs), -1);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(10) + QStringLiteral("\r\n") + DizionMsg(149)});
}

} // namespace
