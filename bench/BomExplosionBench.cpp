// A bill of materials into a job's lines: 200 bills of 10 components each, the materials
// copied as lines (MaterDist) and the bill unloaded from stock (EsegueDist: every component
// taken from two of its 20 lots, one line a portion), each bill its own transaction, on a
// warehouse of 40 000 lots; against the engine alone running the same reads and writes as
// prepared statements, one transaction per bill, on an installation of its own.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "articles/engine/BomExplosion.h"
#include "articles/engine/BomMaterialRows.h"
#include "articles/engine/JobLineFromPick.h"
#include "core/GlobalOptions.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

namespace
{

// These three sizes give 2 000 components, 200 produced articles and 40 000 lots. The fill and all
// four benchmarks derive the article numbers from them.
constexpr int bills = 200;
constexpr int componentsPerBill = 10;
constexpr int lotsPerComponent = 20;

// Components take the article numbers 1 to 2000 and the produced articles 2001 to 2200. Codes are
// counted from 0, so a code is always one less than its number: number 1 is BX000000, and the
// first produced article, number 2001, is BX002000.
struct BomInstallation : BenchInstallation {
    BomInstallation() : BenchInstallation(BenchInstallationOptions{.demo = false, .mainWindow = false})
    {
        usePostingLocale();
        // The work date, 15 March 2026 as ddmmyy. The raw benchmarks use the same day, once as
        // this text and once as a date value.
        GSession().DataLavoro = QStringLiteral("150326");
        const QString articoli = company(QStringLiteral("ARTICOLI"));
        const int components = bills * componentsPerBill;
        // the components first (numbers 1 …), then the produced articles with their bills
        fillInBatches(articoli, components + bills, [](db::Session &s, int i) {
            // NUMERO is not given here, while the stock row below uses i + 1 for it. The two agree
            // because the articles go in order into tables that start without demo data.
            s.execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1, PREZZ_ACQU, VALUTA) "
                                     "VALUES (?, ?, 'PZ', 2, 1)"),
                      {QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("ARTICOLO %1").arg(i)});
            s.execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD) VALUES (?, "
                                     "1000, 0, 0, 0)"),
                      {i + 1});
        });
        // Twenty lots in a row belong to one component: indexes 0 to 19 to number 1, index 20 to
        // number 2. A lot holds 10 pieces with nothing ordered or committed, so a need of 15
        // empties one lot and takes half of the next.
        fillInBatches(articoli, components * lotsPerComponent, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, "
                                     "QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, 0, 2, 1, 'PZ', 10, 0, 0)"),
                      {i / lotsPerComponent + 1});
        });
        fillInBatches(articoli, components, [](db::Session &s, int i) {
            // Components 0 to 9 go into bill 2001, 10 to 19 into bill 2002, up to 2200. The bill's
            // header is written together with its first component, when the remainder is 0.
            const int bill = bills * componentsPerBill + i / componentsPerBill + 1;
            if (i % componentsPerBill == 0)
                s.execute(QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE) VALUES (?, ?)"),
                          {bill, QStringLiteral("BX%1").arg(bill - 1, 6, 10, QLatin1Char('0'))});
            // NUMERO1 is the component's article number and its code is one less, as in the
            // article table. Each component appears in one bill, so no two bills compete for the
            // same lots.
            s.execute(QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, DESCRIZION, UNITA_MIS1, "
                                     "QUANTITA) VALUES (?, ?, ?, 'COMPONENTE', 'PZ', 15)"),
                      {bill, i + 1, QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0'))});
        });
    }
};

// The installation of the two benchmarks that go through the program's engine; they share it, so
// the second runs on the catalogue the first has left.
BomInstallation &installation()
{
    static BomInstallation inst;
    return inst;
}

// A second, separately filled installation, because unloading changes the stock: the engine alone
// would otherwise start from lots already used. The paths are read from shared state and not from
// the returned object, so a benchmark must call its own installation function before it asks for a
// path.
BomInstallation &rawInstallation()
{
    static BomInstallation inst;
    return inst;
}

// Turns an article number into its code: 1 gives BX000000 and 2001 gives BX002000.
QString articleCode(int number)
{
    return QStringLiteral("BX%1").arg(number - 1, 6, 10, QLatin1Char('0'));
}

// Every bill goes to the same target, so the lines of all bills pile up in one document. The raw
// benchmarks insert into the lines table of the same tbComm26, with 1 as NUMERO_DOC.
BomRowsTarget jobTarget()
{
    return {QStringLiteral("3000"), QStringLiteral("tbComm26"), 1, QStringLiteral("150326"), QString()};
}

void BM_MaterialsIntoLines(benchmark::State &state)
{
    installation();
    int lines = 0;
    for (auto _ : state) {
        // Opened inside the loop, so the time includes opening the connection once an iteration.
        db::Connection c;
        c.Open(BenchInstallation::company(QStringLiteral("ARTICOLI")));
        for (int b = 0; b < bills; ++b) {
            // in the engine transaction of the picker's posting, whose line the materials follow
            c.BeginEngineTrans();
            // The produced article is named by its code, BX002000 for the first bill. The call
            // returns the number of lines it wrote, which are added up for the counter.
            lines += MaterDist(c, QStringLiteral("BX%1").arg(bills * componentsPerBill + b, 6, 10, QLatin1Char('0')), 1,
                               jobTarget());
            c.CommitTrans();
        }
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = lines;
}

// Unlike the benchmark above, no transaction is opened around the call: EsegueDist is left to
// handle one for each bill.
void BM_BillUnloadedIntoLines(benchmark::State &state)
{
    installation();
    int lines = 0;
    for (auto _ : state) {
        db::Connection c;
        c.Open(BenchInstallation::company(QStringLiteral("ARTICOLI")));
        for (int b = 0; b < bills; ++b) {
            BomExplosionInput in;
            in.causal = QStringLiteral("S");
            in.quantity = 1;
            // Here the bill is named by its article number, 2001 for the first, and not by its
            // code as in MaterDist.
            in.reference = QString::number(bills * componentsPerBill + b + 1);
            in.target = jobTarget();
            int written = 0;
            // The return value is the outcome, 0 for success; the number of lines comes back
            // through the pointer. With two portions a component, 200 bills should give 4 000
            // lines.
            if (EsegueDist(c, in, &written) != 0)
                benchSetUpFailed(QStringLiteral("bill %1 failed").arg(b));
            lines += written;
        }
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = lines;
}

// The engine alone copying each bill's materials as lines: the bill by its code, its
// components, one insert a component.
void BM_EngineAloneMaterialsIntoLines(benchmark::State &state)
{
    // Comes before the company path is read on the next line, so that the writer opens the file of
    // this installation.
    rawInstallation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
    // The statements are prepared once, before the timed loop, so the measure holds their runs but
    // not their compilation.
    const RawStatement bill = raw.prepare(QStringLiteral("SELECT NUMERO FROM tbDist WHERE CODICE = ?"));
    const RawStatement parts = raw.prepare(
        QStringLiteral("SELECT VAR, VAR1, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, VX00, VX1, VX2, VX3, VX4, VX5, "
                       "VX6, VX7, VX8, VX9, VX10, CODDS, CODDSSP, CODDSVR FROM tbDistt WHERE (DATA2 IS NULL OR "
                       "RTRIM(DATA2) = '') AND NUMERO = ? ORDER BY SQZ"));
    // The 25 placeholders must match the order of the value list built below: six columns of the
    // article, sixteen left null, then the delivery date, the closed mark and the line type.
    const RawStatement line = raw.prepare(
        QStringLiteral("INSERT INTO %1 (NUMERO_DOC, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, QUANTITA, VAR, VAR1, "
                       "CODDS, CODDSSP, CODDSVR, VX00, VX1, VX2, VX3, VX4, VX5, VX6, VX7, VX8, VX9, VX10, DATACONS, "
                       "RUN, TIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(jobLinesTableName(QStringLiteral("tbComm26"))));
    const QVariant none;
    int lines = 0;
    for (auto _ : state) {
        for (int b = 0; b < bills; ++b) {
            raw.begin();
            const int produced = bills * componentsPerBill + b + 1;
            // The number is already known from the fill, but it is read by code so that the lookup
            // is paid for as the engine would pay it.
            const QVariant number = raw.value(bill, {articleCode(produced)});
            // The rows are read for their cost and not kept; the values inserted below are
            // computed from the numbering of the fill, which gives the same components.
            raw.read(parts, {number.toLongLong()});
            for (int c = 0; c < componentsPerBill; ++c) {
                // Bill index 1 starts at component 11, whose code is BX000010.
                const int component = b * componentsPerBill + c + 1;
                // the code, description, unit and quantity of the component; no variants, no
                // extra values; the delivery date, closed, an article line
                QVariantList values{
                    qlonglong(1), articleCode(component), QString(), QStringLiteral("COMPONENTE"), QStringLiteral("PZ"),
                    15.0};
                // Nulls for VAR, VAR1, the three CODDS columns and the eleven VX columns, 2 + 3 +
                // 11 = 16. One more or one less would shift the date, the closed mark and the type
                // into the wrong columns.
                values << QVariantList(16, QVariant());
                values << QStringLiteral("150326") << 1 << QStringLiteral("A");
                raw.run(line, values);
                ++lines;
            }
            raw.commit();
        }
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = lines;
}

// The engine alone unloading each bill: its components, and for each its article, its lots
// read once, the lots taken from oldest first (an emptied lot deleted with its reservations),
// one line a portion, the article's total.
void BM_EngineAloneBillUnloadedIntoLines(benchmark::State &state)
{
    rawInstallation();
    RawEngineWriter raw(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
    const RawStatement components = raw.prepare(
        QStringLiteral("SELECT NUMERO1, CODICE, QUANTITA, VAR, VAR1, ASSIEME FROM tbDistt WHERE NUMERO = ? AND "
                       "(DATA2 IS NULL OR RTRIM(DATA2) = '') ORDER BY SQZ"));
    const RawStatement article = raw.prepare(QStringLiteral(
        "SELECT a.NUMERO, a.CODICE, a.CODICE1, a.DESCRIZION, a.UNITA_MIS1, a.VALUTA, a.PREZZ_ACQU, a.CODICE_CF, "
        "a.PERC_IV1, a.CODICE_IV1, a.PERC_IVA, a.CODICE_IVA, a.PCPARTV, a.PCPARTA, a.CODDS, a.CODDSSP, a.CODDSVR "
        "FROM tbArticoli a INNER JOIN tbArt t ON a.NUMERO = t.NUMERO WHERE a.CODICE = ?"));
    const RawStatement lots = raw.prepare(QStringLiteral("SELECT SQZ, PREZZ_ACQU, VALUTA, QUANTITA, ORDINATO, "
                                                         "IMPEGNATO, VAR, VAR1 FROM tbSituaz WHERE NUMERO = ? ORDER "
                                                         "BY SQZ"));
    const RawStatement take = raw.prepare(QStringLiteral("UPDATE tbSituaz SET QUANTITA = QUANTITA - ? WHERE SQZ = ?"));
    // The statement checks again that quantity, ordered and committed are all zero, within a small
    // tolerance, so a lot that still carries an order or a commitment is not deleted.
    const RawStatement emptied = raw.prepare(
        QStringLiteral("DELETE FROM tbSituaz WHERE SQZ = ? AND ABS(ISNULL(QUANTITA, 0)) <= 0.000000001 AND "
                       "ABS(ISNULL(ORDINATO, 0)) <= 0.000000001 AND ABS(ISNULL(IMPEGNATO, 0)) <= 0.000000001"));
    const RawStatement reservations =
        raw.prepare(QStringLiteral("DELETE FROM tbSituaz0 WHERE RIFMAG = ? AND NUMERO = ? AND SQZ = ?"));
    const RawStatement line = raw.prepare(
        QStringLiteral("INSERT INTO %1 (NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, VALUTA, "
                       "QUANTITA, CODICE_CF, PREZZ_ACQU, SCON_RICAR, CODICE_IVA, ALIQCOD, PCPART, VAR, VAR1, CODDS, "
                       "CODDSSP, CODDSVR, PREZZ_VEND, PREZZ_SCONT, PREZZ_IVATO, PREZZ_SCRC, PREZZ_ORIG, TIPO) VALUES "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(jobLinesTableName(QStringLiteral("tbComm26"))));
    const RawStatement unloaded =
        raw.prepare(QStringLiteral("UPDATE tbArt SET QUANTITA = QUANTITA - ?, DATA_ULTSC = ? WHERE NUMERO = ?"));
    // The work date as a date value at midnight UTC, stored as the article's last unload.
    const QVariant day = QDateTime(QDate(2026, 3, 15), QTime(0, 0), Qt::UTC);
    const QVariant none;
    int lines = 0;
    for (auto _ : state) {
        for (int b = 0; b < bills; ++b) {
            raw.begin();
            raw.read(components, {qlonglong(bills * componentsPerBill + b + 1)});
            for (int c = 0; c < componentsPerBill; ++c) {
                const int component = b * componentsPerBill + c + 1;
                // Read for its cost, like the components above; the line below uses the values
                // known from the fill.
                raw.read(article, {articleCode(component)});
                // SQZ, price, currency, on hand, ordered, committed
                const QList<QList<double>> found = raw.numbers(lots, {qlonglong(component)});
                // The 15 pieces the bill asks for, times one produced piece. The first lot gives
                // 10 and is emptied, the second gives 5 and keeps 5, and at the third nothing
                // remains and the loop stops, so a component yields two lines.
                double remaining = 15;
                for (const QList<double> &lot : found) {
                    if (remaining <= 0)
                        break;
                    // A lot whose stock is wholly committed is passed over.
                    if (lot[3] - lot[5] <= 0)
                        continue;
                    const double portion = qMin(remaining, lot[3]);
                    const qlonglong sqz = qlonglong(lot[0]);
                    raw.run(take, {portion, sqz});
                    // Decided from the figures read before the update, which saves a second read
                    // of the lot. Only a lot with nothing left, ordered or committed is deleted,
                    // and its reservations go with it.
                    if (lot[3] - portion <= 0 && lot[4] == 0 && lot[5] == 0) {
                        raw.run(emptied, {sqz});
                        raw.run(reservations, {QString(), qlonglong(component), sqz});
                    }
                    // Purchase price 2 times the portion: 20 for the first lot and 10 for the
                    // second. It fills both PREZZ_VEND and PREZZ_IVATO, while the unit price 2
                    // goes to the price columns beside them.
                    const double amount = 2 * portion;
                    raw.run(line, {qlonglong(1),
                                   qlonglong(component),
                                   articleCode(component),
                                   none,
                                   QStringLiteral("ARTICOLO %1").arg(component - 1),
                                   QStringLiteral("PZ"),
                                   1.0,
                                   portion,
                                   qlonglong(0),
                                   2.0,
                                   0.0,
                                   none,
                                   0,
                                   none,
                                   none,
                                   none,
                                   none,
                                   none,
                                   none,
                                   amount,
                                   2.0,
                                   amount,
                                   0.0,
                                   2.0,
                                   QStringLiteral("A")});
                    ++lines;
                    remaining -= portion;
                }
                // The article's total falls once by the whole 15, from 1 000 to 985, and not once
                // a portion.
                raw.run(unloaded, {15.0, day, qlonglong(component)});
            }
            // Lots, lines and totals of one bill are committed together, so the stock and the
            // lines written from it cannot part.
            raw.commit();
        }
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = lines;
}

} // namespace

// One iteration each, because the unloading uses up stock. A second pass would begin at the
// half-used lot, take 5 and then 10 and empty both, which is different work from the first pass.
BENCHMARK(BM_MaterialsIntoLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BillUnloadedIntoLines)->Unit(benchmark::kMillisecond)->Iterations(1);
// The raw pair comes after the engine's pair, so that the benchmarks of one installation run
// together while the shared company path points to it.
BENCHMARK(BM_EngineAloneMaterialsIntoLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineAloneBillUnloadedIntoLines)->Unit(benchmark::kMillisecond)->Iterations(1);
