// The roll-up of a bill of 150 sub-bills of 20 components each: the sub-bills listed, then
// costed from their components and written back (article prices and weights, bill cost and
// date) in one transaction; against the raw engine reading the same rows with prepared
// statements and writing the same prices in one transaction.
#include "BenchInstallation.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"
#include "platform/ui/ScriptedPrompt.h"
#include "production/engine/BomCosting.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

// With 20 lines in each of the 150 sub-bills, the roll-up reads 3 000 component lines, plus the
// 150 lines of the top bill.
constexpr int subBills = 150;
constexpr int components = 20;

// Holds the data both benchmarks share. Only the sub-bills' own articles and bill rows are
// rewritten by the raw side, never the component prices or the fixed cost, so its repeated runs
// compute the same figures.
struct Installation : BenchInstallation {
    QString articoli = company(QStringLiteral("ARTICOLI"));
    QString articoliFile; // host path of ARTICOLI
    int top = 0;

    Installation() : BenchInstallation(BenchInstallationOptions{.demo = false, .mainWindow = false})
    {
        fill(articoli, [](db::Connection &c) {
            // Prices run from 0.1 for P1 to 2.0 for P20, 21 in total. DIST is left out here, so
            // the later P.DIST = 0 finds these rows only if the column defaults to 0.
            for (int p = 1; p <= components; ++p)
                c.Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, PREZZ_VEN1, PESONETTO, "
                                         "UNITA_MISP) VALUES (?, 'COMPONENTE', ?, 0.5, 'KG.')"),
                          {QStringLiteral("P%1").arg(p), 0.1 * p});
            // Counts from 0 because B0 is the top bill, which makes 151 bills in all.
            for (int b = 0; b <= subBills; ++b)
                c.Execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, DIST, UNITA_MISP) "
                                         "VALUES (?, 'ASSIEME', 1, 'KG.')"),
                          {QStringLiteral("B%1").arg(b)});
            // Each bill takes over the NUMERO of its article, so one number identifies both rows,
            // and gets a fixed cost of 1.
            c.Execute(QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE, COSTFISS) SELECT NUMERO, CODICE, 1 FROM "
                                     "tbArticoli WHERE DIST = 1"));
            // the top bill holds every sub-bill; each sub-bill every component
            c.Execute(QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA, DIST) SELECT T.NUMERO, "
                                     "S.NUMERO, S.CODICE, 1, 1 FROM tbArticoli T, tbArticoli S WHERE T.CODICE = 'B0' "
                                     "AND S.DIST = 1 AND S.CODICE <> 'B0'"));
            // The join has no condition linking S to P, so it pairs every sub-bill with every
            // component, each at quantity 2.
            c.Execute(QStringLiteral("INSERT INTO tbDistt (NUMERO, NUMERO1, CODICE, QUANTITA, DIST) SELECT S.NUMERO, "
                                     "P.NUMERO, P.CODICE, 2, 0 FROM tbArticoli S, tbArticoli P WHERE S.DIST = 1 AND "
                                     "S.CODICE <> 'B0' AND P.DIST = 0"));
        });
        // the process log goes to the shared folder's Temp
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        db::Connection c;
        c.Open(articoli);
        top = c.session()
                  ->execute(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'B0'"))
                  .cells.value(0)
                  .toInt();
        c.Close();
        articoliFile = catalogueFile(QStringLiteral("ARTICOLI.mdf"));
    }
};

Installation &installation()
{
    // Built on the first call, ahead of the caller's timed loop, then reused by the other
    // benchmark.
    static Installation inst;
    return inst;
}

void BM_BomRollup(benchmark::State &state)
{
    Installation &inst = installation();
    // any box but the question means the roll-up failed: the run ends, naming it
    ui::ScriptedPrompt prompt([](const QString &message) {
        std::fprintf(stderr, "roll-up failed: %s\n", message.toUtf8().constData());
        std::exit(1);
    });
    // the window's connection, open before the roll-up as the raw side's is
    db::Connection c;
    c.Open(inst.articoli);
    for (auto _ : state) {
        prompt.answer(ui::vbYes);
        QString fields;
        double price = 0;
        // Only a return of -1 counts as a finished roll-up; any other value stops the run.
        if (production::DistBaseCalcLiv(c, inst.top, production::BomCostingChoices{}, fields, price) != -1)
            benchSetUpFailed(QStringLiteral("the roll-up did not end"));
    }
    c.Close();
    state.counters["bills"] = subBills;
}

// Turns the SQL into SQLite's dialect before compiling it. The caller owns the statement and must
// finalize it before closing the connection.
sqlite3_stmt *prepared(sqlite3 *db, const QString &sql)
{
    const QByteArray text = db::translateSql(sql, db::EngineKind::SQLite, QStringLiteral("ARTICOLI")).sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    return stmt;
}

void BM_RawEngineSameRows(benchmark::State &state)
{
    Installation &inst = installation();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(inst.articoliFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open ARTICOLI"));
    // SQLite resolves function names while compiling, so the functions must be registered before
    // the first statement is prepared.
    db::SqliteSession::registerFunctions(db);
    sqlite3_stmt *subs = prepared(db, QStringLiteral("SELECT NUMERO1, CODICE FROM tbDistt WHERE DIST = 1 AND "
                                                     "NUMERO = ? ORDER BY SQZ"));
    // The loop uses only NUMERO, but the engine still evaluates the other columns on each step.
    sqlite3_stmt *article = prepared(
        db, QStringLiteral("SELECT NUMERO, VARVAR, DIST, UNITA_MISP, ESCLCALCPES FROM tbArticoli WHERE CODICE = ?"));
    sqlite3_stmt *bill =
        prepared(db, QStringLiteral("SELECT NUMERO, DATAU, CODSCH, COSTFISS, AGGPRZMAG, PREZZ_VEN1, COST_MAT, "
                                    "COST_LAV, TOTORE FROM tbDist WHERE CODICE = ?"));
    // The LEFT JOIN keeps lines whose article does not exist; they come back with a null A.NUMERO
    // in column 8, which the costing loop tests.
    sqlite3_stmt *items = prepared(
        db, QStringLiteral("SELECT D.QUANTITA, D.QUANTITA_SCARTO, D.AA, D.BB, D.CC, D.PESOLORDO AS FATTPESO, D.DATA1, "
                           "D.DATA2, A.NUMERO, A.PREZZ_VEN1, A.UNITA_MISP, A.PESONETTO, A.TARA FROM tbDistt D LEFT "
                           "JOIN tbArticoli A ON A.CODICE = D.CODICE WHERE D.NUMERO = ? ORDER BY D.SQZ"));
    // Parameters 1 to 5 are the prices, 6 to 8 the weights and 9 the article's NUMERO; the binding
    // code relies on this order.
    sqlite3_stmt *prices = prepared(
        db, QStringLiteral("UPDATE tbArticoli SET PREZZ_LIST = ?, PREZZ_ACQU = ?, PREZZ_LIS2 = ?, PREZZ_ACQ2 = ?, "
                           "PREZZ_VEN1 = ?, SCONTO = 0, SCONTO200 = 0, SCONTO204 = 0, SCONTO2 = 0, SCONTO201 = 0, "
                           "SCONTO205 = 0, PESONETTO = ?, TARA = ?, PESOLORDO = ? WHERE NUMERO = ?"));
    sqlite3_stmt *cost = prepared(db, QStringLiteral("UPDATE tbDist SET PREZZ_VEN1 = ?, COST_MAT = ?, COST_LAV = ?, "
                                                     "TOTORE = ?, DATAU = ? WHERE NUMERO = ?"));
    const auto bindText = [](sqlite3_stmt *s, int i, const QByteArray &t) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary array may be passed.
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    const auto done = [db](sqlite3_stmt *s) {
        if (sqlite3_step(s) != SQLITE_DONE)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(s);
    };
    for (auto _ : state) {
        // the sub-bills, level by level: every listed bill's own sub-bills read
        QList<QByteArray> codes;
        QList<qint64> numbers{inst.top};
        // The list grows while it is walked, hence an index and a size read again on each pass.
        // The first pass adds 150 numbers and the next 150 add none, leaving 151 numbers and 150
        // codes. The walk ends only if no bill contains itself.
        for (qsizetype e = 0; e < numbers.size(); ++e) {
            sqlite3_bind_int64(subs, 1, numbers[e]);
            while (sqlite3_step(subs) == SQLITE_ROW) {
                numbers << sqlite3_column_int64(subs, 0);
                // Copied at once, since the engine's text pointer is valid only until the next
                // step or reset.
                codes << QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(subs, 1)));
            }
            // A statement must be reset before its parameters can be bound again.
            sqlite3_reset(subs);
        }
        // Takes the write lock before the first read, so the 300 updates that follow share one
        // commit.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Goes backwards because deeper bills are listed later: a bill's price is written before a
        // bill above it would read it.
        for (qsizetype e = codes.size() - 1; e >= 0; --e) {
            const QByteArray &code = codes[e];
            bindText(article, 1, code);
            sqlite3_step(article);
            const qint64 produce = sqlite3_column_int64(article, 0);
            sqlite3_reset(article);
            bindText(bill, 1, code);
            sqlite3_step(bill);
            const qint64 number = sqlite3_column_int64(bill, 0);
            const double fixed = sqlite3_column_double(bill, 3);
            sqlite3_reset(bill);
            double materials = 0, net = 0, tare = 0;
            sqlite3_bind_int64(items, 1, number);
            while (sqlite3_step(items) == SQLITE_ROW) {
                if (sqlite3_column_type(items, 8) == SQLITE_NULL)
                    continue;
                const double q = sqlite3_column_double(items, 0);
                // Here the lines add up to 21 × 2 = 42 for materials and 20 × 0.5 × 2 = 20 for net
                // weight. SQLite returns a null number as 0, so an empty value adds nothing.
                materials += sqlite3_column_double(items, 9) * q;
                net += sqlite3_column_double(items, 11) * q;
                tare += sqlite3_column_double(items, 12) * q;
            }
            sqlite3_reset(items);
            // The fixed cost is added once per bill, not per line: 42 + 1 = 43, the figure written
            // to all five prices.
            materials += fixed;
            for (int i = 1; i <= 5; ++i)
                sqlite3_bind_double(prices, i, materials);
            sqlite3_bind_double(prices, 6, net);
            sqlite3_bind_double(prices, 7, tare);
            sqlite3_bind_double(prices, 8, net + tare);
            sqlite3_bind_int64(prices, 9, produce);
            done(prices);
            sqlite3_bind_double(cost, 1, materials);
            sqlite3_bind_double(cost, 2, materials);
            sqlite3_bind_double(cost, 3, 0);
            sqlite3_bind_double(cost, 4, 0);
            bindText(cost, 5, QByteArrayLiteral("150326"));
            sqlite3_bind_int64(cost, 6, number);
            done(cost);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Statements go first, because sqlite3_close refuses to close a connection that still has some
    // open.
    for (sqlite3_stmt *s : {subs, article, bill, items, prices, cost})
        sqlite3_finalize(s);
    sqlite3_close(db);
    state.counters["bills"] = subBills;
}

} // namespace

BENCHMARK(BM_BomRollup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEngineSameRows)->Unit(benchmark::kMillisecond);
