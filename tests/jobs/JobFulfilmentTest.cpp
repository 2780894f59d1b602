// A demo job fulfilled into the documents of the demonstration company, with the job's own
// customer, rows and the company's causals and posting settings: the target's number and
// rows, the mark on the job, the journal entry, its VAT register rows and the schedule of an
// invoice; the refusals before anything is written; and a run failing at each of its steps
// leaving every table as it was.

#include "jobs/engine/JobFulfilment.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "platform/db/DbError.h"
#include "platform/ui/TestPrompt.h"
#include "support/DemoWindowFixture.h"

#include <cmath>

class JobFulfilmentTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().StileDataSql = 3; // the installation's day-first dates
        job = scalar(commesse(), QStringLiteral("SELECT MIN(c.NUMERO_DOC) FROM tbCom26 c WHERE c.RUNDOC = 0 AND "
                                                "c.CODICE_CF > 0 AND EXISTS (SELECT 1 FROM tbComm26 r WHERE "
                                                "r.NUMERO_DOC = c.NUMERO_DOC AND r.NUMERO > 0)"));
        ASSERT_FALSE(job.isNull());
        // a payment term that has instalments
        const QVariant term = scalar(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")),
                                     QStringLiteral("SELECT MIN(CODICE_PAG) FROM tbPagam WHERE CODICE_PAG > 0"));
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET EVASO = NULL, CODICE_PAG = ? WHERE NUMERO_DOC = ?"),
            {term, job});
        // every row of the job is to be delivered whole: the clerk typed each row's quantity to
        // fulfil on the card (or a first "Evasione" set them, as it does on a demo job whose
        // rows wait with QUANTITA1 = 0: ARunThatWouldCopyNoRowOfTheJobWritesNoDocumentAndUsesNoNumber
        // runs that case, and the window test of "Evasione" the two clicks a clerk makes)
        run(commesse(),
            QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA, QUANTITA2 = NULL, RUN = 0, ESCL = 0 WHERE "
                           "NUMERO_DOC = ?"),
            {job});
    }

    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    QString fatture() const { return companyCatalogue(QStringLiteral("FATTURE")); }

    // The amount of the job's lines to deliver, in euro (each line's total as the card shows
    // it), and of its first line alone; read before a run closes them.
    double jobLines()
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT SUM(PREZZ_VEND) FROM tbComm26 WHERE NUMERO_DOC = ? AND ESCL = 0"), {job})
            .toDouble();
    }
    double firstJobLine()
    {
        return scalar(commesse(),
                      QStringLiteral("SELECT PREZZ_VEND FROM tbComm26 WHERE SQZ = (SELECT MIN(SQZ) FROM "
                                     "tbComm26 WHERE NUMERO_DOC = ?)"),
                      {job})
            .toDouble();
    }
    static double cents(double amount) { return std::round(amount * 100) / 100; }

    // The job open again after a run fulfilled it, each row with the quantity the run closed
    // (kept in its QUANTITA1), to be delivered whole: the job as the fixture set it up, so that
    // each case of a test starts from the same rows.
    void reopenJob()
    {
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET RUNDOC = 0, EVASO = NULL WHERE NUMERO_DOC = ?"), {job});
        run(commesse(), QStringLiteral("UPDATE tbComm26 SET QUANTITA = QUANTITA1 WHERE NUMERO_DOC = ? AND RUN = 1"),
            {job});
        run(commesse(),
            QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = QUANTITA, QUANTITA2 = NULL, RUN = 0, ESCL = 0 WHERE "
                           "NUMERO_DOC = ?"),
            {job});
    }

    // The run, asked by a requester who saw the job's rows as they are stored now.
    static JobFulfilmentResult fulfil(JobFulfilmentRequest r, const JobFulfilmentHooks &hooks = {})
    {
        r.seenRows = storedJobRows(isQuoteTarget(r.header.target), r.job);
        return runJobFulfilment(r, hooks);
    }

    JobFulfilmentRequest request(FulfilmentTarget target) const
    {
        JobFulfilmentRequest r;
        r.job = job;
        r.header.target = target;
        // after the demo's last documents of the year
        r.header.documentDate = QStringLiteral("30-12-26");
        r.header.registrationDate = QStringLiteral("30-12-26");
        r.sourceTag = QStringLiteral("Gestione Commesse Analitiche");
        r.carryRows = true;
        return r;
    }

    // Every table a run writes, row by row, and the job's marks.
    QList<QVariantList> snapshot(const QString &catalogue, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = run(companyCatalogue(catalogue), sql, params);
        QList<QVariantList> out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * r.columns.size(), r.columns.size());
        return out;
    }
    struct State {
        QList<QVariantList> heads, rows, entries, entryRows, vat, schedule, job, ddt, mirror;
        bool operator==(const State &) const = default;
    };
    State state()
    {
        State s;
        s.heads = snapshot(QStringLiteral("FATTURE"),
                           QStringLiteral("SELECT NUMERO_DOC, NUMERO, TOTXXX FROM tbMovFV26 ORDER BY 1"));
        s.rows = snapshot(QStringLiteral("FATTURE"), QStringLiteral("SELECT SQZ FROM tbMovvFV26 ORDER BY 1"));
        s.entries = snapshot(QStringLiteral("CONTABPN"),
                             QStringLiteral("SELECT NUMREG, DARE, NUMPROT FROM tbPNota26 ORDER BY 1"));
        s.entryRows =
            snapshot(QStringLiteral("CONTABPN"), QStringLiteral("SELECT COUNT(*), SUM(IMPORTO) FROM tbPNotaa26"));
        s.vat =
            snapshot(QStringLiteral("CONTABPN"), QStringLiteral("SELECT COUNT(*), SUM(IMPONIBILE) FROM tbRegIva26"));
        s.schedule = snapshot(QStringLiteral("ANNI"), QStringLiteral("SELECT COUNT(*), SUM(TOTXXX) FROM tbSosp"));
        s.job = snapshot(QStringLiteral("COMMESSE"),
                         QStringLiteral("SELECT RUNDOC, EVASO, ANNOTAZ, CNT FROM tbCom26 ORDER BY NUMERO_DOC"));
        s.ddt = snapshot(QStringLiteral("BOLLE"), QStringLiteral("SELECT COUNT(*) FROM tbMov26"));
        s.mirror = snapshot(QStringLiteral("MOVIMENT"), QStringLiteral("SELECT COUNT(*) FROM tbMov26"));
        return s;
    }

    QVariant job;
};

TEST_F(JobFulfilmentTest, AJobBecomesASaleInvoiceWithItsEntryVatRowsAndSchedule)
{
    GOptions().FiscMg = true;
    ui::TestPrompt prompt;
    const double lines = jobLines();
    ASSERT_GT(lines, 0);
    const int last = scalar(fatture(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt();
    const JobFulfilmentResult result = fulfil(request(FulfilmentTarget::SaleInvoice));
    ASSERT_TRUE(result.done) << prompt.describe().toStdString();
    EXPECT_EQ(result.number, last + 1);

    const db::QueryResult head =
        run(fatture(),
            QStringLiteral("SELECT NUMERO_DOC, TOTXXX, TOTIVA, TOTIND, NUMEROPROT FROM tbMovFV26 WHERE "
                           "NUMERO = ?"),
            {result.number});
    ASSERT_EQ(head.rowCount, 1);
    const QVariant key = head.cells.value(0);
    const double taxable = head.cells.value(1).toDouble(), vat = head.cells.value(2).toDouble();
    // the invoice is the job's lines, every one at the company's VAT of 22 %
    EXPECT_NEAR(taxable, lines, 0.005);
    EXPECT_NEAR(vat, cents(lines * 22 / 100), 0.005);
    EXPECT_NEAR(scalar(fatture(), QStringLiteral("SELECT SUM(PREZZ_VEND) FROM tbMovvFV26 WHERE NUMERO_DOC = ?"), {key})
                    .toDouble(),
                lines, 0.005);
    // the job is marked fulfilled
    EXPECT_NE(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt(), 0);

    // the entry balances, its VAT rows add up to the document's totals
    const QString contabpn = companyCatalogue(QStringLiteral("CONTABPN"));
    const QVariant numReg =
        scalar(contabpn, QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26 WHERE NUMCAUS = 1 AND RTRIM(NUMDOC) = ?"),
               {QString::number(result.number)});
    ASSERT_FALSE(numReg.isNull()) << prompt.describe().toStdString();
    const double debit =
        scalar(contabpn, QStringLiteral("SELECT SUM(IMPORTO) FROM tbPNotaa26 WHERE NUMREG = ? AND DAREAVERE = 'D'"),
               {numReg})
            .toDouble();
    const double credit =
        scalar(contabpn, QStringLiteral("SELECT SUM(IMPORTO1) FROM tbPNotaa26 WHERE NUMREG = ? AND DAREAVERE = 'A'"),
               {numReg})
            .toDouble();
    EXPECT_NEAR(debit, credit, 0.005);
    EXPECT_NEAR(scalar(contabpn, QStringLiteral("SELECT DARE FROM tbPNota26 WHERE NUMREG = ?"), {numReg}).toDouble(),
                debit, 0.005);
    EXPECT_NEAR(debit, taxable + vat, 0.005);
    const db::QueryResult vatRows =
        run(contabpn, QStringLiteral("SELECT SUM(IMPONIBILE), SUM(IVA) FROM tbRegIva26 WHERE NUMREG = ?"), {numReg});
    EXPECT_NEAR(vatRows.cells.value(0).toDouble(), taxable, 0.005);
    EXPECT_NEAR(vatRows.cells.value(1).toDouble(), vat, 0.005);
    // the schedule: what the document's customer owes
    const double scheduled =
        scalar(companyCatalogue(QStringLiteral("ANNI")),
               QStringLiteral("SELECT SUM(TOTXXX) FROM tbSosp WHERE NUMERO = ? AND CODICE_CF = ?"),
               {result.number,
                scalar(fatture(), QStringLiteral("SELECT CODICE_CF FROM tbMovFV26 WHERE NUMERO_DOC = ?"), {key})})
            .toDouble();
    EXPECT_NEAR(scheduled, taxable + vat, 0.005);
    // the fiscal warehouse movement of the invoice
    EXPECT_EQ(scalar(companyCatalogue(QStringLiteral("MOVIMENT")),
                     QStringLiteral("SELECT COUNT(*) FROM tbMov26 WHERE RTRIM(FATTFORN) = ?"),
                     {QStringLiteral("10-") + QString::number(result.number)})
                  .toInt(),
              1);
}

TEST_F(JobFulfilmentTest, EachTargetOfTheJobRoadGetsTheNextNumberAndTheJobsRows)
{
    GOptions().PNota = false; // the documents alone
    struct Case {
        FulfilmentTarget target;
        const char *catalogue, *head, *rows;
    };
    const Case cases[] = {
        {FulfilmentTarget::Ddt, "BOLLE", "tbMov26", "tbMovv26"},
        {FulfilmentTarget::SaleInvoice, "FATTURE", "tbMovFV26", "tbMovvFV26"},
        {FulfilmentTarget::SaleMovement, "MOVIMENT", "tbMov26", "tbMovv26"},
        {FulfilmentTarget::AccompanyingInvoice, "FATTURE", "tbMovAC26", "tbMovvAC26"},
        {FulfilmentTarget::InvoiceReceipt, "FATTURE", "tbMovRF26", "tbMovvRF26"},
        {FulfilmentTarget::FiscalReceipt, "FATTURE", "tbMovRI26", "tbMovvRI26"},
        {FulfilmentTarget::TillReceipt, "FATTURE", "tbMovSC26", "tbMovvSC26"},
        {FulfilmentTarget::Proforma, "DOCTRANSF", "tbMov", "tbMovv"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.head);
        SCOPED_TRACE(c.catalogue);
        reopenJob();
        const QString db = QLatin1String(c.catalogue) == QLatin1String("DOCTRANSF")
                               ? connectionStringFor(GFolders().PathAltro + QStringLiteral("DOCTRANSF.mdf"))
                               : companyCatalogue(QLatin1String(c.catalogue));
        const QVariant before = scalar(db, QStringLiteral("SELECT MAX(NUMERO) FROM ") + QLatin1String(c.head));
        // the job's rows to deliver, by code and quantity: the document carries each of them
        const QList<QVariantList> jobRows =
            snapshot(QStringLiteral("COMMESSE"),
                     QStringLiteral("SELECT COALESCE(RTRIM(CODICE), ''), QUANTITA FROM tbComm26 WHERE NUMERO_DOC = ? "
                                    "AND QUANTITA > 0 AND ESCL = 0 ORDER BY SQZ"),
                     {job});
        ASSERT_GE(jobRows.size(), 2);
        ui::TestPrompt prompt;
        const JobFulfilmentResult result = fulfil(request(c.target));
        ASSERT_TRUE(result.done) << prompt.describe().toStdString();
        EXPECT_EQ(result.number, before.isNull() ? 1 : before.toInt() + 1);
        const QVariant key = scalar(db,
                                    QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + QLatin1String(c.head) +
                                        QStringLiteral(" WHERE NUMERO = ?"),
                                    {result.number});
        ASSERT_FALSE(key.isNull());
        const db::QueryResult written =
            run(db,
                QStringLiteral("SELECT COALESCE(RTRIM(CODICE), ''), QUANTITA FROM ") + QLatin1String(c.rows) +
                    QStringLiteral(" WHERE NUMERO_DOC = ? AND QUANTITA > 0 ORDER BY SQZ"),
                {key});
        QList<QVariantList> documentRows;
        for (int i = 0; i < written.rowCount; ++i)
            documentRows << QVariantList{written.cells[i * 2].toString(), written.cells[i * 2 + 1].toDouble()};
        QList<QVariantList> expectedRows;
        for (const QVariantList &r : jobRows)
            expectedRows << QVariantList{r.value(0).toString(), r.value(1).toDouble()};
        EXPECT_EQ(documentRows, expectedRows);
        // a proforma invoice does not fulfil the job
        EXPECT_EQ(
            scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toInt() != 0,
            c.target != FulfilmentTarget::Proforma);
    }
}

TEST_F(JobFulfilmentTest, AFailureAtAnyStepLeavesEveryTableAsItWas)
{
    struct Case {
        const char *where;
        std::function<void(JobFulfilmentHooks &, bool &)> arm;
    };
    const auto fail = [] { throw db::DbException(db::adErrGeneralFailure, QStringLiteral("injected failure")); };
    const auto atStep = [fail](const QString &name) {
        return [fail, name](JobFulfilmentHooks &h, bool &) {
            h.afterStep = [fail, name](const QString &step) {
                if (step == name)
                    fail();
            };
        };
    };
    const Case cases[] = {
        {"header", atStep(jobFulfilmentStep::create)},
        {"notes", atStep(jobFulfilmentStep::other)},
        {"stock", atStep(jobFulfilmentStep::store)},
        {"journal", atStep(jobFulfilmentStep::accounting)},
        {"afterRows", [fail](JobFulfilmentHooks &h, bool &) { h.afterRows = fail; }},
        {"beforeInstalment", [fail](JobFulfilmentHooks &h, bool &) { h.beforeInstalment = [fail](int) { fail(); }; }},
        {"completion engine",
         [](JobFulfilmentHooks &h, bool &) {
             h.engines.treasury = [](InvoiceEngineCall &call) {
                 call.notices.setFailure([] { ui::MsgBox(QStringLiteral("treasury engine failed")); });
                 return -1;
             };
         }},
    };
    GOptions().FiscMg = true;
    const State before = state();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        JobFulfilmentHooks hooks;
        bool unused = false;
        c.arm(hooks, unused);
        ui::TestPrompt prompt;
        for (int i = 0; i < 3; ++i)
            prompt.answer(ui::vbOK); // the failure's boxes
        const JobFulfilmentResult result = fulfil(request(FulfilmentTarget::SaleInvoice), hooks);
        EXPECT_FALSE(result.done);
        EXPECT_FALSE(result.failedStep.isEmpty());
        EXPECT_TRUE(prompt.describe().contains(DizionMsg(11020))) << prompt.describe().toStdString();
        EXPECT_TRUE(state() == before);
        prompt.clear();
    }
    // the job is free again: the next run goes through
    ui::TestPrompt prompt;
    EXPECT_TRUE(fulfil(request(FulfilmentTarget::SaleInvoice)).done) << prompt.describe().toStdString();
}

TEST_F(JobFulfilmentTest, AppendingOrBackdatingIsRefusedBeforeAnythingIsWritten)
{
    GOptions().PNota = false;
    // the last sale invoice is of another customer, or later than the chosen date
    run(fatture(), QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CF, CODICE_PAG) VALUES (9000, '311226', "
                                  "-5, 0)"));
    const State before = state();
    struct Case {
        bool last;
        qint32 number;
        int message;
    };
    const Case cases[] = {{true, 0, 666}, {false, 9000, 666}, {false, 0, 69}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        JobFulfilmentRequest r = request(FulfilmentTarget::SaleInvoice);
        r.lastDocument = c.last;
        r.typedNumber = c.number;
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(fulfil(r).done);
        ASSERT_EQ(prompt.texts().size(), 1) << prompt.describe().toStdString();
        EXPECT_EQ(prompt.texts().first(), DizionMsg(c.message));
        EXPECT_TRUE(state() == before);
    }
}

// The run holds the job and finds its rows other than its requester saw them (another
// fulfilment delivered part of them, the clerk of another workstation changed a quantity to
// fulfil, added a row): it writes nothing, uses no number and says the job was changed
// meanwhile; asked again on the job as it is now, it fulfils it with the next number.
TEST_F(JobFulfilmentTest, ARunOnAJobChangedSinceItsRequestWritesNothing)
{
    const QVariant firstRow =
        scalar(commesse(), QStringLiteral("SELECT MIN(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
    const struct {
        const char *name;
        QString change;
        QVariantList params;
    } cases[] = {
        {"a part delivered",
         QStringLiteral("UPDATE tbComm26 SET QUANTITA = QUANTITA - 1, QUANTITA1 = QUANTITA - 1, "
                        "QUANTITA2 = 1 WHERE SQZ = ?"),
         {firstRow}},
        {"another quantity to fulfil", QStringLiteral("UPDATE tbComm26 SET QUANTITA1 = 1 WHERE SQZ = ?"), {firstRow}},
        {"a row added",
         QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, DESCRIZION, QUANTITA, QUANTITA1) "
                        "VALUES (?, 'V', 'POSA AGGIUNTA', 1, 1)"),
         {job}},
    };
    const int last = scalar(fatture(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        JobFulfilmentRequest r = request(FulfilmentTarget::SaleInvoice);
        r.seenRows = storedJobRows(false, job);
        run(commesse(), c.change, c.params);
        const State before = state();
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        EXPECT_FALSE(runJobFulfilment(r).done);
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(11260)});
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(scalar(fatture(), QStringLiteral("SELECT MAX(NUMERO) FROM tbMovFV26")).toInt(), last);
    }
    ui::TestPrompt prompt;
    const JobFulfilmentResult again = fulfil(request(FulfilmentTarget::SaleInvoice));
    ASSERT_TRUE(again.done) << prompt.describe().toStdString();
    EXPECT_EQ(again.number, last + 1);
}

// A run that would copy no row of the job writes no document and uses no number, into every
// target that carries the rows: a job whose rows are all excluded is refused and stays as it
// was; one whose rows only lack their quantity to fulfil gets those quantities, and the user
// is told to check them and run again, which then writes the document with the next number.
TEST_F(JobFulfilmentTest, ARunThatWouldCopyNoRowOfTheJobWritesNoDocumentAndUsesNoNumber)
{
    struct Case {
        const char *name;
        const char *rows; // the job's rows
        FulfilmentTarget target;
        int message;
        bool quantitiesSet;
    };
    const Case cases[] = {
        {"every row excluded, into an invoice", "ESCL = 1", FulfilmentTarget::SaleInvoice, 11201, false},
        {"every row excluded, into a transport document", "ESCL = 1", FulfilmentTarget::Ddt, 11201, false},
        {"no quantity to fulfil, into an invoice", "QUANTITA1 = 0, QUANTITA2 = QUANTITA", FulfilmentTarget::SaleInvoice,
         11200, true},
        {"no quantity to fulfil, into a transport document", "QUANTITA1 = 0, QUANTITA2 = QUANTITA",
         FulfilmentTarget::Ddt, 11200, true},
    };
    const QString lines =
        QStringLiteral("SELECT SQZ, QUANTITA, QUANTITA1, RUN, ESCL FROM tbComm26 WHERE NUMERO_DOC = ? "
                       "ORDER BY SQZ");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reopenJob();
        run(commesse(),
            QStringLiteral("UPDATE tbComm26 SET ") + QLatin1String(c.rows) + QStringLiteral(" WHERE NUMERO_DOC = ?"),
            {job});
        const State before = state();
        const QList<QVariantList> rowsBefore = snapshot(QStringLiteral("COMMESSE"), lines, {job});
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        const JobFulfilmentResult result = fulfil(request(c.target));
        EXPECT_FALSE(result.done);
        EXPECT_TRUE(result.failedStep.isEmpty());
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(c.message)}) << prompt.describe().toStdString();
        EXPECT_TRUE(state() == before);
        const QList<QVariantList> rowsAfter = snapshot(QStringLiteral("COMMESSE"), lines, {job});
        if (!c.quantitiesSet) {
            EXPECT_EQ(rowsAfter, rowsBefore);
            continue;
        }
        // each row's quantity to fulfil is now its quantity, and nothing else of it changed
        ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
        for (qsizetype i = 0; i < rowsAfter.size(); ++i) {
            EXPECT_EQ(rowsAfter[i].value(1), rowsBefore[i].value(1));
            EXPECT_DOUBLE_EQ(rowsAfter[i].value(2).toDouble(), rowsBefore[i].value(1).toDouble());
            EXPECT_EQ(rowsAfter[i].value(3).toInt(), 0);
        }
        // the run again writes the document, with the number the first one did not use
        const bool invoice = c.target == FulfilmentTarget::SaleInvoice;
        const QString catalogue = invoice ? fatture() : companyCatalogue(QStringLiteral("BOLLE"));
        const QString heads = invoice ? QStringLiteral("tbMovFV26") : QStringLiteral("tbMov26");
        const int last = scalar(catalogue, QStringLiteral("SELECT MAX(NUMERO) FROM ") + heads).toInt();
        prompt.clear();
        const JobFulfilmentResult again = fulfil(request(c.target));
        ASSERT_TRUE(again.done) << prompt.describe().toStdString();
        EXPECT_EQ(again.number, last + 1);
    }
}

TEST_F(JobFulfilmentTest, AJobWithoutNotesAndWithoutItsRowsGivesOnePricedRow)
{
    GOptions().PNota = false;
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET ANNOTAZ1 = NULL, PREVCONS = 0, PREVENTIVO = 1234.5, CAMBIO = 1 WHERE "
                       "NUMERO_DOC = ?"),
        {job});
    JobFulfilmentRequest r = request(FulfilmentTarget::SaleInvoice);
    r.transferNotes = true;
    r.carryRows = false;
    ui::TestPrompt prompt;
    const JobFulfilmentResult result = fulfil(r);
    ASSERT_TRUE(result.done) << prompt.describe().toStdString();
    const QVariant key =
        scalar(fatture(), QStringLiteral("SELECT NUMERO_DOC FROM tbMovFV26 WHERE NUMERO = ?"), {result.number});
    const db::QueryResult rows =
        run(fatture(), QStringLiteral("SELECT DESCRIZION, QUANTITA, PREZZ_VEND FROM tbMovvFV26 WHERE NUMERO_DOC = ?"),
            {key});
    ASSERT_EQ(rows.rowCount, 1);
    EXPECT_EQ(rows.cells.value(0).toString().trimmed(), DizionMsg(880));
    EXPECT_EQ(rows.cells.value(1).toDouble(), 1);
    EXPECT_NEAR(rows.cells.value(2).toDouble(), 1234.5, 0.001);
    // the header's totals come from the rows
    EXPECT_NEAR(
        scalar(fatture(), QStringLiteral("SELECT TOTXXX FROM tbMovFV26 WHERE NUMERO_DOC = ?"), {key}).toDouble(),
        1234.5, 0.005);
}

TEST_F(JobFulfilmentTest, AppendingToTheLastInvoiceRebuildsItsVatRowsAndScheduleWithoutANewEntry)
{
    const double lines = jobLines();
    ui::TestPrompt prompt;
    const JobFulfilmentResult first = fulfil(request(FulfilmentTarget::SaleInvoice));
    ASSERT_TRUE(first.done) << prompt.describe().toStdString();
    const QString contabpn = companyCatalogue(QStringLiteral("CONTABPN"));
    const int entries = scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbPNota26")).toInt();
    const QVariant key =
        scalar(fatture(), QStringLiteral("SELECT NUMERO_DOC FROM tbMovFV26 WHERE NUMERO = ?"), {first.number});
    const int rowsOnce =
        scalar(fatture(), QStringLiteral("SELECT COUNT(*) FROM tbMovvFV26 WHERE NUMERO_DOC = ?"), {key}).toInt();

    // the same job's rows once more, into the invoice just made
    reopenJob();
    JobFulfilmentRequest r = request(FulfilmentTarget::SaleInvoice);
    r.lastDocument = true;
    const JobFulfilmentResult second = fulfil(r);
    ASSERT_TRUE(second.done) << prompt.describe().toStdString();
    EXPECT_TRUE(second.appended);
    EXPECT_EQ(second.number, first.number);
    EXPECT_EQ(scalar(contabpn, QStringLiteral("SELECT COUNT(*) FROM tbPNota26")).toInt(), entries);

    const db::QueryResult head = run(
        fatture(), QStringLiteral("SELECT TOTXXX, TOTIVA, CODICE_CF FROM tbMovFV26 WHERE NUMERO = ?"), {first.number});
    const double taxable = head.cells.value(0).toDouble(), vat = head.cells.value(1).toDouble();
    // the job's lines twice, at 22 %
    EXPECT_NEAR(taxable, 2 * lines, 0.005);
    EXPECT_NEAR(vat, cents(2 * lines * 22 / 100), 0.005);
    // the invoice holds the rows of both runs
    EXPECT_GT(scalar(fatture(), QStringLiteral("SELECT COUNT(*) FROM tbMovvFV26 WHERE NUMERO_DOC = ?"), {key}).toInt(),
              rowsOnce);
    const QVariant numReg =
        scalar(contabpn, QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26 WHERE NUMCAUS = 1 AND RTRIM(NUMDOC) = ?"),
               {QString::number(first.number)});
    EXPECT_NEAR(scalar(contabpn, QStringLiteral("SELECT SUM(IMPONIBILE) FROM tbRegIva26 WHERE NUMREG = ?"), {numReg})
                    .toDouble(),
                taxable, 0.005);
    EXPECT_NEAR(scalar(companyCatalogue(QStringLiteral("ANNI")),
                       QStringLiteral("SELECT SUM(TOTXXX) FROM tbSosp WHERE NUMERO = ? AND CODICE_CF = ?"),
                       {first.number, head.cells.value(2)})
                    .toDouble(),
                taxable + vat, 0.005);
}

TEST_F(JobFulfilmentTest, AJobHeldByAnotherWorkstationIsRefusedNamingItsHolder)
{
    // another workstation edits the job
    db::Connection other;
    other.Open(commesse());
    other.BeginTrans();
    db::Recordset held;
    held.Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), other, db::adOpenKeyset,
              db::adLockPessimistic, {job});
    ASSERT_FALSE(held.Eof());
    const State before = state();
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        prompt.answer(ui::vbOK);
        const JobFulfilmentResult result = fulfil(request(FulfilmentTarget::SaleInvoice));
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.failedStep, jobFulfilmentStep::lock);
        ASSERT_EQ(prompt.texts().size(), 2) << prompt.describe().toStdString();
        EXPECT_TRUE(prompt.texts().first().startsWith(DizionMsg(87))) << prompt.describe().toStdString();
        EXPECT_TRUE(state() == before);
    }
    other.RollbackTrans();
    ui::TestPrompt prompt;
    EXPECT_TRUE(fulfil(request(FulfilmentTarget::SaleInvoice)).done) << prompt.describe().toStdString();
}

// The window read the job open; another workstation fulfilled it (or closed it) since: the run
// reads the job again under its lock and refuses it as closed, writing nothing.
TEST_F(JobFulfilmentTest, AJobClosedMeanwhileByAnotherWorkstationIsRefusedAsClosed)
{
    const auto stateWord = [](int key) {
        QString text, key2;
        int key1 = key;
        return ElabLingArt(10, text, key2, key1);
    };
    const QList<std::pair<const char *, QVariantList>> closings = {
        {"RUNDOC = -1, EVASO = NULL", {}},
        {"RUNDOC = 0, EVASO = ?", {stateWord(2)}},
        {"RUNDOC = 0, EVASO = ?", {stateWord(3)}},
    };
    for (const auto &[assignments, values] : closings) {
        SCOPED_TRACE(assignments);
        run(commesse(),
            QStringLiteral("UPDATE tbCom26 SET ") + QLatin1String(assignments) +
                QStringLiteral(" WHERE NUMERO_DOC = ?"),
            QVariantList(values) << job);
        const State before = state();
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK);
        const JobFulfilmentResult result = fulfil(request(FulfilmentTarget::SaleInvoice));
        EXPECT_FALSE(result.done);
        EXPECT_TRUE(result.failedStep.isEmpty());
        EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(664)}) << prompt.describe().toStdString();
        EXPECT_TRUE(state() == before);
    }
}

TEST_F(JobFulfilmentTest, ANumberTakenMeanwhileByAnotherWorkstationMakesTheRunTakeTheNextOne)
{
    GOptions().PNota = false;
    const db::QueryResult last =
        run(fatture(), QStringLiteral("SELECT TOP(1) NUMERO, NUMEROBIS FROM tbMovFV26 ORDER BY NUMERO DESC, "
                                      "NUMEROBIS DESC"));
    ASSERT_EQ(last.rowCount, 1);
    const int number = last.cells.value(0).toInt();
    const QString bis = last.cells.value(1).toString().trimmed();
    // another workstation saves the next invoice between the read of the number and the write
    bool taken = false;
    JobFulfilmentHooks hooks;
    hooks.afterStep = [&](const QString &step) {
        if (step != jobFulfilmentStep::open || taken)
            return;
        taken = true;
        run(fatture(),
            QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, NUMEROBIS, DATA, CODICE_CF) VALUES (?, ?, '301226', 0)"),
            {number + 1, bis});
    };
    ui::TestPrompt prompt;
    const JobFulfilmentResult result = fulfil(request(FulfilmentTarget::SaleInvoice), hooks);
    ASSERT_TRUE(result.done) << prompt.describe().toStdString();
    EXPECT_TRUE(taken);
    EXPECT_EQ(result.number, number + 2);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The demo quote into each target of the quote road: the next number, the quote's rows carried
// over (or one notes row at the quote's price, never both), the new job's production line and
// the quote's attachments, the quote marked fulfilled.
TEST_F(JobFulfilmentTest, TheDemoQuoteBecomesACustomerJobOrOrder)
{
    GOptions().PNota = false;
    const QVariant quote = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbPrv26 WHERE NUMERO = 9201"));
    ASSERT_FALSE(quote.isNull());
    const db::QueryResult lines =
        run(commesse(), QStringLiteral("SELECT SQZ, QUANTITA FROM tbPrvv26 WHERE NUMERO_DOC = ?"), {quote});
    const int quoteRows = lines.rowCount;
    ASSERT_GT(quoteRows, 0);
    const db::QueryResult offer =
        run(commesse(), QStringLiteral("SELECT PREVENTIVO, TOTXXX FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote});
    const double price = offer.cells.value(0).toDouble();
    ASSERT_GT(price, 0);
    const QVariant drawing = scalar(
        commesse(), QStringLiteral("SELECT PATHH FROM tbDocc WHERE TIPOSQL = 'P26' AND NUMERO_DOC = ?"), {quote});
    ASSERT_FALSE(drawing.isNull());
    struct Case {
        FulfilmentTarget target;
        const char *catalogue, *head, *rows;
        bool carried, job;
    };
    const Case cases[] = {
        {FulfilmentTarget::CustomerJob, "COMMESSE", "tbCom26", "tbComm26", true, true},
        {FulfilmentTarget::CustomerOrder, "MOVIMENT", "tbMovOC", "tbMovvOC", true, false},
        {FulfilmentTarget::CustomerJobNoRows, "COMMESSE", "tbCom26", "tbComm26", false, true},
        {FulfilmentTarget::CustomerOrderNoRows, "MOVIMENT", "tbMovOC", "tbMovvOC", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.head);
        SCOPED_TRACE(int(c.target));
        run(commesse(), QStringLiteral("UPDATE tbPrv26 SET RUNDOC = 0, EVASO = NULL WHERE NUMERO_DOC = ?"), {quote});
        // the quote's rows as they were before the run before
        for (int i = 0; i < lines.rowCount; ++i)
            run(commesse(),
                QStringLiteral("UPDATE tbPrvv26 SET QUANTITA = ?, QUANTITA1 = ?, QUANTITA2 = ?, RUN = 0, RUNDOC = 0 "
                               "WHERE SQZ = ?"),
                {lines.cells.value(i * 2 + 1), lines.cells.value(i * 2 + 1), lines.cells.value(i * 2 + 1),
                 lines.cells.value(i * 2)});
        const QString db = companyCatalogue(QLatin1String(c.catalogue));
        const QVariant last = scalar(db, QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + QLatin1String(c.head));
        JobFulfilmentRequest r = request(c.target);
        r.job = quote;
        r.sourceTag = QStringLiteral("Gestione Preventivi");
        r.carryRows = false; // the dialog's rows box is off on the quote road
        r.transferNotes = true;
        r.noteLines = {QStringLiteral("Fornitura e posa secondo il vostro disegno n. 12/A."),
                       QStringLiteral("Consegna franco cantiere, montaggio compreso.")};
        r.copyAttachments = true;
        r.attachmentKind = QStringLiteral("P26");
        ui::TestPrompt prompt;
        const JobFulfilmentResult result = fulfil(r);
        ASSERT_TRUE(result.done) << prompt.describe().toStdString();
        EXPECT_EQ(result.number, last.isNull() ? 1 : last.toInt() + 1);
        const QVariant key = scalar(db,
                                    QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + QLatin1String(c.head) +
                                        QStringLiteral(" WHERE NUMERO = ?"),
                                    {result.number});
        ASSERT_FALSE(key.isNull());
        const db::QueryResult rows = run(db,
                                         QStringLiteral("SELECT COUNT(*), SUM(PREZZ_VEND), SUM(CASE WHEN PREZZ_VEND "
                                                        "> 0 THEN 1 ELSE 0 END) FROM ") +
                                             QLatin1String(c.rows) + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                         {key});
        // the two notes rows, then the quote's rows after a separator, or the first notes row
        // priced with the whole quote
        EXPECT_EQ(rows.cells.value(0).toInt(), c.carried ? 2 + 1 + quoteRows : 2);
        EXPECT_NEAR(rows.cells.value(1).toDouble(), price, 0.005);
        if (!c.carried) {
            EXPECT_EQ(rows.cells.value(2).toInt(), 1);
        }
        EXPECT_NEAR(scalar(db,
                           QStringLiteral("SELECT TOTXXX + COALESCE(TOTLXXX, 0) FROM ") + QLatin1String(c.head) +
                               QStringLiteral(" WHERE NUMERO_DOC = ?"),
                           {key})
                        .toDouble(),
                    price, 0.005);
        EXPECT_NE(
            scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote}).toInt(), 0);
        if (c.job) {
            const db::QueryResult line =
                run(commesse(), QStringLiteral("SELECT PEZZI, TOTXXX FROM tbListaNote26 WHERE NUMERO_DOC = ?"), {key});
            ASSERT_EQ(line.rowCount, 1);
            EXPECT_EQ(line.cells.value(0).toInt(), 2);
            EXPECT_NEAR(line.cells.value(1).toDouble(), offer.cells.value(1).toDouble(), 0.005);
        }
        // the attachments go to the customer job only, kind "C" of the year, naming the same file
        const db::QueryResult copies =
            run(commesse(), QStringLiteral("SELECT PATHH FROM tbDocc WHERE TIPOSQL = 'C26' AND NUMERO_DOC = ?"), {key});
        EXPECT_EQ(copies.rowCount, c.target == FulfilmentTarget::CustomerJob ? 1 : 0);
        if (copies.rowCount == 1) {
            EXPECT_EQ(copies.cells.value(0), drawing);
        }
    }
}

TEST_F(JobFulfilmentTest, AQuoteIsNotAppendedToAFulfilledDocument)
{
    const QVariant quote = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbPrv26 WHERE NUMERO = 9201"));
    ASSERT_FALSE(quote.isNull());
    // the last customer order is the quote's customer's and terms', and already fulfilled
    const QString moviment = companyCatalogue(QStringLiteral("MOVIMENT"));
    run(moviment,
        QStringLiteral("INSERT INTO tbMovOC (NUMERO, NUMEROBIS, DATA, CODICE_CF, CODICE_PAG, RUNDOC) SELECT 9300, '', "
                       "'301226', ?, ?, 1"),
        {scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote}),
         scalar(commesse(), QStringLiteral("SELECT CODICE_PAG FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote})});
    const int orders = scalar(moviment, QStringLiteral("SELECT COUNT(*) FROM tbMovvOC")).toInt();
    JobFulfilmentRequest r = request(FulfilmentTarget::CustomerOrder);
    r.job = quote;
    r.lastDocument = true;
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    EXPECT_FALSE(fulfil(r).done);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(666)}) << prompt.describe().toStdString();
    EXPECT_EQ(scalar(moviment, QStringLiteral("SELECT COUNT(*) FROM tbMovvOC")).toInt(), orders);
    EXPECT_EQ(scalar(commesse(), QStringLiteral("SELECT RUNDOC FROM tbPrv26 WHERE NUMERO_DOC = ?"), {quote}).toInt(),
              0);
}

TEST_F(JobFulfilmentTest, AQuoteRunFailingAfterItsJobIsWrittenLeavesNothingBehind)
{
    const QVariant quote = scalar(commesse(), QStringLiteral("SELECT NUMERO_DOC FROM tbPrv26 WHERE NUMERO = 9201"));
    ASSERT_FALSE(quote.isNull());
    const auto counts = [&] {
        return snapshot(QStringLiteral("COMMESSE"),
                        QStringLiteral("SELECT (SELECT COUNT(*) FROM tbCom26), (SELECT COUNT(*) FROM tbComm26), "
                                       "(SELECT COUNT(*) FROM tbListaNote26), (SELECT COUNT(*) FROM tbDocc), "
                                       "(SELECT RUNDOC FROM tbPrv26 WHERE NUMERO = 9201), (SELECT COUNT(*) FROM "
                                       "tbPrvv26 WHERE RUN <> 0)"));
    };
    const auto before = counts();
    JobFulfilmentRequest r = request(FulfilmentTarget::CustomerJob);
    r.job = quote;
    r.sourceTag = QStringLiteral("Gestione Preventivi");
    r.copyAttachments = true;
    r.attachmentKind = QStringLiteral("P26");
    JobFulfilmentHooks hooks;
    // the production line and the attachments are written: the run fails after its last step
    hooks.afterStep = [](const QString &step) {
        if (step == jobFulfilmentStep::accounting)
            throw db::DbException(db::adErrGeneralFailure, QStringLiteral("injected failure"));
    };
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK);
    prompt.answer(ui::vbOK);
    const JobFulfilmentResult result = fulfil(r, hooks);
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(prompt.describe().contains(DizionMsg(11020))) << prompt.describe().toStdString();
    EXPECT_EQ(counts(), before);
}

// The demo job into each posted target under the cases an invoice meets: withholding with two
// VAT codes, the VAT code 22% non-deductible at 60% (code 18 of the VAT table), stamp duty
// with shipping, a document discount. Each posted result: the entry balances, its VAT rows add
// up to the document's taxable and VAT totals, its non-deductible VAT row holds 60 % of the
// code's VAT, the schedule holds what the document's
// customer owes (its total, less the withholding) in its instalments and in the header's due
// amounts, and a fiscal receipt has none.
TEST_F(JobFulfilmentTest, EachPostedTargetBalancesUnderWithholdingNonDeductibleVatStampDutyAndDiscount)
{
    const QString contabpn = companyCatalogue(QStringLiteral("CONTABPN"));
    const QString anni = companyCatalogue(QStringLiteral("ANNI"));
    const QString clienti = companyCatalogue(QStringLiteral("CLIENTI"));
    const QVariant customer =
        scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM tbCom26 WHERE NUMERO_DOC = ?"), {job});
    const db::QueryResult lines =
        run(commesse(), QStringLiteral("SELECT SQZ, QUANTITA FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
    const QVariant firstRow =
        scalar(commesse(), QStringLiteral("SELECT MIN(SQZ) FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
    // the job's lines, in euro: the first, and the others
    const double lineAmount = jobLines(), first = firstJobLine();
    ASSERT_GT(first, 0);
    ASSERT_GT(lineAmount - first, 0);
    enum class Kind { TwoCodes, NonDeductible, Expenses, Discount };
    struct Case {
        const char *name;
        const char *job;  // the job's header
        const char *rows; // its rows other than the first
        bool withholding;
        Kind kind;
    };
    const Case cases[] = {
        {"withholding, two VAT codes", "RITENUTA = 1, BOLLI = 0, SPEDIZ = 0, SCONTO1 = 0, ALIQCOD = 1, PERC_IND = 0",
         "ALIQCOD = 2, CODICE_IVA = '10', PERC_IVA = 10, PERC_IND = 0", true, Kind::TwoCodes},
        {"non-deductible code 18", "RITENUTA = 0, BOLLI = 0, SPEDIZ = 0, SCONTO1 = 0, ALIQCOD = 18, PERC_IND = 60",
         "ALIQCOD = 18, CODICE_IVA = '22', PERC_IVA = 22, PERC_IND = 60", false, Kind::NonDeductible},
        {"stamp duty and shipping", "RITENUTA = 0, BOLLI = 2, SPEDIZ = 15.5, SCONTO1 = 0, ALIQCOD = 1, PERC_IND = 0",
         "ALIQCOD = 1, CODICE_IVA = '22', PERC_IVA = 22, PERC_IND = 0", false, Kind::Expenses},
        {"document discount", "RITENUTA = 0, BOLLI = 0, SPEDIZ = 0, SCONTO1 = 7.5, ALIQCOD = 1, PERC_IND = 0",
         "ALIQCOD = 1, CODICE_IVA = '22', PERC_IVA = 22, PERC_IND = 0", false, Kind::Discount},
    };

    struct Target {
        FulfilmentTarget target;
        const char *head;
        bool scheduled, withholds;
    };
    const Target targets[] = {
        {FulfilmentTarget::SaleInvoice, "tbMovFV26", true, true},
        {FulfilmentTarget::AccompanyingInvoice, "tbMovAC26", true, false},
        {FulfilmentTarget::InvoiceReceipt, "tbMovRF26", true, true},
        {FulfilmentTarget::FiscalReceipt, "tbMovRI26", false, false},
    };
    // the company withholds 20% on the whole taxable amount of a withholding customer
    run(anni, QStringLiteral("UPDATE tbConf SET RITACC = 20, RITIMP = 100"));
    // fiscal receipts are posted, one entry a day: each case on a day of its own
    run(anni, QStringLiteral("UPDATE tbConf1 SET PNSCONTRINI = 1"));
    int day = 26;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString date = QString::number(++day) + QStringLiteral("-12-26");
        run(clienti, QStringLiteral("UPDATE tbClienti SET RITENUTA = ? WHERE CODICE = ?"),
            {c.withholding ? 1 : 0, customer});
        for (const Target &t : targets) {
            SCOPED_TRACE(t.head);
            run(commesse(),
                QStringLiteral("UPDATE tbCom26 SET RUNDOC = 0, EVASO = NULL, ") + QLatin1String(c.job) +
                    QStringLiteral(" WHERE NUMERO_DOC = ?"),
                {job});
            // the job's rows as the demo has them, all to be delivered (as SetUp says why)
            for (int i = 0; i < lines.rowCount; ++i)
                run(commesse(),
                    QStringLiteral("UPDATE tbComm26 SET QUANTITA = ?, QUANTITA1 = ?, QUANTITA2 = NULL, RUN = 0 "
                                   "WHERE SQZ = ?"),
                    {lines.cells.value(i * 2 + 1), lines.cells.value(i * 2 + 1), lines.cells.value(i * 2)});
            run(commesse(),
                QStringLiteral("UPDATE tbComm26 SET ") + QLatin1String(c.rows) +
                    QStringLiteral(" WHERE NUMERO_DOC = ? AND SQZ > ?"),
                {job, firstRow});
            const QVariant lastEntry =
                scalar(contabpn, QStringLiteral("SELECT COALESCE(MAX(NUMREG), 0) FROM tbPNota26"));
            const QVariant lastInstalment = scalar(anni, QStringLiteral("SELECT COALESCE(MAX(SQZ), 0) FROM tbSosp"));
            ui::TestPrompt prompt;
            JobFulfilmentRequest r = request(t.target);
            r.header.documentDate = r.header.registrationDate = date;
            const JobFulfilmentResult result = fulfil(r);
            ASSERT_TRUE(result.done) << prompt.describe().toStdString();

            const db::QueryResult head = run(
                fatture(),
                QStringLiteral("SELECT TOTXXX, TOTIVA, TOTIND, COALESCE(TOTCONAI, 0), COALESCE(SCADTOT1, 0) + "
                               "COALESCE(SCADTOT2, 0) + COALESCE(SCADTOT3, 0) + COALESCE(SCADTOT4, 0) + "
                               "COALESCE(SCADTOT5, 0), COALESCE(RITACC, 0), COALESCE(RITIMP, 0), NUMERO_DOC FROM ") +
                    QLatin1String(t.head) + QStringLiteral(" WHERE NUMERO = ? ORDER BY NUMERO_DOC DESC"),
                {result.number});
            ASSERT_GE(head.rowCount, 1);
            const double taxable = head.cells.value(0).toDouble(), vat = head.cells.value(1).toDouble();

            // one new entry, balanced, whose VAT rows are the document's
            const QVariant numReg =
                scalar(contabpn, QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26 WHERE NUMREG > ?"), {lastEntry});
            if (numReg.isNull()) {
                ADD_FAILURE() << "no entry " << prompt.describe().toStdString();
                continue;
            }
            const db::QueryResult entry = run(
                contabpn,
                QStringLiteral("SELECT DARE, AVERE, (SELECT SUM(IMPORTO) FROM tbPNotaa26 a WHERE a.NUMREG = p.NUMREG "
                               "AND DAREAVERE = 'D'), (SELECT SUM(IMPORTO1) FROM tbPNotaa26 a WHERE a.NUMREG = "
                               "p.NUMREG AND DAREAVERE = 'A') FROM tbPNota26 p WHERE NUMREG = ?"),
                {numReg});
            const double debit = entry.cells.value(2).toDouble();
            EXPECT_GT(debit, 0);
            EXPECT_NEAR(entry.cells.value(3).toDouble(), debit, 0.005);
            EXPECT_NEAR(entry.cells.value(0).toDouble(), debit, 0.005);
            EXPECT_NEAR(entry.cells.value(1).toDouble(), debit, 0.005);
            const db::QueryResult vatRows = run(
                contabpn, QStringLiteral("SELECT SUM(IMPONIBILE), SUM(IVA), COUNT(*) FROM tbRegIva26 WHERE NUMREG = ?"),
                {numReg});
            EXPECT_NEAR(vatRows.cells.value(0).toDouble(), taxable, 0.005);
            EXPECT_NEAR(vatRows.cells.value(1).toDouble(), vat, 0.005);
            // the case as the VAT register shows it, from the job's lines: the first line at
            // 22 % and the others at 10 %, or at code 18, 22 % of which 60 % is not deductible;
            // the shipping taxed at 22 % beside the lines; the lines less 7.5 %
            const db::QueryResult register_ =
                run(contabpn,
                    QStringLiteral("SELECT CODICE_IVA, PERC_IND, SUM(IMPONIBILE), SUM(IVA) FROM tbRegIva26 WHERE "
                                   "NUMREG = ? GROUP BY CODICE_IVA, PERC_IND ORDER BY CODICE_IVA"),
                    {numReg});
            QList<QVariantList> registerRows;
            for (int i = 0; i < register_.rowCount; ++i)
                registerRows << QVariantList{register_.cells[i * 4].toInt(), register_.cells[i * 4 + 1].toDouble(),
                                             cents(register_.cells[i * 4 + 2].toDouble()),
                                             cents(register_.cells[i * 4 + 3].toDouble())};
            QList<QVariantList> expected;
            switch (c.kind) {
            case Kind::TwoCodes:
                expected = {{1, 0.0, cents(first), cents(first * 22 / 100)},
                            {2, 0.0, cents(lineAmount - first), cents((lineAmount - first) * 10 / 100)}};
                break;
            case Kind::NonDeductible:
                expected = {{1, 0.0, cents(first), cents(first * 22 / 100)},
                            {18, 60.0, cents(lineAmount - first), cents((lineAmount - first) * 22 / 100)}};
                break;
            case Kind::Expenses:
                // the stamp duty under the company's exempt stamp code 7
                expected = {{1, 0.0, cents(lineAmount + 15.5), cents((lineAmount + 15.5) * 22 / 100)},
                            {7, 0.0, 2.0, 0.0}};
                break;
            case Kind::Discount: {
                const double discounted = cents(lineAmount - lineAmount * 7.5 / 100);
                expected = {{1, 0.0, discounted, cents(discounted * 22 / 100)}};
                break;
            }
            }
            if (t.target != FulfilmentTarget::FiscalReceipt) {
                EXPECT_EQ(registerRows, expected);
                // the VAT not deductible on a row of its own: 60 % of the code 18 VAT
                const double nonDeductible =
                    scalar(contabpn,
                           QStringLiteral("SELECT COALESCE(SUM(CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE IMPORTO1 "
                                          "END), 0) FROM tbPNotaa26 WHERE NUMREG = ? AND GENERATA = 1202"),
                           {numReg})
                        .toDouble();
                EXPECT_NEAR(nonDeductible,
                            c.kind == Kind::NonDeductible ? cents(cents((lineAmount - first) * 22 / 100) * 60 / 100)
                                                          : 0.0,
                            0.005);
            }
            if (c.kind == Kind::Expenses) {
                EXPECT_EQ(scalar(fatture(),
                                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMERO_DOC = ? AND BOLLI = 2 AND "
                                                "SPEDIZ = 15.5")
                                     .arg(QLatin1String(t.head)),
                                 {head.cells.value(7)})
                              .toInt(),
                          1);
            }

            // the schedule: the total owed, less the withholding of a withholding customer
            const db::QueryResult schedule =
                run(anni, QStringLiteral("SELECT COUNT(*), SUM(TOTXXX) FROM tbSosp WHERE SQZ > ?"), {lastInstalment});
            if (!t.scheduled) {
                EXPECT_EQ(schedule.cells.value(0).toInt(), 0);
                continue;
            }
            double owed = taxable + vat + head.cells.value(3).toDouble();
            // the company's 20 % on the whole (100 %) taxable amount
            if (c.withholding && t.withholds)
                owed -= cents(taxable * 100 / 100 * 20 / 100);
            EXPECT_GT(schedule.cells.value(0).toInt(), 0);
            EXPECT_NEAR(schedule.cells.value(1).toDouble(), owed, 0.005) << " vat " << vat << " taxable " << taxable;
            EXPECT_NEAR(head.cells.value(4).toDouble(), owed, 0.005);
        }
    }
}
