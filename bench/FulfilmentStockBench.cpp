// The fulfilment run with its stock and target-row steps: a job of 2 000 lines on 400 articles,
// each with one lot, fulfilled into an invoice (mode 5): per line the article and its totals,
// the lot, the target row and the line's bookkeeping, then the invoice's totals. The yardstick
// is the raw embedded engine doing the same reads, inserts and updates in one transaction.
// Each iteration is rolled back, so that every run finds the job open and the lots as they were.
#include "BenchInstallation.h"
#include "JobIntoInvoiceCall.h"
#include "articles/engine/FulfilmentStockSteps.h"
#include "core/GlobalSession.h"
#include "platform/db/SqliteSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int jobLines = 2000;
constexpr int articles = 400;

struct Installation : BenchInstallation {
    QString fatture, articoli, commesse;
    int job = 0, invoice = 0;

    Installation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        usePostingLocale();
        GSession().DataLavoro = QStringLiteral("150326");
        fillInBatches(company(QStringLiteral("ARTICOLI")), articles, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1) VALUES (?, ?, 'PZ')"),
                      {QStringLiteral("BEN%1").arg(i), QStringLiteral("ARTICOLO %1").arg(i)});
        });
        fill(company(QStringLiteral("ARTICOLI")), [](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA) SELECT NUMERO, 100000 FROM tbArticoli "
                                     "WHERE CODICE LIKE 'BEN%'"));
            c.Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA) SELECT "
                                     "NUMERO, 5, 1, 'PZ', 100000 FROM tbArticoli WHERE CODICE LIKE 'BEN%'"));
        });
        fill(company(QStringLiteral("COMMESSE")), [this](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, TIPO_CAUS, CLFR_CAUS, CODICE_CF) VALUES (1, "
                                     "'150326', 'P', '', 3)"));
            job = c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO_DOC) AS K FROM tbCom26"))
                      ->value(QStringLiteral("K"))
                      .toInt();
        });
        fillInBatches(company(QStringLiteral("COMMESSE")), jobLines, [this](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, QUANTITA, "
                                     "QUANTITA1, PREZZ_ACQU, SCON_RICAR, PREZZ_VEND, PREZZ_SCONT, CODICE_IVA, "
                                     "ALIQCOD, VALUTA, UNITA_MIS1) VALUES (?, 'A', ?, ?, 1, ?, ?, 5, 300, ?, 20, "
                                     "'22', 22, 1, 'PZ')"),
                      {job, QStringLiteral("BEN%1").arg(i % articles), QStringLiteral("RIGA %1").arg(i), 2 + i % 5,
                       2 + i % 5, 20 * (2 + i % 5)});
        });
        fill(company(QStringLiteral("FATTURE")), [this](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, "
                                     "CODICE_CF) VALUES (1, '150326', 5, 'S', 'C', 3)"));
            invoice = c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO_DOC) AS K FROM tbMovFV26"))
                          ->value(QStringLiteral("K"))
                          .toInt();
        });
        fatture = catalogueFile(QStringLiteral("FATTURE.mdf"));
        articoli = catalogueFile(QStringLiteral("ARTICOLI.mdf"));
        commesse = catalogueFile(QStringLiteral("COMMESSE.mdf"));
    }
};

Installation &installation()
{
    static Installation i;
    return i;
}

void BM_FulfilmentIntoInvoice(benchmark::State &state)
{
    Installation &in = installation();
    auto connection = std::make_shared<db::Connection>();
    connection->Open(BenchInstallation::company(QStringLiteral("FATTURE")));
    for (auto _ : state) {
        connection->BeginEngineTrans();
        FulfilmentStockSteps steps;
        PostingNotices notices;
        FulfilmentCall call = jobIntoInvoiceCall(connection, in.job, in.invoice, notices);
        const FulfilmentOutcome outcome = MovInvv(call, steps);
        if (!outcome.ok)
            benchSetUpFailed(QStringLiteral("the run failed at ") + outcome.failedStep);
        state.PauseTiming();
        connection->RollbackTrans();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(jobLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentIntoInvoice)->Unit(benchmark::kMillisecond)->Iterations(3);

// The data layer's own floor for the same writes: per line the totals, the lot, the invoice row
// and the line written by one statement each through the run's kind of connection, in one
// transaction over the three catalogues, rolled back.
void BM_FulfilmentStockDataLayer(benchmark::State &state)
{
    Installation &in = installation();
    auto connection = std::make_shared<db::Connection>();
    connection->Open(BenchInstallation::company(QStringLiteral("FATTURE")));
    const db::RecordsetPtr lines = connection->OpenRecordset(
        QStringLiteral("SELECT L.SQZ, L.QUANTITA, A.NUMERO, S.SQZ AS LOT FROM COMMESSE.dbo.tbComm26 L JOIN "
                       "ARTICOLI.dbo.tbArticoli A ON A.CODICE = L.CODICE JOIN ARTICOLI.dbo.tbSituaz S ON S.NUMERO = "
                       "A.NUMERO WHERE L.NUMERO_DOC = ? ORDER BY L.SQZ"),
        {in.job});
    struct Line {
        QVariant sqz, quantity, article, lot;
    };
    QList<Line> all;
    for (; !lines->Eof(); lines->MoveNext())
        all.append({lines->value(QStringLiteral("SQZ")), lines->value(QStringLiteral("QUANTITA")),
                    lines->value(QStringLiteral("NUMERO")), lines->value(QStringLiteral("LOT"))});
    for (auto _ : state) {
        connection->BeginEngineTrans();
        for (const Line &l : all) {
            connection->Execute(
                QStringLiteral("UPDATE ARTICOLI.dbo.tbArt SET QUANTITA = QUANTITA - ? WHERE NUMERO = ?"),
                {l.quantity, l.article});
            connection->Execute(
                QStringLiteral("UPDATE ARTICOLI.dbo.tbSituaz SET QUANTITA = QUANTITA - ? WHERE SQZ = ?"),
                {l.quantity, l.lot});
            connection->Execute(QStringLiteral("INSERT INTO tbMovvFV26 (NUMERO_DOC, NUMERO, QUANTITA, PREZZ_VEND) "
                                               "VALUES (?, ?, ?, ?)"),
                                {in.invoice, l.article, l.quantity, 20 * l.quantity.toDouble()});
            connection->Execute(
                QStringLiteral("UPDATE COMMESSE.dbo.tbComm26 SET QUANTITA = 0, RUN = 1, QUANTITA1 = ? WHERE SQZ = ?"),
                {l.quantity, l.sqz});
        }
        state.PauseTiming();
        connection->RollbackTrans();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(jobLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentStockDataLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    return s;
}

// Per line: the job line, the article with its totals, its lots; the totals, the lot and the
// line updated, the invoice row added; then the invoice rows read back for the totals.
void BM_FulfilmentStockRawEngine(benchmark::State &state)
{
    Installation &in = installation();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(in.fatture.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open FATTURE"));
    // the program's own text comparison and functions, as its connections register them
    db::SqliteSession::registerFunctions(db);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    for (const auto &[file, alias] : {std::pair{in.articoli, "ARTICOLI"}, std::pair{in.commesse, "COMMESSE"}})
        sqlite3_exec(db, QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(file, QLatin1String(alias)).toUtf8(), nullptr,
                     nullptr, nullptr);
    sqlite3_stmt *lines = prepare(db, "SELECT * FROM COMMESSE.tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ");
    sqlite3_stmt *article = prepare(db, "SELECT A.NUMERO, CODICE, DESCRIZION, UNITA_MIS1, W.QUANTITA, W.IMPEGNATO "
                                        "FROM ARTICOLI.tbArticoli A JOIN ARTICOLI.tbArt W ON A.NUMERO = W.NUMERO "
                                        "WHERE CODICE = ?");
    sqlite3_stmt *totals = prepare(db, "UPDATE ARTICOLI.tbArt SET QUANTITA = QUANTITA - ?, DATA_ULTSC = ? "
                                       "WHERE NUMERO = ?");
    sqlite3_stmt *lots = prepare(db, "SELECT * FROM ARTICOLI.tbSituaz WHERE NUMERO = ? ORDER BY SQZ");
    sqlite3_stmt *lot = prepare(db, "UPDATE ARTICOLI.tbSituaz SET QUANTITA = QUANTITA - ?, DATA = ? WHERE SQZ = ?");
    sqlite3_stmt *row = prepare(
        db, "INSERT INTO tbMovvFV26 (NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, QUANTITA, VALUTA, "
            "PREZZ_ACQU, SCON_RICAR, PREZZ_VEND, PREZZ_SCONT, PREZZ_IVATO, PREZZ_SCRC, PREZZ_ORIG, CODICE_IVA, "
            "ALIQCOD, PERC_IND, CODICE_CF, ESCL, OMAG, VAR, VAR1, CODDS, CODDSSP, CODDSVR, PESONETTO) VALUES (?, ?, ?, "
            "'', ?, 'PZ', ?, 1, 5, 300, ?, 20, ?, ?, 0, 22, 22, 0, 0, 0, 0, '', '', '', '', '', 0)");
    sqlite3_stmt *line = prepare(db, "UPDATE COMMESSE.tbComm26 SET QUANTITA = 0, RUN = 1, QUANTITA1 = ? WHERE SQZ = ?");
    sqlite3_stmt *rows = prepare(db, "SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY SQZ");
    int sqzColumn = 0, quantityColumn = 0, codeColumn = 0;
    for (int c = 0; c < sqlite3_column_count(lines); ++c) {
        const QByteArray name = sqlite3_column_name(lines, c);
        if (name == "SQZ")
            sqzColumn = c;
        else if (name == "QUANTITA")
            quantityColumn = c;
        else if (name == "CODICE")
            codeColumn = c;
    }
    // every value of a row, each read as the engine holds it
    const auto all = [](sqlite3_stmt *s) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const int type = sqlite3_column_type(s, c);
            if (type == SQLITE_INTEGER)
                benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
            else if (type == SQLITE_FLOAT)
                benchmark::DoNotOptimize(sqlite3_column_double(s, c));
            else if (type != SQLITE_NULL)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
    };
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_reset(lines);
        sqlite3_bind_int(lines, 1, in.job);
        while (sqlite3_step(lines) == SQLITE_ROW) {
            all(lines);
            const double q = sqlite3_column_double(lines, quantityColumn);
            sqlite3_reset(article);
            sqlite3_bind_text(article, 1, reinterpret_cast<const char *>(sqlite3_column_text(lines, codeColumn)), -1,
                              SQLITE_TRANSIENT);
            if (sqlite3_step(article) != SQLITE_ROW)
                benchSetUpFailed(QStringLiteral("no article"));
            all(article);
            const int number = sqlite3_column_int(article, 0);
            sqlite3_reset(totals);
            sqlite3_bind_double(totals, 1, q);
            sqlite3_bind_text(totals, 2, "2026-03-15", -1, SQLITE_STATIC);
            sqlite3_bind_int(totals, 3, number);
            sqlite3_step(totals);
            sqlite3_reset(lots);
            sqlite3_bind_int(lots, 1, number);
            sqlite3_step(lots);
            all(lots);
            const int sqz = sqlite3_column_int(lots, 0);
            sqlite3_reset(lot);
            sqlite3_bind_double(lot, 1, q);
            sqlite3_bind_text(lot, 2, "2026-03-15", -1, SQLITE_STATIC);
            sqlite3_bind_int(lot, 3, sqz);
            sqlite3_step(lot);
            sqlite3_reset(row);
            sqlite3_bind_int(row, 1, in.invoice);
            sqlite3_bind_int(row, 2, number);
            sqlite3_bind_text(row, 3, reinterpret_cast<const char *>(sqlite3_column_text(lines, codeColumn)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 4, "RIGA", -1, SQLITE_STATIC);
            sqlite3_bind_double(row, 5, q);
            sqlite3_bind_double(row, 6, 20 * q);
            sqlite3_bind_double(row, 7, 24.4 * q);
            sqlite3_bind_double(row, 8, 15 * q);
            sqlite3_step(row);
            sqlite3_reset(line);
            sqlite3_bind_double(line, 1, q);
            sqlite3_bind_int(line, 2, sqlite3_column_int(lines, sqzColumn));
            sqlite3_step(line);
        }
        sqlite3_reset(rows);
        sqlite3_bind_int(rows, 1, in.invoice);
        while (sqlite3_step(rows) == SQLITE_ROW)
            all(rows);
        state.PauseTiming();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    for (sqlite3_stmt *s : {lines, article, totals, lots, lot, row, line, rows})
        sqlite3_finalize(s);
    sqlite3_close(db);
    state.counters["rows/s"] = benchmark::Counter(double(jobLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentStockRawEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
