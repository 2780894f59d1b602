// The cost of translating the system's statements for each engine: the first translation
// of a statement text (parsing and writing it out) and every later one, which the cache
// answers. Reported per statement.
#include "RunBenchmarks.h"
#include "platform/db/SqlTranslator.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace
{

// Statements of the kinds the routines and the query editor run.
const QStringList statements = {
    QStringLiteral("SELECT TOP(0) NUMEROUT, PAGINA, RIGA, COLONNA, DATI FROM tbStamp"),
    QStringLiteral("DELETE FROM tbTasks WITH (READPAST) WHERE TIPO_0 = 0 AND TIPO = 6 AND SW = 3"),
    QStringLiteral("SELECT * FROM tbTesor24 WHERE CONVERT(datetime, DATAVAL, 3) BETWEEN CONVERT(datetime, ?, 103) AND "
                   "CONVERT(datetime, ?, 103) ORDER BY DATAVAL, BANCA, CAUSALE, CLASSIF"),
    QStringLiteral("SELECT a.CODICE, a.DESCRIZ + ' ' + ISNULL(b.NOTE, '') AS TESTO FROM tbArticoli a LEFT JOIN "
                   "ARTICOLI.dbo.tbNote b ON b.CODICE = a.CODICE WHERE a.CODICE LIKE ? ORDER BY a.CODICE"),
    QStringLiteral("UPDATE tbTess WITH (READPAST) SET NOMINATIVO = ? WHERE CODICE = ?"),
    QStringLiteral("SELECT COUNT(*) FROM sys.tables WHERE name = ?"),
    QStringLiteral("SELECT TOP 10 CODICE, LEFT(DESCRIZ, 20) FROM tbArticoli WHERE DATAINS > GETDATE() - 30 "
                   "UNION SELECT CODICE, DESCRIZ FROM tbArticoli WHERE QTA / 2 > 1"),
};

// Finds a column's kind from its name alone: the first two arguments are ignored, so a name has
// the same kind in whichever statement it occurs. A statement added above with a new text or date
// column needs that column listed here, or it counts as a number.
db::ValueKind kindOf(const QString &, const QString &, const QString &column)
{
    const QString c = column.toUpper();
    // DATAVAL is text although it holds dates: the tbTesor24 statement converts it with CONVERT
    // before comparing.
    if (c == QLatin1String("DESCRIZ") || c == QLatin1String("NOTE") || c == QLatin1String("CODICE") ||
        c == QLatin1String("DATAVAL") || c == QLatin1String("NOMINATIVO"))
        return db::ValueKind::Text;
    if (c == QLatin1String("DATAINS"))
        return db::ValueKind::Date;
    // The fallback for names not listed, such as QTA, TIPO or SW.
    return db::ValueKind::Number;
}

// Takes two arguments: range(0) is the index into the statements, range(1) the engine as an
// integer.
void translateFirstTime(benchmark::State &state)
{
    const auto engine = db::EngineKind(state.range(1));
    const QString sql = statements[state.range(0)];
    const db::ColumnKinds kinds = kindOf;
    for (auto _ : state) {
        // Inside the timed loop, because from the second pass on the cache would otherwise answer.
        // The cost of forgetting is therefore part of the figure.
        db::forgetTranslations();
        benchmark::DoNotOptimize(db::translateSql(sql, engine, QStringLiteral("CONTAB"), kinds));
    }
    state.SetLabel(sql.left(48).toStdString());
}

void translateCached(benchmark::State &state)
{
    const auto engine = db::EngineKind(state.range(1));
    const QString sql = statements[state.range(0)];
    const db::ColumnKinds kinds = kindOf;
    // Fills the cache before timing starts, with the same four arguments as in the loop, so that
    // the first pass is already a repeat.
    db::translateSql(sql, engine, QStringLiteral("CONTAB"), kinds);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::translateSql(sql, engine, QStringLiteral("CONTAB"), kinds));
    state.SetLabel(sql.left(48).toStdString());
}

// Pairs each statement with both engines: 7 statements give 14 runs per benchmark.
void statementArguments(benchmark::internal::Benchmark *b)
{
    for (int i = 0; i < statements.size(); ++i)
        for (int engine : {int(db::EngineKind::SQLite), int(db::EngineKind::PostgreSQL)})
            b->Args({i, engine});
}

// Apply runs statementArguments at once, during static initialisation, so these registrations must
// stay below the definition of the statements they count.
BENCHMARK(translateFirstTime)->Apply(statementArguments);
BENCHMARK(translateCached)->Apply(statementArguments);

} // namespace

int main(int argc, char **argv)
{
    return runSelectedBenchmarks(argc, argv);
}
