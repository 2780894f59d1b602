// A search by the beginning of a party's name and a lookup by a code (the list's RTrim(…) LIKE
// of the code typed in full), on a customer table of 10 000 and of 1 000 000 rows, on both
// engines. The program side is the data layer running the lists' statements; the yardstick is
// the engine alone (SQLite's C interface; libpq, one prepared statement) reading the same rows
// through the name's own index, as a range or an equality. Each must cost about the same at
// both sizes: a prefix or a code is an index range, never a scan.
#include "EngineCatalogues.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/ReadMemory.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteSession.h"

#include <QFile>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace
{

[[noreturn]] void benchSetUpFailedPlain(const char *why)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", why);
    std::exit(1);
}

// The customer table and the name's index, as the schema declares them.
void createCustomers(db::Session &session)
{
    QFile f(QStringLiteral(ZAVRO_SOURCE_DIR "/schema/CLIENTI.sql"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        benchSetUpFailedPlain("no schema/CLIENTI.sql");
    for (const QString &definition : db::splitScript(QString::fromUtf8(f.readAll())))
        if (definition.contains(QLatin1String("TABLE tbClienti (")) ||
            definition.contains(QLatin1String("ON tbClienti (")))
            db::createFromDefinition(session, definition);
}

// `rows` customers named "Party 0000001" … in mixed case, filled by the engine itself.
EngineCatalogues::Fill fillCustomers(int rows)
{
    return [rows](db::Session &session, db::Connection &) {
        createCustomers(session);
        if (session.engine() == db::EngineKind::SQLite) {
            session.executeNative(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO tbClienti (NOMINATIVO, INDIRIZZO, LOCALITA) SELECT 'Party ' || "
                               "substr('0000000' || i, -7, 7), 'VIA ROMA ' || (i % 200), 'MILANO' FROM n")
                    .arg(rows));
        } else {
            session.executeNative(QStringLiteral("INSERT INTO tbclienti (nominativo, indirizzo, localita) SELECT "
                                                 "'Party ' || lpad(i::text, 7, '0'), 'VIA ROMA ' || (i % 200), "
                                                 "'MILANO' FROM generate_series(1, %1) i")
                                      .arg(rows));
            session.executeNative(QStringLiteral("ANALYZE tbclienti"));
        }
    };
}

EngineCatalogues small(QStringLiteral("zavro_prefix10k"), QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\CLIENTI.mdf"),
                       QStringLiteral("CLIENTI"), fillCustomers(10000));
EngineCatalogues large(QStringLiteral("zavro_prefix1m"), QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\CLIENTI.mdf"),
                       QStringLiteral("CLIENTI"), fillCustomers(1000000));

EngineCatalogues &cataloguesOf(benchmark::State &state)
{
    return state.range(1) == 0 ? small : large;
}

// Arg 2: what the user types.
struct Typed {
    const char *label;
    const char *statement; // the list's statement
    QString value;         // its bound value
    QString low, high;     // the engine's index range ([low, high)); high empty: equality
};

Typed typedCase(int n)
{
    const char *const search =
        "SELECT CODICE, NOMINATIVO, INDIRIZZO, LOCALITA FROM tbClienti WHERE NOMINATIVO LIKE ? ORDER BY NOMINATIVO";
    const char *const code =
        "SELECT CODICE, NOMINATIVO, INDIRIZZO, LOCALITA FROM tbClienti WHERE RTrim(NOMINATIVO) LIKE ?";
    switch (n) {
    case 0:
        return {"beginning of 100 names", search, QStringLiteral("party 00012%"), QStringLiteral("party 00012"),
                QStringLiteral("party 00013")};
    case 1:
        return {"beginning of no name", search, QStringLiteral("zzz%"), QStringLiteral("zzz"), QStringLiteral("zz{")};
    case 2:
        return {"code found", code, QStringLiteral("PARTY 0004321"), QStringLiteral("PARTY 0004321"), QString()};
    default:
        return {"code of nothing", code, QStringLiteral("PARTY 9999999X"), QStringLiteral("PARTY 9999999X"), QString()};
    }
}

void label(benchmark::State &state, const Typed &typed, const char *side)
{
    state.SetLabel(QStringLiteral("%1, %2 rows, %3, %4")
                       .arg(state.range(0) == 0 ? QStringLiteral("sqlite") : QStringLiteral("postgresql"))
                       .arg(state.range(1) == 0 ? 10000 : 1000000)
                       .arg(QLatin1String(typed.label), QLatin1String(side))
                       .toStdString());
}

// Arg 0: engine; 1: 10 000 (0) or 1 000 000 rows (1); 2: what is typed.
void BM_ListStatement(benchmark::State &state)
{
    db::EngineKind engine;
    if (!engineOf(state, engine))
        return;
    const Typed typed = typedCase(int(state.range(2)));
    db::Connection c;
    c.Open(cataloguesOf(state).connectionString(engine));
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        const db::RecordsetPtr rs = c.OpenRecordset(QString::fromLatin1(typed.statement), {typed.value});
        for (; !rs->Eof(); rs->MoveNext()) {
            for (int f = 0; f < 4; ++f)
                benchmark::DoNotOptimize(rs->fields().Item(f).Value());
            ++rows;
        }
    }
    label(state, typed, "data layer");
    state.counters["rows"] = rows;
}

void BM_EngineIndexed(benchmark::State &state)
{
    db::EngineKind engine;
    if (!engineOf(state, engine))
        return;
    const Typed typed = typedCase(int(state.range(2)));
    EngineCatalogues &catalogues = cataloguesOf(state);
    const QString address = catalogues.engineAddress(engine);
    const bool range = !typed.high.isEmpty();
    const QByteArray low = typed.low.toUtf8(), high = typed.high.toUtf8();
    const QByteArray sql = range
                               ? "SELECT CODICE, NOMINATIVO, INDIRIZZO, LOCALITA FROM tbClienti WHERE NOMINATIVO >= "
                                 "$1 AND NOMINATIVO < $2 ORDER BY NOMINATIVO"
                               : "SELECT CODICE, NOMINATIVO, INDIRIZZO, LOCALITA FROM tbClienti WHERE NOMINATIVO = $1";
    int rows = 0;
    if (engine == db::EngineKind::SQLite) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(address.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            benchSetUpFailedPlain("cannot open the catalogue");
        db::SqliteSession::registerFunctions(db);
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            benchSetUpFailedPlain(sqlite3_errmsg(db));
        for (auto _ : state) {
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, low.constData(), int(low.size()), SQLITE_STATIC);
            if (range)
                sqlite3_bind_text(stmt, 2, high.constData(), int(high.size()), SQLITE_STATIC);
            rows = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int col = 0; col < 4; ++col)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, col));
                ++rows;
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    } else {
        PGconn *pg = PQconnectdb(address.toUtf8().constData());
        if (PQstatus(pg) != CONNECTION_OK)
            benchSetUpFailedPlain(PQerrorMessage(pg));
        PQclear(PQexec(pg, ("SET search_path TO " + catalogues.schema().toUtf8() + ", public").constData()));
        PGresult *prepared = PQprepare(pg, "lookup", sql.constData(), range ? 2 : 1, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            benchSetUpFailedPlain(PQerrorMessage(pg));
        PQclear(prepared);
        const char *values[] = {low.constData(), high.constData()};
        for (auto _ : state) {
            PGresult *r = PQexecPrepared(pg, "lookup", range ? 2 : 1, values, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                benchSetUpFailedPlain(PQerrorMessage(pg));
            rows = PQntuples(r);
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < 4; ++col)
                    benchmark::DoNotOptimize(PQgetvalue(r, row, col));
            PQclear(r);
        }
        PQfinish(pg);
    }
    label(state, typed, "engine alone");
    state.counters["rows"] = rows;
}

} // namespace

// Each case runs on the data layer and then at once on the engine alone, so that the two
// figures of a ratio come from the same minute of the machine (a loaded or throttled machine
// moves both together); a size's catalogue is filled before its first case.
static void registerCases()
{
    for (int engine : {0, 1})
        for (int size : {0, 1})
            for (int typed = 0; typed < 4; ++typed) {
                benchmark::RegisterBenchmark("BM_ListStatement", BM_ListStatement)
                    ->Args({engine, size, typed})
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark("BM_EngineIndexed", BM_EngineIndexed)
                    ->Args({engine, size, typed})
                    ->Unit(benchmark::kMicrosecond);
            }
}

int main(int argc, char **argv)
{
    db::keepFreedMemoryForReads(); // as the program sets it
    QCoreApplication app(argc, argv);
    registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    small.clear();
    large.clear();
    return 0;
}
