// Loading the company's options into the globals and the main window's status bar.
#include "ShellFixture.h"

#include "core/Globals.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/TestPrompt.h"
#include "shell/CompanyOptions.h"
#include "shell/PrincTesor.h"
#include "shell/StepText.h"

#include <QRegularExpression>

namespace
{

class CompanyOptionsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        main = registerMainWindow();
        Globals &g = G();
        g.Iso = QStringLiteral("IT");
        g.NomeDitta = QStringLiteral("DITTA DIMOSTRATIVA S.R.L.");
        g.DataLavoro = QStringLiteral("150626");
    }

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
    run(anni(),
        QStringLiteral("UPDATE tbConf SET RICTAB = -1, IVACOD = 4, LIMITMGTOP = 26, IMAGE = 0, IMAGEUNIT = 'E:',"
                       " NUMEROBIS = ' BIS ', COLPESCNF = NULL"));
    run(anni(),
        QStringLiteral("UPDATE tbConf1 SET AUTOCDA = NULL, TTASKS = 1, HFONTNAME = ' Tahoma ', HFONTSIZE = ' 9 '"));
    run(contab(), QStringLiteral("UPDATE tbTConf SET NUMDECD = 4, FINDA = 61, BACKCOLOR = 255, MESSAGGI = -1"));
    G().ColPesCnf = 7;
    ui::TestPrompt prompt;
    load();
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();

    const Globals &g = G();
    EXPECT_TRUE(g.RicTab);
    EXPECT_EQ(g.CodIvaDef, QStringLiteral("4"));
    EXPECT_EQ(g.LimitMgTop, 26);
    EXPECT_EQ(g.ImageUnit, QStringLiteral("  ")); // IMAGE off: the unit is not taken
    EXPECT_EQ(g.NumeroBis, QStringLiteral("BIS"));
    EXPECT_EQ(g.ColPesCnf, 0); // null: the default, not the previous company's value
    EXPECT_EQ(g.AutoCda, QStringLiteral("NUOVO"));
    EXPECT_EQ(g.TTasks, 1);
    EXPECT_EQ(g.GrdHFontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(g.GrdHFontSize, 9);
    EXPECT_TRUE(g.ConfDittaOK);
    EXPECT_EQ(g.NumDecPrz, 4);
    EXPECT_EQ(g.FindA, 61);
    EXPECT_TRUE(g.Messaggi);
    EXPECT_EQ(main->mdiArea()->color(), QColor(255, 0, 0)); // stored as 0x00BBGGRR

    EXPECT_EQ(state, 1); // the tbTConf row is left open for the caller
    ASSERT_TRUE(recordset);
    EXPECT_EQ(recordset->value(QStringLiteral("NOMINATIVO")).toString(), QStringLiteral("DITTA DIMOSTRATIVA S.R.L."));
    EXPECT_EQ(step, QStringLiteral("Loading Variables completed ..."));

    EXPECT_EQ(panel("SB1"), QStringLiteral("   RIVENDITORE DIMOSTRATIVO"));
    EXPECT_EQ(panel("SB2"), QStringLiteral("[ Server ") + g.SqlServer +
                                QStringLiteral("  Unit D: - User ADMIN ]   DITTA DIMOSTRATIVA S.R.L."));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(panel("SB3")).hasMatch())
        << panel("SB3").toStdString();
    EXPECT_EQ(panel("SB4"), QStringLiteral("15-06-26"));

    G().Iso = QStringLiteral("US");
    connection.reset();
    load();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d [AP]M$")).match(panel("SB3")).hasMatch())
        << panel("SB3").toStdString();
}

TEST_F(CompanyOptionsTest, ANullFlagStopsTheCopyAndLeavesDefaults)
{
    run(anni(), QStringLiteral("UPDATE tbConf SET RICIA = NULL, MAGOPEN = -1"));
    G().MagOpen = true; // a previous company's value
    G().GrdHFontName = QStringLiteral("Old");
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    load();
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_EQ(prompt.log()[0].text,
              QStringLiteral("Error 94  - (RicavaVariabXX) Sect. Loading Variables (1) ...\r\n\r\n"
                             "Invalid use of Null"));
    EXPECT_EQ(prompt.log()[0].title, QStringLiteral("VORADOV"));
    EXPECT_FALSE(G().MagOpen);
    EXPECT_TRUE(G().GrdHFontName.isEmpty());
    EXPECT_EQ(state, 0); // the ANNI connection was closed
}

TEST_F(CompanyOptionsTest, AMissingSetupTableLeavesTheCompanyUnconfigured)
{
    run(contab(), QStringLiteral("DROP TABLE tbTConf"));
    G().ConfDittaOK = true;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the data layer's box
    load();
    EXPECT_EQ(prompt.log().size(), 1);
    EXPECT_FALSE(G().ConfDittaOK);
    EXPECT_EQ(step, QStringLiteral("Opening Setup db(s) ..."));
    EXPECT_EQ(panel("SB1"), QStringLiteral(" ")); // not refreshed
}

} // namespace
