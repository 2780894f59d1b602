// The job card's "Inversione": on the card opened for editing, the delivered quantity of every
// open line of a demo job flips between all and none, fulfilled lines stay as they are.

#include "JobsFixture.h"

#include "platform/ui/TestPrompt.h"

#include <QTabWidget>

TEST_F(JobsTest, InversioneFlipsTheDeliveredQuantityOfTheOpenLines)
{
    const int job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMERO = 4")).toInt();
    ASSERT_GT(job, 0);
    // the job's lines delivered in full, its last one fulfilled
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA WHERE NUMERO_DOC = ?"), {job});
    const int last =
        scalar(commesse(), QStringLiteral("SELECT MAX(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job}).toInt();
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET RUN = 1, QUANTITA1 = 0.5 WHERE SQZ = ?"), {last});
    const auto delivered = [&] {
        QList<double> values;
        const db::QueryResult r =
            run(commesse(),
                QStringLiteral("SELECT QUANTITA1, QUANTITA FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {job});
        for (int i = 0; i < r.rowCount; ++i)
            values << r.cells[i * 2].toDouble();
        return values;
    };
    const auto ordered = [&] {
        QList<double> values;
        const db::QueryResult r =
            run(commesse(), QStringLiteral("SELECT QUANTITA FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {job});
        for (int i = 0; i < r.rowCount; ++i)
            values << r.cells[i].toDouble();
        return values;
    };
    ASSERT_GE(ordered().size(), 2);

    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    ASSERT_EQ(w->SSTab1->currentIndex(), 1);

    // the card read alone leaves the lines as they are: its line tools wait for the double-click
    const QList<double> stored = delivered();
    EXPECT_FALSE(w->ActiveBarPP->Tools(QStringLiteral("Inversione")).Enabled());
    w->ActiveBarPP->Tools(QStringLiteral("Inversione")).Click();
    EXPECT_EQ(delivered(), stored);
    w->AbilitaModifica();
    ASSERT_TRUE(w->headerLocked());

    // all delivered: the open lines become none, the fulfilled one keeps its 0.5
    w->ActiveBarPP->Tools(QStringLiteral("Inversione")).Click();
    QList<double> none(ordered().size(), 0);
    none.last() = 0.5;
    EXPECT_EQ(delivered(), none);
    // and back to all
    w->ActiveBarPP->Tools(QStringLiteral("Inversione")).Click();
    QList<double> all = ordered();
    all.last() = 0.5;
    EXPECT_EQ(delivered(), all);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}
