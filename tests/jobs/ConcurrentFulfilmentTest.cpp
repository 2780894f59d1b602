// Two workstations fulfil the same jobs into sale invoices at the same time, each through its
// own job window ("Evasione", the dialog's sale invoice dated after the year's last
// document), each from a list it read before the other fulfilled anything: every job is
// fulfilled once (the other workstation is told it is closed), and the invoices, their journal
// entries and their protocol numbers follow each other without a gap.

#include "JobsFixture.h"
#include "core/DatabaseServices.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "jobs/frmEvas.h"
#include "platform/ui/ScriptedPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>

namespace concurrent_fulfilment_test
{

constexpr int jobCount = 8;

class ConcurrentFulfilmentTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the demonstration company posts its invoices, with their schedules, on the options
        // the login loads
        ASSERT_TRUE(GOptions().PNota);
    }
    void TearDown() override
    {
        frmEvas::setShowHook({});
        JobsTest::TearDown();
    }
    QString fatture() const { return companyCatalogue(QStringLiteral("FATTURE")); }
    QString contabpn() const { return companyCatalogue(QStringLiteral("CONTABPN")); }

    // `count` open jobs like the demo's first open job with a customer and rows, whose rows are
    // to be delivered whole and whose payment term has instalments: their NUMERO_DOC.
    QList<int> openJobs(int count)
    {
        const QVariant model =
            scalar(commesse(), QStringLiteral("SELECT MIN(c.NUMERO_DOC) FROM tbCom26 c WHERE c.RUNDOC = 0 AND "
                                              "c.CODICE_CF > 0 AND EXISTS (SELECT 1 FROM tbComm26 r WHERE "
                                              "r.NUMERO_DOC = c.NUMERO_DOC AND r.NUMERO > 0)"));
        const QVariant term = scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                                     QStringLiteral("SELECT MIN(CODICE_PAG) FROM tbPagam WHERE CODICE_PAG > 0"));
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET EVASO = NULL, CODICE_PAG = ? WHERE NUMERO_DOC = ?"),
            {term, model});
        run(commesse(),
            QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA, QUANTITA2 = NULL, RUN = 0, ESCL = 0 WHERE "
                           "NUMERO_DOC = ?"),
            {model});
        db::Connection c;
        c.Open(commesse());
        const db::RecordsetPtr head =
            c.OpenRecordset(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), {model});
        const int last = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO) FROM tbCom26")).toInt();
        QList<int> jobs;
        for (int i = 1; i <= count; ++i) {
            auto copy = std::make_shared<db::Recordset>();
            copy->Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = -1"), c, db::adOpenKeyset,
                       db::adLockOptimistic);
            short mode = 2;
            EXPECT_EQ(CopiaRecord(mode, copy, head, QStringLiteral("NUMERO"), last + i), 0);
            const int key = copy->value(QStringLiteral("NUMERO_DOC")).toInt();
            const db::RecordsetPtr lines =
                c.OpenRecordset(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"), {model});
            auto copies = std::make_shared<db::Recordset>();
            copies->Open(QStringLiteral("SELECT * FROM tbComm26 WHERE NUMERO_DOC = -1"), c, db::adOpenKeyset,
                         db::adLockOptimistic);
            for (; !lines->Eof(); lines->MoveNext()) {
                short rowMode = 2;
                EXPECT_EQ(CopiaRecord(rowMode, copies, lines, QStringLiteral("NUMERO_DOC"), key), 0);
            }
            jobs << key;
        }
        return jobs;
    }
};

// One of the workstations: fulfils each job of its list through the job window, and tells
// on its output what the window told it.
TEST_F(ConcurrentFulfilmentTest, WorkstationFulfilsTheJobs)
{
    const QStringList jobs = qEnvironmentVariable("ZAVRO_FULFIL_JOBS").split(u',');
    frmEvas::setShowHook([](frmEvas &d) {
        d.Opt[1]->setChecked(true); // "Fattura Vendita"
        d.Opt_Click(2);
        // after the year's last documents
        d.MaskEdBox16->setText(QStringLiteral("30-12-26"));
        d.MaskEdBox2->setText(QStringLiteral("30-12-26"));
        d.VerifConfEvas();
    });
    for (const QString &job : jobs) {
        // the other workstation's user may hold the job's card for a moment (its window holds
        // the card of a job it has not fulfilled): told so, the user tries again
        QStringList told;
        for (int attempt = 0; attempt < 5; ++attempt) {
            ui::ScriptedPrompt prompt([](const QString &) {});
            frmComm *w = clickJobs();
            ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
            moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job.toInt());
            w->SSTab1->setCurrentIndex(1);
            w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione")).Click();
            close(w);
            told = prompt.texts();
            if (told.isEmpty() || !told.first().startsWith(DizionMsg(87)))
                break;
        }
        const QString line = QStringLiteral("RESULT %1 %2").arg(job, told.join(QStringLiteral(" | ")));
        std::fputs((QString(line).replace(u'\r', u' ').replace(u'\n', u' ') + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
}

TEST_F(ConcurrentFulfilmentTest, TwoWorkstationsFulfilTheSameJobsOnceEachWithoutAGap)
{
    const QList<int> jobs = openJobs(jobCount);
    ASSERT_EQ(jobs.size(), jobCount);
    const int lastInvoice = scalar(fatture(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt();
    const int lastEntry = scalar(contabpn(), QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26")).toInt();
    QStringList list;
    for (const int job : jobs)
        list << QString::number(job);
    QObject owner;
    QList<QProcess *> stations;
    for (int w = 0; w < 2; ++w) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZAVRO_FULFIL_JOBS"), list.join(u','));
        stations << startWorkstation(QStringLiteral("ConcurrentFulfilmentTest.WorkstationFulfilsTheJobs"), env, &owner);
    }
    QMap<int, int> fulfilled; // by job: the runs that fulfilled it
    const QString done = DizionMsg(43);
    for (QProcess *station : std::as_const(stations)) {
        ASSERT_TRUE(station->waitForFinished(15 * 60 * 1000));
        const QString out = QString::fromUtf8(station->readAllStandardOutput());
        EXPECT_EQ(station->exitCode(), 0) << out.toStdString() << station->readAllStandardError().toStdString();
        int results = 0;
        for (const QString &line : out.split(u'\n')) {
            if (!line.startsWith(QLatin1String("RESULT ")))
                continue;
            ++results;
            const int job = line.section(u' ', 1, 1).toInt();
            const QStringList told = line.section(u' ', 2).split(QStringLiteral(" | "));
            // fulfilled here, or closed by the other workstation's run (the card then shown
            // read-only when the other user holds it)
            if (told.first().startsWith(done)) {
                ++fulfilled[job];
                continue;
            }
            EXPECT_EQ(told.first().toStdString(), DizionMsg(664).toStdString()) << line.toStdString();
            for (const QString &more : told.mid(1))
                EXPECT_TRUE(more.startsWith(DizionMsg(87))) << line.toStdString();
        }
        EXPECT_EQ(results, jobCount) << out.toStdString();
    }
    for (const int job : jobs) {
        EXPECT_EQ(fulfilled.value(job), 1) << "job " << job;
        EXPECT_NE(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt(),
                  0)
            << "job " << job;
    }
    // one invoice each, numbered one after the other, each with its entry and protocol number
    const QList<QVariantList> invoices = rowsOf(
        fatture(), QStringLiteral("SELECT NUMERO FROM tbMovFV26 WHERE NUMERO > ? ORDER BY NUMERO"), {lastInvoice});
    ASSERT_EQ(invoices.size(), jobCount);
    for (int i = 0; i < invoices.size(); ++i)
        EXPECT_EQ(invoices[i][0].toInt(), lastInvoice + 1 + i);
    const QList<QVariantList> entries = rowsOf(
        contabpn(), QStringLiteral("SELECT NUMREG, NUMPROT, NUMDOC FROM tbPNota26 WHERE NUMREG > ? ORDER BY NUMREG"),
        {lastEntry});
    ASSERT_EQ(entries.size(), jobCount);
    QList<int> protocols, numbers;
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i][0].toInt(), lastEntry + 1 + i);
        protocols << entries[i][1].toInt();
        numbers << entries[i][2].toString().trimmed().toInt();
    }
    std::sort(protocols.begin(), protocols.end());
    std::sort(numbers.begin(), numbers.end());
    for (int i = 1; i < jobCount; ++i)
        EXPECT_EQ(protocols[i], protocols[i - 1] + 1);
    for (int i = 0; i < jobCount; ++i)
        EXPECT_EQ(numbers[i], lastInvoice + 1 + i);
}

} // namespace concurrent_fulfilment_test
