// The header of the document a demo job (or a quote) is fulfilled into, written on the real
// target tables of the demonstration company inside one transaction of the run's connection:
// the groups each target takes, the customer found, created or refused, the monthly
// collection charge, the carrier, and the fulfilment note back on the job.

#include "jobs/engine/FulfilmentHeader.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "platform/db/Connection.h"
#include "platform/ui/TestPrompt.h"
#include "support/DemoWindowFixture.h"

// The tests share one demo job: they change it and its customer with run(), then call fill(),
// which reads both back through a connection of its own. What fill() returns is a copy, so it can
// still be checked after the transaction has been rolled back.
class FulfilmentHeaderTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure inside the base SetUp only leaves that function, so it has to
        // be asked for here before the job is looked up.
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // MIN over an empty table gives one row holding Null, so the assertion below catches a
        // company without jobs.
        job = scalar(commesse(), QStringLiteral("SELECT MIN(NUMERO_DOC) FROM tbCom26"));
        ASSERT_FALSE(job.isNull());
    }

    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    QString clienti() const { return companyCatalogue(QStringLiteral("CLIENTI")); }
    // DOCTRANSF lies in a folder of its own, the other catalogues in the company's folder:
    // "FATTURE" gives D:\DODERI\DITTE\DITTA001\FATTURE.mdf.
    static QString catalogueFile(const QString &catalogue)
    {
        return catalogue == QLatin1String("DOCTRANSF")
                   ? QStringLiteral("D:\\DODERI\\ALTRO\\DOCTRANSF.mdf")
                   : QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\") + catalogue + QStringLiteral(".mdf");
    }
    // The job's customer by name and code.
    void jobCustomer(const QString &name, const QVariant &code)
    {
        // The values are bound as parameters, so a name with an apostrophe needs no quoting. Code
        // 0 leaves the job with a name but no customer number.
        run(commesse(), QStringLiteral("UPDATE tbCom26 SET NOMIN_CF = ?, CODICE_CF = ? WHERE NUMERO_DOC = ?"),
            {name, code, job});
    }
    QVariant customerCode(const QString &name)
    {
        // Null when nobody bears the name; the lowest code when several customers do.
        return scalar(clienti(), QStringLiteral("SELECT MIN(CODICE) FROM tbClienti WHERE NOMINATIVO = ?"), {name});
    }

    // Taken before the transaction ends. When the run is refused, header and sourceNote stay
    // empty, while sourceParty is still read.
    struct Filled {
        FulfilmentHeaderResult result;
        QVariantMap header;   // the saved target header (empty when the run ended)
        QVariant sourceParty; // the source's CODICE_CF after the fill
        QString sourceNote;   // the source's ANNOTAZ after the note
    };
    // Fills a new header of `table` in `catalogue` from the job (or the quote `source`) in one
    // transaction of a connection on the target's catalogue; commits when `commit`.
    Filled fill(FulfilmentTarget target, const QString &catalogue, const QString &table, bool commit = true,
                const QString &source = QStringLiteral("COMMESSE.dbo.tbCom26"), QVariant key = {})
    {
        // A default argument cannot name a member, so a null key stands for the fixture's job.
        if (key.isNull())
            key = job;
        Filled out;
        auto connection = std::make_shared<db::Connection>();
        // Customer, month, header and note are all written through this one connection, so a
        // single rollback at the end can undo them together.
        connection->Open(connectionStringFor(catalogueFile(catalogue)));
        connection->BeginTrans();
        db::Recordset head;
        // The connection is on the target's catalogue, so the job's table needs its full
        // three-part name; the quote test can pass plain tbPrv26 because its target is in COMMESSE
        // too. The cursor is updatable because the fill and the note write to the source row.
        head.Open(QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" WHERE NUMERO_DOC = ?"), *connection,
                  db::adOpenKeyset, db::adLockOptimistic, {key});
        EXPECT_FALSE(head.Eof());
        auto targetRs = std::make_shared<db::Recordset>();
        // The filter is there to bring the table's columns without its rows; the new header is
        // then added to that empty set.
        targetRs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = -1"), *connection,
                       db::adOpenKeyset, db::adLockOptimistic);
        targetRs->AddNew();
        FulfilmentHeaderChoices choices;
        choices.target = target;
        // One more than the rows already stored: with 4 invoices the new one is number 5, and 6
        // after a committed run. The saved header is found again by this number, so no older row
        // may bear it.
        choices.number =
            1 + scalar(connectionStringFor(catalogueFile(catalogue)), QStringLiteral("SELECT COUNT(*) FROM ") + table)
                    .toInt();
        // The job in the first test has 'A' here, so a header that copied the job's value instead
        // of the chosen one would show.
        choices.bis = QStringLiteral("B");
        // The two dates are one day apart, so a header that mixed them up would show. They are
        // given as 15-03-26 and stored as 150326.
        choices.documentDate = QStringLiteral("15-03-26");
        choices.registrationDate = QStringLiteral("16-03-26");
        choices.receiptValue = true;
        // Passed with a trailing blank; the first test expects the saved TIPODOC to be "FT"
        // without it.
        choices.accountingDocumentType = QStringLiteral("FT ");
        out.result = fillFulfilmentHeader(*connection, head, targetRs, choices);
        // Read from the source's recordset after the fill, to show whether the code of a customer
        // created on the way was also put on the job.
        out.sourceParty = head.value(QStringLiteral("CODICE_CF"));
        // A refused run stores no header and leaves no note. Otherwise the header is saved first,
        // since the note carries the number and date of that document.
        if (out.result.goOn) {
            targetRs->Update();
            appendFulfilmentNote(head, *targetRs, target);
            out.sourceNote = head.value(QStringLiteral("ANNOTAZ")).toString();
            // Read back on the same connection because the row is not committed yet; another
            // connection would wait for it or miss it.
            const db::RecordsetPtr saved = connection->OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                                                         QStringLiteral(" WHERE NUMERO = ?"),
                                                                     {qlonglong(choices.number)});
            saved->MoveFirst();
            // QVariantMap keys are case-sensitive, so the names are stored in capitals whatever
            // the table uses. A column the table lacks later reads as an empty string or 0.
            for (const db::ColumnInfo &c : saved->columns())
                out.header.insert(c.name.toUpper(), saved->value(c.name));
        }
        // A run that was refused is rolled back even when the caller asked for a commit, so
        // nothing it wrote before stopping can remain.
        if (commit && out.result.goOn)
            connection->CommitTrans();
        else
            connection->RollbackTrans();
        return out;
    }

    QVariant job;
};

// The job gets known values once, then each row of the table below fills one target and compares
// the saved header with them. No question may be asked on the way, because the job's customer is
// already linked.
TEST_F(FulfilmentHeaderTest, EachTargetTakesItsGroupsOfTheJob)
{
    ui::TestPrompt prompt;
    // The values are picked to be told apart in the target: no second seat, a suffix other than
    // the chosen one, a Null payment code that must arrive as 0, and a collection charge that must
    // pass unchanged.
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET SEDEAMM = 0, NOMIN_CF1 = NULL, CODICE_CF1 = NULL, NUMEROBIS = 'A', "
                       "INDIRIZ_CF = 'VIA ROMA 1', SCONTO = 5, TRASPMEZZ = 'Mittente', PORTO = 'Franco', "
                       "CODICE_PAG = NULL, INCASSO = 2.5 WHERE NUMERO_DOC = ?"),
        {job});
    const QVariant party =
        scalar(commesse(), QStringLiteral("SELECT CODICE_CF FROM tbCom26 WHERE NUMERO_DOC = ?"), {job});
    // The job must already be linked to a customer, or the fill would have to look one up by name.
    // A Null code converts to 0 and fails here as well.
    ASSERT_GT(party.toInt(), 0);
    // a customer without cumulative receipts or carrier
    run(clienti(), QStringLiteral("UPDATE tbClienti SET RBCUMUL = 0, CODVETT = 0 WHERE CODICE = ?"), {party});
    const QString jobNumber = QString::number(job.toInt());
    // The text expected in NOTE or RIFERIM: message 1367 without its first character, then the
    // job's number.
    const QString reference = DizionMsg(1367).mid(1) + jobNumber;

    // For `note` and `riferim` only null or not null counts: any text means that the field must
    // hold `reference`, and null that it must be empty. `mirror` is compared with the result's
    // mirrorDescription, not with a column.
    struct Case {
        FulfilmentTarget target;
        const char *catalogue, *table;
        const char *note, *cause, *description, *kind; // NOTE, CODICE_CAUS, DESC_CAUS, TIPODOC (nullptr: Null/blank)
        const char *riferim;
        int cnt;
        bool secondParty, address, registration;
        const char *mirror;
    };
    // Reading the first row: a Ddt on BOLLE carries the job reference in NOTE, cause 5 "VENDITA"
    // and CNT 1, but no RIFERIM and no registration date. The sale invoice in the second row has
    // the reference in RIFERIM and cause 0 instead.
    const Case cases[] = {
        {FulfilmentTarget::Ddt, "BOLLE", "tbMov26", "ref", "5", "VENDITA", nullptr, nullptr, 1, true, true, false,
         "VENDITA"},
        {FulfilmentTarget::SaleInvoice, "FATTURE", "tbMovFV26", nullptr, "0", nullptr, "FT", "ref", 0, false, true,
         true, ""},
        {FulfilmentTarget::SaleMovement, "MOVIMENT", "tbMov26", "ref", "5", "VENDITA", nullptr, nullptr, 0, true, true,
         false, "VENDITA"},
        {FulfilmentTarget::AccompanyingInvoice, "FATTURE", "tbMovAC26", "ref", "5", "VENDITA", "FT", nullptr, 1, true,
         true, true, "VENDITA"},
        {FulfilmentTarget::InvoiceReceipt, "FATTURE", "tbMovRF26", nullptr, "0", nullptr, "FT", "ref", 0, true, true,
         true, ""},
        {FulfilmentTarget::Proforma, "DOCTRANSF", "tbMov", nullptr, "0", "VENDITA", "FT", nullptr, 1, true, true, false,
         "VENDITA"},
        {FulfilmentTarget::TillReceipt, "FATTURE", "tbMovSC26", nullptr, "0", nullptr, nullptr, nullptr, 0, false,
         false, false, ""},
        {FulfilmentTarget::FiscalReceipt, "FATTURE", "tbMovRI26", nullptr, "0", nullptr, "FT", "ref", 0, true, true,
         true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        SCOPED_TRACE(c.catalogue);
        // Each pass commits, so the job's note grows from one target to the next.
        const Filled f = fill(c.target, QString::fromLatin1(c.catalogue), QString::fromLatin1(c.table));
        ASSERT_TRUE(f.result.goOn);
        const QVariantMap &h = f.header;
        EXPECT_EQ(h.value("DATA").toString(), QStringLiteral("150326"));
        EXPECT_EQ(h.value("CODICE_CF").toInt(), party.toInt());
        // Expected of every target, also of those whose cause code stays 0.
        EXPECT_EQ(h.value("TIPO_CAUS").toString(), QStringLiteral("S"));
        EXPECT_EQ(h.value("CLFR_CAUS").toString(), QStringLiteral("C"));
        // The suffix comes from the choices, not from the job's 'A'; the till receipt gets none.
        EXPECT_EQ(h.value("NUMEROBIS").toString(), c.target == FulfilmentTarget::TillReceipt ? QString() : "B");
        EXPECT_EQ(h.value("INDIRIZ_CF").toString(), c.address ? QStringLiteral("VIA ROMA 1") : QString());
        EXPECT_EQ(h.value("DATAREG").toString(), c.registration ? QStringLiteral("160326") : QString());
        // The job names no second seat, so message 974 stands in its place, except on the till
        // receipt, which leaves the field empty.
        EXPECT_EQ(h.value("NOMIN_CF1").toString(),
                  c.target == FulfilmentTarget::TillReceipt ? QString() : DizionMsg(974));
        EXPECT_EQ(h.value("SCONTO").toDouble(), c.target == FulfilmentTarget::TillReceipt ? 0 : 5);
        EXPECT_EQ(h.value("PORTO").toString(), QStringLiteral("Franco"));
        EXPECT_EQ(h.value("INCASSO").toDouble(), 2.5);
        // Null and 0 both read as 0 here, so this only rules out a payment code from elsewhere.
        EXPECT_EQ(h.value("CODICE_PAG").toInt(), 0);
        EXPECT_EQ(h.value("CNT").toInt(), c.cnt);
        EXPECT_EQ(h.value("NOTE").toString(), c.note ? reference : QString());
        EXPECT_EQ(h.value("RIFERIM").toString(), c.riferim ? reference : QString());
        EXPECT_EQ(h.value("CODICE_CAUS").toString(), QString::fromLatin1(c.cause));
        // Trimmed because the column may be padded with blanks; a null description in the table
        // stands for an empty one.
        EXPECT_EQ(h.value("DESC_CAUS").toString().trimmed(), QString::fromLatin1(c.description ? c.description : ""));
        // A target table without this column is not compared.
        if (h.contains("TIPODOC")) {
            EXPECT_EQ(h.value("TIPODOC").toString(), QString::fromLatin1(c.kind ? c.kind : ""));
        }
        EXPECT_EQ(f.result.mirrorDescription, QString::fromLatin1(c.mirror));
        if (c.target == FulfilmentTarget::FiscalReceipt) {
            EXPECT_EQ(h.value("CORRISPETT").toInt(), 1);
        }
        // the note back on the job: the target's prefix, number and date
        const int prefix = fulfilmentNotePrefix(c.target);
        // A prefix of 0 means that the target leaves no note on the job, so there is nothing to
        // compare.
        if (prefix != 0) {
            // Only the end is compared, because the notes of the earlier targets may still stand
            // in front of this one.
            EXPECT_TRUE(f.sourceNote.endsWith(DizionMsg(prefix) + h.value("NUMERO").toString() + u' ' +
                                              DizionMsg(1101) + QStringLiteral(" 15-03-26-")))
                << f.sourceNote.toStdString();
        }
    }

    // a sale invoice whose job names a second seat takes it
    run(commesse(),
        QStringLiteral("UPDATE tbCom26 SET SEDEAMM = 1, NOMIN_CF1 = 'SEDE AMMINISTRATIVA' WHERE NUMERO_DOC = ?"),
        {job});
    // The same target gave message 974 in the loop above; only the job's second seat has changed
    // since.
    EXPECT_EQ(fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"))
                  .header.value("NOMIN_CF1")
                  .toString(),
              QStringLiteral("SEDE AMMINISTRATIVA"));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// MESERIBA holds year and month as four digits, and both dates used by fill() are in March 2026.
// At 2602 the charge of 3 is taken and the month becomes 2603; the next invoice finds 2603 and
// gets 0.
TEST_F(FulfilmentHeaderTest, ACumulativeReceiptCustomerPaysTheCollectionOnceAMonthAndTravelsWithItsCarrier)
{
    ui::TestPrompt prompt;
    const QString name = QStringLiteral("FERRAMENTA CENTRALE S.N.C.");
    const QVariant code = customerCode(name);
    ASSERT_FALSE(code.isNull());
    jobCustomer(name, code);
    run(commesse(), QStringLiteral("UPDATE tbCom26 SET INCASSO = 3 WHERE NUMERO_DOC = ?"), {job});
    // Asks the database on each call, so it sees what has been committed and not what a run still
    // holds.
    const auto month = [&] {
        return scalar(clienti(), QStringLiteral("SELECT MESERIBA FROM tbClienti WHERE CODICE = ?"), {code}).toString();
    };
    // The rest depends on this start: had the customer already been charged for March, the first
    // invoice would show 0.
    ASSERT_EQ(month(), QStringLiteral("2602"));

    // a run that fails after the check leaves the month as it was
    fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"), false);
    // The month is written inside the run's transaction. Written outside it, it would now be 2603
    // and the customer would escape the charge on the next real invoice.
    EXPECT_EQ(month(), QStringLiteral("2602"));

    const Filled first = fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"));
    EXPECT_EQ(first.header.value("INCASSO").toDouble(), 3);
    EXPECT_EQ(month(), QStringLiteral("2603"));
    // the carrier: three lines from the carrier's record
    EXPECT_EQ(first.header.value("TRASPMEZZ").toString(), QStringLiteral("Vettore"));
    EXPECT_TRUE(first.header.value("VETTORE1").toString().startsWith(QStringLiteral("TRASPORTI ROSSI")))
        << first.header.value("VETTORE1").toString().toStdString();
    EXPECT_FALSE(first.header.value("VETTORE2").toString().isEmpty());
    EXPECT_FALSE(first.header.value("VETTORE3").toString().isEmpty());

    const Filled second = fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"));
    EXPECT_EQ(second.header.value("INCASSO").toDouble(), 0);

    // without cumulative receipts an invoice gets no carrier; goods travelling still do
    run(clienti(), QStringLiteral("UPDATE tbClienti SET RBCUMUL = 0 WHERE CODICE = ?"), {code});
    // With RBCUMUL at 0 the invoice keeps the job's own means of transport.
    EXPECT_EQ(
        fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"))
            .header.value("TRASPMEZZ")
            .toString(),
        scalar(commesse(), QStringLiteral("SELECT TRASPMEZZ FROM tbCom26 WHERE NUMERO_DOC = ?"), {job}).toString());
    // The same customer on a transport document still gets its carrier, so the rule depends on the
    // target as well as on RBCUMUL.
    EXPECT_EQ(fill(FulfilmentTarget::Ddt, QStringLiteral("BOLLE"), QStringLiteral("tbMov26")).header.value("TRASPMEZZ"),
              QStringLiteral("Vettore"));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();
}

// The name decides the outcome: one match is linked silently, two stop the run with message 10780,
// none asks question 70. A "no" to that question ends an invoice with message 10781 but lets a
// transport document go on.
TEST_F(FulfilmentHeaderTest, ACustomerIsFoundByItsNameCreatedOnRequestOrTheRunStops)
{
    ui::TestPrompt prompt;
    const auto customers = [&] { return scalar(clienti(), QStringLiteral("SELECT COUNT(*) FROM tbClienti")).toInt(); };

    // a name with an apostrophe, borne by one customer: linked, nothing asked
    run(clienti(), QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES (?)"), {QStringLiteral("D'AMICO MARIO")});
    // Only the name can lead to the customer just inserted.
    jobCustomer(QStringLiteral("D'AMICO MARIO"), 0);
    Filled f = fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"));
    ASSERT_TRUE(f.result.goOn);
    EXPECT_EQ(f.header.value("CODICE_CF").toInt(), customerCode(QStringLiteral("D'AMICO MARIO")).toInt());
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.describe().toStdString();

    // a name borne by two customers: the run stops, nothing written
    run(clienti(), QStringLiteral("INSERT INTO tbClienti (NOMINATIVO) VALUES (?)"), {QStringLiteral("D'AMICO MARIO")});
    const int invoices =
        scalar(companyCatalogue(QStringLiteral("FATTURE")), QStringLiteral("SELECT COUNT(*) FROM tbMovFV26")).toInt();
    // Answers are queued before the run, in the order in which the boxes will appear.
    prompt.answer(ui::vbOK);
    f = fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"));
    EXPECT_FALSE(f.result.goOn);
    ASSERT_EQ(prompt.texts().size(), 1);
    // Only the start is compared, so text after the message does not matter.
    EXPECT_TRUE(prompt.texts().first().startsWith(DizionMsg(10780)));
    EXPECT_EQ(
        scalar(companyCatalogue(QStringLiteral("FATTURE")), QStringLiteral("SELECT COUNT(*) FROM tbMovFV26")).toInt(),
        invoices);
    prompt.clear();

    // a new name: 70; declined, an invoice is not written, a transport document goes on without customer
    jobCustomer(QStringLiteral("NUOVA OFFICINA S.R.L."), 0);
    // Counted here because the two later runs are measured against it: first unchanged, then one
    // more.
    const int before = customers();
    // Two boxes are expected: "no" to creating the customer, then OK on the message that the
    // invoice is not written.
    prompt.answer(ui::vbNo).answer(ui::vbOK);
    f = fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"));
    EXPECT_FALSE(f.result.goOn);
    EXPECT_EQ(prompt.texts(), (QStringList{DizionMsg(70), DizionMsg(10781)}));
    prompt.clear();
    // One answer is enough here, since the transport document goes on without a further message.
    prompt.answer(ui::vbNo);
    f = fill(FulfilmentTarget::Ddt, QStringLiteral("BOLLE"), QStringLiteral("tbMov26"));
    EXPECT_TRUE(f.result.goOn);
    EXPECT_EQ(f.header.value("CODICE_CF").toInt(), 0);
    prompt.clear();

    // accepted in a run that then fails: no customer is left behind
    prompt.answer(ui::vbYes);
    // The result reports the customer as created although the rollback then removes it;
    // customerCreated tells what the run did, not what was kept.
    f = fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"), false);
    EXPECT_TRUE(f.result.customerCreated);
    EXPECT_EQ(customers(), before);

    // accepted: the customer has the company's default VAT, the job and the invoice its code
    prompt.answer(ui::vbYes);
    // The name is asked about again, because the customer of the run before was rolled back.
    f = fill(FulfilmentTarget::SaleInvoice, QStringLiteral("FATTURE"), QStringLiteral("tbMovFV26"));
    EXPECT_EQ(customers(), before + 1);
    const QVariant created = customerCode(QStringLiteral("NUOVA OFFICINA S.R.L."));
    EXPECT_EQ(f.header.value("CODICE_CF").toInt(), created.toInt());
    // The new code must reach the job as well as the invoice.
    EXPECT_EQ(f.sourceParty.toInt(), created.toInt());
    const db::QueryResult c = run(clienti(),
                                  QStringLiteral("SELECT ALIQCOD, ALIQIVA, PERC_IVA, GESTPART, LINGUART "
                                                 "FROM tbClienti WHERE CODICE = ?"),
                                  {created});
    // Guards the reads below, which index into the cells of that single row.
    ASSERT_EQ(c.rowCount, 1);
    // the demonstration company's default VAT: code 1, "IVA 22%" at 22 %
    EXPECT_EQ(c.cells[0].toInt(), 1);
    EXPECT_EQ(c.cells[1].toString().trimmed(), QStringLiteral("IVA 22%"));
    EXPECT_EQ(c.cells[2].toDouble(), 22);
    EXPECT_EQ(c.cells[3].toInt(), 1);
    EXPECT_EQ(c.cells[4].toInt(), 0); // the default language
}

// Each round feeds the last note back in, as repeated fulfilments of one job would. The opening
// text and the entries 1 to 8 are gone in the end, and 9 and 10 remain whole: old text gives way
// from the front, and the newest entry is kept entire.
TEST_F(FulfilmentHeaderTest, TheJobKeepsTheLastFulfilmentsInSixtyCharacters)
{
    QString note = QStringLiteral("Consegna urgente");
    // Running up to 10 also covers an entry that is one digit longer than the others.
    for (int n = 1; n <= 10; ++n) {
        note = fulfilmentNoteText(note, 1283, QString::number(n), QStringLiteral("150326"));
        EXPECT_LE(note.size(), 60);
        EXPECT_TRUE(
            note.endsWith(DizionMsg(1283) + QString::number(n) + u' ' + DizionMsg(1101) + QStringLiteral(" 15-03-26-")))
            << note.toStdString();
    }
    const QString entry9 = DizionMsg(1283) + QStringLiteral("9 ") + DizionMsg(1101) + QStringLiteral(" 15-03-26-");
    const QString entry10 = DizionMsg(1283) + QStringLiteral("10 ") + DizionMsg(1101) + QStringLiteral(" 15-03-26-");
    EXPECT_EQ(note, entry9 + entry10);
}

// The quote is copied from the demo job with costs of 12.5 and 3, which must become 0 in the new
// job, while the quantity 4 and the delivery date are carried over.
TEST_F(FulfilmentHeaderTest, AQuoteBecomesACustomerJob)
{
    ui::TestPrompt prompt;
    // A global option that outlives the test, hence the reset in the last line.
    GOptions().PrevCons = true;
    run(commesse(),
        QStringLiteral(
            "INSERT INTO tbPrv26 (NUMERO, NUMEROBIS, DATA, CODICE_CF, NOMIN_CF, DESCRIZIONE, COSTOMEDIO, "
            "COSTIVARI, QTAPROD, DATACONS) SELECT 77, '', '010326', CODICE_CF, NOMIN_CF, 'PREVENTIVO', 12.5, "
            "3, 4, '300326' FROM tbCom26 WHERE NUMERO_DOC = ?"),
        {job});
    // The highest NUMERO_DOC is the quote inserted just above.
    const QVariant quote = scalar(commesse(), QStringLiteral("SELECT MAX(NUMERO_DOC) FROM tbPrv26"));
    const Filled f = fill(FulfilmentTarget::CustomerJob, QStringLiteral("COMMESSE"), QStringLiteral("tbCom26"), true,
                          QStringLiteral("tbPrv26"), quote);
    ASSERT_TRUE(f.result.goOn);
    EXPECT_EQ(f.header.value("PREVCONS").toInt(), 1);
    EXPECT_EQ(f.header.value("COSTOMEDIO").toDouble(), 0);
    EXPECT_EQ(f.header.value("COSTIVARI").toDouble(), 0);
    EXPECT_EQ(f.header.value("QTAPROD").toDouble(), 4);
    EXPECT_EQ(f.header.value("DATACONS").toString(), QStringLiteral("300326"));
    // A job made from a quote has 'P' here, where the sales documents of the first test have 'S'.
    EXPECT_EQ(f.header.value("TIPO_CAUS").toString(), QStringLiteral("P"));
    // The link back to the quote is its NUMERO_DOC, not its visible number 77.
    EXPECT_EQ(f.header.value("RIFNSOFF").toInt(), quote.toInt());
    QString word, key2;
    int key1 = 0;
    // Only the returned text matters; the three other arguments are there because the call needs
    // somewhere to write.
    EXPECT_EQ(f.header.value("EVASO").toString(), ElabLingArt(12, word, key2, key1));
    // The quote was inserted without a note, so the new entry stands at the very start.
    EXPECT_TRUE(f.sourceNote.startsWith(DizionMsg(1318))) << f.sourceNote.toStdString();
    GOptions().PrevCons = false;
}
