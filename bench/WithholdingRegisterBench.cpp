// The withholding register engine on a year of 200 000 register rows, against an empty
// register: re-posting a professional's invoice (its row found by the entry's link, the
// amounts recomputed, the instalments, withholding lines and VAT rows restated) and posting
// its payment (the supplier's unpaid rows looked up for the pick list).
#include "BenchInstallation.h"
#include "accounting/engine/GestRit.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

// Must stay a multiple of 1000 for the batches in fillRegister to be full ones; it also feeds the
// register_rows counter, so the reported size follows a change made here.
constexpr int registerRows = 200000;

// Holds the NUMREG of the two entries that the benchmarks post. They are inserted once and posted
// again and again, so anything a posting changes in them carries over to the next benchmark unless
// run puts it back.
struct Installation : BenchInstallation {
    int invoice = 0, payment = 0;

    Installation()
    {
        // These globals are process-wide and are set before any table is filled, so the set-up and
        // each later GestRit call work under the same country, date style and two decimals.
        GLocale().Iso = QStringLiteral("IT");
        GLocale().StileDataSql = 3;
        GCurrency().NumDec = 2;
        fill(company(QStringLiteral("CONTAB")), [](db::Connection &c) {
            for (const char *account : {"760001", "342000", "960001"})
                c.Execute(QStringLiteral("INSERT INTO tbPConti (CODCONTO, DESCR1) VALUES (?, 'CONTO')"),
                          {QLatin1String(account)});
        });
        // The invoice is a balanced entry: 1220 in credit to the supplier's account against 1000
        // of cost and 220 of VAT in debit, which are the 1220 in both DARE and AVERE of the
        // header.
        fill(company(QStringLiteral("CONTABPN")), [this](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, DARE, AVERE, CODICE_CF, NOMINATIVO, "
                                     "NUMDOC, DATADOC, FATTFORN, NOPAGFATT, GESTRIT, CODICE_PAG, REGIVA) VALUES "
                                     "('15032026', 25, 1220, 1220, 1, 'STUDIO BIANCHI', '7', '10032026', '57', 2, 1, "
                                     "1, '2')"));
            // The key is read back as the highest NUMREG, which is the row just inserted as long
            // as numbers grow and nothing else writes to the table. The payment below relies on
            // the same rule, so each read must directly follow its own insert.
            invoice = c.OpenRecordset(QStringLiteral("SELECT MAX(NUMREG) AS N FROM tbPNota26"))
                          ->value(QStringLiteral("N"))
                          .toInt();
            // The side decides the column: a "D" line puts its amount in IMPORTO and leaves
            // IMPORTO1 null, an "A" line does the reverse. Thus 960001 gets IMPORTO 1000 and
            // 7000000001 gets IMPORTO1 1220.
            for (const auto &[account, side, amount] :
                 {std::tuple{"7000000001", "A", 1220.0}, {"960001", "D", 1000.0}, {"342000", "D", 220.0}})
                c.Execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO, IMPORTO1) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {invoice, QLatin1String(account), QLatin1String(side),
                           *side == 'D' ? QVariant(amount) : QVariant(), *side == 'A' ? QVariant(amount) : QVariant()});
            c.Execute(QStringLiteral("INSERT INTO tbRegIva26 (NUMREG, CODICE_IVA, PERC_IVA, IMPONIBILE, IVA) VALUES "
                                     "(?, 1, 22, 1000, 220)"),
                      {invoice});
            // The payment names the same CODICE_CF 1 as the invoice, which is what ties the two
            // together. It has a header only, with no lines in tbPNotaa26.
            c.Execute(
                QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, DARE, AVERE, CODICE_CF, NOMINATIVO, "
                               "NOPAGFATT, GESTRIT) VALUES ('20032026', 4, 1000, 1000, 1, 'STUDIO BIANCHI', 1, 1)"));
            payment = c.OpenRecordset(QStringLiteral("SELECT MAX(NUMREG) AS N FROM tbPNota26"))
                          ->value(QStringLiteral("N"))
                          .toInt();
        });
    }

    // Other suppliers' rows, paid and unpaid, and the supplier's own paid ones.
    void fillRegister()
    {
        fill(company(QStringLiteral("CONTABPN")), [](db::Connection &c) {
            const QString insert = QStringLiteral(
                "INSERT INTO tbRitAcc26 (MOVFATT, DATFATT, MOVPAG, DATPAG, NUMFATT, DATA, CODICE_CF, TOTA, TOTE, TOTF, "
                "TOTI, TOTL, SOMMAPAG) VALUES (?, '01022026', ?, ?, ?, '01022026', ?, 1000, 1220, 1000, 1000, 200, "
                "1020)");
            for (int i = 1; i <= registerRows; ++i) {
                // a transaction per thousand rows: the year is set up, not measured
                if (i % 1000 == 0) {
                    // The commit comes before the insert, so row 1000 already belongs to the
                    // second batch. The lambda therefore needs a transaction open on entry and
                    // returns with one still open, holding row 200 000.
                    c.CommitTrans();
                    c.BeginTrans();
                }
                // Each third row is unpaid, with MOVPAG 0 and no DATPAG: row 3 is unpaid, row 4 is
                // paid by movement 300004. Supplier codes run from 2 to 5001, 40 rows for each, so
                // none of these rows has the code 1 of the posted entries. Invoice movements
                // (100001 to 300000) and payment movements (above 300000) do not overlap.
                const bool paid = i % 3 != 0;
                c.Execute(insert, {100000 + i, paid ? 300000 + i : 0,
                                   paid ? QVariant(QStringLiteral("01032026")) : QVariant(), i, 2 + i % 5000});
            }
        });
    }
};

// Built at the first call, so the databases are set up when a benchmark first runs and then shared
// by all four.
Installation &installation()
{
    static Installation inst;
    return inst;
}

// Opens its own connection and reads the header afresh, so a timed call includes that cost and
// sees what the previous posting stored. A result other than 0 is reported as a failure instead of
// being timed as a valid run.
int post(short mode, int numReg)
{
    db::Connection journal;
    journal.Open(BenchInstallation::company(QStringLiteral("CONTABPN")));
    const db::RecordsetPtr header =
        journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNota26 WHERE NUMREG = ?"), {numReg});
    db::RecordsetPtr rows, vat;
    QString year = QStringLiteral("26");
    const int result = GestRit(mode, journal, header, rows, vat, year, {false, nullptr});
    if (result != 0)
        benchSetUpFailed(QStringLiteral("GestRit failed"));
    return result;
}

void run(benchmark::State &state, bool filled, bool paying)
{
    Installation &inst = installation();
    // The library may call a benchmark several times while it looks for an iteration count, and
    // two benchmarks want the filled register. The flag keeps the 200 000 rows from being inserted
    // more than once.
    static bool isFilled = false;
    if (filled && !isFilled) {
        inst.fillRegister();
        isFilled = true;
    }
    // Posted outside the timed loop, so the invoice's register row exists beforehand: the invoice
    // loop then measures a re-posting, and the payment loop has an unpaid row of its supplier to
    // find.
    post(0, inst.invoice);
    for (auto _ : state) {
        if (paying) {
            post(0, inst.payment);
            // Off the clock, the payment is posted in mode 1 and its PREFATTOK goes back to 0, so
            // that each pass starts from an unlinked payment. Without this the second pass would
            // measure a payment already handled.
            state.PauseTiming();
            post(1, inst.payment);
            db::Connection c;
            c.Open(BenchInstallation::company(QStringLiteral("CONTABPN")));
            c.Execute(QStringLiteral("UPDATE tbPNota26 SET PREFATTOK = 0 WHERE NUMREG = ?"), {inst.payment});
            state.ResumeTiming();
        } else {
            post(0, inst.invoice);
        }
    }
    // The extra one is the invoice's own row: 200001 when filled, 1 when not.
    state.counters["register_rows"] = filled ? registerRows + 1 : 1;
}

void BM_InvoiceEmptyRegister(benchmark::State &state)
{
    run(state, false, false);
}
void BM_PaymentEmptyRegister(benchmark::State &state)
{
    run(state, false, true);
}
void BM_Invoice200000Rows(benchmark::State &state)
{
    run(state, true, false);
}
void BM_Payment200000Rows(benchmark::State &state)
{
    run(state, true, true);
}

} // namespace

// Benchmarks run in the order they are registered. The two on the empty register have to stay
// first, because the rows added for the other two are not removed again.
BENCHMARK(BM_InvoiceEmptyRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentEmptyRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invoice200000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Payment200000Rows)->Unit(benchmark::kMillisecond);
