// The Intrastat engine removing and writing again the rows of one invoice of 1 000 rows over
// 200 nomenclature codes (200 Intrastat rows, one transaction), on a year table that holds
// 100 000 rows of other documents, against the same run on an empty table. The engine finds
// the document by kind and number through the table's index and reads each code once, so the
// two should stay within a small factor of each other.
#include "BenchInstallation.h"
#include "accounting/engine/GestIntra.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int otherRows = 100000;
constexpr int documentRows = 1000;
// Divides both counts above: 100 000 / 200 gives 500 whole invoices, and 1 000 / 200 uses each
// code five times in the measured document.
constexpr int codes = 200;

// Pads the index to seven digits behind a 9, so 12 becomes 90000012. The nomenclature table, the
// year's rows and the invoice all take their codes from here and so agree.
QString codeOf(int i)
{
    return QStringLiteral("9%1").arg(i, 7, 10, QLatin1Char('0'));
}

struct IntrastatInstallation : BenchInstallation {
    int customer = 0;
    bool filled = false;

    IntrastatInstallation()
    {
        GLocale().Iso = QStringLiteral("IT");
        GCurrency().NumDec = 2;
        fill(company(QStringLiteral("CLIENTI")), [&](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbClienti (NOMINATIVO, ISO, PART_IVA, ISO1, PROVINTRA, ESTERO, "
                                     "CEE) VALUES ('KUNDE GMBH', 'DE', 'DE811234567', 'DE', 'MI', -1, -1)"));
        });
        // The insert leaves CODICE out, so the customer's code is read back as the highest in the
        // table, once the row is in.
        customer = db::pooledSession(company(QStringLiteral("CLIENTI")))
                       ->execute(QStringLiteral("SELECT MAX(CODICE) FROM tbClienti"))
                       .cells[0]
                       .toInt();
        fill(company(QStringLiteral("ANNI")), [](db::Connection &c) {
            for (int i = 0; i < codes; ++i)
                c.Execute(QStringLiteral("INSERT INTO tbItNomencl (CODICE, XXX) VALUES (?, 'MERCE')"), {codeOf(i)});
        });
    }

    // 100 000 rows of 500 other sale invoices.
    void fillYear()
    {
        // The library may call a benchmark function several times to settle its iteration count,
        // while the installation lives on; the flag keeps a second call from doubling the rows.
        if (filled)
            return;
        filled = true;
        fill(company(QStringLiteral("CONTABPN")), [&](db::Connection &c) {
            const QString insert = QStringLiteral(
                "INSERT INTO tbIntra26 (ANNO, TRIMESTRE, MESE, DATA, TIPODOC, NUMDOC, NUMEROBIS, CODNOMEN, TOTEURO, "
                "TOTVALUTA, MASSA, CODICE_CF, TIPO_CF, ISO) VALUES (2026, 1, 3, '10032026', 'F.V.', ?, '', ?, 100, "
                "100, 1, ?, 'C', 'DE')");
            for (int i = 0; i < otherRows; ++i) {
                // a transaction per thousand rows: the year is set up, not measured
                if (i > 0 && i % 1000 == 0) {
                    // First reached at row 1 000 and last at row 99 000, so the final thousand
                    // rows are in a transaction still open when the callback returns.
                    c.CommitTrans();
                    c.BeginTrans();
                }
                // Rows 0 to 199 go to document 1000, rows 200 to 399 to 1001, and so on up to
                // 1499, each document holding every code once.
                c.Execute(insert, {1000 + i / codes, codeOf(i % codes), customer});
            }
        });
    }
};

IntrastatInstallation &installation()
{
    static IntrastatInstallation inst;
    return inst;
}

db::RecordsetPtr invoiceHeader(int customer)
{
    QList<db::ColumnInfo> columns;
    for (const char *name : {"ESTERO", "CEE", "CODCAUSINT", "NUMCAUS", "CODICE_CF", "DATAREG", "NUMEROBIS", "CAMBIO",
                             "NUMERO", "DATA", "NOMIN_CF"})
        columns << db::ColumnInfo{QLatin1String(name)};
    // The values follow the order of the column names above. The date falls in the month and
    // quarter given to the year's rows.
    const db::RecordsetPtr header =
        db::Recordset::fromRows(columns, {{-1, -1, 1, 1, customer, QStringLiteral("10032026"), QString(), 1.0, 7,
                                           QStringLiteral("10032026"), QStringLiteral("KUNDE GMBH")}});
    header->MoveFirst();
    return header;
}

db::RecordsetPtr invoiceRows()
{
    QList<db::ColumnInfo> columns;
    for (const char *name : {"NUMERO", "NOMENCL", "PREZZ_VEND", "COLLPES"})
        columns << db::ColumnInfo{QLatin1String(name)};
    QList<QVariantList> rows;
    // Rows 0, 200, 400, 600 and 800 share the first code: their prices 10, 14, 11, 15 and 12 add
    // up to 62, their COLLPES values to 7.5.
    for (int i = 0; i < documentRows; ++i)
        rows << QVariantList{i + 1, codeOf(i % codes), 10.0 + i % 7, 1.5};
    return db::Recordset::fromRows(columns, rows);
}

// The filling, the recordsets and the connection come before the loop and so stay out of the
// measured time.
void run(benchmark::State &state, bool filled)
{
    IntrastatInstallation &inst = installation();
    if (filled)
        inst.fillYear();
    const db::RecordsetPtr header = invoiceHeader(inst.customer);
    const db::RecordsetPtr rows = invoiceRows();
    db::Connection journal;
    journal.Open(BenchInstallation::company(QStringLiteral("CONTABPN")));
    for (auto _ : state) {
        journal.BeginTrans();
        // The writing call is skipped if the removing one returns anything but 0.
        if (GestIntra(1, 1, journal, header, rows, QStringLiteral("26")) != 0 ||
            GestIntra(0, 1, journal, header, rows, QStringLiteral("26")) != 0)
            benchSetUpFailed(QStringLiteral("GestIntra failed"));
        // Committed, not rolled back: each later iteration removes the rows that the one before it
        // wrote, and the table does not grow.
        journal.CommitTrans();
    }
    // Counts the document's own 200 rows too: 100 200 or 200.
    state.counters["year_rows"] = filled ? otherRows + codes : codes;
}

void BM_GestIntraEmptyYear(benchmark::State &state)
{
    run(state, false);
}

void BM_GestIntra100000Rows(benchmark::State &state)
{
    run(state, true);
}

} // namespace

// Registered first because both benchmarks share one installation and nothing takes the year's
// rows out again; after the other one, this run would meet a full table.
BENCHMARK(BM_GestIntraEmptyYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GestIntra100000Rows)->Unit(benchmark::kMillisecond);
