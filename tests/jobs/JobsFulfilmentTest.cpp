// "Evasione" of the job window, from the main window's "Commesse": the guards on the current
// job and the fulfilment dialog it opens.

#include "JobsFixture.h"
#include "core/Messages.h"
#include "jobs/frmEvas.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLineEdit>
#include <QRadioButton>

class JobsFulfilmentTest : public JobsTest
{
protected:
    void TearDown() override
    {
        frmEvas::setShowHook({});
        JobsTest::TearDown();
    }
    // The window on the card of a demo job whose state and customer are set as given.
    frmComm *jobCard(ui::TestPrompt &prompt, int job)
    {
        frmComm *w = clickJobs();
        if (!w) {
            ADD_FAILURE() << prompt.describe().toStdString();
            return nullptr;
        }
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
        w->SSTab1->setCurrentIndex(1);
        return w;
    }
    ui::Tool &fulfilTool(frmComm &w)
    {
        return w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione"));
    }
    int demoJob()
    {
        return scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE RUNDOC = 0")).toInt();
    }
    QString stateWord(int key)
    {
        QString text, key2;
        int key1 = key;
        return ElabLingArt(10, text, key2, key1);
    }
};

TEST_F(JobsFulfilmentTest, TheGuardsStopAClosedJobAJobWithoutCustomerAndOneWithoutPayment)
{
    const int job = demoJob();
    ASSERT_GT(job, 0);
    int shown = 0;
    frmEvas::setShowHook([&](frmEvas &) { ++shown; });
    struct Case {
        const char *assignments; // the job's fields
        int message;             // the box shown
        int answer;              // its answer
    };
    const Case cases[] = {
        {"RUNDOC = 1, NOMIN_CF = 'X', CODICE_PAG = 1", 664, ui::vbOK},
        {"RUNDOC = 0, EVASO = ?, NOMIN_CF = 'X', CODICE_PAG = 1", 664, ui::vbOK},
        {"RUNDOC = 1, NOMIN_CF = '', CODICE_PAG = 1", 89, ui::vbOK},
        {"RUNDOC = 0, EVASO = NULL, NOMIN_CF = 'X', CODICE_PAG = 0", 126, ui::vbNo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.assignments);
        const QString sql = QStringLiteral("UPDATE tbCom26 SET ") + QLatin1String(c.assignments) +
                            QStringLiteral(" WHERE NUMERO_DOC = ?");
        if (QString::fromLatin1(c.assignments).contains(u'?'))
            run(commesse(), sql, {stateWord(3), job});
        else
            run(commesse(), sql, {job});
        ui::TestPrompt prompt;
        frmComm *w = jobCard(prompt, job);
        ASSERT_NE(w, nullptr);
        prompt.answer(c.answer);
        fulfilTool(*w).Click();
        ASSERT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.texts().first().startsWith(DizionMsg(c.message)));
        close(w);
    }
    EXPECT_EQ(shown, 0);
}

TEST_F(JobsFulfilmentTest, AnOpenJobOpensTheDialogAndEscEndsTheRunWithoutAWord)
{
    const int job = demoJob();
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET NOMIN_CF = 'X', CODICE_PAG = 1, EVASO = NULL WHERE NUMERO_DOC = ?"), {job});
    const QVariant before =
        scalar(commesse(), QStringLiteral("SELECT ANNOTAZ FROM tbCom26 WHERE NUMERO_DOC = ?"), {job});
    ui::TestPrompt prompt;
    frmComm *w = jobCard(prompt, job);
    ASSERT_NE(w, nullptr);
    QString question;
    frmEvas::setShowHook([&](frmEvas &d) {
        question = d.Label1->text();
        EXPECT_EQ(d.Opt1->text(), QStringLiteral("D D T"));
        d.unload();
    });
    fulfilTool(*w).Click();
    EXPECT_EQ(question, QStringLiteral("Evasione Commessa?"));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT ANNOTAZ FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}), before);

    // confirmed into a transport document: the closing message names its number, the job is
    // marked fulfilled and the card shows it
    const QString bolle = companyCatalogue(QStringLiteral("BOLLE"));
    const int last = scalar(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt();
    frmEvas::setShowHook([&](frmEvas &d) {
        d.Opt[0]->setChecked(true);
        d.Opt_Click(1);
        d.MaskEdBox16->setText(QStringLiteral("30-12-26")); // after the demo's last transport document
        d.VerifConfEvas();
    });
    prompt.answer(ui::vbOK);
    fulfilTool(*w).Click();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(43) + QStringLiteral("\r\n\r\n") + DizionMsg(970) +
                                          QString::number(last + 1) + QStringLiteral("]")});
    EXPECT_NE(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt(), 0);
    EXPECT_TRUE(w->CheckEvs->isChecked());
    EXPECT_EQ(scalar(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt(), last + 1);
}
