// Transport documents into an invoice: header data taken over or summed, a separator row
// before a further DDT, a reference row, the rows copied, the DDT marked invoiced; the whole
// import one transaction, so that a failure half-way leaves everything as it was and a
// retry never adds the rows twice.
#include "LookupFixture.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "documents/engine/DdtInvoiceImport.h"
#include "platform/db/Connection.h"

#include <QFile>

namespace
{

const QString bolle = QStringLiteral("DITTE\\DITTA001\\BOLLE.mdf");
const QString importFatture = QStringLiteral("DITTE\\DITTA001\\FATTURE.mdf");

class DdtImportTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GSession().AnnoTab = QStringLiteral("26");
        // a number is unique in the year's table: the demo company's invoice 7 gives way
        execute(importFatture, "DELETE FROM tbMovFV26 WHERE NUMERO = 7 AND NUMEROBIS = ''");
        execute(importFatture,
                "INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, RIFERIM, COLLPES, NUMCOLLI, "
                "PESO, TARA, VARIE, ALIQCOD, PERC_IVA, PERC_IND) VALUES (7, ?, 9001, 'ROSSI SRL', 0, "
                "'Ordine 12 del 01-03 ', 1, '2', 10, 1, 5, 22, 22, 0)",
                {storedMarchDay(15)});
        invoice = lastKey(importFatture, "tbMovFV26");
        execute(importFatture,
                "INSERT INTO tbMovvFV26 (NUMERO_DOC, CODICE, DESCRIZION, QUANTITA, PREZZ_VEND) VALUES (?, "
                "'A1', 'Riga esistente', 1, 10)",
                {invoice});
    }

    // A day of March 2026 as the installation stores a document's date.
    QString storedMarchDay(int day) const
    {
        const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        return installationCountry() == QLatin1String("US") ? QStringLiteral("03") + dd + QStringLiteral("26")
                                                             : dd + QStringLiteral("0326");
    }

    QVariant lastKey(const QString &file, const QString &table)
    {
        const db::QueryResult r = session(file)->execute("SELECT MAX(NUMERO_DOC) FROM " + table, {});
        return r.cells.value(0);
    }

    // A sales DDT with its rows (code, description, amount, VAT percentage, excluded).
    QVariant addDdt(const QString &suffix, int number, const QString &bis, const QString &date, const QString &riferim,
                    const QList<std::tuple<QString, QString, double, double, int>> &rows)
    {
        execute(bolle,
                "INSERT INTO tbMov" + suffix +
                    " (NUMERO, NUMEROBIS, DATA, TIPO_CAUS, CLFR_CAUS, CODICE_CF, NOMIN_CF, CODICE_PAG, VALUTA, "
                    "NUMDEC, CAMBIO, RIFERIM, NUMCOLLI, PESO, TARA, VARIE, SPEDIZ, MEZZOTRASP, CODICE_AG, ALIQCOD, "
                    "PERC_IVA, PERC_IND, RUNDOC) VALUES (?, ?, ?, 'S', 'C', 9001, 'ROSSI SRL', 3, 'EURO', 2, 1, ?, "
                    "'3', 20.5, 2, 1.5, 4, 'Furgone', 5, 10, 10, 0, 0)",
                {number, bis, date, riferim});
        const QVariant key = lastKey(bolle, "tbMov" + suffix);
        for (const auto &[code, description, amount, vat, excluded] : rows)
            execute(bolle,
                    "INSERT INTO tbMovv" + suffix +
                        " (NUMERO_DOC, NUMERO, CODICE, DESCRIZION, QUANTITA, PREZZ_VEND, CODICE_IVA, ALIQCOD, ESCL, "
                        "NOFATT) VALUES (?, 1, ?, ?, 2, ?, ?, 0, ?, 0)",
                    {key, code, description, amount, vat, excluded});
        return key;
    }

    DdtImport importOf(const QVariant &ddt, const QString &suffix = QStringLiteral("26"))
    {
        DdtImport in;
        in.kind = DdtKind::Sale;
        in.companyFolder = GCompanyFolder().PathDitta;
        in.invoiceHeaderTable = QStringLiteral("tbMovFV26");
        in.invoiceRowsTable = QStringLiteral("tbMovvFV26");
        in.invoiceKey = invoice;
        in.ddtHeaderTable = QStringLiteral("tbMov") + suffix;
        in.ddtRowsTable = QStringLiteral("tbMovv") + suffix;
        in.ddtKey = ddt;
        return in;
    }

    db::QueryResult invoiceRows()
    {
        return session(importFatture)
            ->execute("SELECT DESCRIZION, CODICE, UNITA_MIS1, DDT_NUMDOC, DDT_DATA, ALIQCOD, "
                      "QUANTITA, PREZZ_VEND, PREZZ_IVATO FROM tbMovvFV26 WHERE NUMERO_DOC = ? "
                      "ORDER BY SQZ",
                      {invoice});
    }
    QVariantList invoiceHeader()
    {
        const db::QueryResult r =
            session(importFatture)
                ->execute(
                    "SELECT FATTRIEP, CODICE_PAG, RIFERIM, NUMCOLLI, PESO, TARA, VARIE, SPEDIZ, MEZZOTRASP, CODICE_AG "
                    "FROM tbMovFV26 WHERE NUMERO_DOC = ?",
                    {invoice});
        return r.cells;
    }
    QVariantList ddtState(const QString &table, const QVariant &key)
    {
        return session(bolle)->execute("SELECT RUNDOC, NOTE FROM " + table + " WHERE NUMERO_DOC = ?", {key}).cells;
    }

    QVariant invoice;
};

QString cell(const db::QueryResult &r, int row, int column)
{
    return r.cells.value(row * r.columns.size() + column).toString().trimmed();
}

TEST_F(DdtImportTest, TwoTransportDocumentsIntoAnInvoiceWithRows)
{
    const QVariant first = addDdt("26", 125, "B", "100326", "Rif. cliente 4711 consegna marzo",
                                  {{"A2", "Viti", 100, 22, 0}, {"A3", "Dadi", 50, 22, 1}});
    const QVariant second = addDdt("26", 126, "/C", "120326", "e secondo riferimento", {{"A4", "Bulloni", 30, 10, 0}});
    ui::TestPrompt prompt; // the invoice has no payment yet, and the dates agree: no question
    EXPECT_EQ(importDdtIntoInvoice(importOf(first)).status, DdtImportOutcome::Imported);
    EXPECT_EQ(importDdtIntoInvoice(importOf(second)).status, DdtImportOutcome::Imported);

    const db::QueryResult rows = invoiceRows();
    ASSERT_EQ(rows.rowCount, 8);
    const QString of = DizionMsg(942);
    const QString ref = DizionMsg(1332).mid(1);
    // existing row, separator, reference, two rows, separator, reference, one row
    EXPECT_EQ(cell(rows, 0, 0), "Riga esistente");
    EXPECT_EQ(cell(rows, 1, 0), "");
    EXPECT_EQ(cell(rows, 1, 3), "125/B");
    EXPECT_EQ(cell(rows, 2, 0), ref + "125B " + of + " 10-03-26");
    EXPECT_EQ(cell(rows, 2, 3), "125/B");
    EXPECT_EQ(cell(rows, 2, 4), "100326");
    EXPECT_EQ(cell(rows, 2, 5), "10"); // the reference row takes the DDT's VAT
    EXPECT_EQ(cell(rows, 3, 1), "A2");
    EXPECT_EQ(cell(rows, 4, 1), "A3");
    EXPECT_EQ(cell(rows, 4, 3), "125/B");
    EXPECT_EQ(cell(rows, 5, 0), "");
    EXPECT_EQ(cell(rows, 6, 0), ref + "126/C " + of + " 12-03-26");
    EXPECT_EQ(cell(rows, 6, 3), "126/C");
    EXPECT_EQ(cell(rows, 7, 1), "A4");

    const QVariantList header = invoiceHeader();
    EXPECT_EQ(header[0].toInt(), 1); // FATTRIEP
    EXPECT_EQ(header[1].toInt(), 3); // the DDT's payment, taken without a question
    EXPECT_EQ(header[2].toString(), QString("Ordine 12 del 01-03Rif. cliente 4711 consegna marzo").left(40));
    EXPECT_EQ(header[2].toString().size(), 40);              // RIFERIM cut at 40
    EXPECT_EQ(header[3].toString(), QStringLiteral("8,00")); // packages 2 + 3 + 3, "#,###.#0"
    EXPECT_DOUBLE_EQ(header[4].toDouble(), 51);              // weight 10 + 20.5 + 20.5
    EXPECT_DOUBLE_EQ(header[5].toDouble(), 5);               // tare 1 + 2 + 2
    EXPECT_DOUBLE_EQ(header[6].toDouble(), 8);               // sundry expenses 5 + 1.5 + 1.5
    EXPECT_DOUBLE_EQ(header[7].toDouble(), 8);               // shipping 0 + 4 + 4
    EXPECT_EQ(header[8].toString(), "Furgone");
    EXPECT_EQ(header[9].toInt(), 5);

    const QVariantList marked = ddtState("tbMov26", first);
    EXPECT_EQ(marked[0].toInt(), 1);
    EXPECT_EQ(marked[1].toString(), DizionMsg(1283) + "7-");
    EXPECT_EQ(ddtState("tbMov26", second)[0].toInt(), 1);
}

TEST_F(DdtImportTest, OnlyTheReferenceRowCarriesTheTotal)
{
    const QVariant ddt = addDdt("26", 130, "", "150326", "", {{"A2", "Viti", 100, 22, 0}, {"A3", "Dadi", 50, 22, 1}});
    ui::TestPrompt prompt;
    DdtImport in = importOf(ddt);
    in.onlyReference = true;
    ASSERT_EQ(importDdtIntoInvoice(in).status, DdtImportOutcome::Imported);
    const db::QueryResult rows = invoiceRows();
    ASSERT_EQ(rows.rowCount, 3); // existing row, separator, reference row
    EXPECT_DOUBLE_EQ(rows.cells[2 * rows.columns.size() + 6].toDouble(), 1);
    EXPECT_DOUBLE_EQ(rows.cells[2 * rows.columns.size() + 7].toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows.cells[2 * rows.columns.size() + 8].toDouble(), 122);
}

// The reference row's amounts are in the currency's decimals: 10.05 at 22 % is 12.26 with VAT.
TEST_F(DdtImportTest, TheReferenceRowIsRoundedToTheCurrencysDecimals)
{
    const QVariant ddt = addDdt("26", 133, "", "150326", "", {{"A2", "Viti", 10.05, 22, 0}});
    ui::TestPrompt prompt;
    DdtImport in = importOf(ddt);
    in.onlyReference = true;
    ASSERT_EQ(importDdtIntoInvoice(in).status, DdtImportOutcome::Imported);
    const db::QueryResult rows = invoiceRows();
    ASSERT_EQ(rows.rowCount, 3);
    EXPECT_EQ(rows.cells[2 * rows.columns.size() + 7].toDouble(), 10.05);
    EXPECT_EQ(rows.cells[2 * rows.columns.size() + 8].toDouble(), 12.26);
}

// On the invoice's detail tab the caller holds the header in a transaction of its own
// connection: the import writes through it (another connection would find the header held),
// and what it wrote is kept with the caller's commit. A failure half-way (another user holds
// the DDT) takes back the import's rows and header changes and leaves the caller's lock.
TEST_F(DdtImportTest, OnTheDetailTabTheImportWritesThroughTheCallersHeldHeader)
{
    const QVariant ddt = addDdt("26", 134, "", "150326", "Rif. tab", {{"A2", "Viti", 100, 22, 0}});
    const QVariant heldDdt = addDdt("26", 135, "", "150326", "Altro", {{"A5", "Rondelle", 40, 22, 0}});
    const QVariantList before = invoiceHeader();
    auto caller = std::make_shared<db::Connection>();
    caller->Open(connectionStringFor(stored(importFatture)));
    caller->BeginTrans();
    auto header = std::make_shared<db::Recordset>();
    header->Open("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = ?", *caller, db::adOpenKeyset, db::adLockPessimistic,
                 {invoice});
    header->MoveFirst();

    // another user holds the second DDT: marking it fails after the rows were written
    db::Connection other;
    other.Open(connectionStringFor(stored(bolle)));
    other.BeginTrans();
    other.Execute("UPDATE tbMov26 SET NOTE = NOTE WHERE NUMERO_DOC = ?", {heldDdt});
    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK); // the error box
        DdtImport in = importOf(heldDdt);
        in.heldHeader = header;
        EXPECT_EQ(importDdtIntoInvoice(in).status, DdtImportOutcome::Failed);
        EXPECT_EQ(prompt.texts().size(), 1);
    }
    other.RollbackTrans();
    other.Close();
    ASSERT_TRUE(caller->inTransaction());
    EXPECT_EQ(header->value("FATTRIEP").toInt(), before[0].toInt());
    EXPECT_EQ(caller->session()
                  ->execute("SELECT COUNT(*) FROM tbMovvFV26 WHERE NUMERO_DOC = ?", {invoice})
                  .cells.value(0)
                  .toInt(),
              1);

    ui::TestPrompt prompt;
    DdtImport in = importOf(ddt);
    in.heldHeader = header;
    ASSERT_EQ(importDdtIntoInvoice(in).status, DdtImportOutcome::Imported);
    EXPECT_TRUE(caller->inTransaction()); // the caller's lock goes on
    EXPECT_EQ(header->value("FATTRIEP").toInt(), 1);
    caller->CommitTrans();
    caller->Close();

    const db::QueryResult rows = invoiceRows();
    ASSERT_EQ(rows.rowCount, 4); // existing row, separator, reference, the DDT's row
    EXPECT_EQ(cell(rows, 3, 1), "A2");
    const QVariantList after = invoiceHeader();
    EXPECT_EQ(after[0].toInt(), 1);
    EXPECT_EQ(after[2].toString(), "Ordine 12 del 01-03Rif. tab");
    EXPECT_EQ(ddtState("tbMov26", ddt)[0].toInt(), 1);
    EXPECT_EQ(ddtState("tbMov26", heldDdt)[0].toInt(), 0);
}

TEST_F(DdtImportTest, RefusalsComeBeforeAnyWrite)
{
    const QVariant later = addDdt("26", 131, "", "160326", "", {{"A2", "Viti", 100, 22, 0}});
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // 350: the invoice is dated before the DDT
    EXPECT_EQ(importDdtIntoInvoice(importOf(later)).status, DdtImportOutcome::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(350)});

    execute(importFatture, "UPDATE tbMovFV26 SET CODICE_PAG = 9 WHERE NUMERO_DOC = ?", {invoice});
    const QVariant sameDay = addDdt("26", 132, "", "150326", "", {{"A2", "Viti", 100, 22, 0}});
    prompt.answer(ui::vbNo); // 351: another payment, not taken
    EXPECT_EQ(importDdtIntoInvoice(importOf(sameDay)).status, DdtImportOutcome::Refused);
    EXPECT_EQ(invoiceRows().rowCount, 1);
    EXPECT_EQ(ddtState("tbMov26", sameDay)[0].toInt(), 0);
}

// The invoice of 15 March takes a DDT of 2 March and refuses one of 16 March, the dates read as
// the installation stores them: day first in Italy, month first in the US.
class DdtImportDatesTest : public DdtImportTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
};

TEST_P(DdtImportDatesTest, AnInvoiceDatedBeforeItsDdtIsRefused)
{
    ui::TestPrompt prompt;
    const QVariant later = addDdt("26", 133, "", storedMarchDay(16), "", {{"A2", "Viti", 100, 22, 0}});
    prompt.answer(ui::vbOK); // 350: the invoice is dated before the DDT
    EXPECT_EQ(importDdtIntoInvoice(importOf(later)).status, DdtImportOutcome::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{DizionMsg(350)});
    prompt.clear();

    const QVariant earlier = addDdt("26", 134, "", storedMarchDay(2), "", {{"A2", "Viti", 100, 22, 0}});
    EXPECT_EQ(importDdtIntoInvoice(importOf(earlier)).status, DdtImportOutcome::Imported)
        << prompt.describe().toStdString();
    EXPECT_EQ(ddtState("tbMov26", later)[0].toInt(), 0);
    EXPECT_EQ(ddtState("tbMov26", earlier)[0].toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Countries, DdtImportDatesTest, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });

// A booklet whose header table lacks the note column: the import fails when it marks the
// DDT, after the invoice's header and rows were written; everything goes back.
TEST_F(DdtImportTest, AFailureHalfWayLeavesEverythingAsBefore)
{
    QFile schema(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + "/schema/BOLLE.sql");
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QStringList definitions = db::splitScript(QString::fromUtf8(schema.readAll()));
    for (const QString &d : definitions) {
        if (d.startsWith("CREATE TABLE tbMov{yy}"))
            createTable(bolle, QString(d).replace("tbMov{yy}", "tbMov0226").remove("  NOTE NVARCHAR(50),\n"));
        if (d.startsWith("CREATE TABLE tbMovv{yy}"))
            createTable(bolle, QString(d).replace("tbMovv{yy}", "tbMovv0226"));
    }
    const QVariant ddt = addDdt("0226", 140, "", "150326", "Riferimento", {{"A2", "Viti", 100, 22, 0}});
    const QVariantList before = invoiceHeader();

    {
        ui::TestPrompt prompt;
        prompt.answer(ui::vbOK); // the error box
        EXPECT_EQ(importDdtIntoInvoice(importOf(ddt, "0226")).status, DdtImportOutcome::Failed);
    }
    EXPECT_EQ(invoiceRows().rowCount, 1);
    EXPECT_EQ(invoiceHeader(), before);
    EXPECT_EQ(
        session(bolle)->execute("SELECT RUNDOC FROM tbMov0226 WHERE NUMERO_DOC = ?", {ddt}).cells.value(0).toInt(), 0);

    // the same DDT from a sound booklet, twice: its rows come in once
    const QVariant sound = addDdt("26", 141, "", "150326", "", {{"A2", "Viti", 100, 22, 0}});
    ui::TestPrompt prompt;
    ASSERT_EQ(importDdtIntoInvoice(importOf(sound)).status, DdtImportOutcome::Imported);
    EXPECT_EQ(invoiceRows().rowCount, 4);
    prompt.answer(ui::vbOK); // already invoiced
    EXPECT_EQ(importDdtIntoInvoice(importOf(sound)).status, DdtImportOutcome::Refused);
    EXPECT_EQ(prompt.texts().value(0), DizionMsg(9830));
    EXPECT_EQ(invoiceRows().rowCount, 4);
}

TEST(DdtReferenceTest, InvoicedNoteDropsTheOldestEntryPast50Characters)
{
    EXPECT_EQ(invoicedNote("", "Fatt. N.", "7"), "Fatt. N.7-");
    EXPECT_EQ(invoicedNote("Fatt. N.12-Consegna al magazzino principale", "Fatt. N.", "15"),
              "Consegna al magazzino principaleFatt. N.15-");
    EXPECT_EQ(invoicedNote("Nota breve", "Fatt. N.", "15"), "Nota breveFatt. N.15-");
}

} // namespace
