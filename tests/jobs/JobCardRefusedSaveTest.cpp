// A job card whose save the database refuses: leaving the card with a job number and bis
// another job already has is refused by the database's unique key; the card stays, held,
// with what the user typed, nothing of it is written and nothing more is said; corrected, it
// is written as usual.

#include "JobsFixture.h"

#include "support/OtherWorkstation.h"
#include "support/UserTyping.h"

#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QTabWidget>

namespace
{

class JobCardRefusedSaveTest : public JobsTest
{
protected:
    QString header(int job, const char *field)
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT ") + QLatin1String(field) +
                          QStringLiteral(" FROM tbCom26 WHERE NUMERO_DOC = ?"),
                      {job})
            .toString()
            .trimmed();
    }
};

TEST_F(JobCardRefusedSaveTest, TheCardStaysWithTheTypedTextAndWritesNothing)
{
    const int job = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE DESCRIZIONE = ?"),
                           {QStringLiteral("CONSEGNA IN SETTIMANA - PANNELLI")})
                        .toInt();
    ASSERT_GT(job, 0);
    const QString description = header(job, "DESCRIZIONE");
    // another job of the same number, with the supplementary number "B"
    run(commesse(),
        QStringLiteral("INSERT INTO tbCom26 (NUMERO, NUMEROBIS, DESCRIZIONE) SELECT NUMERO, 'B', 'ALTRA' "
                       "FROM tbCom26 WHERE NUMERO_DOC = ?"),
        {job});
    ui::TestPrompt prompt;
    frmComm *w = editCard(prompt, job);
    ASSERT_NE(w, nullptr);
    typeAndLeave(w->MaskEdBox6, QStringLiteral("PANNELLI RIVISTI"));
    typeAndLeave(w->MaskEdBox41, QStringLiteral("B"));

    // back to the list: the database refuses the job, once, and the card stays as typed
    prompt.answer(ui::vbOK);
    w->SSTab1->setCurrentIndex(0);
    ASSERT_EQ(prompt.log().size(), 1) << prompt.describe().toStdString();
    EXPECT_TRUE(prompt.log()[0].text.startsWith(DizionMsg(227))) << prompt.log()[0].text.toStdString();
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w->headerLocked());
    EXPECT_EQ(w->MaskEdBox6->text().trimmed(), QStringLiteral("PANNELLI RIVISTI"));
    EXPECT_EQ(w->MaskEdBox41->text().trimmed(), QStringLiteral("B"));
    EXPECT_EQ(header(job, "DESCRIZIONE"), description);
    EXPECT_EQ(header(job, "NUMEROBIS"), QString());
    // the job is still held for this card
    OtherWorkstation other(commesse());
    prompt.answer(ui::vbOK);
    EXPECT_EQ(other.hold(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), job), -1);
    prompt.clear();

    // another bis: written, released, the list again on the job
    typeAndLeave(w->MaskEdBox41, QStringLiteral("C"));
    w->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_FALSE(w->headerLocked());
    EXPECT_EQ(w->DatMov->Recordset()->value(QStringLiteral("NUMERO_DOC")).toInt(), job);
    EXPECT_EQ(header(job, "DESCRIZIONE"), QStringLiteral("PANNELLI RIVISTI"));
    EXPECT_EQ(header(job, "NUMEROBIS"), QStringLiteral("C"));
    EXPECT_EQ(other.hold(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), job), 0);
    other.release();
}

} // namespace
