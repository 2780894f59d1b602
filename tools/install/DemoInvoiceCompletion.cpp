/*
 * Runs sample invoices through the accounting engine one at a time. Each becomes a pair of
 * recordsets, a head and its rows: an invoice with a kind is inserted in FATTURE and read back,
 * one without is built in memory. GestPNota then posts the entry and GestPNota1 completes it from
 * the rows, both inside one DocumentPostingTransaction. The engine works on global state, so the
 * posting scope and the default VAT code are set up before the loop.
 */
#include "install/DemoInvoiceCompletion.h"
#include "install/DemoPosting.h"

#include "accounting/engine/DocumentPostingTransaction.h"
#include "accounting/engine/GestPNota.h"
#include "accounting/engine/GestPNota1.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "documents/engine/DocumentTotals.h"
#include "platform/db/Session.h"

namespace
{

// One demonstration document: its header fields and its rows (amount, VAT code, VAT
// percentage, non-deductible percentage, account).
struct DemoRow {
    double amount;
    // Goes to ALIQCOD, while the percentage below goes to CODICE_IVA.
    int code;
    double rate;
    // Stored as PERC_IND. With 60 on a row of 100 at 22%, 13.20 of the 22 of VAT is not
    // deductible.
    double nonDeductible;
    const char *account;
};

struct DemoInvoice {
    short causal;
    // Used only when `kind` is empty; a stored invoice takes the next number of its table instead.
    qint32 number;
    const char *kind; // FV, NA: stored among the invoices; empty: handed over as it is
    const char *tipoCaus;
    const char *clfrCaus;
    // A supplier code when `clfrCaus` is F, otherwise a customer code.
    qint32 party;
    double shipping;
    QList<DemoRow> rows;
};

// The `header` list in the loop follows this order position by position, for the INSERT as well as
// for the recordset built in memory. A column added here needs its value at the same place there.
const QStringList headerColumns = {
    QStringLiteral("NUMERO"),     QStringLiteral("NUMEROBIS"),  QStringLiteral("DATA"),      QStringLiteral("DATAREG"),
    QStringLiteral("TIPO_CAUS"),  QStringLiteral("CLFR_CAUS"),  QStringLiteral("CODICE_CF"), QStringLiteral("NOMIN_CF"),
    QStringLiteral("NOMINATIVO"), QStringLiteral("GESTPART"),   QStringLiteral("CAMBIO"),    QStringLiteral("VALUTA"),
    QStringLiteral("ALIQCOD"),    QStringLiteral("PERC_IVA"),   QStringLiteral("SPEDIZ"),    QStringLiteral("FATTFORN"),
    QStringLiteral("TIPODOC"),    QStringLiteral("NUMEROPROT"), QStringLiteral("ESTERO"),    QStringLiteral("CEE")};
// The row values are listed twice in the loop, once per branch, and both lists must keep this
// order.
const QStringList rowColumns = {
    QStringLiteral("NUMERO_DOC"), QStringLiteral("NUMERO"),   QStringLiteral("PREZZ_VEND"), QStringLiteral("ALIQCOD"),
    QStringLiteral("CODICE_IVA"), QStringLiteral("PERC_IND"), QStringLiteral("PCPART"),     QStringLiteral("ESCL")};

// Gives an empty name when the code has no row, and the invoice is then made without one. The
// table name is put into the text because SQL parameters can stand for values only.
QString invoicePartyName(db::Session &clienti, const char *table, qint32 code)
{
    const db::QueryResult r =
        clienti.execute(QStringLiteral("SELECT NOMINATIVO FROM %1 WHERE CODICE = ?").arg(QLatin1String(table)), {code});
    return r.rowCount > 0 ? r.cells[0].toString().trimmed() : QString();
}

// placeholders(3) gives "?, ?, ?", and 0 gives an empty text.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

void seedDemoInvoiceCompletion(const QString &dataSource, const QString &dataDrive, int year)
{
    if (year <= 0)
        return;

    // The completions run as the program runs them, on the installation just made.
    const DemoPostingScope scope(dataSource, dataDrive, year);
    // The scope object lives until the function returns, so it spans all the postings below.
    const QString yy = scope.yy;
    GCurrency().CodIvaDef = QStringLiteral("1");

    auto clienti = db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf")));
    auto fatture = db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("FATTURE.mdf")));
    const DemoInvoice invoices[] = {
        {1, 2, "FV", "S", "C", 1, 15, {{1000, 1, 22, 0, "801001"}, {200, 2, 10, 0, "801003"}}},
        {7, 1, "NA", "C", "C", 1, 0, {{100, 1, 22, 0, "801004"}}},
        {2, 418, "", "C", "F", 1, 0, {{500, 1, 22, 0, "901001"}, {100, 18, 22, 60, "911002"}}},
    };
    for (const DemoInvoice &d : invoices) {
        // Decides which table the party's name is read from and whether FATTFORN is filled.
        const bool purchase = QLatin1String(d.clfrCaus) == QLatin1String("F");
        const QString name = invoicePartyName(*clienti, purchase ? "tbFornitori" : "tbClienti", d.party);
        // the document's dates in six digits, as the fulfilment writes them
        const QString date = QStringLiteral("2003") + yy;
        // An empty kind keeps the sample's own number. For the others, a table without rows makes
        // MAX return NULL, which converts to 0, so numbering starts at 1.
        const QString kind = QLatin1String(d.kind);
        // a stored invoice takes the next number of its table: two invoices never share one
        const qint32 number = kind.isEmpty() ? d.number
                                             : fatture->execute(QStringLiteral("SELECT MAX(NUMERO) FROM tbMov") + kind +
                                                                scope.yy + QStringLiteral(" WHERE NUMEROBIS = ''"))
                                                       .cells.value(0)
                                                       .toInt() +
                                                   1;
        // Both dates are 20 March, 200307 for 2007. NOMIN_CF takes at most 20 characters of the
        // name and NOMINATIVO the whole of it. FATTFORN repeats the number as text on a purchase,
        // here 418, and is null on a sale.
        const QVariantList header = {number,
                                     QStringLiteral(""),
                                     date,
                                     date,
                                     QLatin1String(d.tipoCaus),
                                     QLatin1String(d.clfrCaus),
                                     d.party,
                                     name.left(20),
                                     name,
                                     -1,
                                     1,
                                     QStringLiteral("EURO"),
                                     1,
                                     22,
                                     d.shipping,
                                     purchase ? QVariant(QString::number(number)) : QVariant(),
                                     QLatin1String(d.kind),
                                     0,
                                     0,
                                     0};
        // Filled by one of the two branches below, so the posting code treats both kinds of
        // invoice alike.
        db::RecordsetPtr document, rows;
        if (!kind.isEmpty()) {
            // stored among the year's invoices, and read back as the fulfilment hands it over
            const QString heads = QStringLiteral("tbMov") + kind + yy, lines = QStringLiteral("tbMovv") + kind + yy;
            fatture->execute(QStringLiteral("INSERT INTO ") + heads + QStringLiteral(" (") +
                                 headerColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                 placeholders(int(headerColumns.size())) + u')',
                             header);
            // The table assigns NUMERO_DOC, so it is read back as the highest value after the
            // insert. The rows need it as their link to the head.
            const qint32 numeroDoc =
                fatture->execute(QStringLiteral("SELECT MAX(NUMERO_DOC) FROM ") + heads).cells.value(0).toInt();
            int n = 0;
            for (const DemoRow &r : d.rows)
                fatture->execute(
                    QStringLiteral("INSERT INTO ") + lines + QStringLiteral(" (") +
                        rowColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        placeholders(int(rowColumns.size())) + u')',
                    {numeroDoc, ++n, r.amount, r.code, r.rate, r.nonDeductible, QLatin1String(r.account), 0});
            const QString file = connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("FATTURE.mdf"));
            document = std::make_shared<db::Recordset>();
            // The head is opened for editing because totals and protocol number are written back
            // through it, while the rows are only read.
            document->Open(QStringLiteral("SELECT TOP(1) * FROM ") + heads + QStringLiteral(" WHERE NUMERO_DOC = ?"),
                           file, db::adOpenKeyset, db::adLockOptimistic, {numeroDoc});
            rows = std::make_shared<db::Recordset>();
            rows->Open(QStringLiteral("SELECT * FROM ") + lines + QStringLiteral(" WHERE NUMERO_DOC = ?"), file,
                       db::adOpenStatic, db::adLockReadOnly, {numeroDoc});
            // a sales invoice carries its totals, as a fulfilment writes them before the entry
            if (kind == QLatin1String("FV")) {
                double cost = 0, taxable = 0, vat = 0;
                const auto v = [&document](const char *field) { return document->value(QLatin1String(field)); };
                // The head is saved only when the calculation reports success. The `cost`,
                // `taxable` and `vat` results are not used further.
                if (CalcTotMov1(document, rows, cost, taxable, vat, v("BOLLI"), v("INCASSO"), v("VARIE"), v("SPEDIZ"),
                                v("IMBALLO"), QStringLiteral("10"), QString()))
                    document->Update();
            }
        } else {
            // Nothing is inserted in FATTURE on this path: head and rows exist only in memory, and
            // the rows carry 0 as NUMERO_DOC.
            QList<db::ColumnInfo> columns;
            for (const QString &c : headerColumns)
                columns << db::ColumnInfo{c};
            document = db::Recordset::fromRows(columns, {header});
            QList<db::ColumnInfo> rowInfo;
            for (const QString &c : rowColumns)
                rowInfo << db::ColumnInfo{c};
            QList<QVariantList> values;
            int n = 0;
            for (const DemoRow &r : d.rows)
                values << QVariantList{0, ++n, r.amount, r.code, r.rate, r.nonDeductible, QLatin1String(r.account), 0};
            rows = db::Recordset::fromRows(rowInfo, values);
        }

        // posted at zero and completed in one transaction, as the fulfilment does
        GestPNotaOptions posting;
        posting.showWindows = false;
        GestPNota1Options completion;
        completion.showWindows = false;
        short causal = d.causal;
        double total = 0, totiva = 0;
        // Each invoice has a transaction of its own. end() stands first in the closing condition,
        // so it is called even when a step has failed or the invoice is not stored, and the loop
        // then goes on to the next one.
        DocumentPostingTransaction entry;
        if (entry.step(GestPNota(0, number, date, date, causal, d.party, 0, total, 0, QString(), QString(), false,
                                 document, yy, entry.posting(posting))) == 0) {
            // Both are set again so that the completion starts from the invoice's own causal and a
            // zero total, whatever the posting left in them.
            causal = d.causal;
            total = 0;
            // Reached only when the posting step returned 0. The rows are handed over here for the
            // first time; the posting worked from the head alone.
            entry.step(GestPNota1(number, date, causal, d.party, name, 0, total, totiva, document, rows, 0, yy,
                                  entry.completion(completion)));
        }
        // the protocol number written into a stored document
        if (entry.end() == 0 && !kind.isEmpty() && document->EditMode() != 0)
            document->Update();
    }
}
