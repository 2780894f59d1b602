// Two workstations fulfil the same jobs into sale invoices at the same time, each through its
// own job window ("Evasione", the dialog's sale invoice dated after the year's last
// document), each from a list it read before the other fulfilled anything: every job is
// fulfilled once (the other workstation is told it is closed), and the invoices, their journal
// entries and their protocol numbers follow each other without a gap. Jobs set to deliver
// part of a row, which a fulfilment leaves open: each workstation shows the job's card, then
// both click "Evasione" together; one invoice a job, the stock moved once by the part asked
// for, and the other workstation told that the job was changed meanwhile.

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
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace concurrent_fulfilment_test
{

constexpr int jobCount = 8;

// The next line of a workstation's output that begins with `prefix` (empty when none came).
QString lineOf(QProcess *station, const char *prefix)
{
    for (;;) {
        while (station->canReadLine()) {
            const QString line = QString::fromUtf8(station->readLine()).trimmed();
            if (line.startsWith(QLatin1String(prefix)))
                return line;
        }
        if (!station->waitForReadyRead(5 * 60 * 1000))
            return QString();
    }
}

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

    // Two workstations that show each of `jobs` on the card of their job window and click
    // "Evasione" on it when told (WorkstationFulfilsEachJobOnTheGo).
    QList<QProcess *> stationsOnTheGo(const QList<int> &jobs, QObject *owner) const
    {
        QStringList list;
        for (const int job : jobs)
            list << QString::number(job);
        QList<QProcess *> stations;
        for (int w = 0; w < 2; ++w) {
            QProcessEnvironment env;
            env.insert(QStringLiteral("ZAVRO_FULFIL_JOBS"), list.join(u','));
            stations << startWorkstation(QStringLiteral("ConcurrentFulfilmentTest.WorkstationFulfilsEachJobOnTheGo"),
                                         env, owner);
        }
        return stations;
    }
    // Both workstations show `job`, then click "Evasione" together while a third workstation's
    // posting holds the invoices' numbering for `holdMs`: the run that takes the job first waits
    // for it holding the job, so that the other run, past the window's look at the job, waits
    // for the job. The first box each workstation showed; none (the test failed) when a
    // workstation did not answer as expected.
    QStringList clickTogether(const QList<QProcess *> &stations, int job, int holdMs)
    {
        for (QProcess *station : stations) {
            const QString ready = lineOf(station, "READY ");
            if (ready != QStringLiteral("READY %1").arg(job)) {
                ADD_FAILURE() << "job " << job << ": " << ready.toStdString()
                              << station->readAllStandardOutput().toStdString();
                return {};
            }
        }
        {
            db::Connection posting;
            posting.Open(fatture());
            posting.BeginEngineTrans();
            posting.holdNumbering(QStringLiteral("tbMovFV26"));
            for (QProcess *station : stations)
                station->write("GO\n");
            for (QProcess *station : stations)
                station->waitForBytesWritten();
            QThread::msleep(holdMs);
            posting.RollbackTrans();
        }
        QStringList boxes;
        for (QProcess *station : stations) {
            const QString result = lineOf(station, "RESULT ");
            if (!result.startsWith(QStringLiteral("RESULT %1 ").arg(job))) {
                ADD_FAILURE() << "job " << job << ": " << result.toStdString();
                return {};
            }
            boxes << result.section(u' ', 2).split(QStringLiteral(" | ")).first();
        }
        return boxes;
    }
    // The workstations end once their lists are done.
    static void endStations(const QList<QProcess *> &stations)
    {
        for (QProcess *station : stations) {
            station->closeWriteChannel();
            ASSERT_TRUE(station->waitForFinished(60 * 1000));
            EXPECT_EQ(station->exitCode(), 0) << station->readAllStandardOutput().toStdString();
        }
    }
};

// The dialog as the workstations confirm it: a sale invoice after the year's last documents,
// the rest as it opens.
void confirmSaleInvoice(frmEvas &d)
{
    d.Opt[1]->setChecked(true); // "Fattura Vendita"
    d.Opt_Click(2);
    d.MaskEdBox16->setText(QStringLiteral("30-12-26"));
    d.MaskEdBox2->setText(QStringLiteral("30-12-26"));
    d.VerifConfEvas();
}

// What a window told, on one line of the workstation's output.
void tellResult(const QString &job, const QStringList &told)
{
    const QString line = QStringLiteral("RESULT %1 %2").arg(job, told.join(QStringLiteral(" | ")));
    std::fputs((QString(line).replace(u'\r', u' ').replace(u'\n', u' ') + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// One of the workstations: fulfils each job of its list through the job window, and tells
// on its output what the window told it.
TEST_F(ConcurrentFulfilmentTest, WorkstationFulfilsTheJobs)
{
    const QStringList jobs = qEnvironmentVariable("ZAVRO_FULFIL_JOBS").split(u',');
    frmEvas::setShowHook(confirmSaleInvoice);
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
        tellResult(job, told);
    }
}

// One of the workstations: shows each job of its list on the card of its job window, says
// READY, and clicks "Evasione" once it reads its go.
TEST_F(ConcurrentFulfilmentTest, WorkstationFulfilsEachJobOnTheGo)
{
    const QStringList jobs = qEnvironmentVariable("ZAVRO_FULFIL_JOBS").split(u',');
    frmEvas::setShowHook(confirmSaleInvoice);
    for (const QString &job : jobs) {
        ui::ScriptedPrompt prompt([](const QString &) {});
        frmComm *w = clickJobs();
        ASSERT_NE(w, nullptr) << prompt.describe().toStdString();
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job.toInt());
        w->SSTab1->setCurrentIndex(1);
        std::fputs(QStringLiteral("READY %1\n").arg(job).toUtf8().constData(), stdout);
        std::fflush(stdout);
        std::string go;
        ASSERT_TRUE(std::getline(std::cin, go));
        w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione")).Click();
        close(w);
        tellResult(job, prompt.texts());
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

// Two workstations show the card of each of a long list of open jobs and click "Evasione" on it
// at the same moment, job after job: both pass the window's own look at the job, so each time
// one run takes the job and the other waits for it and reads it as the first one committed it
// (a third workstation's posting keeps the first run going long enough).
// Every job becomes one invoice, the other workstation is told the job is closed, and each
// article's stock moves once by what the jobs deliver.
TEST_F(ConcurrentFulfilmentTest, TwoWorkstationsClickingEachJobTogetherInvoiceItOnce)
{
    constexpr int together = 60;
    const QList<int> jobs = openJobs(together);
    ASSERT_EQ(jobs.size(), together);
    const QString articoli = companyCatalogue(QStringLiteral("ARTICOLI"));
    const auto stock = [&](qlonglong article) {
        return scalar(articoli, QStringLiteral("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?"), {article}).toDouble();
    };
    // what each job delivers of each article (the jobs are alike)
    QMap<qlonglong, double> delivered, before;
    for (const QVariantList &row :
         rowsOf(commesse(),
                QStringLiteral("SELECT NUMERO, SUM(QUANTITA) FROM tbComm26 WHERE NUMERO_DOC = ? AND NUMERO > 0 "
                               "GROUP BY NUMERO"),
                {jobs.first()}))
        delivered[row.value(0).toLongLong()] = row.value(1).toDouble();
    ASSERT_FALSE(delivered.isEmpty());
    for (auto it = delivered.cbegin(); it != delivered.cend(); ++it)
        before[it.key()] = stock(it.key());
    const int lastInvoice = scalar(fatture(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt();

    QObject owner;
    const QList<QProcess *> stations = stationsOnTheGo(jobs, &owner);
    const QString done = DizionMsg(43), closed = DizionMsg(664);
    for (const int job : jobs) {
        const QStringList boxes = clickTogether(stations, job, 300);
        ASSERT_EQ(boxes.size(), 2);
        const auto told = [&](const QString &text) {
            return int(std::count_if(boxes.begin(), boxes.end(), [&](const QString &b) { return b.startsWith(text); }));
        };
        EXPECT_TRUE(told(done) == 1 && told(closed) == 1)
            << "job " << job << ": " << boxes.join(QStringLiteral(" / ")).toStdString();
    }
    endStations(stations);
    EXPECT_EQ(scalar(fatture(), QStringLiteral("SELECT COUNT(*) FROM tbMovFV26 WHERE NUMERO > ?"), {lastInvoice})
                  .toString()
                  .toStdString(),
              QString::number(together).toStdString())
        << "invoices after number " << lastInvoice;
    for (auto it = delivered.cbegin(); it != delivered.cend(); ++it)
        EXPECT_EQ(QString::number(stock(it.key()), 'f', 3).toStdString(),
                  QString::number(before.value(it.key()) - together * it.value(), 'f', 3).toStdString())
            << "stock of article " << it.key() << ": " << QString::number(before.value(it.key()), 'f', 3).toStdString()
            << " before " << together << " jobs of " << QString::number(it.value(), 'f', 3).toStdString() << " each";
}

// Two workstations on jobs whose first article row is to be delivered in part: the run that
// comes second, having waited for the first to end, finds the job changed since its clerk saw
// it and writes nothing.
TEST_F(ConcurrentFulfilmentTest, TwoWorkstationsFulfilAJobSetToPartOfItsRowsOnce)
{
    constexpr int partJobs = 4;
    constexpr double part = 1;
    const QList<int> jobs = openJobs(partJobs);
    ASSERT_EQ(jobs.size(), partJobs);
    const QString articoli = companyCatalogue(QStringLiteral("ARTICOLI"));
    QList<QVariant> partRows;
    for (const int job : jobs) {
        partRows << scalar(commesse(),
                           QStringLiteral("SELECT MIN(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ? AND NUMERO > 0"), {job});
        run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = ? WHERE SQZ = ?"), {part, partRows.last()});
    }
    const QVariantList row =
        rowsOf(commesse(), QStringLiteral("SELECT NUMERO, QUANTITA FROM tbComm26 WHERE SQZ = ?"), {partRows.first()})
            .value(0);
    const QVariant article = row.value(0);
    const double ordered = row.value(1).toDouble();
    ASSERT_GT(ordered, part);
    const auto stock = [&] {
        return scalar(articoli, QStringLiteral("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?"), {article}).toDouble();
    };
    const double stockBefore = stock();
    const int lastInvoice = scalar(fatture(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt();

    QObject owner;
    const QList<QProcess *> stations = stationsOnTheGo(jobs, &owner);
    QMap<int, QStringList> told; // by job: the first box of each workstation
    for (const int job : jobs) {
        // both show the job's card before either fulfils it, then both go
        told[job] = clickTogether(stations, job, 1500);
        ASSERT_EQ(told[job].size(), 2);
    }
    endStations(stations);
    const QString done = DizionMsg(43), changed = DizionMsg(11260);
    for (int i = 0; i < partJobs; ++i) {
        const int job = jobs[i];
        const QStringList boxes = told.value(job);
        ASSERT_EQ(boxes.size(), 2);
        // one workstation fulfilled the job, the other was told it had changed
        const int fulfilled =
            int(std::count_if(boxes.begin(), boxes.end(), [&](const QString &box) { return box.startsWith(done); }));
        EXPECT_EQ(fulfilled, 1) << "job " << job << ": " << boxes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(boxes.contains(changed))
            << "job " << job << ": " << boxes.join(QStringLiteral(" / ")).toStdString();
        // the row's part delivered once: the rest of it still to deliver and to fulfil
        const QVariantList after = rowsOf(commesse(),
                                          QStringLiteral("SELECT QUANTITA, QUANTITA1, RUN FROM tbComm26 "
                                                         "WHERE SQZ = ?"),
                                          {partRows[i]})
                                       .value(0);
        EXPECT_DOUBLE_EQ(after.value(0).toDouble(), ordered - part) << "job " << job;
        EXPECT_DOUBLE_EQ(after.value(1).toDouble(), ordered - part) << "job " << job;
        EXPECT_EQ(after.value(2).toInt(), 0) << "job " << job;
    }
    // one invoice a job, and the stock moved by the parts asked for, once each
    EXPECT_EQ(
        scalar(fatture(), QStringLiteral("SELECT COUNT(*) FROM tbMovFV26 WHERE NUMERO > ?"), {lastInvoice}).toInt(),
        partJobs);
    EXPECT_DOUBLE_EQ(stock(), stockBefore - partJobs * part);
}

} // namespace concurrent_fulfilment_test
