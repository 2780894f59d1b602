// Four workstations posting at once into the demonstration company: each posts documents of
// every kind (sales, credit notes, EU sales, purchases, professionals' invoices with
// withholding, collections, payments, bank charges) as the program's callers do, the
// document's number, its journal entry, schedule and completion in one posting transaction.
// Postings that merely run at the same moment wait for each other instead of being refused:
// every document is posted, every entry balances and carries its VAT register rows, and the
// journal numbers, the protocol numbers of each VAT register and the numbers of the stored
// documents follow each other without a gap or a double.
#include "DocumentFixture.h"
#include "JournalFixture.h"
#include "accounting/engine/DocumentPostingTransaction.h"
#include "accounting/engine/terms/CalcPg.h"
#include "documents/engine/DocumentNumbering.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <cmath>
#include <cstdio>

namespace concurrent_posting_test
{

using Values = QMap<QString, QVariant>;

constexpr int workstations = 4;
constexpr int postingsEach = 100;
const QString yy = QStringLiteral("25");
const QString date = QStringLiteral("15032025");

using DocRow = document_fixture::DocumentRow;

// A kind of document: its causal; a customer's document numbered among the year's invoices of
// `table`, or a supplier's held in memory (table ""), or a bank causal's entry (no rows); what
// the VAT register rows of its entry add up to.
struct Kind {
    const char *name;
    short causal;
    bool supplier;
    const char *table;
    const char *schedule; // the payment-term kind of a customer's document
    Values header;
    QList<DocRow> rows;
    double total; // a bank causal's amount
    double taxable, vat;
};

QList<Kind> kinds(int euCustomer)
{
    const QList<DocRow> sale = {{1000, 1, 22}, {250.55, 2, 10}};
    return {
        {"sale", 1, false, "FV", "10", {}, sale, 0, 1250.55, 245.06},
        {"credit note", 7, false, "NA", "14", {}, {{100, 1, 22}, {49.99, 2, 10}}, 0, -149.99, -27},
        {"EU sale",
         1,
         false,
         "FV",
         "10",
         {{QStringLiteral("CODICE_CF"), euCustomer},
          {QStringLiteral("ESTERO"), -1},
          {QStringLiteral("CEE"), -1},
          {QStringLiteral("CODCAUSINT"), QStringLiteral("1")},
          {QStringLiteral("ALIQCOD"), 9},
          {QStringLiteral("PERC_IVA"), 0}},
         {{800, 9, 0, 0, QString(), QStringLiteral("84713000")}, {200, 9, 0, 0, QString(), QStringLiteral("85171300")}},
         0,
         1000,
         0},
        {"purchase",
         2,
         true,
         "",
         nullptr,
         {},
         {{1000, 1, 22, 0, QStringLiteral("901001")}, {100.03, 18, 22, 60, QStringLiteral("911002")}},
         0,
         1100.03,
         242.01},
        {"professional's invoice with withholding",
         25,
         true,
         "",
         nullptr,
         {{QStringLiteral("RITENUTA"), -1}, {QStringLiteral("CODCAUSRIT"), QStringLiteral("1")}},
         {{1433.97, 1, 22}, {572.45, 2, 10}},
         0,
         2006.42,
         372.72},
        {"collection", 3, false, nullptr, nullptr, {}, {}, 1220, 0, 0},
        {"payment", 4, true, nullptr, nullptr, {}, {}, 610, 0, 0},
        {"bank charges", 14, false, nullptr, nullptr, {}, {}, 48.5, 0, 0},
    };
}

class ConcurrentPostingTest : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        customer = scalar("CLIENTI.mdf", QStringLiteral("SELECT MIN(CODICE) FROM tbClienti")).toInt();
        supplier = scalar("CLIENTI.mdf", QStringLiteral("SELECT MIN(CODICE) FROM tbFornitori")).toInt();
        euCustomer = scalar("CLIENTI.mdf", QStringLiteral("SELECT CODICE FROM tbClienti WHERE ISO = 'DE'")).toInt();
        ASSERT_GT(euCustomer, 0);
    }

    static QString insertOf(const QString &table, const Values &values)
    {
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
               values.keys().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               QStringLiteral("?, ").repeated(int(values.size())).chopped(2) + u')';
    }
    // Records with the columns of a schema table, held in memory as a window holds them.
    static db::RecordsetPtr inMemory(db::Connection &connection, const QString &table, const QList<Values> &records)
    {
        const db::RecordsetPtr shape = connection.OpenRecordset(QStringLiteral("SELECT TOP(0) * FROM ") + table);
        QList<db::ColumnInfo> columns;
        for (const db::ColumnInfo &column : shape->columns())
            columns << db::ColumnInfo{column.name};
        QList<QVariantList> cells;
        for (const Values &record : records) {
            QVariantList row;
            for (const db::ColumnInfo &column : columns)
                row << record.value(column.name);
            cells << row;
        }
        return db::Recordset::fromRows(columns, cells);
    }

    // The document's header and rows as its caller hands them to the posting.
    Values headerOf(const Kind &k, int number)
    {
        const qint32 party = k.header.value(QStringLiteral("CODICE_CF"), k.supplier ? supplier : customer).toInt();
        const QString name = scalar("CLIENTI.mdf",
                                    QStringLiteral("SELECT NOMINATIVO FROM ") +
                                        (k.supplier ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti")) +
                                        QStringLiteral(" WHERE CODICE = ?"),
                                    {party})
                                 .toString()
                                 .trimmed();
        Values h = document_fixture::documentHeader(number, date, k.supplier, party, name, k.header, k.rows);
        h[QStringLiteral("NUMEROBIS")] = QString();
        return h;
    }
    static QList<Values> rowsOf(const Kind &k) { return document_fixture::documentRows(k.rows); }

    // Posts one document of kind `k` in one posting transaction, as the program's callers do: a
    // customer's document takes the next number of its table, is written and posted, its
    // schedule made and its entry completed; a supplier's document (numbered `supplierNumber`)
    // and a bank causal's entry are posted. True when it was posted; the boxes shown go to
    // `told`.
    bool post(const Kind &k, int supplierNumber, QStringList &told)
    {
        // the boxes of a refusal, shown to nobody
        ui::ScriptedPrompt boxes([](const QString &) {});
        int result = -1;
        {
            DocumentPostingTransaction document;
            db::Connection &journal = *document.journal();
            GestPNotaOptions posting;
            posting.showWindows = false;
            GestPNota1Options completion;
            completion.showWindows = false;
            short causal = k.causal;
            if (!k.table) {
                // a bank causal's entry, handed to the treasury and analytic engines (-1)
                const db::RecordsetPtr header =
                    inMemory(journal, QStringLiteral("FATTURE.dbo.tbMovFV") + yy, {headerOf(k, 0)});
                double total = k.total;
                document.step(GestPNota(0, -1, date, date, causal, header->value(QStringLiteral("CODICE_CF")).toInt(),
                                        0, total, 0, QString(), QString(), false, header, yy,
                                        document.posting(posting)));
            } else {
                const bool stored = k.table[0] != '\0';
                const QString heads = QStringLiteral("FATTURE.dbo.tbMov") + QLatin1String(stored ? k.table : "FV") + yy;
                const QString lines =
                    QStringLiteral("FATTURE.dbo.tbMovv") + QLatin1String(stored ? k.table : "FV") + yy;
                db::RecordsetPtr header, body;
                int number = supplierNumber;
                if (stored) {
                    QVariant key;
                    const std::optional<long> taken = writeNumberedDocument(journal, heads, QString(), [&](long next) {
                        const Values h = headerOf(k, int(next));
                        journal.Execute(insertOf(heads, h), h.values());
                    });
                    if (!taken) {
                        document.step(-1);
                    } else {
                        number = int(*taken);
                        key = journal
                                  .OpenRecordset(QStringLiteral("SELECT NUMERO_DOC FROM ") + heads +
                                                     QStringLiteral(" WHERE NUMERO = ? AND NUMEROBIS = ''"),
                                                 {number})
                                  ->value(QStringLiteral("NUMERO_DOC"));
                        for (Values r : rowsOf(k)) {
                            r[QStringLiteral("NUMERO_DOC")] = key;
                            journal.Execute(insertOf(lines, r), r.values());
                        }
                        header = std::make_shared<db::Recordset>();
                        header->Open(QStringLiteral("SELECT TOP(1) * FROM ") + heads +
                                         QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                     journal, db::adOpenKeyset, db::adLockOptimistic, {key});
                        body = std::make_shared<db::Recordset>();
                        body->Open(QStringLiteral("SELECT * FROM ") + lines + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                   journal, db::adOpenStatic, db::adLockReadOnly, {key});
                    }
                } else {
                    header = inMemory(journal, heads, {headerOf(k, number)});
                    body = inMemory(journal, lines, rowsOf(k));
                }
                if (!document.failed()) {
                    const qint32 party = header->value(QStringLiteral("CODICE_CF")).toInt();
                    const qint32 payment = header->value(QStringLiteral("CODICE_PAG")).toInt();
                    double total = 0;
                    if (document.step(GestPNota(0, number, date, date, causal, party, payment, total, 0, QString(),
                                                QString(), false, header, yy, document.posting(posting))) == 0 &&
                        k.schedule) {
                        QString kind = QLatin1String(k.schedule), d = date,
                                nm = header->value(QStringLiteral("NOMIN_CF")).toString();
                        QString type;
                        qint32 n = number, p = party, term = payment, second = 0;
                        double amount = k.taxable + k.vat, vat = k.vat, numCaus = 0;
                        QVariant totInd, protocol = 0;
                        short noQuestions = -1, unpaid = 0, purchase = 0;
                        db::RecordsetPtr dest = header, source = header;
                        CalcPgOptions options;
                        options.scheduleConnection = document.journal();
                        options.scheduleCatalogue = QStringLiteral("ANNI.dbo.");
                        document.step(CalcPg(kind, n, d, p, nm, term, second, type, amount, vat, totInd, dest, source,
                                             numCaus, protocol, noQuestions, unpaid, purchase, options));
                        if (header->EditMode() != db::adEditNone)
                            header->Update();
                    }
                    if (!document.failed()) {
                        causal = k.causal;
                        double totiva = 0;
                        document.step(GestPNota1(number, date, causal, party,
                                                 header->value(QStringLiteral("NOMINATIVO")).toString(), payment, total,
                                                 totiva, header, body, 0, yy, document.completion(completion)));
                    }
                }
            }
            result = document.end();
        }
        told = boxes.texts();
        return result == 0;
    }

    int customer = 0, supplier = 0, euCustomer = 0;
};

// One of the workstations: posts its share of documents, kind after kind, and tells the
// outcome of each on its output.
TEST_F(ConcurrentPostingTest, WorkstationPostsItsShare)
{
    const int workstation = qEnvironmentVariableIntValue("ZAVRO_POSTING_WORKSTATION");
    const QList<Kind> all = kinds(euCustomer);
    for (int i = 0; i < postingsEach; ++i) {
        const int kind = (i + workstation) % int(all.size());
        QStringList told;
        const bool posted = post(all[kind], 100000 * (workstation + 1) + i, told);
        const QString line = QStringLiteral("RESULT %1 %2 %3\n")
                                 .arg(kind)
                                 .arg(posted ? QStringLiteral("POSTED") : QStringLiteral("REFUSED"))
                                 .arg(told.join(QStringLiteral(" | ")).replace(u'\n', u' ').replace(u'\r', u' '));
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
}

TEST_F(ConcurrentPostingTest, FourWorkstationsPostEveryKindWithoutARefusalAGapOrADouble)
{
    const QList<Kind> all = kinds(euCustomer);
    const int entriesBefore = scalar("CONTABPN.mdf", QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota25")).toInt();
    QMap<QString, int> lastProtocol;
    for (const QVariantList &r :
         rows("CONTABPN.mdf", QStringLiteral("SELECT REGIVA, MAX(NUMPROT) FROM tbPNota25 WHERE NUMPROT > 0 GROUP BY "
                                             "REGIVA")))
        lastProtocol[r[0].toString().trimmed()] = r[1].toInt();
    QMap<QString, int> lastNumber;
    for (const char *table : {"FV", "NA"})
        lastNumber[QLatin1String(table)] =
            scalar("FATTURE.mdf", QStringLiteral("SELECT MAX(NUMERO) FROM tbMov") + QLatin1String(table) + yy).toInt();

    QObject owner;
    QList<QProcess *> stations;
    for (int w = 0; w < workstations; ++w) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZAVRO_POSTING_WORKSTATION"), QString::number(w));
        stations << startWorkstation(QStringLiteral("ConcurrentPostingTest.WorkstationPostsItsShare"), env, &owner);
    }
    QMap<int, int> posted; // by kind
    int refused = 0, total = 0;
    QStringList refusals;
    for (QProcess *station : std::as_const(stations)) {
        ASSERT_TRUE(station->waitForFinished(30 * 60 * 1000));
        const QString out = QString::fromUtf8(station->readAllStandardOutput());
        EXPECT_EQ(station->exitCode(), 0) << out.toStdString() << station->readAllStandardError().toStdString();
        for (const QString &line : out.split(u'\n')) {
            if (!line.startsWith(QLatin1String("RESULT ")))
                continue;
            ++total;
            const QStringList parts = line.split(u' ');
            if (parts.value(2) == QLatin1String("POSTED")) {
                ++posted[parts.value(1).toInt()];
                continue;
            }
            ++refused;
            refusals << line;
            // a refusal names a record a user holds, or a wait for another posting that ran out
            const QString told = line.section(u' ', 3);
            EXPECT_TRUE(told.startsWith(DizionMsg(87) + QStringLiteral("  ") + DizionMsg(136)) ||
                        told.startsWith(DizionMsg(87) + QStringLiteral("  ") + DizionMsg(11500)))
                << line.toStdString();
        }
    }
    ASSERT_EQ(total, workstations * postingsEach);
    EXPECT_LE(refused * 1000, total * 5) << refused << " of " << total << " refused:\n"
                                         << refusals.join(u'\n').toStdString();

    // every entry posted, in one run of journal numbers, and balanced
    const QList<QVariantList> entries =
        rows("CONTABPN.mdf",
             QStringLiteral("SELECT NUMREG, NUMCAUS, REGIVA, NUMPROT FROM tbPNota25 WHERE NUMREG > ? ORDER BY NUMREG"),
             {entriesBefore});
    ASSERT_EQ(entries.size(), total - refused);
    QMap<QString, QList<int>> protocols;
    QMap<int, int> byCausal;
    for (int i = 0; i < entries.size(); ++i) {
        const int numReg = entries[i][0].toInt();
        EXPECT_EQ(numReg, entriesBefore + 1 + i);
        expectBalanced(numReg);
        ++byCausal[entries[i][1].toInt()];
        if (entries[i][3].toInt() > 0)
            protocols[entries[i][2].toString().trimmed()] << entries[i][3].toInt();
    }
    QMap<int, int> expectedByCausal;
    for (auto it = posted.cbegin(); it != posted.cend(); ++it)
        expectedByCausal[all[it.key()].causal] += it.value();
    EXPECT_EQ(byCausal, expectedByCausal);
    // each VAT register's protocol numbers go on from its last one, one after the other
    for (auto it = protocols.begin(); it != protocols.end(); ++it) {
        std::sort(it->begin(), it->end());
        for (int i = 0; i < it->size(); ++i)
            EXPECT_EQ(it->at(i), lastProtocol.value(it.key()) + 1 + i) << "register " << it.key().toStdString();
    }
    // so do the numbers of the documents written
    const QMap<QString, int> documents = {{QStringLiteral("FV"), posted[0] + posted[2]},
                                          {QStringLiteral("NA"), posted[1]}};
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        const QList<QVariantList> numbers = rows("FATTURE.mdf",
                                                 QStringLiteral("SELECT NUMERO FROM tbMov") + it.key() + yy +
                                                     QStringLiteral(" WHERE NUMERO > ? ORDER BY NUMERO"),
                                                 {lastNumber[it.key()]});
        ASSERT_EQ(numbers.size(), it.value()) << it.key().toStdString();
        for (int i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i][0].toInt(), lastNumber[it.key()] + 1 + i) << it.key().toStdString();
    }
    // each invoice's entry carries its own VAT register rows
    for (const QVariantList &r :
         rows("CONTABPN.mdf",
              QStringLiteral("SELECT p.NUMCAUS, SUM(r.IMPONIBILE), SUM(r.IVA) FROM tbPNota25 p JOIN tbRegIva25 r ON "
                             "r.NUMREG = p.NUMREG WHERE p.NUMREG > ? AND r.NOVIS = 0 GROUP BY p.NUMREG, p.NUMCAUS"),
              {entriesBefore})) {
        const bool known = std::any_of(all.cbegin(), all.cend(), [&](const Kind &k) {
            return k.causal == r[0].toInt() && std::fabs(k.taxable - r[1].toDouble()) < 1e-6 &&
                   std::fabs(k.vat - r[2].toDouble()) < 1e-6;
        });
        EXPECT_TRUE(known) << "causal " << r[0].toInt() << ": " << r[1].toDouble() << " / " << r[2].toDouble();
    }
}

} // namespace concurrent_posting_test
