// Every document kind the demonstration company's causals post, posted at zero and completed
// in one transaction through the posting host, as the fulfilment does, on the demonstration
// chart, causals, parties, VAT codes and payment terms: each entry balances, its VAT register
// rows add up to the document's taxable and VAT, its open items to what the party owes; the
// bank causals post their amounts and bank movements; a refused document leaves nothing, and
// removing the documents' entries leaves nothing of them behind.
#include "DocumentFixture.h"
#include "JournalFixture.h"
#include "accounting/frmCtFV.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"

#include <QMap>
#include <cmath>

namespace demo_document_posting_test
{

using Values = QMap<QString, QVariant>;

// A document row: amount, VAT code of the demonstration's VAT table with its rate and
// non-deductible share, account, nomenclature code.
using DocRow = document_fixture::DocumentRow;

// The expected totals are worked by hand from the rows, with VAT rounded to the cent for each
// rate. The sale rows give 1000 at 22 = 220 and 250.55 at 10 = 25.055, rounded to 25.06, so
// taxable is 1250.55 and vat is 245.06.
struct DocCase {
    const char *name;
    short causal;
    bool purchase;
    const char *table; // "FV", "AC", "NA": stored among the year's invoices; empty: held in memory
    // Laid over the fixture's usual header values by column name. For a stored document each key
    // must be a column of the header table, or the insert fails; for one held in memory an unknown
    // key is dropped.
    Values header;
    QList<DocRow> rows;
    double taxable, vat; // what the VAT register rows add up to (negative on a credit note)
    bool openItems;      // the entry schedules what the party owes
};

// A test builds a document with document(), posts it, then reads the company's tables back through
// the SQL helpers below. The helpers name the year's tables literally, so they work for documents
// of 2025.
class DemoDocumentPostingTest : public JournalTest
{
protected:
    // Year suffix of the tables. It has to agree with date and with the names ending in 25 that
    // are written out in the queries.
    const QString yy = QStringLiteral("25");
    // Day, month and year without separators, as text. The open items are looked up by this same
    // string in DATADOC.
    const QString date = QStringLiteral("15032025");

    // The base set-up may skip or fail the test, and its return does not stop this method. The
    // check that follows it keeps the queries from running without a prepared company.
    void SetUp() override
    {
        JournalTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the company posts its fiscal receipts
        session("ANNI.mdf")->execute(QStringLiteral("UPDATE tbConf1 SET PNSCONTRINI = -1"));
        // The lowest codes serve as the ordinary parties. An empty table would give a null
        // minimum, which toInt turns into 0.
        customer = scalar("CLIENTI.mdf", QStringLiteral("SELECT MIN(CODICE) FROM tbClienti")).toInt();
        supplier = scalar("CLIENTI.mdf", QStringLiteral("SELECT MIN(CODICE) FROM tbFornitori")).toInt();
        // The sale to the EU needs a party with a foreign ISO code. Without one the code would be
        // 0, so the set-up stops there instead of posting for a party that does not exist.
        euCustomer = scalar("CLIENTI.mdf", QStringLiteral("SELECT CODICE FROM tbClienti WHERE ISO = 'DE'")).toInt();
        ASSERT_GT(euCustomer, 0);
    }

    // The document's header as the fulfilment hands it over, with every column of the schema's
    // invoice header (stored among the year's invoices of `table`, or held in memory), and its
    // rows.
    std::pair<db::RecordsetPtr, db::RecordsetPtr> document(const DocCase &c, int number)
    {
        // An empty table name selects the in-memory form. The FV tables are then read for their
        // column list alone, and nothing is inserted into them.
        const bool stored = c.table[0] != '\0';
        const QString heads = QStringLiteral("tbMov") + QLatin1String(stored ? c.table : "FV") + yy;
        const QString lines = QStringLiteral("tbMovv") + QLatin1String(stored ? c.table : "FV") + yy;
        // A party given in the case's header wins over the default one, so that the name fetched
        // next belongs to the party the header will carry.
        const qint32 party = c.header.value(QStringLiteral("CODICE_CF"), c.purchase ? supplier : customer).toInt();
        const QString name = scalar("CLIENTI.mdf",
                                    QStringLiteral("SELECT NOMINATIVO FROM ") +
                                        (c.purchase ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti")) +
                                        QStringLiteral(" WHERE CODICE = ?"),
                                    {party})
                                 .toString()
                                 .trimmed();
        const Values h = document_fixture::documentHeader(number, date, c.purchase, party, name, c.header, c.rows);
        const QList<Values> rowValues = document_fixture::documentRows(c.rows);

        const auto fatture = session("FATTURE.mdf");
        if (stored) {
            // The header goes in first because its rows need its NUMERO_DOC. That value is not
            // among the ones inserted, so it is read back as the table's highest, which holds as
            // long as nothing else inserts in between.
            fatture->execute(insertOf(heads, h), h.values());
            const QVariant key =
                fatture->execute(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + heads).cells.value(0);
            // Taken by copy, so that the document's key can be added to each row before it is
            // inserted.
            for (Values r : rowValues) {
                r[QStringLiteral("NUMERO_DOC")] = key;
                fatture->execute(insertOf(lines, r), r.values());
            }
            const QString file = connectionStringFor(journalCompanyFile("FATTURE.mdf"));
            auto header = std::make_shared<db::Recordset>();
            // Opened with a keyset cursor and optimistic locking, so the header can be updated
            // through the recordset. The rows are opened static and read-only.
            header->Open(QStringLiteral("SELECT TOP(1) * FROM ") + heads + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                         file, db::adOpenKeyset, db::adLockOptimistic, {key});
            auto rows = std::make_shared<db::Recordset>();
            rows->Open(QStringLiteral("SELECT * FROM ") + lines + QStringLiteral(" WHERE NUMERO_DOC = ?"), file,
                       db::adOpenStatic, db::adLockReadOnly, {key});
            return {header, rows};
        }
        return {inMemory(heads, {h}), inMemory(lines, rowValues)};
    }
    static QString insertOf(const QString &table, const Values &values)
    {
        // QMap returns keys and values in the same key order, so the nth placeholder receives the
        // nth column's value. For three values the repeated text is "?, ?, ?, " and dropping its
        // last two characters leaves "?, ?, ?". There must be at least one value.
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
               values.keys().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               QStringLiteral("?, ").repeated(int(values.size())).chopped(2) + u')';
    }
    // Records with the columns of a schema table, held in memory as a window holds them.
    db::RecordsetPtr inMemory(const QString &table, const QList<Values> &records)
    {
        // TOP(0) returns the table's columns and no records, so the recordset follows the schema
        // without a column list kept here.
        const db::QueryResult shape = session("FATTURE.mdf")->execute(QStringLiteral("SELECT TOP(0) * FROM ") + table);
        QList<db::ColumnInfo> columns;
        for (const auto &column : shape.columns)
            columns << db::ColumnInfo{column.name};
        QList<QVariantList> rows;
        for (const Values &record : records) {
            QVariantList row;
            // Values are placed in the schema's column order, matching the columns above. A column
            // the record does not mention gets an invalid QVariant, which stands for a null.
            for (const auto &column : shape.columns)
                row << record.value(column.name);
            rows << row;
        }
        return db::Recordset::fromRows(columns, rows);
    }

    // Posts and completes the document as the fulfilment does: the entry's NUMREG, 0 when the
    // posting was refused.
    int postDocument(const DocCase &c, int number, const db::RecordsetPtr &header, const db::RecordsetPtr &rows)
    {
        // The steps have a fixed order: beginDocument, the posting, the completion, endDocument. A
        // new host for each document keeps one document's state from reaching the next.
        frmCtFV host;
        host.beginDocument();
        GestPNotaOptions posting;
        // The test has nobody to operate a window, so both steps run without showing theirs.
        posting.showWindows = false;
        GestPNota1Options completion;
        completion.showWindows = false;
        short causal = c.causal;
        // The posting starts from a total of zero, and the same variable is then passed on to the
        // completion along with totiva.
        double total = 0, totiva = 0;
        const qint32 party = header->value(QStringLiteral("CODICE_CF")).toInt();
        // The leading 0 asks for a new entry, where the removal further down passes 1. A result of
        // 0 means the posting was accepted, and only then is the completion run.
        if (host.GestPNota(0, number, date, date, causal, party, header->value(QStringLiteral("CODICE_PAG")).toInt(),
                           total, 0, QString(), QString(), false, header, yy, posting) == 0) {
            // Set again so that the completion starts from the case's causal, whatever the posting
            // left in the variable.
            causal = c.causal;
            host.GestPNota1(number, date, causal, party, header->value(QStringLiteral("NOMINATIVO")).toString(),
                            header->value(QStringLiteral("CODICE_PAG")).toInt(), total, totiva, header, rows, 0, yy,
                            completion);
        }
        // Reached after a refused posting as well, so a document that was begun is also ended. A
        // result other than 0 is reported to the caller as a refusal.
        if (host.endDocument() != 0)
            return 0;
        // The highest NUMREG is the entry just written, since the test posts one document at a
        // time. After a refusal it would be an earlier entry, which is why the 0 is returned
        // before this point.
        return scalar("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).toInt();
    }

    double sum(const char *file, const QString &sql, const QVariantList &params)
    {
        return scalar(file, sql, params).toDouble();
    }
    // What the party owes in the entry: its rows' debits less its credits.
    double partyBalance(int numReg)
    {
        // Debit rows carry their amount in IMPORTO and the others in IMPORTO1. The party's
        // accounts are recognised by a length of ten and a prefix of 30 or 70. The result is
        // negative when the credits are larger, as when a supplier is owed.
        return sum("CONTABPN.mdf",
                   QStringLiteral("SELECT SUM(CASE WHEN DAREAVERE = 'D' THEN IMPORTO ELSE -IMPORTO1 END) FROM "
                                  "tbPNotaa25 WHERE NUMREG = ? AND LEN(NUMCONTO) = 10 AND (NUMCONTO LIKE '30%' OR "
                                  "NUMCONTO LIKE '70%')"),
                   {numReg});
    }
    // What the entry's open items schedule.
    double scheduled(int numReg)
    {
        // An item may fill DARE or AVERE, so both are added with nulls as 0, and the sum does not
        // tell which side it came from. tbPartite has no year in its name, so the document date is
        // matched as well as NUMREG.
        return sum("ANNI.mdf",
                   QStringLiteral("SELECT SUM(COALESCE(DARE, 0) + COALESCE(AVERE, 0)) FROM tbPartite WHERE NUMREG = ? "
                                  "AND DATADOC = ?"),
                   {numReg, date});
    }
    // The rows of every table the posting and its engines write for the entry.
    int leftOf(int numReg)
    {
        // One count over all the tables: 0 means none of them has a row for the entry. The open
        // items are added separately because they sit in another database and are matched by date
        // too.
        int n = 0;
        for (const char *table : {"tbPNota25", "tbPNotaa25", "tbRegIva25", "tbTesor25", "tbMov25"})
            n += scalar("CONTABPN.mdf",
                        QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) +
                            QStringLiteral(" WHERE NUMREG = ?"),
                        {numReg})
                     .toInt();
        n += scalar("ANNI.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPartite WHERE NUMREG = ? AND DATADOC = ?"),
                    {numReg, date})
                 .toInt();
        return n;
    }

    // Party codes read in SetUp; 0 means not read yet.
    int customer = 0, supplier = 0, euCustomer = 0;
};

TEST_F(DemoDocumentPostingTest, EveryDocumentKindBalancesAndIsRemovedWhole)
{
    const QString ritenuta = QStringLiteral("RITENUTA");
    // Amount, VAT code and rate. Two rates in one document make the register total depend on the
    // rounding of each rate.
    const QList<DocRow> sale = {{1000, 1, 22}, {250.55, 2, 10}};
    // The second row's VAT is 100.03 at 22 = 22.0066, rounded to 22.01, of which 60 per cent is
    // not deductible. The register is still expected to show the whole 220 + 22.01 = 242.01.
    const QList<DocRow> purchaseRows = {{1000, 1, 22, 0, QStringLiteral("901001")},
                                        {100.03, 18, 22, 60, QStringLiteral("911002")}};
    // Credit notes expect negative register totals: 100 at 22 and 49.99 at 10 give 22 + 5.00 = 27,
    // with the sign turned. The takings are split out of gross amounts: 122 / 1.22 and 110 / 1.10
    // are 100 each, so taxable is 200 and VAT is 32. The withholding case rounds 315.4734 to
    // 315.47 and 57.245 to 57.25, together 372.72.
    const QList<DocCase> cases = {
        {"sales invoice", 1, false, "FV", {}, sale, 1250.55, 245.06, true},
        {"sales invoice to the EU, with Intrastat rows",
         1,
         false,
         "FV",
         {{QStringLiteral("CODICE_CF"), euCustomer},
          {QStringLiteral("ESTERO"), -1},
          {QStringLiteral("CEE"), -1},
          {QStringLiteral("CODCAUSINT"), QStringLiteral("1")},
          {QStringLiteral("ALIQCOD"), 9},
          {QStringLiteral("PERC_IVA"), 0}},
         {{800, 9, 0, 0, QString(), QStringLiteral("84713000")}, {200, 9, 0, 0, QString(), QStringLiteral("85171300")}},
         1000,
         0,
         true},
        {"accompanying invoice", 8, false, "AC", {}, sale, 1250.55, 245.06, true},
        {"credit note to a customer", 7, false, "NA", {}, {{100, 1, 22}, {49.99, 2, 10}}, -149.99, -27, true},
        {"debit note to a customer", 27, false, "FV", {}, {{80, 1, 22}}, 80, 17.6, true},
        {"self-invoice", 24, false, "FV", {}, {{300, 1, 22}}, 300, 66, false},
        {"receipt", 33, false, "FV", {}, sale, 1250.55, 245.06, true},
        {"takings of the day: the amounts include the VAT",
         9,
         false,
         "FV",
         {},
         {{122, 1, 22}, {110, 2, 10}},
         200,
         32,
         false},
        {"fiscal receipt", 34, false, "FV", {}, {{50, 1, 22}}, 50, 11, false},
        {"purchase invoice, part of its VAT not deductible", 2, true, "", {}, purchaseRows, 1100.03, 242.01, true},
        {"supplier credit note", 6, true, "", {}, {{100, 1, 22}}, -100, -22, true},
        {"intra-EU purchase", 22, true, "", {{QStringLiteral("CEE"), -1}}, {{1000, 1, 22}}, 1000, 220, true},
        {"reverse-charge purchase", 23, true, "", {}, {{400, 1, 22}}, 400, 88, true},
        {"professional's invoice with withholding on two rates",
         25,
         true,
         "",
         {{ritenuta, -1}, {QStringLiteral("CODCAUSRIT"), QStringLiteral("1")}},
         {{1433.97, 1, 22}, {572.45, 2, 10}},
         2006.42,
         372.72,
         true},
    };
    // Keeps what the removal needs later: the case, the number it was posted under and the very
    // header recordset that was posted.
    QList<std::tuple<DocCase, int, db::RecordsetPtr>> posted;
    // Raised before use, so the first document is 701. Distinct numbers let the removal loop find
    // each entry again by its number.
    int number = 700;
    for (const DocCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [header, rows] = document(c, ++number);
        const int numReg = postDocument(c, number, header, rows);
        // Without an entry the checks below would read rows of NUMREG 0, so the test stops here
        // and prints the prompts that were raised.
        ASSERT_GT(numReg, 0) << prompt->describe().toStdString();
        expectBalanced(numReg);
        // the VAT register holds the document's taxable and VAT
        EXPECT_NEAR(sum("CONTABPN.mdf",
                        QStringLiteral("SELECT SUM(IMPONIBILE) FROM tbRegIva25 WHERE NUMREG = ? AND NOVIS = 0"),
                        {numReg}),
                    c.taxable, 1e-6);
        // Both register sums leave out rows with NOVIS set, so such rows do not enter the expected
        // figures.
        EXPECT_NEAR(sum("CONTABPN.mdf",
                        QStringLiteral("SELECT SUM(IVA) FROM tbRegIva25 WHERE NUMREG = ? AND NOVIS = 0"), {numReg}),
                    c.vat, 1e-6);
        // the schedule is what the party owes
        if (c.openItems) {
            // The comparison that follows would also hold with both sides at zero, so the schedule
            // is first required to hold something.
            EXPECT_GT(scheduled(numReg), 0);
            // The schedule has no sign while a supplier's balance is negative, hence the absolute
            // value.
            EXPECT_NEAR(scheduled(numReg), std::fabs(partyBalance(numReg)), 1e-6);
        } else {
            // These kinds must leave the schedule empty, and a sum over no rows reads as 0.
            EXPECT_NEAR(scheduled(numReg), 0, 1e-9);
        }
        posted << std::make_tuple(c, number, header);
    }
    // The two rows come from the sale to the EU, the one case whose rows carry nomenclature codes.
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbIntra25 WHERE TIPODOC = 'F.V.'")).toInt(),
              2);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();

    // a document that cannot be completed leaves nothing at all
    const int entries = scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPNota25")).toInt();
    // Ten rows of 10 with ten different VAT codes, the first four at 22 and the others at 0. The
    // number of codes, not the amounts, is what gets the document refused.
    QList<DocRow> tenCodes;
    for (int code = 1; code <= 10; ++code)
        tenCodes << DocRow{10, code, code <= 4 ? 22.0 : 0.0};
    // The expected totals stay at 0 because nothing compares them: a refused document has no entry
    // to check.
    const DocCase refused{"ten VAT codes", 1, false, "FV", {}, tenCodes, 0, 0, true};
    const auto [refusedHeader, refusedRows] = document(refused, ++number);
    // The answer is set before the posting because the message comes up while postDocument is
    // still running.
    prompt->answer(ui::vbOK);
    EXPECT_EQ(postDocument(refused, number, refusedHeader, refusedRows), 0);
    EXPECT_EQ(prompt->texts().last(), DizionMsg(10140));
    // The number of entries is back to what it was, so the entry begun for this document was
    // undone with the rest.
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbPNota25")).toInt(), entries);
    // Forgets the expected message, so that the check at the end of the test sees only prompts
    // raised by the removals.
    prompt->clear();

    // removing each document's entry takes everything the posting wrote for it
    for (const auto &[c, documentNumber, header] : posted) {
        SCOPED_TRACE(c.name);
        // A customer document is found by NUMDOC and a supplier's by FATTFORN. The takings, causal
        // 9, match on the causal alone, whatever number their entry holds.
        const int numReg =
            scalar("CONTABPN.mdf",
                   QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25 WHERE NUMCAUS = ? AND (NUMDOC = ? OR FATTFORN = ? "
                                  "OR NUMCAUS = 9)"),
                   {c.causal, QString::number(documentNumber), QString::number(documentNumber)})
                .toInt();
        ASSERT_GT(numReg, 0);
        // Shows that there is something to remove; otherwise a count of 0 afterwards would prove
        // nothing.
        ASSERT_GT(leftOf(numReg), 0);
        frmCtFV host;
        short causal = c.causal;
        double total = 0;
        GestPNotaOptions options;
        options.showWindows = false;
        if (c.causal == 9)
            continue; // the day's takings are no document of their own
        // The leading 1 asks for the removal. Party, payment terms and total are passed as 0, so
        // the entry is identified by the number, dates, causal and header. No beginDocument
        // surrounds this call.
        ASSERT_EQ(host.GestPNota(1, documentNumber, date, date, causal, 0, 0, total, 0, QString(), QString(), false,
                                 header, yy, options),
                  0);
        EXPECT_EQ(leftOf(numReg), 0);
    }
    // leftOf does not look at tbIntra25, so the Intrastat rows of the EU sale are checked here.
    EXPECT_EQ(scalar("CONTABPN.mdf", QStringLiteral("SELECT COUNT(*) FROM tbIntra25")).toInt(), 0);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(DemoDocumentPostingTest, EveryBankCausalPostsItsAmountsAndBankMovements)
{
    // These entries have no rows or VAT of their own. The causal, the side of the party and one
    // amount describe them.
    struct Case {
        short causal;
        bool supplierSide;
        double total;
        int movements; // rows on a bank account
    };
    // Causal 17 is the one with two movements, because it touches two bank accounts; every other
    // case touches one.
    const Case cases[] = {
        {3, false, 1220, 1},  {4, true, 610, 1},    {10, false, 500, 1},  {11, false, 200, 1},  {12, false, 2500, 1},
        {13, false, 800, 1},  {14, false, 48.5, 1}, {15, false, 12.3, 1}, {16, false, 31.2, 1}, {17, false, 1000, 2},
        {21, false, 1220, 1}, {26, false, 200, 1},  {28, false, 5000, 1}, {29, false, 1500, 1}, {31, false, 900, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.causal);
        // The empty table name keeps the header in memory, and the empty row list leaves its
        // totals at 0. The amount reaches the posting through total instead.
        const DocCase kind{"", c.causal, c.supplierSide, "", {}, {}, 0, 0, false};
        // The name rows hides the fixture's method of the same name for the rest of the loop, so
        // the query further down has to call it through this.
        const auto [header, rows] = document(kind, 0);
        frmCtFV host;
        short causal = c.causal;
        double total = c.total;
        GestPNotaOptions options;
        options.showWindows = false;
        const qint32 party = header->value(QStringLiteral("CODICE_CF")).toInt();
        // -1: a bank entry handed to the treasury and analytic engines
        ASSERT_EQ(host.GestPNota(0, -1, date, date, causal, party, 0, total, 0, QString(), QString(), false, header, yy,
                                 options),
                  0);
        // The entry is the newest one, as in postDocument, because the posting's result gives
        // success and not the number.
        const int numReg = scalar("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).toInt();
        expectBalanced(numReg);
        EXPECT_NEAR(
            scalar("CONTABPN.mdf", QStringLiteral("SELECT DARE FROM tbPNota25 WHERE NUMREG = ?"), {numReg}).toDouble(),
            c.total, 1e-9);
        // each movement: the whole amount, into the bank account's bank, in when the entry
        // debits the account and out when it credits it
        const QList<QVariantList> movements = this->rows(
            "CONTABPN.mdf",
            QStringLiteral("SELECT NUMCONTO, DAREAVERE, COALESCE(ENTRATA, 0), COALESCE(USCITA, 0), BANCA FROM "
                           "tbTesor25 WHERE NUMREG = ? ORDER BY NUMERO_DOC"),
            {numReg});
        // Stops on a wrong count, since the transfer check below reads the first two movements by
        // index.
        ASSERT_EQ(movements.size(), c.movements);
        for (const QVariantList &m : movements) {
            const QString account = m[0].toString().trimmed();
            SCOPED_TRACE(account.toStdString());
            // Reads from the entry itself whether the account was debited, so the movement is
            // compared with the posting and not with a fixed expectation. MIN reduces the
            // account's rows to a single value.
            const QString side = scalar("CONTABPN.mdf",
                                        QStringLiteral("SELECT MIN(DAREAVERE) FROM tbPNotaa25 WHERE NUMREG = ? AND "
                                                       "RTRIM(NUMCONTO) = ?"),
                                        {numReg, account})
                                     .toString();
            // The way from account to bank name goes through RIFBANCA: the chart of accounts gives
            // the reference and tbBanche the name. The chart is in another database, hence the
            // three-part table name.
            const QVariant bank =
                scalar("XIMPOSTAZ.mdf",
                       QStringLiteral("SELECT NOMINATIVO FROM tbBanche WHERE RIFBANCA = (SELECT RIFBANCA FROM "
                                      "CONTAB.dbo.tbPConti WHERE RTRIM(CODCONTO) = ?)"),
                       {account});
            // A missing bank would otherwise be compared as an empty name, and a movement without
            // a bank would match it.
            ASSERT_FALSE(bank.isNull());
            EXPECT_EQ(m[1].toString(), side == QLatin1String("D") ? QStringLiteral("E") : QStringLiteral("U"));
            // The amount stands in one column and 0 in the other. For 1220 on a debited account
            // ENTRATA is 1220 and USCITA is 0; on a credited one they change places.
            EXPECT_NEAR(m[2].toDouble(), side == QLatin1String("D") ? c.total : 0, 1e-9);
            EXPECT_NEAR(m[3].toDouble(), side == QLatin1String("D") ? 0 : c.total, 1e-9);
            // The movement is expected to hold at most the first 30 characters of the bank's name,
            // so a longer name is cut before comparing.
            EXPECT_EQ(m[4].toString().trimmed(), bank.toString().trimmed().left(30));
        }
        if (c.movements == 2) {
            // Column 1 is the direction, E or U. Each was checked against its own account above,
            // and this adds that the two differ.
            EXPECT_NE(movements[0][1], movements[1][1]) << "a transfer goes out of one bank and into the other";
        }
    }
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

} // namespace demo_document_posting_test
