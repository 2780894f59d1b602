// Loading the company's options into the globals and the main window's status bar.
#include "ShellFixture.h"

#include "core/GlobalCurrency.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/StepText.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "shell/PrincTesor.h"
#include "shell/RicavaVariabXX.h"

#include <QRegularExpression>

namespace
{

// Calls `RicavaVariabXX()` directly on a registered main window. The variables it works on are
// members, so a test can look at what the call left in them and can load a second time into the
// same ones.
class CompanyOptionsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A skip or fatal failure in the base `SetUp()` only returns from that function, so it has
        // to be checked here before the main window is registered.
        if (IsSkipped() || HasFatalFailure())
            return;
        main = registerMainWindow();
        GLocale().Iso = QStringLiteral("IT");
        GSession().NomeDitta = QStringLiteral("DITTA DIMOSTRATIVA S.R.L.");
        // Day, month, year: the date panel shows this value as 15-06-26.
        GSession().DataLavoro = QStringLiteral("150626");
    }

    // The step text, the state and the recordset are changed by the call; the tests read them
    // afterwards to see how far it got and what it left open.
    void load() { RicavaVariabXX(2, main, step, state, connection, recordset, recordset1); }

    QString panel(const char *name)
    {
        return main->ActiveBarPrc->Bands(QStringLiteral("zStatusBar")).Tools(QString::fromLatin1(name)).Caption();
    }

    PrincTesor *main = nullptr;
    QString step;
    int state = 0;
    ConnectionPtr connection;
    db::RecordsetPtr recordset;
    db::RecordsetPtr recordset1;
};

TEST_F(CompanyOptionsTest, CopiesTheOptionsAndFillsTheStatusBar)
{
    // Flags are stored as -1 for true. The blanks around text values are there to show that they
    // are trimmed, and the nulls to show which default is taken.
    run(anni(),
        QStringLiteral("UPDATE tbConf SET RICTAB = -1, IVACOD = 4, LIMITMGTOP = 26, IMAGE = 0, IMAGEUNIT = 'E:',"
                       " NUMEROBIS = ' BIS ', COLPESCNF = NULL"));
    run(anni(),
        QStringLiteral("UPDATE tbConf1 SET AUTOCDA = NULL, TTASKS = 1, HFONTNAME = ' Tahoma ', HFONTSIZE = ' 9 '"));
    run(contab(), QStringLiteral("UPDATE tbTConf SET NUMDECD = 4, FINDA = 61, BACKCOLOR = 255, MESSAGGI = -1"));
    // A value from an earlier load; the null in `COLPESCNF` must overwrite it with 0 and not leave
    // the 7 in place.
    GOptions().ColPesCnf = 7;
    ui::TestPrompt prompt;
    load();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    EXPECT_TRUE(GOptions().RicTab);
    EXPECT_EQ(GCurrency().CodIvaDef, QStringLiteral("4"));
    EXPECT_EQ(GOptions().LimitMgTop, 26);
    EXPECT_EQ(GOptions().ImageUnit, QStringLiteral("  ")); // IMAGE off: the unit is not taken
    EXPECT_EQ(GOptions().NumeroBis, QStringLiteral("BIS"));
    EXPECT_EQ(GOptions().ColPesCnf, 0); // null: the default, not the previous company's value
    EXPECT_EQ(GOptions().AutoCda, QStringLiteral("NUOVO"));
    EXPECT_EQ(GOptions().TTasks, 1);
    EXPECT_EQ(GOptions().GrdHFontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(GOptions().GrdHFontSize, 9);
    EXPECT_TRUE(GOptions().ConfDittaOK);
    EXPECT_EQ(GOptions().NumDecPrz, 4);
    EXPECT_EQ(GOptions().FindA, 61);
    EXPECT_TRUE(GOptions().Messaggi);
    // 255 is 0x000000FF: the low byte is red, while green and blue are 0. Read in the usual RGB
    // order it would come out blue.
    EXPECT_EQ(main->mdiArea()->color(), QColor(255, 0, 0)); // stored as 0x00BBGGRR

    EXPECT_EQ(state, 1); // the tbTConf row is left open for the caller
    ASSERT_TRUE(recordset);
    EXPECT_EQ(recordset->value(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("DITTA DIMOSTRATIVA S.R.L."));
    EXPECT_EQ(step, QStringLiteral("Loading Variables completed ..."));

    EXPECT_EQ(panel("SB1"), QStringLiteral("   RIVENDITORE DIMOSTRATIVO"));
    EXPECT_EQ(panel("SB2"), QStringLiteral("[ Server ") + GInstallation().SqlServer +
                                QStringLiteral("  Unit D: - User ADMIN ]   DITTA DIMOSTRATIVA S.R.L."));
    // The panel shows the clock, so only its form can be checked: two digits, a colon and two
    // digits on an Italian installation, with AM or PM added on a US one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(panel("SB3")).hasMatch())
        << panel("SB3").toStdString();
    EXPECT_EQ(panel("SB4"), QStringLiteral("15-06-26"));

    GLocale().Iso = QStringLiteral("US");
    // The first load ended with its data still open, so the connection is dropped before the same
    // variables are used again.
    connection.reset();
    load();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d [AP]M$")).match(panel("SB3")).hasMatch())
        << panel("SB3").toStdString();
}

// `MAGOPEN` is set to true in the table and in the globals, yet it must end as false. That holds
// only if the options are reset before the copy starts and the copy stops at the null in `RICIA`
// before it reaches `MAGOPEN`.
TEST_F(CompanyOptionsTest, ANullFlagStopsTheCopyAndLeavesDefaults)
{
    run(anni(), QStringLiteral("UPDATE tbConf SET RICIA = NULL, MAGOPEN = -1"));
    GOptions().MagOpen = true; // a previous company's value
    GOptions().GrdHFontName = QStringLiteral("Old");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    load();
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text,
              QStringLiteral("Error 94  - (RicavaVariabXX) Sect. Loading Variables (1) ...\r\n\r\n"
                             "Invalid use of Null"));
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("VORADOV"));
    EXPECT_FALSE(GOptions().MagOpen);
    EXPECT_TRUE(GOptions().GrdHFontName.isEmpty());
    EXPECT_EQ(state, 0); // the ANNI connection was closed
}

// With `tbTConf` gone, the flag set by an earlier company must be cleared, so that the program
// does not take this one as configured.
TEST_F(CompanyOptionsTest, AMissingSetupTableLeavesTheCompanyUnconfigured)
{
    run(contab(), QStringLiteral("DROP TABLE tbTConf"));
    GOptions().ConfDittaOK = true;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the data layer's box
    load();
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_FALSE(GOptions().ConfDittaOK);
    // The step text stays at the last step begun, which tells the caller where the loading
    // stopped.
    EXPECT_EQ(step, QStringLiteral("Opening Setup db(s) ..."));
    EXPECT_EQ(panel("SB1"), QStringLiteral(" ")); // not refreshed
}

} // namespace
