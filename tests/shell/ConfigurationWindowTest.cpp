// The configuration window: opening from both commands, activation, the numeric fields,
// the working date, the year scroll, colour, logo, print, technical information, and the
// company switch on a test installation with a second company.
#include "DispatchFixture.h"

#include "articles/engine/NewArticles.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/UserNames.h"
#include "core/WorkingYearCurrency.h"
#include "core/windows/VisNote.h"
#include "core/windows/WindowImagePrint.h"
#include "core/windows/frmVAgend.h"
#include "jobs/frmComm.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/CompanySwitch.h"
#include "shell/RicavaVariabXX.h"
#include "shell/SettingsDialog.h"
#include "shell/frmConf.h"
#include "shell/frmConfTDL.h"
#include "shell/frmCtConfA.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <functional>

namespace
{

// The first two constants name the command bands that click() and tool() search, and must match
// the main window's band names exactly.
const QString settings = QStringLiteral("Impostazioni");
const QString statusBand = QStringLiteral("zStatusBar");
// Both folders end in a backslash because the tests compare them as whole strings with PathDitta,
// so a path without it would fail.
const QString company1Folder = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
const QString company2Folder = QStringLiteral("D:\\DODERI\\DITTE\\DITTA002\\");
// These names serve both as the text searched in the company combo and as the expected NomeDitta
// and status panel text, so they must equal the stored company names letter for letter.
const QString company1 = QStringLiteral("DITTA DIMOSTRATIVA S.R.L.");
const QString company2 = QStringLiteral("SECONDA DITTA S.P.A.");

} // namespace

// Shared helpers for the tests of the configuration window, on top of the dispatch fixture. They
// open the window by its menu command, read values straight from the database files and place
// other windows in the client area, so that a test can compare what the window shows, what the
// globals hold and what is stored. The company switch tests derive from it and add a second
// company.
class ConfigurationTest : public DispatchTest
{
protected:
    // Goes through the command rather than a constructor, so the dispatching is tested too. The
    // result is null when no window of that name or class is open, which is why callers assert on
    // it before any use.
    frmConf *open(const QString &band = settings, const QString &tool = QStringLiteral("Configura"))
    {
        click(band, tool);
        return qobject_cast<frmConf *>(openWindow(QStringLiteral("frmConf")));
    }
    QVariant storedValue(const QString &storedFile, const QString &sql)
    {
        // Reads through a session of its own and not through the window's recordset, so an edit
        // still pending in the window does not show here. Only the first cell of the result
        // counts. Without a row the result is an invalid QVariant, which toInt() turns into 0.
        const db::QueryResult r = db::pooledSession(connectionStringFor(storedFile))->execute(sql, {});
        return r.rowCount > 0 ? r.cells.value(0) : QVariant();
    }
    QString panel(const QString &name) { return tool(statusBand, name).Caption(); }
    // A plain window of the client area, as another command leaves it.
    QWidget *childWindow(const QString &name, const QString &tag = QString())
    {
        // No parent is given: addSubWindow() wraps the widget in a QMdiSubWindow that takes
        // ownership. The tests later reach that frame through parentWidget() when they make the
        // window active.
        auto *w = new QWidget;
        w->setObjectName(name);
        // The tag matters to the year and company changes: in those tests the window tagged
        // "@/ZAVRO XJ" stays open while the one with an empty tag is closed.
        w->setProperty("Tag", tag);
        main->mdiArea()->addSubWindow(w)->show();
        return w;
    }
    bool childOpen(const QString &name)
    {
        // A window that is still in the list but hidden counts as closed, hence the visibility
        // test beside the name.
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == name && sub->isVisible())
                return true;
        return false;
    }
    // Types a text into a masked box and runs its check, as leaving the box does.
    static void type(ui::MaskEdBox *box, const QString &text)
    {
        // Only the text and the changed mark are set here. The caller then runs the check, either
        // by calling the box's _Validate method or by moving the focus away.
        box->setText(text);
        box->setDataChanged(true);
    }
};

TEST_F(ConfigurationTest, OpensOnTheWorkingYearAndCompanyFromBothCommands)
{
    // Stands in for the message boxes. No answer is queued because none is expected, and the empty
    // log at the end proves it.
    ui::TestPrompt prompt;
    // Must be open before the command runs, otherwise its absence afterwards would prove nothing.
    childWindow(QStringLiteral("frmTasks"));
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    // This command hands its own caption to the window; the status bar command further down passes
    // none, and the title differs accordingly.
    EXPECT_EQ(w->windowTitle(), tool(settings, QStringLiteral("Configura")).Caption());
    EXPECT_FALSE(w->SSTab1->isTabVisible(1));
    EXPECT_TRUE(w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Info Tecniche")).Visible());
    EXPECT_FALSE(childOpen(QStringLiteral("frmTasks"))); // "Configura" closes the task monitor
    // The activation: the working year, the company in use and the working date.
    EXPECT_EQ(w->Text2->text(), QStringLiteral("2026"));
    // The scroll range runs from the company's first year to its last, here 2025 and 2026, and the
    // value starts on the year of the working date.
    EXPECT_EQ(w->VScroll1->minimum(), 2025);
    EXPECT_EQ(w->VScroll1->maximum(), 2026);
    EXPECT_EQ(w->VScroll1->value(), 2026);
    EXPECT_EQ(w->DBCombo3->Text(), company1);
    // Text() includes the separators of the mask, while ClipText() gives the bare characters: the
    // session's 150326 reads 15-03-26 here.
    EXPECT_EQ(w->MaskEdBox104->Text(), QStringLiteral("15-03-26"));
    EXPECT_EQ(w->MaskEdBox2->ClipText(), QStringLiteral("2"));
    EXPECT_TRUE(w->MaskEdBox1->isHidden());
    EXPECT_TRUE(w->Check6->isHidden());
    close(w);

    // The first opening closed the earlier task monitor, so a new one is needed to show that the
    // status bar command leaves it open.
    childWindow(QStringLiteral("frmTasks"));
    w = open(statusBand, QStringLiteral("SB2"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Configurazione")); // no caption passed: its own
    EXPECT_FALSE(w->SSTab1->isTabVisible(1));
    EXPECT_FALSE(w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Info Tecniche")).Visible());
    EXPECT_TRUE(childOpen(QStringLiteral("frmTasks")));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    close(w);
}

TEST_F(ConfigurationTest, AWorkingYearTheCompanyLacksIsToldAndTheLastYearShows)
{
    // 15 March 2024 lies outside the demonstration company's years, 2025 and 2026, so the window
    // cannot show the year of the working date and falls back to 2026.
    GSession().DataLavoro = QStringLiteral("150324");
    ui::TestPrompt prompt;
    // One answer for the one box expected; the exact comparison of the texts below also fails if a
    // second box appears.
    prompt.answer(ui::vbOK);
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prompt.texts(), QStringList{DizionMsg(135)});
    EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("2026"));
    close(w);
}

TEST_F(ConfigurationTest, NumericFieldsKeepTheirRangesAndSetTheirGlobals)
{
    struct Case {
        // Pointers to members let one loop drive every field: the box to type into, the check to
        // call and the global that must follow.
        ui::MaskEdBox *frmConf::*box;
        void (frmConf::*check)(bool &);
        QString typed;
        // What the box holds after the check, which differs from the typed text when the value is
        // replaced by the default.
        QString kept;
        QString message; // the range text of message 276; empty: no box
        // Null for the fields whose global is not compared; the loop skips that test for them.
        short CompanyOptionGlobals::*global;
    };
    // All rows run on one window in this order, so each starts from what the one before left. Some
    // unfit values are replaced silently (1 decimal becomes 2, code 0 becomes 1), others with the
    // range message (7 decimals becomes 2). MaskEdBox3 also accepts 61 and 62, although its
    // message speaks of 1 to 6.
    const QList<Case> cases = {
        {&frmConf::MaskEdBox2, &frmConf::MaskEdBox2_Validate, "5", "5", "", &CompanyOptionGlobals::NumDecPrz},
        {&frmConf::MaskEdBox2, &frmConf::MaskEdBox2_Validate, "1", "2", "", &CompanyOptionGlobals::NumDecPrz},
        {&frmConf::MaskEdBox2, &frmConf::MaskEdBox2_Validate, "7", "2", " (2-6)!", &CompanyOptionGlobals::NumDecPrz},
        {&frmConf::MaskEdBox4, &frmConf::MaskEdBox4_Validate, "", "2", "", &CompanyOptionGlobals::NumDecQta},
        {&frmConf::MaskEdBox4, &frmConf::MaskEdBox4_Validate, "0", "2", " (1-4)!", &CompanyOptionGlobals::NumDecQta},
        {&frmConf::MaskEdBox4, &frmConf::MaskEdBox4_Validate, "5", "2", " (1-4)!", &CompanyOptionGlobals::NumDecQta},
        {&frmConf::MaskEdBox4, &frmConf::MaskEdBox4_Validate, "3", "3", "", &CompanyOptionGlobals::NumDecQta},
        {&frmConf::MaskEdBox3, &frmConf::MaskEdBox3_Validate, "61", "61", "", &CompanyOptionGlobals::FindA},
        {&frmConf::MaskEdBox3, &frmConf::MaskEdBox3_Validate, "62", "62", "", &CompanyOptionGlobals::FindA},
        {&frmConf::MaskEdBox3, &frmConf::MaskEdBox3_Validate, "7", "2", " (1-6)!", &CompanyOptionGlobals::FindA},
        {&frmConf::MaskEdBox3, &frmConf::MaskEdBox3_Validate, "0", "2", " (1-6)!", &CompanyOptionGlobals::FindA},
        {&frmConf::MaskEdBox8, &frmConf::MaskEdBox8_Validate, "5", "1", " (1-4)!", &CompanyOptionGlobals::PrdfCod},
        {&frmConf::MaskEdBox8, &frmConf::MaskEdBox8_Validate, "0", "1", "", &CompanyOptionGlobals::PrdfCod},
        {&frmConf::MaskEdBox8, &frmConf::MaskEdBox8_Validate, "4", "4", "", &CompanyOptionGlobals::PrdfCod},
        {&frmConf::MaskEdBox18, &frmConf::MaskEdBox18_Validate, "3", "0", " (0-2)!", nullptr},
        {&frmConf::MaskEdBox180, &frmConf::MaskEdBox180_Validate, "9", "0", " (0-2)!", nullptr},
        {&frmConf::MaskEdBox180, &frmConf::MaskEdBox180_Validate, "2", "2", "", nullptr},
    };
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    for (const Case &c : cases) {
        // Resolves the member pointer against the open window; the same is done below for the
        // check and for the global options.
        ui::MaskEdBox *box = w->*c.box;
        SCOPED_TRACE((box->objectName() + QStringLiteral(" ") + c.typed).toStdString());
        // A new prompt for every case, so that its texts hold the boxes of this case alone.
        ui::TestPrompt prompt;
        if (!c.message.isEmpty())
            prompt.answer(ui::vbOK);
        type(box, c.typed);
        bool cancel = false;
        (w->*c.check)(cancel);
        // An out-of-range number does not hold the user in the field: the check puts the default
        // back and lets the focus go. The fixed cost at the end behaves the other way.
        EXPECT_FALSE(cancel);
        EXPECT_EQ(box->ClipText(), c.kept);
        EXPECT_EQ(prompt.texts(), c.message.isEmpty() ? QStringList() : QStringList{DizionMsg(276) + c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompt.log()[0].icon, ui::vbInformation);
            EXPECT_EQ(prompt.log()[0].title, QStringLiteral("Zavro"));
        }
        // The global must equal the value kept, not the one typed: after a 7 in MaskEdBox2 both
        // the box and NumDecPrz are 2.
        if (c.global) {
            EXPECT_EQ(GOptions().*c.global, c.kept.toShort());
        }
    }
    // The fixed cost is a number.
    ui::TestPrompt prompt;
    // Text that is no number is refused rather than replaced: cancel becomes true, which keeps the
    // focus in the box, and message 223 is shown.
    prompt.answer(ui::vbOK);
    type(w->MaskEdBox17, QStringLiteral("abc"));
    bool cancel = false;
    w->MaskEdBox17_Validate(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(223)});
    close(w);
}

// The settings window (frmConf): what the user changes is written into the company's row
// when the window closes, and the window opened again reads it back.
TEST_F(ConfigurationTest, ChangedSettingsReachTheRowWhenTheWindowCloses)
{
    ui::TestPrompt prompt;
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    // A click toggles, so these checks rely on the three options being off in the test
    // installation. The globals change at the click, long before the row is written.
    w->Check1->click();
    w->Check9->click();
    w->Check7->click();
    EXPECT_TRUE(GOptions().CalcOF);
    EXPECT_TRUE(GOptions().Messaggi);
    EXPECT_TRUE(GOptions().FrzRic);
    // A box left by the user writes its field.
    w->MaskEdBox2->setFocus();
    // The focus change must have taken effect before the text is typed, since it is the leaving of
    // a focused box that triggers the check.
    QCoreApplication::processEvents();
    // Without real focus the move to the next box would run no check, and the test would fail
    // further down for a misleading reason.
    ASSERT_TRUE(w->MaskEdBox2->hasFocus());
    type(w->MaskEdBox2, QStringLiteral("4"));
    // Moving on makes the box being left run its check: 4 lies within 2 to 6, so it is kept and
    // passed to NumDecPrz.
    w->MaskEdBox4->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(GOptions().NumDecPrz, 4);
    // The ticks live in the globals and in the window's recordset until it closes; the database
    // still has the old 0.
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT CALCOF FROM tbTConf")).toInt(), 0); // not yet written
    close(w);
    // Ticked options are stored as -1 and unticked ones as 0, so a comparison with 1 would fail
    // here.
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT CALCOF FROM tbTConf")).toInt(), -1);
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT MESSAGGI FROM tbTConf")).toInt(), -1);
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT NUMDECD FROM tbTConf")).toInt(), 4);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    // Unticking writes 0 and puts the option off.
    w = open();
    ASSERT_NE(w, nullptr);
    // These values come from the stored row by way of a new opening, which closes the circle from
    // window to database and back.
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Check9->isChecked());
    EXPECT_EQ(w->MaskEdBox2->text().trimmed(), QStringLiteral("4"));
    w->Check1->click();
    EXPECT_FALSE(GOptions().CalcOF);
    close(w);
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT CALCOF FROM tbTConf")).toInt(), 0);
}

TEST_F(ConfigurationTest, TheWorkingDateMustLieInTheShownYear)
{
    ui::TestPrompt prompt;
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    bool cancel = false;
    // 1 April 2026 in day, month, year order. It lies in the shown year 2026, so the session date,
    // the two-digit year and the status panel all follow.
    type(w->MaskEdBox104, QStringLiteral("010426"));
    w->MaskEdBox104_Validate(cancel);
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("010426"));
    EXPECT_EQ(GSession().AnnoTab, QStringLiteral("26"));
    EXPECT_EQ(panel(QStringLiteral("SB4")), QStringLiteral("01-04-26"));
    // The list of years belongs to the company and does not depend on the day chosen; its first
    // entry remains the latest year.
    EXPECT_EQ(GSession().ElencoAnni[0], QStringLiteral("2026"));
    EXPECT_TRUE(prompt.log().isEmpty());

    // Another year: message 222 and the working date back in the box.
    prompt.answer(ui::vbOK);
    // 2025 is a year the company has, yet the date is refused: what counts is the year shown in
    // the window, which is 2026.
    type(w->MaskEdBox104, QStringLiteral("010425"));
    w->MaskEdBox104_Validate(cancel);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(222)});
    // The refused date must leave no trace: the session keeps the last accepted one, and the box
    // is filled again from it.
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("010426"));
    EXPECT_EQ(w->MaskEdBox104->ClipText(), QStringLiteral("010426"));

    // A short text is the working date again, without a box.
    type(w->MaskEdBox104, QStringLiteral("0104"));
    // Four digits are no full date, so the check restores 010426 without asking.
    w->MaskEdBox104_Validate(cancel);
    EXPECT_EQ(w->MaskEdBox104->ClipText(), QStringLiteral("010426"));
    // The log still holds the single entry of the refused date, which shows that the short text
    // added none.
    EXPECT_EQ(prompt.log().size(), 1);

    // The SERVICE user passes any date.
    setSessionUser(QStringLiteral("SERVICE"));
    // The very date refused above now goes through, so the user name alone makes the difference.
    type(w->MaskEdBox104, QStringLiteral("010425"));
    w->MaskEdBox104_Validate(cancel);
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("010425"));
    close(w);
}

TEST_F(ConfigurationTest, TheShownYearFollowsTheScrollBarHoweverFarItMoves)
{
    // Together with the years 2025 and 2026 already there this leaves a gap at 2023, which the
    // steps below aim at from both sides.
    for (const char *year : {"2022", "2024"})
        run(anni(), QStringLiteral("INSERT INTO tbAnni (ANNO) VALUES (?)"), {QString::fromLatin1(year)});
    // The 29th of February is chosen because it has no counterpart in 2026, the first year the
    // steps go to.
    GSession().DataLavoro = QStringLiteral("290224");
    ui::TestPrompt prompt;
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Text2->text(), QStringLiteral("2024"));
    ASSERT_EQ(w->VScroll1->minimum(), 2022);
    // One tagged window and one untagged: the year change must spare the first and close the
    // second.
    childWindow(QStringLiteral("frmSistmz"), QStringLiteral("@/ZAVRO XJ"));
    QWidget *front = childWindow(QStringLiteral("frmCoPCC"));
    // The client area activates frames, not their contents, so the QMdiSubWindow around the widget
    // is passed.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(front->parentWidget()));

    struct Step {
        // The value given to the scroll bar, which may be a year the company does not have; the
        // next two fields are the year really reached and the resulting working date.
        int value;
        QString shown;
        QString date;
    };
    // The steps depend on each other: from 2024 up to 2026, down towards 2023 and so on to 2022,
    // up towards 2023 and so on to 2024, then 2025. The direction of the move decides which
    // neighbour replaces the missing year. The day lost in 2026 does not return in the leap year
    // 2024, because each date is derived from the one before: 280222 gives 280224.
    const QList<Step> steps = {
        {2026, "2026", "280226"}, // two records at once; 29 February becomes 28 in 2026
        {2023, "2022", "280222"}, // no 2023: the nearest year below
        {2023, "2024", "280224"}, // no 2023: the nearest year above
        {2025, "2025", "280225"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.value);
        w->VScroll1->setValue(s.value);
        EXPECT_EQ(w->Text2->text(), s.shown);
        // The bar is moved on to the year found, so after a request for 2023 it stands on 2022 or
        // 2024. Otherwise the next move would be measured from a year that is not shown.
        EXPECT_EQ(w->VScroll1->value(), s.shown.toInt());
        EXPECT_EQ(GSession().DataLavoro, s.date);
        // The last two digits of the date, for example 26 from 280226.
        EXPECT_EQ(GSession().AnnoTab, s.date.right(2));
        EXPECT_EQ(w->MaskEdBox104->ClipText(), s.date);
        EXPECT_EQ(panel(QStringLiteral("SB4")), s.date.left(2) + u'-' + s.date.mid(2, 2) + u'-' + s.date.right(2));
    }
    // The window now shows 2025, but the list of years still begins with the latest one.
    EXPECT_EQ(GSession().ElencoAnni[0], QStringLiteral("2026"));
    EXPECT_FALSE(childOpen(QStringLiteral("frmCoPCC")));
    EXPECT_TRUE(childOpen(QStringLiteral("frmSistmz")));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    close(w);
}

// Needs no window or database, as the function works on its arguments alone: the date as six
// digits, the new year and whether the month comes first.
TEST(WorkingDateInYear, KeepsDayAndMonthAndMendsTheTwentyNinthOfFebruary)
{
    struct Case {
        const char *date;
        int year;
        bool monthFirst;
        const char *expected;
    };
    // The year is cut to two digits (2099 gives 99). 29 February stays in a leap year such as 2028
    // and becomes the 28th otherwise, in either order of day and month. A date of five digits has
    // lost its leading zero and gets it back: 50326 in 2025 becomes 050325.
    const Case cases[] = {
        {"150326", 2024, false, "150324"}, {"290224", 2025, false, "280225"}, {"290224", 2028, false, "290228"},
        {"022924", 2023, true, "022823"},  {"022924", 2032, true, "022932"},  {"50326", 2025, false, "050325"},
        {"310126", 2099, false, "310199"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(workingDateInYear(QString::fromLatin1(c.date), c.year, c.monthFirst), QString::fromLatin1(c.expected))
            << c.date << " " << c.year;
}

TEST_F(ConfigurationTest, ACompanysNetworkDriveIsTakenOnlyWhenItHoldsTheProgram)
{
    // Taken once and used for every call, so all the results start from the same folders.
    const CompanyFolders current = CompanyFolders::current();
    // A drive field of blanks counts as no drive at all, and the company stays on the data drive
    // with only its number changed in the path.
    EXPECT_EQ(foldersOfCompany(current, QStringLiteral("002"), QStringLiteral("  ")).PathDitta, company2Folder);
    EXPECT_EQ(foldersOfCompany(current, QStringLiteral("002"), QStringLiteral("  ")).UnitaDati, QStringLiteral("D"));
    // Without \DoderI\Zavro.Exe on the drive the folders stay on the data drive.
    EXPECT_EQ(foldersOfCompany(current, QStringLiteral("002"), QStringLiteral("E:\\DATI")),
              (CompanyFolders{QStringLiteral("D"), QStringLiteral("D:\\DODERI\\"),
                              QStringLiteral("D:\\DODERI\\ALTRO\\"), company2Folder}));
    // An empty file is enough to make the drive count as holding the program. It is created only
    // now, because the expectation above needs it to be absent.
    QFile program(hostRoot() + QStringLiteral("/DODERI/Zavro.Exe"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    EXPECT_EQ(foldersOfCompany(current, QStringLiteral("002"), QStringLiteral("e:\\DATI")),
              (CompanyFolders{QStringLiteral("E"), QStringLiteral("E:\\DODERI\\"),
                              QStringLiteral("E:\\DODERI\\ALTRO\\"), QStringLiteral("E:\\DODERI\\DITTE\\DITTA002\\")}));
}

TEST_F(ConfigurationTest, ColourLogoPrintAndTechnicalInformation)
{
    ui::TestPrompt prompt;
    frmConf *w = open();
    ASSERT_NE(w, nullptr);

    // Queued before the click, because the colour dialog is answered while the click is being
    // handled.
    prompt.answerColor(QColor(10, 20, 30));
    w->Command4->click();
    EXPECT_EQ(main->mdiArea()->color(), QColor(10, 20, 30));
    EXPECT_TRUE(w->Command4->styleSheet().contains(QColor(10, 20, 30).name()));
    // The colour is stored as one number with red in the lowest byte: 10 + 5120 + 1966080 =
    // 1971210. It is in the database at once, without closing the window.
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT BACKCOLOR FROM tbTConf")).toLongLong(),
              10 + 20 * 256 + 30 * 65536);
    // An empty optional plays the cancelled dialog; the earlier colour must survive it.
    prompt.answerColor(std::nullopt); // a cancelled dialog changes nothing
    w->Command4->click();
    EXPECT_EQ(main->mdiArea()->color(), QColor(10, 20, 30));

    // The picked file really exists, though empty, as one chosen in a real dialog would.
    QFile logo(hostRoot() + QStringLiteral("/DODERI/IMMAGINI/Logo.bmp"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.close();
    prompt.answerFile(logo.fileName());
    w->Command5->click();
    EXPECT_EQ(prompt.log().last().request.title, QStringLiteral("Zavro: File Logo .Bmp"));
    EXPECT_EQ(prompt.log().last().request.mode, ui::FileDialogMode::Open);
    // The path is stored exactly as the dialog returned it, again while the window is still open.
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT PATHLOGO FROM tbTConf")).toString(), logo.fileName());

    QList<QSize> printed;
    // Catches the image instead of sending it to a printer, and keeps the previous printer
    // function to put back afterwards.
    const WindowImagePrinter previous = setWindowImagePrinter([&](const QImage &image) { printed << image.size(); });
    // Answers for two clicks: the first is refused and must print nothing, the second is
    // confirmed. The single image counted below therefore comes from the second.
    prompt.answer(ui::vbNo).answer(ui::vbYes);
    w->ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    w->ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Stampa"));
    // The replacement refers to a local list of this test, so it must not stay installed once the
    // test ends.
    setWindowImagePrinter(previous);
    EXPECT_EQ(prompt.log().last().text, DizionMsg(118));
    EXPECT_EQ(prompt.log().last().buttons, ui::vbQuestion | ui::vbYesNo);
    ASSERT_EQ(printed.size(), 1);
    // The picture covers the whole window, not just a part of it.
    EXPECT_EQ(printed[0], w->size());

    // The technical information shows in the notes window.
    GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
    // Built separately here, so that the text shown in the notes window can later be compared with
    // it as a whole.
    const QString text = frmConf::technicalInformation();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("- Fonts used for then prints:"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  main -> D:\\DODERI\\")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  companies -> ") + company1Folder));
    EXPECT_TRUE(lines.contains(QStringLiteral("  shared directory (Client side) -> D:\\CONDIVISA\\")));
    EXPECT_TRUE(lines.contains(QStringLiteral("- @/ZAVRO XJ:")));
    // The size is read from the file itself, so the expected line follows whatever program file
    // the test installation contains.
    const qint64 size = QFileInfo(hostRoot() + QStringLiteral("/DODERI/VoradOV.Exe")).size();
    EXPECT_TRUE(lines.contains(QStringLiteral("  byte -> ") + QString::number(size))) << text.toStdString();
    // The closing line names the database in use, so the expectation depends on which one the
    // tests run against.
    EXPECT_EQ(lines.last(), onPostgres() ? QStringLiteral("  PostgreSQL server")
                                         : QStringLiteral("  SQLite (one file per database)"));
    QString shown;
    // Copies the text out before closing, as the window may not be used afterwards. The copy is
    // what the comparison below relies on.
    const NotesWindowHook previousHook = setNotesWindowHook([&](frmVAgend &notes) {
        shown = notes.text();
        notes.close();
    });
    w->ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Info Tecniche"));
    // Put back before the local variable captured by reference goes out of scope.
    setNotesWindowHook(previousHook);
    EXPECT_EQ(shown, text);
    close(w);
}

TEST_F(ConfigurationTest, TheSettingsDialogsEditTheWindowsOwnRow)
{
    ui::TestPrompt prompt;
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    QStringList opened;
    // Runs for each settings dialog as it is shown and plays the user: it edits one field and
    // leaves by the dialog's own command.
    const SettingsDialog::ShowHook previous = SettingsDialog::setShowHook([&](SettingsDialog &dialog) {
        opened << dialog.objectName() + u'/' + dialog.windowTitle();
        if (auto *todo = qobject_cast<frmConfTDL *>(&dialog)) {
            // The dialog works on the very recordset of the window and not on a second one for the
            // same row. That is why its edit is visible to the window and is written when the
            // window closes.
            EXPECT_EQ(todo->DatConf->Recordset(), w->DatConf->Recordset());
            // The third entry, index 2, stands for the stored value 3, so PERIODO is the index
            // plus one.
            todo->Combo1->setCurrentIndex(2);
            // Calls the click handler directly after the selection, so that the choice reaches the
            // row.
            todo->Combo1_Click();
        } else if (auto *other = qobject_cast<frmCtConfA *>(&dialog)) {
            EXPECT_EQ(other->DatConf1->Recordset(), w->DatConf->Recordset());
            type(other->MaskEdBox84, QStringLiteral("Procedura uno"));
        }
        // Leaves by the command a user would use, which must hide the dialog.
        dialog.ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Uscita"));
        EXPECT_TRUE(dialog.isHidden());
    });
    w->ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("ToDoList"));
    w->ActiveBarPrc->click(QStringLiteral("Principale"), QStringLiteral("Other"));
    SettingsDialog::setShowHook(previous);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmConfTDL/To Do List"), QStringLiteral("frmCtConfA/Altro")}));
    // The edit is in the shared row as soon as the dialog is left; the database is checked only
    // after the window has closed.
    EXPECT_EQ(w->DatConf->Recordset()->value(QStringLiteral("PERIODO")).toInt(), 3);
    close(w);
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT PERIODO FROM tbTConf")).toInt(), 3);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

// ---------------------------------------------------------------------------------------
// Company switch

class CompanySwitchTest : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        // A skip or a fatal failure in the base ends only the base's SetUp, so it must be asked
        // for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The years 2023 and 2024 do not overlap with the first company's 2025 and 2026, so any
        // year left over from the wrong company is noticed.
        installCompany(2, company2, {2023, 2024});
        if (HasFatalFailure())
            return;
        // These differ from the 2 and 2 set below for the first company. Equal values would hide a
        // switch that forgot to reload the options.
        run(stored(QStringLiteral("DITTE\\DITTA002\\CONTAB.mdf")),
            QStringLiteral("UPDATE tbTConf SET NUMDECD = 4, FINDA = 3"));
        run(stored(QStringLiteral("DITTE\\DITTA002\\ANNI.mdf")), QStringLiteral("UPDATE tbConf SET PNOTA = -1"));
        // Puts the session into the state of a user already working in the first company.
        GSession().NomeDitta = company1;
        GOptions().NumDecPrz = 2;
        GOptions().FindA = 2;
        // The panel consists of a server part, three blanks and the company name. The tests
        // compare its end, so the blanks are part of the expectation.
        tool(statusBand, QStringLiteral("SB2")).setCaption(serverPart + company1);
    }

    // The combo's entry of a company, as the user picks it.
    void choose(frmConf *w, const QString &name)
    {
        const int row = w->DBCombo3->findText(name);
        // A failed assertion leaves only this helper, not the calling test, which then goes on to
        // its own checks.
        ASSERT_GE(row, 0) << name.toStdString();
        w->DBCombo3->choose(row);
        // Lets events posted by the choice run before the caller looks at the result.
        QCoreApplication::processEvents();
    }

    // Initialised with the fixture object, therefore ready when SetUp() uses it.
    const QString serverPart = QStringLiteral("[ Server X  Unit D: - User ADMIN ]   ");
};

TEST_F(CompanySwitchTest, SwitchesToAnotherCompanyAndBack)
{
    ui::TestPrompt prompt;
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    // As with the change of year, the tagged window must outlive the switch and the untagged one
    // must not.
    childWindow(QStringLiteral("frmSistmz"), QStringLiteral("@/ZAVRO XJ"));
    // The window in front closes first: the configuration becomes active in the middle of
    // the switch.
    QWidget *front = childWindow(QStringLiteral("frmCoPCC"));
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(front->parentWidget()));
    // A pending change of the company in use is written before the switch.
    w->DatConf->Recordset()->fields()[QStringLiteral("NUMDECQ")].setValue(3);

    choose(w, company2);
    // From here on every store of company data is checked in turn: folders, options, years,
    // session, status bar and the window's own fields.
    EXPECT_EQ(GCompanyFolder().PathDitta, company2Folder);
    EXPECT_EQ(GFolders().PathZavro, QStringLiteral("D:\\DODERI\\"));
    EXPECT_EQ(GFolders().PathAltro, QStringLiteral("D:\\DODERI\\ALTRO\\"));
    EXPECT_EQ(GFolders().UnitaDati, QStringLiteral("D"));
    EXPECT_EQ(GOptions().NumDecPrz, 4);
    EXPECT_EQ(GOptions().FindA, 3);
    EXPECT_TRUE(GOptions().PNota);
    // Day and month are kept and the year becomes the new company's latest: 150326 turns into
    // 150324, since the second company has no 2026.
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("150324"));
    EXPECT_EQ(GSession().AnnoTab, QStringLiteral("24"));
    EXPECT_EQ(GSession().ElencoAnni[0], QStringLiteral("2024"));
    EXPECT_EQ(GSession().ElencoAnni[1], QStringLiteral("2023"));
    // The entry after the company's two years is empty, so nothing of a longer list remains.
    EXPECT_TRUE(GSession().ElencoAnni[2].isEmpty());
    EXPECT_EQ(GSession().NomeDitta, company2);
    // The last characters of the panel, as many as the name has plus the three blanks before it.
    EXPECT_EQ(panel(QStringLiteral("SB2")).right(company2.size() + 3), QStringLiteral("   ") + company2);
    EXPECT_TRUE(panel(QStringLiteral("SB2")).startsWith(QStringLiteral("[ Server ")));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->VScroll1->minimum(), 2023);
    EXPECT_EQ(w->VScroll1->value(), 2024);
    EXPECT_EQ(w->MaskEdBox104->ClipText(), QStringLiteral("150324"));
    EXPECT_EQ(w->MaskEdBox2->ClipText(), QStringLiteral("4"));
    // The window's recordset now stands on the second company's settings row, so edits made from
    // here on go there.
    EXPECT_EQ(w->DatConf->Recordset()->value(QStringLiteral("NOMINATIVO")).toString(), company2);
    EXPECT_EQ(main->ProgressBar1->value(), 0);
    EXPECT_FALSE(childOpen(QStringLiteral("frmCoPCC")));
    EXPECT_TRUE(childOpen(QStringLiteral("frmSistmz")));
    // Read from the first company's database: the value set before the switch was written there
    // and not carried into the second company.
    EXPECT_EQ(storedValue(contab(), QStringLiteral("SELECT NUMDECQ FROM tbTConf")).toInt(), 3);

    choose(w, company1);
    EXPECT_EQ(GCompanyFolder().PathDitta, company1Folder);
    EXPECT_EQ(GOptions().NumDecPrz, 2);
    // The 3 left pending before the first switch is read back from the stored row, which shows
    // that the round trip lost nothing.
    EXPECT_EQ(GOptions().NumDecQta, 3);
    EXPECT_TRUE(GOptions().PNota); // the demonstration company posts its documents
    // The reverse of the first switch: from 150324 to the latest year of the first company,
    // 150326.
    EXPECT_EQ(GSession().DataLavoro, QStringLiteral("150326"));
    EXPECT_EQ(GSession().ElencoAnni[0], QStringLiteral("2026"));
    EXPECT_EQ(GSession().NomeDitta, company1);
    EXPECT_TRUE(panel(QStringLiteral("SB2")).endsWith(QStringLiteral("]   ") + company1));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("2026"));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    // Choosing the company in use does nothing.
    choose(w, company1);
    EXPECT_EQ(GCompanyFolder().PathDitta, company1Folder);
    EXPECT_TRUE(childOpen(QStringLiteral("frmSistmz")));
    close(w);
}

TEST_F(CompanySwitchTest, ASwitchThatCannotOpenTheNewCompanyLeavesTheOldOneInForce)
{
    const QString anni2 = stored(QStringLiteral("DITTE\\DITTA002\\ANNI.mdf"));
    // The third company exists in the company list only, so it can be chosen but has no data to
    // open.
    run(ditte(), QStringLiteral("INSERT INTO tbDitte (CODICE, TIPO, RAGSOC) VALUES (3, 'TERZA DITTA', 'TERZA DITTA')"));
    struct Case {
        const char *trace;
        QString target;
        // Does the damage just before its own case and not at the start, as the second and third
        // case use the same database and need it in different states.
        std::function<void()> prepare;
    };
    const QList<Case> cases = {
        // no folder and no database at all
        {"no database", QStringLiteral("TERZA DITTA"), [] {}},
        // its databases open, but the option rows of its years are missing
        {"no option row", company2, [&] { run(anni2, QStringLiteral("DELETE FROM tbConf1")); }},
        // every check passes and the option loader itself fails after the folders moved
        {"options unreadable", company2,
         [&] {
             // The case before emptied this table. One row is put back so that the earlier checks
             // pass and the failure comes only when the options are loaded from tbConf.
             run(anni2, QStringLiteral("INSERT INTO tbConf1 (AUTOCDA) VALUES ('NUOVO')"));
             // Without this column the loader fails late, after the folders have moved, so the
             // test shows that they are moved back.
             run(anni2, QStringLiteral("ALTER TABLE tbConf DROP COLUMN NUMEROBIS"));
         }},
    };
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    // Kept to compare the object itself later: after a failed switch the window must hold this
    // same recordset, not a new one on the same row.
    const db::RecordsetPtr settingsRow = w->DatConf->Recordset();
    // the company in use posts its documents, as the login loaded its options
    const bool posts = GOptions().PNota;
    // Taken before the first attempt, since the failed switches must leave the panel exactly as it
    // was.
    const QString panelBefore = panel(QStringLiteral("SB2"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trace);
        c.prepare();
        ui::TestPrompt prompt;
        // Enough answers for several boxes, as the failures may report a cause first. Only the
        // last box is fixed: its text must end with message 9640.
        prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        choose(w, c.target);
        ASSERT_FALSE(prompt.log().isEmpty());
        EXPECT_TRUE(prompt.log().last().text.endsWith(DizionMsg(9640))) << prompt.describe().toStdString();
        prompt.clear();
        // The same list of checks as after a successful switch, but with the old company's values,
        // so that a half-done change shows wherever it stops.
        EXPECT_EQ(GCompanyFolder().PathDitta, company1Folder);
        EXPECT_EQ(GFolders().PathAltro, QStringLiteral("D:\\DODERI\\ALTRO\\"));
        EXPECT_EQ(GOptions().NumDecPrz, 2);
        EXPECT_EQ(GOptions().FindA, 2);
        EXPECT_EQ(GOptions().PNota, posts);
        EXPECT_EQ(GSession().DataLavoro, QStringLiteral("150326"));
        EXPECT_EQ(GSession().AnnoTab, QStringLiteral("26"));
        EXPECT_EQ(GSession().ElencoAnni[0], QStringLiteral("2026"));
        EXPECT_EQ(GSession().NomeDitta, company1);
        EXPECT_EQ(panel(QStringLiteral("SB2")), panelBefore);
        // The user has already picked the other name, so the combo and the company list behind it
        // must be set back as well.
        EXPECT_EQ(w->DBCombo3->Text(), company1);
        EXPECT_EQ(w->DatAZ->Recordset()->value(QStringLiteral("CODICE")).toInt(), 1);
        EXPECT_EQ(w->DatConf->Recordset(), settingsRow);
        EXPECT_EQ(w->Text2->text(), QStringLiteral("2026"));
        EXPECT_EQ(w->VScroll1->value(), 2026);
        EXPECT_EQ(w->MaskEdBox104->ClipText(), QStringLiteral("150326"));
        EXPECT_EQ(main->ProgressBar1->value(), 0);
    }
    close(w);
}

// The working year's currency and the rate and non-deductible share of the company's default
// VAT code follow every change of company and of year: a new job, its new line and a new
// article of the second company (VAT code 19, 10 % not deductible at all; its 2024 in
// Jordanian dinars, three decimals) carry its rate, share, code and currency, not those of the
// company the program started in.
TEST_F(CompanySwitchTest, TheCurrencyAndDefaultVatFollowTheCompanyAndTheYear)
{
    const QString anni2 = stored(QStringLiteral("DITTE\\DITTA002\\ANNI.mdf"));
    run(anni2, QStringLiteral("UPDATE tbConf SET IVACOD = 19"));
    // The currency is stored per year: only 2024 of the second company is changed, which is the
    // year the switch lands on.
    run(anni2, QStringLiteral("UPDATE tbAnni SET VALUTACOD = 66, VALUTAPRDF = 'DINARO GIORDANO' WHERE ANNO = '2024'"));
    // Gives the first company a foreign currency in 2025 alone, so that a change of year without a
    // change of company can be checked at the end.
    run(anni(), QStringLiteral("UPDATE tbAnni SET VALUTACOD = 32, VALUTAPRDF = 'PESO CILENO' WHERE ANNO = '2025'"));
    // the demo company as start-up leaves it: its options, then its currency and VAT
    {
        QString step;
        int state = 0;
        ConnectionPtr connection;
        db::RecordsetPtr options, options1;
        // Hands back its connection and recordsets through the arguments. The connection is closed
        // here, before the currency and VAT are loaded.
        RicavaVariabXX(2, main, step, state, connection, options, options1);
        closeIfOpen(connection);
        loadCurrencyAndVat();
    }
    struct Expected {
        int code;
        short decimals;
        QString currency;
        QString vatCode;
        double rate;
        QString vatType;
        double share; // not deductible, %
    };
    // The texts read from the VAT table are compared trimmed, so that padding blanks do not count.
    const auto expectCurrency = [](const Expected &e) {
        EXPECT_EQ(GCurrency().ValutaCod, e.code);
        EXPECT_EQ(GCurrency().NumDec, e.decimals);
        EXPECT_EQ(GCurrency().ValutaDes, e.currency);
        EXPECT_EQ(GCurrency().CodIvaDef.trimmed(), e.vatCode);
        EXPECT_EQ(GCurrency().PercIvaDef, e.rate);
        EXPECT_EQ(GCurrency().TipoIvaDef.trimmed(), e.vatType);
        EXPECT_EQ(GCurrency().PercIndDef, e.share);
    };
    // Used three times: at the start, after the return from the second company and after the
    // return from 2025.
    const Expected demo{6, 2, QStringLiteral("EURO"), QStringLiteral("1"), 22, QStringLiteral("IVA 22%"), 0};
    expectCurrency(demo);

    ui::TestPrompt prompt;
    frmConf *w = open();
    ASSERT_NE(w, nullptr);
    choose(w, company2);
    // Stops here if the switch was refused, because all that follows would otherwise test the
    // first company; the logged boxes tell why.
    ASSERT_EQ(GCompanyFolder().PathDitta, company2Folder) << prompt.describe().toStdString();
    expectCurrency({66, 3, QStringLiteral("DINARO GIORDANO"), QStringLiteral("19"), 10,
                    QStringLiteral("IVA 10% INDETRAIBILE"), 100});

    // a new job of the second company, and a new line on it, from the main window's command
    click(QStringLiteral("Movimenti Analitici"), QStringLiteral("Commesse"));
    auto *jobs = qobject_cast<frmComm *>(openWindow(QStringLiteral("frmComm")));
    ASSERT_NE(jobs, nullptr) << prompt.describe().toStdString();
    // for a customer of its own (a job without customer takes no line)
    const QString clienti2 = stored(QStringLiteral("DITTE\\DITTA002\\CLIENTI.mdf"));
    run(clienti2, QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES ('CLIENTE DELLA SECONDA')"));
    // The highest code is taken as that of the customer just inserted.
    jobs->RifCli->setText(storedValue(clienti2, QStringLiteral("SELECT MAX(CODICE) FROM tbClienti")).toString());
    jobs->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Nuova")).Click();
    // A locked header shows that the job has been created; only then is its number read and a line
    // added.
    ASSERT_TRUE(jobs->headerLocked()) << prompt.describe().toStdString();
    // The number ties the header and the line together and picks both out of their tables below.
    const qlonglong job = jobs->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toLongLong();
    jobs->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Spazio")).Click();
    jobs->SSTab1->setCurrentIndex(0);
    const QString commesse2 = stored(QStringLiteral("DITTE\\DITTA002\\COMMESSE.mdf"));
    // The tables carry the two-digit working year: 24 after the switch to 2024. The header is in
    // tbCom24 and the lines are in tbComm24.
    const db::QueryResult header =
        db::pooledSession(connectionStringFor(commesse2))
            ->execute(QStringLiteral("SELECT ALIQCOD, PERC_IVA, NUMDEC, VALUTA, PERC_IND FROM tbCom24 WHERE "
                                     "NUMERO_DOC = ?"),
                      {job});
    ASSERT_EQ(header.rowCount, 1);
    EXPECT_EQ(header.cells[0].toInt(), 19);
    EXPECT_EQ(header.cells[1].toDouble(), 10);
    EXPECT_EQ(header.cells[2].toInt(), 3);
    EXPECT_EQ(header.cells[3].toString().trimmed(), QStringLiteral("DINARO GIORDANO"));
    EXPECT_EQ(header.cells[4].toDouble(), 100);
    const db::QueryResult line =
        db::pooledSession(connectionStringFor(commesse2))
            ->execute(QStringLiteral("SELECT ALIQCOD, CODICE_IVA, PERC_IND FROM tbComm24 WHERE NUMERO_DOC = ?"), {job});
    ASSERT_EQ(line.rowCount, 1);
    EXPECT_EQ(line.cells[0].toInt(), 19);
    // In the job line CODICE_IVA holds the rate, 10, and ALIQCOD the code, 19. In the article
    // table further down CODICE_IVA is the code itself.
    EXPECT_EQ(line.cells[1].toDouble(), 10);
    EXPECT_EQ(line.cells[2].toDouble(), 100);
    close(jobs);

    // a new article of the second company
    db::Connection articoli;
    articoli.Open(connectionStringFor(stored(QStringLiteral("DITTE\\DITTA002\\ARTICOLI.mdf"))));
    // Returns the number of the new article, by which the row is then read back through another
    // session.
    const long article = createArticle(
        articoli, NewArticle{QStringLiteral("NUOVO-2"), QStringLiteral("NUOVO"), false, QString(), QString()}, {});
    const db::QueryResult stored2 =
        db::pooledSession(articoli.ConnectionString)
            ->execute(QStringLiteral("SELECT CODICE_IVA, PERC_IVA, VALUTA_TIP FROM tbArticoli WHERE NUMERO = ?"),
                      {qlonglong(article)});
    articoli.Close();
    ASSERT_EQ(stored2.rowCount, 1);
    EXPECT_EQ(stored2.cells[0].toInt(), 19);
    EXPECT_EQ(stored2.cells[1].toDouble(), 10);
    EXPECT_EQ(stored2.cells[2].toString().trimmed(), QStringLiteral("DINARO GIORD")); // its 12 characters

    // back: the demo company's own again; a year in another currency and back
    choose(w, company1);
    expectCurrency(demo);
    // Changes the year but not the company: the currency must become that of 2025, without
    // decimals, while VAT code 1 with 22 % stays.
    w->VScroll1->setValue(2025);
    QCoreApplication::processEvents();
    // Confirms that the year really moved, since an unchanged year would make the currency check
    // fail for another reason.
    ASSERT_EQ(GSession().AnnoTab, QStringLiteral("25"));
    expectCurrency({32, 0, QStringLiteral("PESO CILENO"), QStringLiteral("1"), 22, QStringLiteral("IVA 22%"), 0});
    w->VScroll1->setValue(2026);
    QCoreApplication::processEvents();
    expectCurrency(demo);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    close(w);
}
