// "Evasione" of the job window, from the main window's "Commesse": the guards on the current
// job and the fulfilment dialog it opens, the runs that write nothing (no row to copy, a value
// too long for its column, a job held elsewhere) and the payment type the invoice takes.

#include "JobsFixture.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalOptions.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "jobs/frmEvas.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <cstdio>
#include <iostream>
#include <string>

class JobsFulfilmentTest : public JobsTest
{
protected:
    void TearDown() override
    {
        frmEvas::setShowHook({});
        JobsTest::TearDown();
    }
    // The window on the card of a demo job whose state and customer are set as given.
    frmComm *jobCard(ui::TestPrompt &prompt, int job) { return showCard(prompt, job); }
    ui::Tool &fulfilTool(frmComm &w)
    {
        return w.ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Evasione"));
    }
    int demoJob()
    {
        return scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26 WHERE RUNDOC = 0")).toInt();
    }
    // "Evasione" confirmed into option `option` (1-based) on `date`, the dialog's other choices
    // as it opens.
    static void confirmInto(int option, const QString &date = QStringLiteral("30-12-26"))
    {
        frmEvas::setShowHook([option, date](frmEvas &d) {
            d.Opt[size_t(option - 1)]->setChecked(true);
            d.Opt_Click(option);
            d.MaskEdBox16->setText(date);
            if (d.MaskEdBox2->isEnabled())
                d.MaskEdBox2->setText(date);
            d.VerifConfEvas();
        });
    }
    // The job open again after a case fulfilled it, each row with the quantity the run closed
    // (kept in its QUANTITA1), to be delivered whole: the rows as a clerk leaves them who typed
    // each row's quantity to fulfil on the card, as a new line is written.
    void reopenJob(int job)
    {
        run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA = QUANTITA1 WHERE NUMERO_DOC = ? AND RUN = 1"),
            {job});
        run(commesse(),
            QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA, QUANTITA2 = NULL, RUN = 0 WHERE NUMERO_DOC = ?"),
            {job});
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

// The window read the job open; another workstation fulfilled it since: "Evasione" reads the
// job again and stops at the closed-job guard, before the dialog.
TEST_F(JobsFulfilmentTest, AJobFulfilledSinceTheListWasReadStopsAtTheGuard)
{
    const int job = demoJob();
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET NOMIN_CF = 'X', CODICE_PAG = 1, EVASO = NULL WHERE NUMERO_DOC = ?"), {job});
    ui::TestPrompt prompt;
    frmComm *w = jobCard(prompt, job);
    ASSERT_NE(w, nullptr);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET RUNDOC = -1 WHERE NUMERO_DOC = ?"), {job});
    int shown = 0;
    frmEvas::setShowHook([&](frmEvas &d) {
        ++shown;
        d.unload();
    });
    prompt.answer(ui::vbOK);
    fulfilTool(*w).Click();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(664)}) << prompt.describe().toStdString();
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

    // confirmed into a transport document: a demo job as shipped (one piece to produce, so its
    // lines go as they are), its open lines with their quantity to fulfil as the program writes
    // a new line, is delivered at once: the closing message names the document's number, its
    // rows are the job's article lines with their quantities, the job is marked fulfilled and
    // the card shows it
    close(w);
    const QString open = QStringLiteral(
        "SELECT MIN(c.NUMERO_DOC) FROM tbCom26 c WHERE c.RUNDOC = 0 AND c.NUMERO_DOC > ? AND "
        "COALESCE(c.QTAPROD, 0) <= 1 AND EXISTS (SELECT 1 FROM "
        "tbComm26 r WHERE r.NUMERO_DOC = c.NUMERO_DOC AND r.NUMERO > 0 AND r.ESCL = 0 AND r.RUN = 0) AND NOT EXISTS "
        "(SELECT 1 FROM tbComm26 r WHERE r.NUMERO_DOC = c.NUMERO_DOC AND r.RUN = 0 AND r.QUANTITA1 <> r.QUANTITA)");
    const int job2 = scalar(commesse(), open, {0}).toInt();
    ASSERT_GT(job2, 0);
    const auto readyForFulfilment = [&](int card) {
        run(commesse(),
            QStringLiteral("UPDATE tbCom26 SET NOMIN_CF = COALESCE(NOMIN_CF, 'X'), CODICE_PAG = 1, EVASO = NULL "
                           "WHERE NUMERO_DOC = ?"),
            {card});
    };
    readyForFulfilment(job2);
    const QString articleLines = QStringLiteral("SELECT NUMERO, QUANTITA FROM %1 WHERE NUMERO_DOC = ? AND NUMERO > 0 "
                                                "%2 ORDER BY NUMERO, QUANTITA");
    const QList<QVariantList> delivering = rowsOf(
        commesse(), articleLines.arg(QStringLiteral("tbComm26"), QStringLiteral("AND ESCL = 0 AND RUN = 0")), {job2});
    ASSERT_FALSE(delivering.isEmpty());
    w = jobCard(prompt, job2);
    ASSERT_NE(w, nullptr);
    const QString bolle = companyCatalogue(QStringLiteral("BOLLE"));
    const int last = scalar(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt();
    const auto fulfilled = [&](int number) {
        return QStringList{DizionMsg(43) + QStringLiteral("\r\n\r\n") + DizionMsg(11210) + QString::number(number) +
                           QStringLiteral("]")};
    };
    const auto ddtRows = [&](int number) {
        return rowsOf(bolle, articleLines.arg(QStringLiteral("tbMovv26"), QString()),
                      {scalar(bolle, QStringLiteral("SELECT NUMERO_DOC FROM tbMov26 WHERE NUMERO = ?"), {number})});
    };
    confirmInto(1); // after the demo's last transport document
    prompt.answer(ui::vbOK);
    fulfilTool(*w).Click();
    EXPECT_EQ(prompt.texts(), fulfilled(last + 1)) << prompt.describe().toStdString();
    EXPECT_EQ(ddtRows(last + 1), delivering);
    EXPECT_NE(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job2}).toInt(), 0);
    EXPECT_TRUE(w->CheckEvs->isChecked());
    close(w);

    // a job whose open lines have no quantity to fulfil, as the card's "Inversione" leaves them
    // when the clerk flips them to none: the first run sets them and says so, and writes no
    // document; the second run writes it
    const int job3 = scalar(commesse(), open, {job2}).toInt();
    ASSERT_GT(job3, 0);
    readyForFulfilment(job3);
    run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = 0 WHERE NUMERO_DOC = ? AND RUN = 0"), {job3});
    const QList<QVariantList> awaited = rowsOf(
        commesse(), articleLines.arg(QStringLiteral("tbComm26"), QStringLiteral("AND ESCL = 0 AND RUN = 0")), {job3});
    const QString awaiting =
        QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND QUANTITA > 0 AND QUANTITA1 = 0 AND "
                       "QUANTITA2 > 0");
    ASSERT_GT(scalar(commesse(), awaiting, {job3}).toInt(), 0);
    prompt.clear();
    w = jobCard(prompt, job3);
    ASSERT_NE(w, nullptr);
    prompt.answer(ui::vbOK);
    fulfilTool(*w).Click();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(11200)}) << prompt.describe().toStdString();
    EXPECT_EQ(scalar(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt(), last + 1);
    EXPECT_EQ(scalar(commesse(), awaiting, {job3}).toInt(), 0);
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job3}).toInt(), 0);
    prompt.clear();
    prompt.answer(ui::vbOK);
    fulfilTool(*w).Click();
    EXPECT_EQ(prompt.texts(), fulfilled(last + 2)) << prompt.describe().toStdString();
    EXPECT_EQ(ddtRows(last + 2), awaited);
    EXPECT_NE(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job3}).toInt(), 0);
    EXPECT_TRUE(w->CheckEvs->isChecked());
    EXPECT_EQ(scalar(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt(), last + 2);
}

// The quote window's "Evasione": the demo quote into a customer job, dated before the year's
// last job (the quote road is never refused for its date), with its notes and attachments.
TEST_F(JobsFulfilmentTest, AQuoteBecomesACustomerJobFromTheQuotesWindow)
{
    const QVariant quote = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbPrv26 WHERE NUMERO = 9201"));
    ASSERT_FALSE(quote.isNull());
    ui::TestPrompt prompt;
    ASSERT_TRUE(ApriGestComm(QStringLiteral("P"), 1, QStringLiteral("Preventivi"), main.get(), QString(), QString()))
        << prompt.describe().toStdString();
    QCoreApplication::processEvents();
    auto *w = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremilauno")));
    ASSERT_NE(w, nullptr);
    moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), quote);
    w->SSTab1->setCurrentIndex(1);
    const int last = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26")).toInt();
    QString question;
    frmEvas::setShowHook([&](frmEvas &d) {
        question = d.Label1->text();
        EXPECT_EQ(d.Opt1->text(), QStringLiteral("Commessa Cliente"));
        d.Opt[0]->setChecked(true);
        d.Opt_Click(1);
        d.MaskEdBox16->setText(QStringLiteral("02-01-26"));
        d.Check2->setChecked(true);
        d.Check7->setChecked(true); // "Copia documenti allegati"
        d.VerifConfEvas();
    });
    prompt.answer(ui::vbOK);
    fulfilTool(*w).Click();
    EXPECT_EQ(question, QStringLiteral("Evasione Preventivo?"));
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(43) + QStringLiteral("\r\n\r\n") + DizionMsg(11210) +
                                          QString::number(last + 1) + QStringLiteral("]")})
        << prompt.describe().toStdString();
    const QVariant job =
        scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = ?"), {last + 1});
    ASSERT_FALSE(job.isNull());
    EXPECT_GT(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job}).toInt(),
              2);
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT COUNT(*) FROM tbDocc WHERE TIPOSQL = 'C26' AND NUMERO_DOC = ?"),
                     {job})
                  .toInt(),
              1);
    EXPECT_NE(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote}).toInt(),
              0);
    EXPECT_TRUE(w->CheckEvs->isChecked());
    w->Uscita();
    QCoreApplication::processEvents();
}

// The dialog's choices that the run refuses or numbers its own way, each through the window:
// the first document of an empty table (number 1, no suffix even with the company's suffix
// set), a date before the table's last document (the sale movement is exempt), a typed number
// of another customer's invoice, the till receipt numbered after the latest by date, a job
// whose rows stay behind (one priced row).
TEST_F(JobsFulfilmentTest, TheDialogsChoicesAreRefusedOrNumberedAsTheTargetWants)
{
    const int job = demoJob();
    ASSERT_GT(job, 0);
    GLocale().StileDataSql = 3;
    GOptions().NumeroBis = QStringLiteral("Z");
    GOptions().PNota = false;
    const QString fatture = companyCatalogue(QStringLiteral("FATTURE"));
    const QString doctransf = connectionStringFor(GFolders().PathAltro + QStringLiteral("DOCTRANSF.mdf"));
    ASSERT_EQ(scalar(doctransf, QStringLiteral("SELECT COUNT(*) FROM tbMov")).toInt(), 0);
    // another customer's invoice, and two till receipts: the later one by date has the lower number
    run(fatture, QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, NUMEROBIS, DATA, CODICE_CF, CODICE_PAG) VALUES (8800, "
                                "'', '010126', -5, 0)"));
    run(fatture, QStringLiteral("INSERT INTO tbMovSC26 (NUMERO, DATA) VALUES (50, '010126')"));
    run(fatture, QStringLiteral("INSERT INTO tbMovSC26 (NUMERO, DATA) VALUES (7, '291226')"));
    struct Case {
        const char *name;
        int option;       // Opt1 … Opt8
        const char *date; // "Data Doc."
        int typed;        // "Numero del documento" (0: none)
        bool rows;        // "........... Righe" (Check4)
        int message;      // the box shown (43: the closing message)
        const char *db;   // the target's catalogue and table, for a closing message
        const char *head;
        int number; // the number the closing message names (0: last + 1)
    };
    const Case cases[] = {
        {"proforma into an empty table", 6, "30-12-26", 0, true, 43, "DOCTRANSF", "tbMov", 1},
        {"transport document before the last", 1, "01-01-26", 0, true, 69, "", "", 0},
        {"sale movement before the last", 3, "01-01-26", 0, true, 43, "MOVIMENT", "tbMov26", 0},
        {"another customer's invoice", 2, "30-12-26", 8800, true, 666, "", "", 0},
        {"till receipt after the latest by date", 7, "30-12-26", 0, true, 43, "FATTURE", "tbMovSC26", 8},
        {"invoice without the job's rows", 2, "30-12-26", 0, false, 43, "FATTURE", "tbMovFV26", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(commesse(),
            QStringLiteral("UPDATE tbCom26 SET RUNDOC = 0, EVASO = NULL, NOMIN_CF = COALESCE(NOMIN_CF, 'X'), "
                           "CODICE_PAG = 1 WHERE NUMERO_DOC = ?"),
            {job});
        reopenJob(job);
        const QString db = QLatin1String(c.db) == QLatin1String("DOCTRANSF") ? doctransf
                           : *c.db                                           ? companyCatalogue(QLatin1String(c.db))
                                                                             : QString();
        const int expected =
            c.number > 0   ? c.number
            : db.isEmpty() ? 0
                           : scalar(db, QStringLiteral("SELECT MAX(NUMERO) FROM ") + QLatin1String(c.head)).toInt() + 1;
        const QVariant jobState =
            scalar(commesse(), QStringLiteral("SELECT ANNOTAZ FROM tbCom26 WHERE NUMERO_DOC = ?"), {job});
        ui::TestPrompt prompt;
        frmComm *w = jobCard(prompt, job);
        ASSERT_NE(w, nullptr);
        frmEvas::setShowHook([&](frmEvas &d) {
            d.Opt[size_t(c.option - 1)]->setChecked(true);
            d.Opt_Click(c.option);
            d.MaskEdBox16->setText(QString::fromLatin1(c.date));
            if (d.MaskEdBox2->isEnabled())
                d.MaskEdBox2->setText(QString::fromLatin1(c.date));
            if (c.typed > 0) {
                d.Check1->setChecked(true);
                d.Check1_Click();
                d.MaskEdBox19->setText(QString::number(c.typed));
                d.Check3->setChecked(false);
            }
            d.Check2->setChecked(!c.rows);
            d.Check4->setChecked(c.rows);
            d.VerifConfEvas();
        });
        prompt.answer(ui::vbOK);
        fulfilTool(*w).Click();
        ASSERT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
        if (c.message == 43) {
            EXPECT_EQ(prompt.texts().first(), DizionMsg(43) + QStringLiteral("\r\n\r\n") + DizionMsg(11210) +
                                                  QString::number(expected) + QStringLiteral("]"));
            // the new document carries no suffix: the table was empty, or it is a till receipt
            if (c.number > 0) {
                EXPECT_TRUE(scalar(db,
                                   QStringLiteral("SELECT COALESCE(RTRIM(NUMEROBIS), '') FROM ") +
                                       QLatin1String(c.head) + QStringLiteral(" WHERE NUMERO = ?"),
                                   {expected})
                                .toString()
                                .isEmpty());
            }
        } else {
            EXPECT_EQ(prompt.texts().first(), DizionMsg(c.message));
            // refused: the job as it was
            EXPECT_EQ(
                scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt(),
                0);
            EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT ANNOTAZ FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}),
                      jobState);
        }
        close(w);
    }
}

// The payment type the job carries ("RB", as "Condizioni Commerciali" writes it) goes into the
// invoice; a type too long for the invoice's column refuses the run before anything is
// written, and the user reads why in the catalogue's words, not the data layer's English.
TEST_F(JobsFulfilmentTest, TheJobsPaymentTypeGoesIntoTheInvoiceOrTheRunIsRefusedSayingWhy)
{
    const int job = demoJob();
    ASSERT_GT(job, 0);
    const QString fatture = companyCatalogue(QStringLiteral("FATTURE"));
    struct Case {
        const char *type;
        bool written;
    };
    for (const Case &c : {Case{"RB", true}, Case{"RIBA 30-60-90", false}}) {
        SCOPED_TRACE(c.type);
        run(commesse(),
            QStringLiteral("UPDATE tbCom26 SET RUNDOC = 0, EVASO = NULL, NOMIN_CF = COALESCE(NOMIN_CF, 'X'), "
                           "CODICE_PAG = 1, TIPO = ? WHERE NUMERO_DOC = ?"),
            {QString::fromLatin1(c.type), job});
        reopenJob(job);
        const int last = scalar(fatture, QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt();
        ui::TestPrompt prompt;
        frmComm *w = jobCard(prompt, job);
        ASSERT_NE(w, nullptr);
        confirmInto(2);
        prompt.answer(ui::vbOK); // the closing box, or the error box and the refusal
        if (!c.written)
            prompt.answer(ui::vbOK);
        fulfilTool(*w).Click();
        const QStringList told = prompt.texts();
        if (c.written) {
            EXPECT_EQ(told, QStringList{DizionMsg(43) + QStringLiteral("\r\n\r\n") + DizionMsg(11210) +
                                        QString::number(last + 1) + QStringLiteral("]")})
                << prompt.describe().toStdString();
            EXPECT_EQ(
                scalar(fatture, QStringLiteral("SELECT TIPO FROM tbMovFV26 WHERE NUMERO = ?"), {last + 1}).toString(),
                QStringLiteral("RB"));
        } else {
            ASSERT_EQ(told.size(), 2) << prompt.describe().toStdString();
            EXPECT_TRUE(told[0].contains(DizionMsg(11202))) << told[0].toStdString();
            EXPECT_FALSE(told[0].contains(QStringLiteral("truncated"))) << told[0].toStdString();
            EXPECT_TRUE(told[1].startsWith(DizionMsg(11020))) << told[1].toStdString();
            EXPECT_EQ(scalar(fatture, QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt(), last);
            EXPECT_EQ(
                scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt(),
                0);
        }
        close(w);
    }
}

namespace
{

const QString jobHeader = QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?");

// Another workstation, a process of its own, in which MARIO takes the job as the card takes
// it for editing; it says whether it got it and holds it until its input ends.
class JobHolder
{
public:
    JobHolder(const QString &root, int job)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAVRO_JOB_HOLD_ROOT"), root);
        env.insert(QStringLiteral("ZAVRO_JOB_HOLD_SERVER"), GInstallation().SqlServer);
        env.insert(QStringLiteral("ZAVRO_JOB_HOLD_COMPANY"), GCompanyFolder().PathDitta);
        env.insert(QStringLiteral("ZAVRO_JOB_HOLD_JOB"), QString::number(job));
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=JobsFulfilmentChild.MarioTakesTheJobUntilHisInputEnds")});
    }
    ~JobHolder() { release(); }
    // "LOCKED" or "REFUSED", as the holder's lock routine answered.
    QByteArray answer()
    {
        while (!out_.contains("LOCKED") && !out_.contains("REFUSED") && process_.waitForReadyRead(30000))
            out_ += process_.readAllStandardOutput();
        return out_.contains("LOCKED") ? QByteArray("LOCKED") : out_.contains("REFUSED") ? "REFUSED" : out_;
    }
    void release()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(30000));
        EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardOutput().toStdString();
    }

private:
    QProcess process_;
    QByteArray out_;
};

} // namespace

// The holder's process of the test below.
TEST(JobsFulfilmentChild, MarioTakesTheJobUntilHisInputEnds)
{
    const QString root = qEnvironmentVariable("ZAVRO_JOB_HOLD_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "run by JobsFulfilmentTest.AJobHeldElsewhereIsRefusedOnceAndTheNextClickRunsLeavingTheJobFree";
    resetGlobals();
    db::setInstallationRoot(root);
    GInstallation().SqlServer = qEnvironmentVariable("ZAVRO_JOB_HOLD_SERVER");
    GInstallation().TipoAut = QStringLiteral("W");
    GFolders().UnitaDati = QStringLiteral("D");
    GCompanyFolder().PathDitta = qEnvironmentVariable("ZAVRO_JOB_HOLD_COMPANY");
    holdAsMarioUntilInputEnds(jobHeader, qEnvironmentVariableIntValue("ZAVRO_JOB_HOLD_JOB"));
}

// A job another workstation holds: "Evasione" is refused naming the holder and leaves nothing
// behind; once the holder lets go the next "Evasione" runs at once, with no word of a lock.
// The card, shown but not being edited, holds the job neither after the refusal nor after the
// run: another workstation takes it at once.
TEST_F(JobsFulfilmentTest, AJobHeldElsewhereIsRefusedOnceAndTheNextClickRunsLeavingTheJobFree)
{
    const int job = demoJob();
    ASSERT_GT(job, 0);
    run(commesse(),
        QStringLiteral(
            "UPDATE tbCom26 SET RUNDOC = 0, EVASO = NULL, NOMIN_CF = COALESCE(NOMIN_CF, 'X'), CODICE_PAG = 1 "
            "WHERE NUMERO_DOC = ?"),
        {job});
    reopenJob(job);
    const QString bolle = companyCatalogue(QStringLiteral("BOLLE"));
    const int last = scalar(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt();
    ui::TestPrompt prompt;
    frmComm *w = jobCard(prompt, job);
    ASSERT_NE(w, nullptr);
    confirmInto(1);
    {
        JobHolder mario(hostRoot(), job);
        ASSERT_EQ(mario.answer(), QByteArray("LOCKED"));
        prompt.answer(ui::vbOK).answer(ui::vbOK).answer(ui::vbOK);
        fulfilTool(*w).Click();
        // one box naming the holder, one saying the run wrote nothing
        ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.texts().first().startsWith(DizionMsg(87))) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.texts().last().startsWith(DizionMsg(11020))) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.texts().first().contains(QStringLiteral("LoginName: MARIO")))
            << prompt.describe().toStdString();
        EXPECT_FALSE(prompt.texts().join(u'\n').contains(DizionMsg(43))) << prompt.describe().toStdString();
        EXPECT_EQ(scalar(bolle, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26")).toInt(), last);
        EXPECT_FALSE(w->headerLocked());
    }
    // the holder is gone: the next click runs, with no word of a lock
    prompt.clear();
    prompt.answer(ui::vbOK);
    fulfilTool(*w).Click();
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(43) + QStringLiteral("\r\n\r\n") + DizionMsg(11210) +
                                          QString::number(last + 1) + QStringLiteral("]")})
        << prompt.describe().toStdString();
    // and the card keeps no hold on the job: another workstation takes it at once
    EXPECT_FALSE(w->headerLocked());
    JobHolder after(hostRoot(), job);
    EXPECT_EQ(after.answer(), QByteArray("LOCKED")) << prompt.describe().toStdString();
    after.release();
    close(w);
}
