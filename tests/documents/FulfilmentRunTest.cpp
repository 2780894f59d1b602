// The fulfilment run over a job of the demonstration company, with a stub for the stock and the
// target rows: which rows are taken and with what quantity, what is written back into them,
// when the job is marked fulfilled, the run codes, the guard, the process log, and a run that
// fails or is stopped leaving everything as it was once the caller rolls back.
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "DocumentsFixture.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProcessLog.h"
#include "core/ProgramTexts.h"
#include "documents/engine/fulfilment/FulfilmentRunCode.h"
#include "platform/db/HostPaths.h"
#include "support/JobFulfilmentCall.h"

#include <QDir>
#include <QFile>

namespace fulfilment_run_test
{

// A job line: code (blank for a note), type, quantity, fulfil quantity, delivered (QUANTITA2,
// Null when absent), excluded, second unit factor, consumption time.
struct JobLine {
    JobLine(QString c, QString t, double q, double f, QVariant d = {}, int e = 0, QString u = {}, double tm = 0,
            QString desc = QStringLiteral("Riga"))
        : code(std::move(c)), type(std::move(t)), quantity(q), fulfil(f), delivered(std::move(d)), excluded(e),
          unit2(std::move(u)), time(tm), description(std::move(desc))
    {
    }
    QString code;
    QString type;
    double quantity;
    double fulfil;
    QVariant delivered;
    int excluded;
    QString unit2;
    double time;
    QString description;
};

// The stock and target steps of the run: the stock moves the demo article's total on hand, in
// lots of `lotSize` (0: one lot takes all); each target row is a row of the transport document.
class StubSteps : public FulfilmentSteps
{
public:
    double lotSize = 0;
    int failAtStock = 0; // the stock call that fails (1 = the first)
    QList<std::pair<QString, double>> stock;
    QList<double> costs;        // the row cost of each stock pass
    QStringList suffixes, tags; // the warehouse suffix and the picker's Tag at each stock pass
    QList<std::pair<QString, double>> target;
    int first = 99, second = 99;
    db::RecordsetPtr lots;

    void postStock(FulfilmentRun &run, FulfilmentPass &pass) override
    {
        if (++calls == failAtStock)
            throw db::DbException(db::adErrGeneralFailure, QStringLiteral("the stock step failed"));
        double moved = pass.quantity + pass.excess;
        if (lotSize > 0 && moved > lotSize) {
            pass.carried = moved - lotSize;
            moved = lotSize;
        }
        run.connection().Execute(
            QStringLiteral("UPDATE ARTICOLI.dbo.tbArt SET QUANTITA = QUANTITA - ? WHERE NUMERO = ?"),
            {moved, qlonglong(pass.article)});
        if (lots)
            run.logLots(*lots, pass);
        stock << std::pair{pass.code.trimmed(), moved};
        costs << pass.rowCost;
        suffixes << run.warehouseSuffix();
        tags << run.picker().tag;
    }
    void writeTargetRow(FulfilmentRun &run, const FulfilmentPass &pass) override
    {
        const double quantity = (pass.quantity + pass.excess) * pass.unitFactor;
        target << std::pair{pass.code.trimmed(), quantity};
        if (const db::RecordsetPtr &copy = run.copyTarget()) {
            // modes 6 and 7: the rows of the movement head the run added
            copy->AddNew();
            (*copy)[QStringLiteral("NUMERO_DOC")].setValue(run.newHeadKey());
            (*copy)[QStringLiteral("CODICE")].setValue(pass.code.trimmed());
            (*copy)[QStringLiteral("QUANTITA")].setValue(quantity);
            copy->Update();
            return;
        }
        run.connection().Execute(
            QStringLiteral("INSERT INTO tbMovv26 (NUMERO_DOC, CODICE, DESCRIZION, QUANTITA, PREZZ_VEND, CODICE_IVA, "
                           "ALIQCOD) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {run.call().targetHead->value(QStringLiteral("NUMERO_DOC")), pass.code.trimmed(), pass.description,
             quantity, pass.unitPrice / pass.unitFactor * quantity, pass.vatRate, qlonglong(pass.vatCode)});
    }
    void targetTotals(FulfilmentRun &run, int f, int s) override
    {
        first = f;
        second = s;
        FulfilmentSteps::targetTotals(run, f, s); // the run's own totals
    }

private:
    int calls = 0;
};

class FulfilmentRunTest : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QList<QVariantList> a =
            rows(QStringLiteral("ARTICOLI.mdf"),
                 QStringLiteral("SELECT TOP(1) NUMERO, CODICE FROM tbArticoli ORDER BY NUMERO"));
        ASSERT_EQ(a.size(), 1);
        article = a[0][0].toLongLong();
        articleCode = a[0][1].toString().trimmed();
        connection = connectionOn(QStringLiteral("BOLLE.mdf"));
    }

    // A job of customer 3 (head "P", no party kind) with its lines; its key.
    QVariant addJob(const QList<JobLine> &lines, int prevCons = 0, const QString &type = QStringLiteral("P"),
                    const QString &party = QString())
    {
        execute(QStringLiteral("COMMESSE.mdf"),
                QStringLiteral(
                    "INSERT INTO tbCom26 (NUMERO, DATA, TIPO_CAUS, CLFR_CAUS, CODICE_CF, PREVCONS, EVASO) VALUES "
                    "(900, '150326', ?, ?, 3, ?, 'NO')"),
                {type.isNull() ? QVariant() : QVariant(type), party, prevCons});
        const QVariant job =
            scalar(QStringLiteral("COMMESSE.mdf"), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbCom26"));
        for (const JobLine &l : lines)
            execute(QStringLiteral("COMMESSE.mdf"),
                    QStringLiteral(
                        "INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, QUANTITA, "
                        "QUANTITA1, QUANTITA2, ESCL, UNITA_MIS2, TEMPOCNS, COSTOCNS, PREZZ_ACQU, PREZZ_VEND, "
                        "CODICE_IVA, ALIQCOD, VALUTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 30, 5, ?, '22', 22, 1)"),
                    {job, l.type, l.code, l.description, l.code.isEmpty() ? 0 : article, l.quantity, l.fulfil,
                     l.delivered, l.excluded, l.unit2, l.time, 10 * l.quantity});
        return job;
    }

    // Runs the job into a new transport document (causal 5, "S", "C") inside one transaction of
    // the workstation's connection; commits when `commit`, else rolls back.
    FulfilmentOutcome runJob(const QVariant &job, StubSteps &steps, int mode = 5, double coefficient = 1,
                             int noteRows = 0, bool commit = true, short logFile = 0,
                             const std::function<void(FulfilmentCall &)> &adjust = {})
    {
        connection->BeginTrans();
        connection->Execute(QStringLiteral("INSERT INTO tbMov26 (NUMERO, DATA, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, "
                                           "CODICE_CF) VALUES (?, '150326', 5, 'S', 'C', 3)"),
                            {900 + ++documents});
        FulfilmentCall call =
            jobFulfilmentCall(connection, job, mode, QStringLiteral("SELECT * FROM tbMov26 WHERE NUMERO = ?"),
                              900 + documents, mode == 0 ? QString() : QStringLiteral("tbMovv26"));
        call.sourceCaption = QStringLiteral("Commesse");
        call.coefficient = coefficient;
        call.noteRows = noteRows;
        call.logFile = logFile;
        PostingNotices notices;
        call.notices = &notices;
        if (adjust)
            adjust(call);
        const FulfilmentOutcome outcome = MovInvv(call, steps);
        head = call.sourceHead;
        picker = call.picker;
        if (outcome.ok && commit) {
            call.sourceHead->Update(); // the caller saves the job head
            connection->CommitTrans();
            notices.showKept();
        } else {
            connection->RollbackTrans();
        }
        return outcome;
    }

    // The job's lines: code, QUANTITA, QUANTITA1, RUN.
    QList<QVariantList> lines(const QVariant &job)
    {
        return rows(
            QStringLiteral("COMMESSE.mdf"),
            QStringLiteral("SELECT CODICE, QUANTITA, QUANTITA1, RUN FROM tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
            {job});
    }
    QVariantList jobHead(const QVariant &job)
    {
        return rows(QStringLiteral("COMMESSE.mdf"),
                    QStringLiteral("SELECT RUNDOC, EVASO, CNT FROM tbCom26 WHERE NUMERO_DOC = ?"), {job})
            .value(0);
    }
    // The target document's TOTXXX and the sum of its rows' amounts.
    std::pair<double, double> targetTotal()
    {
        const QVariantList r =
            rows(QStringLiteral("BOLLE.mdf"),
                 QStringLiteral("SELECT TOTXXX, (SELECT SUM(PREZZ_VEND) FROM tbMovv26 WHERE tbMovv26.NUMERO_DOC = "
                                "tbMov26.NUMERO_DOC) FROM tbMov26 WHERE NUMERO = ?"),
                 {900 + documents})
                .value(0);
        return {r.value(0).toDouble(), r.value(1).toDouble()};
    }
    double onHand()
    {
        return scalar(QStringLiteral("ARTICOLI.mdf"), QStringLiteral("SELECT QUANTITA FROM tbArt WHERE NUMERO = ?"),
                      {article})
            .toDouble();
    }

    std::shared_ptr<db::Connection> connection;
    db::RecordsetPtr head;
    FulfilmentPicker picker; // the last run's, after it
    qlonglong article = 0;
    QString articleCode;
    int documents = 0;
};

// The source rows' bookkeeping, one job per case, mode 5 into a transport document.
TEST_F(FulfilmentRunTest, EachRowIsTakenAndKeptAsTheQuantitiesSay)
{
    const QString c = QStringLiteral("ART");
    const struct {
        const char *name;
        JobLine line;
        double coefficient;
        int noteRows;
        int prevCons;
        double stock;    // moved (0: none)
        double target;   // target row quantity (-1: none)
        double quantity; // QUANTITA after
        double fulfil;   // QUANTITA1 after
        int run;         // RUN after
        bool jobMarked;
    } cases[] = {
        {"fulfilled 4 of 10", {c, QStringLiteral("A"), 10, 4}, 1, 0, 0, 4, 4, 6, 6, 0, false},
        {"fulfilled 12 of 10", {c, QStringLiteral("A"), 10, 12}, 1, 0, 0, 12, 12, 0, 12, 1, true},
        {"no fulfil quantity, 5 delivered", {c, QStringLiteral("A"), 5, 0, 5}, 1, 0, 0, 0, -1, 5, 5, 0, false},
        {"a note row marked", {QString(), QStringLiteral("V"), 0, 0}, 1, 1, 0, 0, 0, 0, 0, 1, true},
        {"coefficient 3", {c, QStringLiteral("A"), 2, 2}, 3, 0, 0, 6, 6, 0, 6, 1, true},
        {"consumption row keeps its time",
         {c, QStringLiteral("L"), 2, 0, {}, 0, {}, 1.5},
         3,
         0,
         1,
         1.5,
         1.5,
         2,
         0,
         0,
         true},
        {"second unit 12 on 24",
         {c, QStringLiteral("A"), 24, 24, {}, 0, QStringLiteral("12")},
         1,
         0,
         0,
         2,
         24,
         0,
         24,
         1,
         true},
        {"second unit 12, 36 delivered of 24",
         {c, QStringLiteral("A"), 24, 36, {}, 0, QStringLiteral("12")},
         1,
         0,
         0,
         3,
         36,
         0,
         36,
         1,
         true},
        {"excluded row closed with its quantity done",
         {c, QStringLiteral("A"), 3, 3, {}, 1},
         1,
         0,
         0,
         0,
         -1,
         0,
         3,
         1,
         true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        JobLine line = k.line;
        if (!line.code.isEmpty())
            line.code = articleCode;
        const QVariant job = addJob({line}, k.prevCons);
        StubSteps steps;
        const double before = onHand();
        const FulfilmentOutcome outcome = runJob(job, steps, 5, k.coefficient, k.noteRows);
        ASSERT_TRUE(outcome.ok) << outcome.failedStep.toStdString();
        EXPECT_NEAR(before - onHand(), k.stock, 1e-9);
        if (k.target < 0) {
            EXPECT_TRUE(steps.target.isEmpty());
        } else {
            ASSERT_EQ(steps.target.size(), 1);
            EXPECT_DOUBLE_EQ(steps.target[0].second, k.target);
            // the target head's totals follow its rows, saved with the run
            const auto [total, rowsTotal] = targetTotal();
            EXPECT_NEAR(total, rowsTotal, 0.005);
        }
        const QList<QVariantList> after = lines(job);
        ASSERT_EQ(after.size(), 1);
        EXPECT_DOUBLE_EQ(after[0][1].toDouble(), k.quantity);
        EXPECT_DOUBLE_EQ(after[0][2].toDouble(), k.fulfil);
        EXPECT_EQ(after[0][3].toInt(), k.run);
        const QVariantList h = jobHead(job);
        EXPECT_EQ(h.value(0).toInt(), k.jobMarked ? 1 : 0);
        EXPECT_EQ(h.value(2).toInt(), k.jobMarked ? 1 : 0);
        EXPECT_EQ(steps.first, 0);
        EXPECT_EQ(steps.second, -1); // causal 5
    }
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

// A head in mark-up mode costs each row at its starting price; a row without one is costed at
// its purchase price, not at the row before it.
TEST_F(FulfilmentRunTest, EachRowIsCostedOnItsOwn)
{
    const QVariant job = addJob({{articleCode, QStringLiteral("A"), 2, 2}, {articleCode, QStringLiteral("A"), 3, 3}});
    execute(QStringLiteral("COMMESSE.mdf"), QStringLiteral("UPDATE tbCom26 SET RICARSCON = 1 WHERE NUMERO_DOC = ?"),
            {job});
    execute(QStringLiteral("COMMESSE.mdf"),
            QStringLiteral("UPDATE tbComm26 SET PREZZ_ORIG = 7 WHERE SQZ = (SELECT MIN(SQZ) FROM tbComm26 WHERE "
                           "NUMERO_DOC = ?)"),
            {job});
    StubSteps steps;
    ASSERT_TRUE(runJob(job, steps).ok);
    EXPECT_EQ(steps.costs, (QList<double>{7, 5}));
}

// The order schedule's run takes its current row only and leaves the progress bar alone; a job
// window's run moves it through 30, 60, 100 and 0.
TEST_F(FulfilmentRunTest, TheOrderScheduleTakesItsCurrentRow)
{
    const QList<JobLine> three = {{articleCode, QStringLiteral("A"), 2, 2},
                                  {articleCode, QStringLiteral("A"), 3, 3},
                                  {articleCode, QStringLiteral("A"), 4, 4}};
    QList<int> progress;
    StubSteps schedule;
    ASSERT_TRUE(runJob(addJob(three), schedule, 2, 1, 0, true, 0, [&](FulfilmentCall &call) {
                    call.sourceTag = QStringLiteral("Scadenzario Ordini Clienti");
                    call.progress = [&](int v) { progress << v; };
                    call.sourceRows->MoveFirst();
                    call.sourceRows->MoveNext();
                }).ok);
    EXPECT_EQ(schedule.stock, (QList<std::pair<QString, double>>{{articleCode, 3}}));
    EXPECT_TRUE(progress.isEmpty());

    StubSteps window;
    ASSERT_TRUE(runJob(addJob(three), window, 5, 1, 0, true, 0, [&](FulfilmentCall &call) {
                    call.progress = [&](int v) { progress << v; };
                }).ok);
    EXPECT_EQ(window.stock.size(), 3);
    EXPECT_EQ(progress, (QList<int>{30, 60, 100, 0}));
}

// The job's warehouse names the stock tables: none for the first (0 or Null), its number + 1
// otherwise; a warehouse that is not a number of the list is refused before anything is
// written. The hidden picker reads Tag "0" while the run works and "" after it.
TEST_F(FulfilmentRunTest, TheWarehouseSuffixNamesTheStockTables)
{
    const struct {
        QVariant deposito;
        QString suffix; // "!": refused
    } cases[] = {{0, QString()}, {QVariant(), QString()}, {2, QStringLiteral("3")}, {-1, QStringLiteral("!")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deposito.toString().toStdString());
        const QVariant job = addJob({{articleCode, QStringLiteral("A"), 2, 2}});
        execute(QStringLiteral("COMMESSE.mdf"), QStringLiteral("UPDATE tbCom26 SET DEPOSITO = ? WHERE NUMERO_DOC = ?"),
                {c.deposito, job});
        StubSteps steps;
        if (c.suffix == QLatin1String("!"))
            prompt->answer(ui::vbOK);
        const FulfilmentOutcome outcome = runJob(job, steps, 5, 1, 0, true, 0, [&](FulfilmentCall &call) {
            call.notices = nullptr; // the refusal is told at once
            call.picker.warehouseSuffix = QStringLiteral("9");
        });
        if (c.suffix == QLatin1String("!")) {
            EXPECT_FALSE(outcome.ok);
            ASSERT_EQ(prompt->texts().size(), 1);
            EXPECT_EQ(prompt->texts()[0], DizionMsg(9562) + QStringLiteral(" -1"));
            EXPECT_TRUE(steps.stock.isEmpty());
            EXPECT_EQ(lines(job)[0][3].toInt(), 0);
            prompt->clear();
            continue;
        }
        ASSERT_TRUE(outcome.ok) << outcome.failedStep.toStdString();
        EXPECT_EQ(steps.suffixes, QStringList{c.suffix});
        EXPECT_EQ(steps.tags, QStringList{QStringLiteral("0")});
        EXPECT_EQ(picker.warehouseSuffix, c.suffix);
        EXPECT_EQ(picker.tag, QString());
    }
}

// The target's totals are recomputed in the mode the run asks for: fulfilled rows left out
// for a customer order's causal 25 and for mode 102, the cost mode for a quote turned into a
// job, every row otherwise; the levy totals for every causal but 3, 9 and none.
TEST_F(FulfilmentRunTest, TheTargetTotalsFollowTheRun)
{
    const struct {
        const char *name;
        int mode;
        const char *sourceParty; // the source head's CLFR_CAUS: "P" a quote
        int targetCausal;
        const char *targetType, *targetParty;
        int first, second;
    } cases[] = {
        {"job into a sale", 5, "", 5, "S", "C", 0, -1},
        {"quote into a job", 5, "P", 0, "P", "", -2, 0},
        {"quote into a customer order", 5, "P", 25, "X", "C", 0, -1},
        {"job into a customer order (run code 0)", 5, "", 25, "X", "C", -1, -1},
        {"mode 102 (run code -4, no causal)", 102, "", 5, "S", "C", -1, 0},
        {"job with causal 0 into a load", 5, "", 0, "C", "F", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant job = addJob({{articleCode, QStringLiteral("A"), 2, 2}}, 0, QStringLiteral("P"),
                                    QString::fromLatin1(c.sourceParty));
        StubSteps steps;
        ASSERT_TRUE(runJob(job, steps, c.mode, 1, 0, false, 0, [&](FulfilmentCall &call) {
                        db::Recordset &target = *call.targetHead;
                        target[QStringLiteral("CODICE_CAUS")].setValue(c.targetCausal);
                        target[QStringLiteral("TIPO_CAUS")].setValue(QString::fromLatin1(c.targetType));
                        target[QStringLiteral("CLFR_CAUS")].setValue(QString::fromLatin1(c.targetParty));
                        target.Update();
                    }).ok);
        EXPECT_EQ(steps.first, c.first);
        EXPECT_EQ(steps.second, c.second);
    }
}

TEST_F(FulfilmentRunTest, TheRunCodeFollowsTheHeads)
{
    const struct {
        const char *name;
        FulfilmentHeads heads;
        int code;
        int mode;
        long causal;
    } cases[] = {
        {"job into a sale", {5, 0, "P", "", 5, "S", "C"}, -2, 5, 5},
        {"quote into a job", {5, 0, "P", "P", 0, "P", ""}, -5, 5, 0},
        {"quote into a customer order", {5, 0, "P", "P", 25, "X", "C"}, -55, 5, 10},
        {"job head with a causal", {5, 9, "P", "", 5, "S", "C"}, 9, 5, 3},
        {"load from a supplier", {2, 0, "C", "F", 0, "C", "F"}, -3, 2, 3},
        {"mode 4 into a customer order", {4, 0, "S", "C", 0, "X", "C"}, -6, 2, 10},
        {"mode 4 into a supplier order", {4, 0, "S", "C", 0, "X", "F"}, -8, 2, 9},
        {"mode 41 into a supplier order", {41, 0, "S", "C", 0, "X", "F"}, -88, 2, 9},
        {"mode 4 into a production head", {4, 0, "S", "C", 0, "P", ""}, -9, 2, 0},
        {"mode 4 into causal 11", {4, 0, "S", "C", 11, "S", "C"}, -7, 2, 11},
        {"mode 4 with a source causal", {4, 5, "S", "C", 0, "X", "C"}, 5, 4, 0},
        {"mode 100", {100, 7, "P", "", 5, "S", "C"}, -2, 100, 5},
        {"mode 200", {200, 0, "P", "", 31, "S", "C"}, -44, 200, 31},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FulfilmentRunCode code = fulfilmentRunCode(c.heads);
        EXPECT_EQ(code.code, c.code);
        EXPECT_EQ(code.mode, c.mode);
        EXPECT_EQ(fulfilmentMovementCausal(code.code, c.heads.targetCausal), c.causal);
    }
}

// Mode 103 (a proforma) moves no stock and leaves the job as it was; mode 9 in the job window
// marks the job run and counted but not fulfilled.
TEST_F(FulfilmentRunTest, ProformaAndTillReceiptMarks)
{
    const QVariant proforma = addJob({{articleCode, QStringLiteral("A"), 4, 4}});
    StubSteps steps;
    const double before = onHand();
    ASSERT_TRUE(runJob(proforma, steps, 103).ok);
    EXPECT_EQ(onHand(), before);
    EXPECT_EQ(steps.target.size(), 1);
    EXPECT_EQ(lines(proforma)[0][3].toInt(), 0);
    EXPECT_DOUBLE_EQ(lines(proforma)[0][1].toDouble(), 4);
    EXPECT_EQ(jobHead(proforma), (QVariantList{0, QStringLiteral("NO"), 0}));

    const QVariant receipt = addJob({{articleCode, QStringLiteral("A"), 4, 4}});
    StubSteps receiptSteps;
    ASSERT_TRUE(runJob(receipt, receiptSteps, 9).ok);
    EXPECT_EQ(jobHead(receipt), (QVariantList{1, QStringLiteral("NO"), 1}));
}

// A job head without a causal type stops the run before it writes anything: messages 60 and
// 254, and the log holds its header and its last line only.
TEST_F(FulfilmentRunTest, ASourceWithoutCausalTypeWritesNothing)
{
    GFolders().CartellaCondivisa = stored(QString());
    QDir().mkpath(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("Temp")));
    const QVariant job = addJob({{articleCode, QStringLiteral("A"), 4, 4}}, 0, QString());
    StubSteps steps;
    const double before = onHand();
    prompt->answer(ui::vbOK).answer(ui::vbOK); // the guard, then the log's path
    const FulfilmentOutcome outcome = runJob(job, steps, 5, 1, 0, true, 1);
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_EQ(prompt->texts()[0], DizionMsg(60) + crlf + DizionMsg(254));
    EXPECT_EQ(onHand(), before);
    EXPECT_EQ(lines(job)[0][3].toInt(), 0);
    QFile file(db::hostPath(LogFile_Path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> logLines = file.readAll().split('\n');
    ASSERT_EQ(logLines.size(), 5); // banner, process line, empty line, last line, nothing after
    EXPECT_EQ(logLines[3], QByteArray("End Process!\r"));
}

// The log of a run: the phases, a row line with its code cut to 15, and for a row spread over
// three lots one row line and one lot table, compared with the stored expected lines.
TEST_F(FulfilmentRunTest, TheProcessLogHasTheRunsLines)
{
    GFolders().CartellaCondivisa = stored(QString());
    QDir().mkpath(db::hostPath(GFolders().CartellaCondivisa + QStringLiteral("Temp")));
    execute(QStringLiteral("ARTICOLI.mdf"), QStringLiteral("UPDATE tbArticoli SET CODICE = ? WHERE NUMERO = ?"),
            {QStringLiteral("CODICE-LUNGO-20-CAR"), article});
    const QVariant job =
        addJob({{QStringLiteral("CODICE-LUNGO-20-CAR"),
                 QStringLiteral("A"),
                 12,
                 0,
                 {},
                 0,
                 {},
                 0,
                 QStringLiteral("Profilato in alluminio anodizzato, barra da sei metri, finitura argento")}});
    StubSteps steps;
    steps.lotSize = 5;
    QList<db::ColumnInfo> columns;
    for (const char *c : {"CODICE_CF", "PREZZ_ACQU", "QUANTITA", "ORDINATO", "IMPEGNATO"})
        columns << db::ColumnInfo{QLatin1String(c)};
    steps.lots = db::Recordset::fromRows(columns, {{12, 4.5, 5, 0, 2}, {7, 4.75, 5, 10, 0}, {12, 5, 2, 0, 0}});
    prompt->answer(ui::vbOK); // the log's path
    ASSERT_TRUE(runJob(job, steps, 5, 1, 0, true, 1).ok);
    EXPECT_EQ(steps.stock.size(), 3);

    QFile file(db::hostPath(LogFile_Path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> logLines = file.readAll().split('\n');
    logLines = logLines.mid(3); // after the banner, the process line and its empty line
    QFile expected(qEnvironmentVariable("ZAVRO_SOURCE_DIR") +
                   QStringLiteral("/tests/fixtures/documents/fulfilment-log.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QByteArray> want = expected.readAll().split('\n');
    for (QByteArray &line : logLines)
        line = line.replace("\r", "");
    EXPECT_EQ(logLines, want);
}

// A failure of the third row's stock, and No to the question of a long split, each end the run
// with failure; after the caller's rollback no job line, stock or target row has changed.
TEST_F(FulfilmentRunTest, AFailedOrStoppedRunLeavesEverythingAsItWas)
{
    const QList<JobLine> three = {{articleCode, QStringLiteral("A"), 2, 2},
                                  {articleCode, QStringLiteral("A"), 3, 3},
                                  {articleCode, QStringLiteral("A"), 4, 4}};
    const QVariant job = addJob(three);
    const QList<QVariantList> before = lines(job);
    const double stockBefore = onHand();
    const int targetBefore =
        scalar(QStringLiteral("BOLLE.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMovv26")).toInt();

    StubSteps failing;
    failing.failAtStock = 3;
    const FulfilmentOutcome failed = runJob(job, failing, 5, 1, 0, true);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.failedStep.contains(articleCode)) << failed.failedStep.toStdString();
    EXPECT_EQ(failing.stock.size(), 2);

    StubSteps splitting;
    splitting.lotSize = 0.5; // the row of 2 needs four lots, the row of 3 six: the question comes
    prompt->clear();
    prompt->answer(ui::vbNo);
    const FulfilmentOutcome stopped = runJob(job, splitting, 5, 1, 0, true);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(prompt->texts().value(0).startsWith(DizionMsg(249)));

    EXPECT_EQ(lines(job), before);
    EXPECT_EQ(onHand(), stockBefore);
    EXPECT_EQ(scalar(QStringLiteral("BOLLE.mdf"), QStringLiteral("SELECT COUNT(*) FROM tbMovv26")).toInt(),
              targetBefore);
    EXPECT_EQ(jobHead(job).value(0).toInt(), 0);
}

// A long job's bookkeeping goes back as sets of rows: each of 900 lines, fulfilled whole and in
// part by turns, keeps its own quantities, and the job stays open.
TEST_F(FulfilmentRunTest, ALongJobIsWrittenBackLineByLine)
{
    const QVariant job = addJob({});
    for (int i = 0; i < 900; ++i)
        execute(
            QStringLiteral("COMMESSE.mdf"),
            QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, QUANTITA, "
                           "QUANTITA1, PREZZ_ACQU, PREZZ_VEND, VALUTA) VALUES (?, 'A', ?, 'Riga', ?, ?, ?, 5, 20, 1)"),
            {job, articleCode, article, 2 + i % 2 + i % 7, 2 + i % 7});
    StubSteps steps;
    ASSERT_TRUE(runJob(job, steps, 0).ok);
    const QList<QVariantList> after = lines(job);
    ASSERT_EQ(after.size(), 900);
    for (int i = 0; i < 900; ++i) {
        const bool whole = i % 2 == 0;
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(after[i][1].toDouble(), whole ? 0 : 1);
        EXPECT_DOUBLE_EQ(after[i][2].toDouble(), whole ? 2 + i % 7 : 1);
        EXPECT_EQ(after[i][3].toInt(), whole ? 1 : 0);
    }
    EXPECT_EQ(jobHead(job).value(0).toInt(), 0);
}

// Modes 1 and 6 work in a warehouse movement window: a movement of causal 10 (a customer
// commitment) gives a new movement head of the run's causal 5, numbered after the window's last
// head. Mode 1 notes the source movement's number on it, moves the stock without writing rows,
// marks the source and says it saved; mode 6 mirrors the new head in the fiscal warehouse and
// writes the rows under it, leaving the source unmarked.
TEST_F(FulfilmentRunTest, TheMovementModesAddAHeadToTheMovementWindow)
{
    const QString moviment = QStringLiteral("MOVIMENT.mdf");
    for (const int mode : {1, 6}) {
        SCOPED_TRACE(mode);
        execute(moviment,
                QStringLiteral("INSERT INTO tbMov26 (NUMERO, DATA, CODICE_CAUS, Tipo_Caus, ClFr_Caus, CODICE_CF, "
                               "NOMIN_CF, ALIQCOD) VALUES (?, '150326', 10, 'X', 'C', 3, 'CLIENTE TRE', 22)"),
                {950 + mode});
        const QVariant source = scalar(moviment, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbMov26"));
        for (const double q : {2.0, 3.0})
            execute(moviment,
                    QStringLiteral("INSERT INTO tbMovv26 (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, QUANTITA) VALUES "
                                   "(?, ?, ?, 'Riga', ?)"),
                    {source, article, articleCode, q});
        const qlonglong next =
            scalar(moviment, QStringLiteral("SELECT MAX(NUMERO) FROM tbMov26 WHERE FISCMG = 0")).toLongLong() + 1;

        connection->BeginTrans();
        FulfilmentCall call;
        call.mode = mode;
        call.connection = connection;
        FulfilmentMovementWindow &window = call.movementWindow;
        window.tag = QStringLiteral("Movimenti di Magazzino");
        window.heads = std::make_shared<db::Recordset>();
        window.heads->Open(QStringLiteral("SELECT * FROM MOVIMENT.dbo.tbMov26 WHERE FISCMG = 0 ORDER BY NUMERO"),
                           *connection);
        ASSERT_TRUE(window.heads->seekKey({source}));
        window.rows = std::make_shared<db::Recordset>();
        window.rows->Open(QStringLiteral("SELECT * FROM MOVIMENT.dbo.tbMovv26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                          *connection, db::adOpenKeyset, db::adLockOptimistic, {source});
        window.rowsTable = QStringLiteral("MOVIMENT.dbo.tbMovv26");
        const db::RecordsetPtr heads = window.heads;
        PostingNotices notices;
        call.notices = &notices;
        StubSteps steps;
        const double before = onHand();
        const FulfilmentOutcome outcome = MovInvv(call, steps);
        ASSERT_TRUE(outcome.ok) << outcome.failedStep.toStdString();
        EXPECT_FALSE(call.sourceHead); // the window served this call only
        EXPECT_EQ(heads->value(QStringLiteral("NUMERO_DOC")), source);
        heads->Update(); // the window saves its head
        connection->CommitTrans();
        if (mode == 1)
            prompt->answer(ui::vbOK);
        notices.showKept();

        EXPECT_NEAR(before - onHand(), 5, 1e-9);
        const QVariantList added =
            rows(moviment,
                 QStringLiteral("SELECT NUMERO_DOC, CODICE_CAUS, Tipo_Caus, ClFr_Caus, DESC_CAUS, NOTE, CODICE_CF, "
                                "RUNDOC, CNT, ALIQCOD, DATA FROM tbMov26 WHERE NUMERO = ? AND FISCMG = 0"),
                 {next})
                .value(0);
        ASSERT_EQ(added.size(), 11);
        EXPECT_EQ(added.mid(1, 4),
                  (QVariantList{5, QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("VENDITA")}));
        EXPECT_EQ(added[9].toInt(), 22);
        EXPECT_EQ(added[10].toString(), GSession().DataLavoro);
        const QVariantList sourceMarks =
            rows(moviment, QStringLiteral("SELECT RUNDOC, CNT FROM tbMov26 WHERE NUMERO_DOC = ?"), {source}).value(0);
        if (mode == 1) {
            EXPECT_EQ(added[5].toString(), DizionMsg(1015) + u' ' + DizionMsg(952) + QString::number(950 + mode));
            EXPECT_EQ(added[6].toInt(), 3);
            EXPECT_EQ(added.mid(7, 2), (QVariantList{1, 1}));
            EXPECT_TRUE(steps.target.isEmpty());
            EXPECT_EQ(sourceMarks, (QVariantList{1, 1}));
            EXPECT_EQ(prompt->texts(), QStringList{DizionMsg(43)});
        } else {
            EXPECT_EQ(scalar(moviment,
                             QStringLiteral("SELECT COUNT(*) FROM tbMov26 WHERE FISCMG = 1 AND CODICE_CAUS = 5 AND "
                                            "FATTFORN = ?"),
                             {QStringLiteral(" 9-") + QString::number(next)})
                          .toInt(),
                      1);
            EXPECT_EQ(rows(moviment,
                           QStringLiteral("SELECT CODICE, QUANTITA FROM tbMovv26 WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                           {added[0]}),
                      (QList<QVariantList>{{articleCode, 2.0}, {articleCode, 3.0}}));
            EXPECT_EQ(sourceMarks, (QVariantList{0, 0}));
            EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
        }
        prompt->clear();
    }
}

// The demonstration company's first job of the year, its lines set to deliver what is open (as
// the job window's inversion does), fulfilled in mode 0: every line is closed (articles,
// processing and the free line) and the job is marked fulfilled; the second job, one of whose
// lines the user has set to deliver less, stays open; the job with a note and an excluded
// line, its notes fulfilled too, is closed line by line with stock moved for its article only.
TEST_F(FulfilmentRunTest, TheDemoJobsAreFulfilledInModeZero)
{
    const auto jobNumbered = [&](int number) {
        return scalar(QStringLiteral("COMMESSE.mdf"),
                      QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = ? AND RUNDOC = 0"), {number});
    };
    // each line to deliver its whole open quantity: as the card's "Inversione" sets them, the
    // clerk's step before "Evasione" on a demo job whose lines wait with none (the window's road
    // from the job as shipped is JobsFulfilmentTest's and JobsInversionTest's)
    const auto deliverOpen = [&](const QVariant &job) {
        execute(QStringLiteral("COMMESSE.mdf"),
                QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA WHERE NUMERO_DOC = ?"), {job});
    };
    const QVariant first = jobNumbered(2);
    ASSERT_FALSE(first.isNull());
    deliverOpen(first);
    StubSteps steps;
    ASSERT_TRUE(runJob(first, steps, 0).ok);
    EXPECT_TRUE(steps.target.isEmpty()); // mode 0 writes no target row
    EXPECT_FALSE(steps.stock.isEmpty());
    for (const QVariantList &line : lines(first)) {
        EXPECT_DOUBLE_EQ(line[1].toDouble(), 0) << line[0].toString().toStdString();
        EXPECT_EQ(line[3].toInt(), 1) << line[0].toString().toStdString();
    }
    EXPECT_EQ(jobHead(first), (QVariantList{1, QStringLiteral("SI"), 1}));

    const QVariant second = jobNumbered(3);
    ASSERT_FALSE(second.isNull());
    deliverOpen(second);
    const QVariant sqz =
        scalar(QStringLiteral("COMMESSE.mdf"),
               QStringLiteral("SELECT MIN(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ? AND TIPO = 'A'"), {second});
    const double quantity =
        scalar(QStringLiteral("COMMESSE.mdf"), QStringLiteral("SELECT QUANTITA FROM tbComm26 WHERE SQZ = ?"), {sqz})
            .toDouble();
    // the clerk typed 1 on the card as the quantity to fulfil of the line's open quantity
    execute(QStringLiteral("COMMESSE.mdf"), QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = 1 WHERE SQZ = ?"), {sqz});
    StubSteps partial;
    ASSERT_TRUE(runJob(second, partial, 0).ok);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("COMMESSE.mdf"), QStringLiteral("SELECT QUANTITA FROM tbComm26 WHERE SQZ = ?"), {sqz})
            .toDouble(),
        quantity - 1);
    EXPECT_EQ(jobHead(second).value(0).toInt(), 0);

    const QVariant noted = jobNumbered(22);
    ASSERT_FALSE(noted.isNull());
    ASSERT_EQ(scalar(QStringLiteral("COMMESSE.mdf"),
                     QStringLiteral("SELECT COUNT(*) FROM tbComm26 WHERE NUMERO_DOC = ? AND (ESCL = 1 OR (QUANTITA = 0 "
                                    "AND COALESCE(CODICE, '') = ''))"),
                     {noted})
                  .toInt(),
              2);
    deliverOpen(noted);
    StubSteps notes;
    ASSERT_TRUE(runJob(noted, notes, 0, 1, 1).ok);
    EXPECT_EQ(notes.stock.size(), 1); // the excluded article moves nothing
    for (const QVariantList &line : lines(noted)) {
        EXPECT_DOUBLE_EQ(line[1].toDouble(), 0) << line[0].toString().toStdString();
        EXPECT_EQ(line[3].toInt(), 1) << line[0].toString().toStdString();
    }
    EXPECT_EQ(jobHead(noted), (QVariantList{1, QStringLiteral("SI"), 1}));
}

} // namespace fulfilment_run_test
