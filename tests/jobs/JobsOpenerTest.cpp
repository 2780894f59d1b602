// Opening and closing the jobs window from the main window: its key, Tag and caption, the
// main window's tool held while it is open, an opening that fails, a restriction that is no
// customer or job, and a company without a year of jobs.

#include "JobsFixture.h"

#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>

TEST_F(JobsTest, CommesseOpensTheAnalyticJobsWindowAndHoldsItsToolUntilItCloses)
{
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    EXPECT_EQ(w->registryKey(), QStringLiteral("Tremila"));
    EXPECT_EQ(w->Tag(), QStringLiteral("Gestione Commesse Analitiche"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Commesse Cliente"));
    EXPECT_EQ(w->vrf->text(), QStringLiteral("3000"));
    EXPECT_EQ(w->TBCom, QStringLiteral("tbCom26"));
    EXPECT_EQ(w->TBComm, QStringLiteral("tbComm26"));
    EXPECT_EQ(w->TBDocc, QStringLiteral("C26"));
    EXPECT_FALSE(w->isHidden());
    // the analytic mode has no picking list, no special lists and no labels
    EXPECT_FALSE(w->ActiveBar23->Bands(QStringLiteral("Principale")).Tools(0).Enabled());
    EXPECT_FALSE(w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(8).Enabled());
    EXPECT_FALSE(w->ActiveBarPP->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Etichette")).Visible());
    EXPECT_FALSE(w->Label1->isHidden());
    EXPECT_EQ(w->MaskEdBox1->DataField(), QStringLiteral("RIFNSORD"));
    // the window is never smaller than its lists need
    const QSize least = ui::twipsToPixelsSize(14000, 9300) - QSize(8, 30);
    EXPECT_GE(w->width(), least.width());
    EXPECT_GE(w->height(), least.height());
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(w->width(), least.width());
    EXPECT_GE(w->height(), least.height());

    for (const char *band : {"Movimenti Analitici", "zToolbarC"})
        EXPECT_FALSE(mainTool(QString::fromLatin1(band)).Enabled()) << band;
    close(w);
    for (const char *band : {"Movimenti Analitici", "zToolbarC"})
        EXPECT_TRUE(mainTool(QString::fromLatin1(band)).Enabled()) << band;
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Tremila")));
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsTest, AnOpeningThatFailsLeavesNoKeyAndTheToolEnabled)
{
    // the year's lines table is there (the year is listed), its header table is not
    dropTable(QStringLiteral("tbCom26"));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_EQ(clickJobs(), nullptr);
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("tbCom26"), Qt::CaseInsensitive))
        << prompt.describe().toStdString();
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Tremila")));
    EXPECT_TRUE(mainTool(QStringLiteral("Movimenti Analitici")).Enabled());
    EXPECT_TRUE(mainTool(QStringLiteral("zToolbarC")).Enabled());

    // once the table is back the same tool opens the window: nothing of the failed one stayed
    createJobYear(QStringLiteral("26"));
    EXPECT_NE(clickJobs(), nullptr) << prompt.describe().toStdString();
}

TEST_F(JobsTest, OnlyACustomerOrAJobRestrictsTheList)
{
    ui::TestPrompt prompt;
    const int jobs = scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbCom26")).toInt();
    ASSERT_GT(jobs, 0);
    // a value in a mode that takes none is refused: no statement is made of it
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(ApriGestComm(QStringLiteral("C"), 1, QStringLiteral("Commesse"), main.get(),
                              QStringLiteral("1 = 1; DELETE FROM tbCom26"), QString()));
    ASSERT_EQ(prompt.log().size(), 1);
    EXPECT_TRUE(prompt.log()[0].text.contains(QStringLiteral("Invalid procedure call or argument")));
    EXPECT_FALSE(GWindows().Finestre.contains(QStringLiteral("Tremila")));
    EXPECT_TRUE(mainTool(QStringLiteral("Movimenti Analitici")).Enabled());
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbCom26")).toInt(), jobs);
    prompt.clear();

    // a customer's code (mode 22) lists only that customer's jobs, bound
    const QVariant customer = scalar(commesse(), QStringLiteral("SELECT MIN(CODICE_CF) FROM tbCom26"));
    ASSERT_TRUE(
        ApriGestComm(QStringLiteral("C"), 22, QStringLiteral("Commesse"), main.get(), customer.toString(), QString()))
        << prompt.describe().toStdString();
    frmComm *w = jobsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RifCli->text(), customer.toString());
    EXPECT_EQ(listed(*w), jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE CODICE_CF = ? "
                                                    "ORDER BY NUMERO_DOC"),
                                     {customer}));
    EXPECT_EQ(w->DatMov->Recordset()->Parameters(), QVariantList{customer.toLongLong()});
    close(w);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsTest, WithoutAYearOfJobsTheWindowCanOnlyBeClosed)
{
    for (const char *table : {"tbComm25", "tbComm26"})
        dropTable(QString::fromLatin1(table));
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(411)});
    prompt.clear();
    EXPECT_FALSE(w->SSTab1->isEnabled());
    ui::Band &tools = w->ActiveBar22->Bands(QStringLiteral("Principale"));
    for (int t = 0; t < tools.ToolCount(); ++t)
        EXPECT_EQ(tools.Tools(t).Enabled(), tools.Tools(t).Name() == QLatin1String("Uscita"))
            << tools.Tools(t).Name().toStdString();
    // the keys find nothing to do but closing
    EXPECT_TRUE(w->Form_KeyDown(Qt::Key_F4, Qt::NoModifier));
    EXPECT_TRUE(w->Form_KeyDown(Qt::Key_F2, Qt::NoModifier));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_TRUE(w->Form_KeyDown(Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(jobsWindow(), nullptr);
    EXPECT_TRUE(mainTool(QStringLiteral("Movimenti Analitici")).Enabled());
}
