// The job card's "Inversione": on the card opened for editing, the delivered quantity of every
// open line of a demo job flips between all and none, fulfilled lines stay as they are.

#include "JobsFixture.h"

#include "platform/ui/TestPrompt.h"

#include <QTabWidget>

TEST_F(JobsTest, InversioneFlipsTheDeliveredQuantityOfTheOpenLines)
{
    const int job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMERO = 5")).toInt();
    ASSERT_GT(job, 0);
    // the job's lines delivered in full, its last one fulfilled: as a clerk leaves a job whose
    // quantities to fulfil were typed (or inverted once) and whose last line went out in part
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

// The demo job as shipped, its lines as the installation wrote them: one "Inversione" on the
// card flips each open line's quantity to fulfil between none and its whole open quantity, as
// the clerk does before "Evasione"; a second one gives the lines back as they were.
TEST_F(JobsTest, InversioneOnAJobAsShippedFlipsEachOpenLine)
{
    const int job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMERO = 5")).toInt();
    ASSERT_GT(job, 0);
    const auto quantities = [&](const char *column) {
        QList<double> values;
        const db::QueryResult r =
            run(commesse(),
                QStringLiteral("SELECT %1 FROM tbComm26 WHERE NUMERO_DOC = ? AND RUN = 0 ORDER BY SQZ")
                    .arg(QLatin1String(column)),
                {job});
        for (int i = 0; i < r.rowCount; ++i)
            values << r.cells[i].toDouble();
        return values;
    };
    const QList<double> open = quantities("QUANTITA");
    const QList<double> shipped = quantities("QUANTITA1");
    ASSERT_GE(open.size(), 2);
    QList<double> flipped;
    for (qsizetype i = 0; i < open.size(); ++i)
        flipped << (shipped[i] == 0 ? open[i] : 0);

    ui::TestPrompt prompt;
    frmComm *w = editableCard(prompt, job);
    ASSERT_NE(w, nullptr);
    w->ActiveBarPP->Tools(QStringLiteral("Inversione")).Click();
    EXPECT_EQ(quantities("QUANTITA1"), flipped);
    w->ActiveBarPP->Tools(QStringLiteral("Inversione")).Click();
    EXPECT_EQ(quantities("QUANTITA1"), shipped);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}
