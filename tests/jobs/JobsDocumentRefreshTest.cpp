// A document written elsewhere for a job's customer, or for a job, tells the open jobs window:
// from its card it goes back to its list, re-reads it and takes the customer (or the job
// number) into its search boxes. With no jobs window open nothing changes and the caller's
// refresh flag is cleared.

#include "JobsFixture.h"
#include "platform/widgets/MaskEdBox.h"
#include <QLineEdit>

#include "core/WindowRequests.h"
#include "platform/ui/TestPrompt.h"

#include <QTabWidget>
#include <algorithm>

TEST_F(JobsTest, AWrittenDocumentBringsTheJobsWindowToItsCustomerOrJob)
{
    const auto refreshWindow = windowRequest<int(int, int &, const db::RecordsetPtr &)>(QStringLiteral("VrfFormDoc"));
    ASSERT_TRUE(refreshWindow) << "the documents' windows declare the refresh of a document kind's window";
    const int job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE NUMERO = 5")).toInt();
    auto written = std::make_shared<db::Recordset>();
    written->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), commesse(), db::adOpenStatic,
                  db::adLockReadOnly, {job});
    ASSERT_FALSE(written->Eof());
    const QString name = written->value(QStringLiteral("NOMIN_CF")).toString().trimmed();
    const QString code = written->value(QStringLiteral("CODICE_CF")).toString().trimmed();
    ASSERT_FALSE(name.isEmpty());

    // no jobs window: nothing to refresh, and the flag says so
    int refresh = -1;
    EXPECT_EQ(refreshWindow(3000, refresh, written), -1);
    EXPECT_EQ(refresh, 0);
    // another kind keeps its flag
    refresh = -1;
    EXPECT_EQ(refreshWindow(10, refresh, written), -1);
    EXPECT_EQ(refresh, -1);

    ui::TestPrompt prompt;
    frmComm *w = clickJobs();
    ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
    w->SSTab1->setCurrentIndex(1);
    ASSERT_EQ(w->SSTab1->currentIndex(), 1);

    // a document of the job's customer: the card goes back to the list of that customer's jobs
    EXPECT_EQ(refreshWindow(3000, refresh, written), -1);
    EXPECT_EQ(refresh, -1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->MaskEdBox11->text(), name);
    EXPECT_EQ(w->RifCli->text(), code);
    const QList<int> customerJobs =
        jobNumbers(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NOMIN_CF = ? ORDER BY NUMERO_DOC"), {name});
    ASSERT_FALSE(customerJobs.isEmpty());
    QList<int> shown = listed(*w);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, customerJobs);
    w->MaskEdBox11->clear();

    // a document of the job itself: its number in the number box
    const auto jobRecord =
        db::Recordset::fromRows({db::ColumnInfo{QStringLiteral("CODICE_JO"), db::adInteger}}, {QVariantList{job}});
    EXPECT_EQ(refreshWindow(3800, refresh, jobRecord), -1);
    EXPECT_EQ(w->MaskEdBox19->text(), QString::number(job));
    EXPECT_TRUE(listed(*w).contains(job));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}
