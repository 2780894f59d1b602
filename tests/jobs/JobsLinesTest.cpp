// The lines of a job on the card: all, articles or processing lines, in line order, by
// delivery date (lines without a date last) or by position.

#include "JobsFixture.h"

#include "platform/db/DateText.h"
#include "platform/ui/TestPrompt.h"

#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

namespace
{

struct JobLineRow {
    int sqz;
    QString kind;
    QString delivery;
    int position;
};

} // namespace

TEST_F(JobsTest, TheCardShowsTheJobsLinesByKindAndInTheOrderChosen)
{
    // a demo job with article lines, a processing line and a free line without a date; one
    // more line of the job's, first by position and without a kind
    const int job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMERO = 5")).toInt();
    ASSERT_GT(job, 0);
    run(commesse(),
        QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, POSIZIONE, TIPO, DESCRIZION, QUANTITA2, DATACONS) "
                       "VALUES (?, 0, 'L', 'COLLAUDO', 1, '01022026')"),
        {job});
    QList<JobLineRow> rows;
    {
        const db::QueryResult r = run(commesse(),
                                      QStringLiteral("SELECT SQZ, TIPO, DATACONS, POSIZIONE FROM tbComm26 WHERE "
                                                     "NUMERO_DOC = ? ORDER BY SQZ"),
                                      {job});
        for (int i = 0; i < r.rowCount; ++i)
            rows.append({r.cells[i * 4].toInt(), r.cells[i * 4 + 1].toString(), r.cells[i * 4 + 2].toString(),
                         r.cells[i * 4 + 3].toInt()});
    }
    ASSERT_GE(rows.size(), 5);
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const JobLineRow &r) { return r.delivery.isEmpty(); }));

    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    ASSERT_EQ(w->SSTab1->currentIndex(), 1);

    const auto shown = [w] {
        QList<int> sqz;
        const db::RecordsetPtr rs = w->DatMovv->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            sqz << rs->value(QStringLiteral("SQZ")).toInt();
        return sqz;
    };
    // what each choice must show, worked out here from the job's rows
    const auto expected = [&rows](QRadioButton *kinds, QRadioButton *order, frmComm *window) {
        QList<JobLineRow> kept;
        for (const JobLineRow &r : rows)
            if (kinds == window->Option3 || (kinds == window->Option1 && r.kind != QLatin1String("L")) ||
                (kinds == window->Option2 && r.kind == QLatin1String("L")))
                kept << r;
        std::stable_sort(kept.begin(), kept.end(), [order, window](const JobLineRow &a, const JobLineRow &b) {
            if (order == window->Option5) {
                if (a.delivery.isEmpty() != b.delivery.isEmpty())
                    return b.delivery.isEmpty(); // dated lines first
                if (!a.delivery.isEmpty()) {
                    const QDateTime da = *db::dateFromText(a.delivery, 103);
                    const QDateTime dbb = *db::dateFromText(b.delivery, 103);
                    if (da != dbb)
                        return da < dbb;
                }
            } else if (order == window->Option6 && a.position != b.position) {
                return a.position < b.position;
            }
            return a.sqz < b.sqz;
        });
        QList<int> sqz;
        for (const JobLineRow &r : kept)
            sqz << r.sqz;
        return sqz;
    };
    for (QRadioButton *order : {w->Option4, w->Option5, w->Option6}) {
        for (QRadioButton *kinds : {w->Option3, w->Option1, w->Option2}) {
            SCOPED_TRACE((kinds->objectName() + u' ' + order->objectName()).toStdString());
            order->click();
            kinds->click();
            EXPECT_EQ(shown(), expected(kinds, order, w));
        }
    }
    EXPECT_EQ(GJobs().OrdineListaComm, 2);

    // "*" clears the filter, "%" passes it over
    w->Option1->click();
    w->ElabVis(QStringLiteral("%"));
    EXPECT_EQ(shown(), expected(w->Option3, w->Option6, w));
    EXPECT_TRUE(w->Option1->isChecked());
    w->ElabVis(QStringLiteral("*"));
    EXPECT_FALSE(w->Option1->isChecked() || w->Option2->isChecked() || w->Option3->isChecked());
    EXPECT_EQ(shown(), expected(w->Option3, w->Option6, w));

    // a new window starts on the order by date when that was the last one chosen
    w->Option5->click();
    close(w);
    {
        frmComm again;
        EXPECT_TRUE(again.Option5->isChecked());
    }
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}

TEST_F(JobsTest, TheCardOfAnEmptyListIsNotShown)
{
    run(commesse(), QStringLiteral("DELETE FROM tbComm25"));
    run(commesse(), QStringLiteral("DELETE FROM tbCom25"));
    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anno")).chooseItem(1);
    ASSERT_EQ(w->DatMov->Recordset()->RecordCount(), 0);
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(prompt.log().isEmpty()) << prompt.describe().toStdString();
}
