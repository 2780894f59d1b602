#pragma once
// A job fulfilled into a sale invoice (mode 5, rows copied), as the benchmarks of the
// fulfilment with its stock steps measure it.
// - JobInvoiceInstallation: `articles` articles with their totals and one lot each, a job of
//   `lines` lines on them (each article in turn) and the invoice's head; on the server engine
//   when the benchmark runs beside a test server.
// - jobIntoInvoiceRuns: the program's run as the job window calls it.
// - engineAloneJobIntoInvoice: the engine alone doing the run's reads and writes in one
//   transaction, rolled back: the job's lines read; per line the article with its totals, the
//   totals moved, the lots read and the first moved, the invoice row added (and, with the
//   fiscal mirror, its mirror row), the line's bookkeeping written; then the invoice rows read
//   back for the totals. On the embedded engine through SQLite's C interface, statements in
//   its own language, values bound and read by type; on the server through libpq, statements
//   prepared once.
#include "BenchInstallation.h"
#include "FulfilmentRuns.h"
#include "RawEngine.h"
#include "articles/engine/FulfilmentStockSteps.h"
#include "core/GlobalSession.h"
#include "platform/db/SqliteSession.h"
#include "support/JobFulfilmentCall.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

struct JobInvoiceInstallation : BenchInstallation {
    int lines = 0, job = 0, invoice = 0;

    // articles and lines coded `prefix` and a number
    JobInvoiceInstallation(const QString &prefix, int articles, int jobLines)
        : BenchInstallation(BenchInstallationOptions{.serverWhenAvailable = true, .mainWindow = false}), lines(jobLines)
    {
        usePostingLocale();
        GSession().DataLavoro = QStringLiteral("150326");
        fillInBatches(company(QStringLiteral("ARTICOLI")), articles, [&](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1) VALUES (?, ?, 'PZ')"),
                      {prefix + QString::number(i), QStringLiteral("ARTICOLO %1").arg(i)});
        });
        fill(company(QStringLiteral("ARTICOLI")), [&](db::Connection &c) {
            const QVariantList like{prefix + u'%'};
            c.Execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA) SELECT NUMERO, 100000 FROM tbArticoli "
                                     "WHERE CODICE LIKE ?"),
                      like);
            c.Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA) SELECT "
                                     "NUMERO, 5, 1, 'PZ', 100000 FROM tbArticoli WHERE CODICE LIKE ?"),
                      like);
        });
        // the job, without a causal of its own: the sale invoice moves its stock by the sale
        // causal
        job = addJob();
        fillInBatches(company(QStringLiteral("COMMESSE")), jobLines, [&](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, QUANTITA, "
                                     "QUANTITA1, PREZZ_ACQU, SCON_RICAR, PREZZ_VEND, PREZZ_SCONT, CODICE_IVA, "
                                     "ALIQCOD, VALUTA, UNITA_MIS1) VALUES (?, 'A', ?, ?, 1, ?, ?, 5, 300, ?, 20, "
                                     "'22', 22, 1, 'PZ')"),
                      {job, prefix + QString::number(i % articles), QStringLiteral("RIGA %1").arg(i), 2 + i % 5,
                       2 + i % 5, 20 * (2 + i % 5)});
        });
        fill(company(QStringLiteral("FATTURE")), [this](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, "
                                     "CODICE_CF) VALUES (1, '150326', 5, 'S', 'C', 3)"));
            invoice = c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO_DOC) AS K FROM tbMovFV26"))
                          ->value(QStringLiteral("K"))
                          .toInt();
        });
    }
    bool onServer() const { return !serverDatabase.isEmpty(); }
};

// The program's run of the job into the invoice, on a connection to FATTURE.
inline void jobIntoInvoiceRuns(benchmark::State &state, const JobInvoiceInstallation &in,
                               const std::function<void(db::Connection &)> &check = {})
{
    fulfilmentRuns<FulfilmentStockSteps>(
        state, QStringLiteral("FATTURE"), in.lines,
        [&](const std::shared_ptr<db::Connection> &connection, PostingNotices &) {
            FulfilmentCall call =
                jobFulfilmentCall(connection, in.job, 5, QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = ?"),
                                  in.invoice, QStringLiteral("tbMovvFV26"));
            call.targetCode = QStringLiteral("10");
            return call;
        },
        check);
}

// The reads and writes of the run, as the engine alone makes them.
class JobIntoInvoiceEngine
{
public:
    virtual ~JobIntoInvoiceEngine() = default;
    virtual void begin() = 0;
    virtual void rollback() = 0;
    // the fiscal movement the mirror rows go to, every value read
    virtual void readMovement() = 0;
    // every line of the job, every value read; `line` gets its key, quantity and article code
    virtual void lines(const std::function<void(long long sqz, double quantity, const char *code)> &line) = 0;
    // the article of `code` with its totals, every value read; its number
    virtual long long article(const char *code) = 0;
    virtual void moveTotals(long long article, double quantity) = 0;
    // the lots of the article, every value of the first read; the first's key
    virtual long long firstLot(long long article) = 0;
    virtual void moveLot(long long lot, double quantity) = 0;
    virtual void addRow(long long article, const char *code, double quantity) = 0;
    virtual void addMirrorRow(long long article, const char *code, double quantity) = 0;
    virtual void closeLine(long long sqz, double quantity) = 0;
    // every invoice row, every value read
    virtual void readRows() = 0;
};

namespace jobintoinvoice
{

// The statements, `%1` where a catalogue's name goes ("ARTICOLI." on the embedded engine,
// "ARTICOLI.dbo." in the system's dialect on the server).
const char *const linesSql = "SELECT * FROM %2tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ";
const char *const movementSql = "SELECT * FROM %4tbMov26 WHERE CODICE_CAUS = 5 AND FATTFORN = '10-1'";
const char *const articleSql =
    "SELECT A.NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, UNITA_MIS2, FATTMOLTP, VALUTA, CODICE_IVA, PERC_IVA, "
    "CODICE_IV1, PERC_IV1, UNITA_MISP, PESONETTO, TARA, PESOLORDO, DIST, IMPEGNATO, ORDINATO, QUANTITA, DATA_ULTCR, "
    "DATA_ULTSC, PREZZ_VEN1, SOGGCONAI, CODMATCONAI FROM %1tbArticoli A JOIN %1tbArt W ON A.NUMERO = W.NUMERO WHERE "
    "CODICE = ?";
const char *const totalsSql = "UPDATE %1tbArt SET QUANTITA = QUANTITA - ?, DATA_ULTSC = ? WHERE NUMERO = ?";
const char *const lotsSql = "SELECT * FROM %1tbSituaz WHERE NUMERO = ? ORDER BY SQZ";
const char *const lotSql = "UPDATE %1tbSituaz SET QUANTITA = QUANTITA - ?, DATA = ? WHERE SQZ = ?";
const char *const rowSql =
    "INSERT INTO %3tbMovvFV26 (NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, QUANTITA, VALUTA, "
    "PREZZ_ACQU, SCON_RICAR, PREZZ_VEND, PREZZ_SCONT, PREZZ_IVATO, PREZZ_SCRC, PREZZ_ORIG, CODICE_IVA, ALIQCOD, "
    "PERC_IND, CODICE_CF, ESCL, OMAG, VAR, VAR1, CODDS, CODDSSP, CODDSVR, PESONETTO) VALUES (?, ?, ?, '', ?, 'PZ', "
    "?, 1, 5, 300, ?, 20, ?, ?, 5, 22, 22, 0, 0, 0, 0, '', '', '', '', '', 0)";
const char *const mirrorSql =
    "INSERT INTO %4tbMovv26 (NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, QUANTITA, VALUTA, "
    "PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2, PREZZ_VEND, PREZZ_SCRC, PREZZ_ORIG, PREZZ_SCONT, PREZZ_IVATO, "
    "CODICE_IVA, ALIQCOD, PERC_IND, ESCL, CODICE_CF, OMAG, VAR, VAR1, CODDS, CODDSSP, CODDSVR) VALUES (?, ?, ?, '', "
    "?, 'PZ', ?, 1, 5, 0, 0, 0, ?, 0, 5, 5, ?, 22, 22, 0, 0, 0, 0, '', '', '', '', '')";
const char *const lineSql = "UPDATE %2tbComm26 SET QUANTITA = 0, RUN = 1, QUANTITA1 = ? WHERE SQZ = ?";
const char *const rowsSql = "SELECT * FROM %3tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY SQZ";

// The statements by what they do, each engine's handles made from them in this order.
enum Statement {
    linesOf,
    movementOf,
    articleOf,
    totalsMoved,
    lotsOf,
    lotMoved,
    rowAdded,
    mirrorAdded,
    lineClosed,
    rowsOf,
    statements
};
const char *const statementSql[statements] = {linesSql, movementSql, articleSql, totalsSql, lotsSql,
                                              lotSql,   rowSql,      mirrorSql,  lineSql,   rowsSql};
template <typename Handle, typename Prepare> void prepareAll(Handle (&handles)[statements], const Prepare &prepare)
{
    for (int i = 0; i < statements; ++i)
        handles[i] = prepare(statementSql[i]);
}

inline QString named(const char *sql, const QString &articoli, const QString &commesse, const QString &fatture,
                     const QString &moviment)
{
    return QString::fromLatin1(sql)
        .replace(QLatin1String("%1"), articoli)
        .replace(QLatin1String("%2"), commesse)
        .replace(QLatin1String("%3"), fatture)
        .replace(QLatin1String("%4"), moviment);
}

// The embedded engine: FATTURE's file with the other three attached, as the data layer
// attaches them (its collation and functions registered, the same durability).
class Embedded : public JobIntoInvoiceEngine
{
public:
    Embedded(const JobInvoiceInstallation &in, int movement) : job_(in.job), invoice_(in.invoice), movement_(movement)
    {
        const QString fatture = in.catalogueFile(QStringLiteral("FATTURE.mdf"));
        if (sqlite3_open_v2(fatture.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            benchSetUpFailed(QStringLiteral("cannot open FATTURE"));
        db::SqliteSession::registerFunctions(db_);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        for (const char *alias : {"ARTICOLI", "COMMESSE", "MOVIMENT"}) {
            const QString file = in.catalogueFile(QLatin1String(alias) + QStringLiteral(".mdf"));
            sqlite3_exec(db_, QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(file, QLatin1String(alias)).toUtf8(),
                         nullptr, nullptr, nullptr);
            sqlite3_exec(db_, QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(QLatin1String(alias)).toUtf8(),
                         nullptr, nullptr, nullptr);
        }
        const auto prepare = [&](const char *sql) {
            const QByteArray text = named(sql, QStringLiteral("ARTICOLI."), QStringLiteral("COMMESSE."), QString(),
                                          QStringLiteral("MOVIMENT."))
                                        .toUtf8();
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(db_, text.constData(), -1, &s, nullptr) != SQLITE_OK)
                benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db_)));
            statements_.push_back(s);
            return s;
        };
        prepareAll(s_, prepare);
        sqzColumn_ = sqliteColumn(s_[linesOf], "SQZ");
        quantityColumn_ = sqliteColumn(s_[linesOf], "QUANTITA");
        codeColumn_ = sqliteColumn(s_[linesOf], "CODICE");
    }
    ~Embedded() override
    {
        for (sqlite3_stmt *s : statements_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    void begin() override { sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr); }
    void rollback() override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    void readMovement() override
    {
        sqlite3_reset(s_[movementOf]);
        if (sqlite3_step(s_[movementOf]) != SQLITE_ROW)
            benchSetUpFailed(QStringLiteral("no fiscal movement"));
        readRow(s_[movementOf]);
    }
    void lines(const std::function<void(long long, double, const char *)> &line) override
    {
        sqlite3_reset(s_[linesOf]);
        sqlite3_bind_int(s_[linesOf], 1, job_);
        while (sqlite3_step(s_[linesOf]) == SQLITE_ROW) {
            readRow(s_[linesOf]);
            line(sqlite3_column_int64(s_[linesOf], sqzColumn_), sqlite3_column_double(s_[linesOf], quantityColumn_),
                 reinterpret_cast<const char *>(sqlite3_column_text(s_[linesOf], codeColumn_)));
        }
    }
    long long article(const char *code) override
    {
        sqlite3_reset(s_[articleOf]);
        sqlite3_bind_text(s_[articleOf], 1, code, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s_[articleOf]) != SQLITE_ROW)
            benchSetUpFailed(QStringLiteral("no article"));
        readRow(s_[articleOf]);
        return sqlite3_column_int64(s_[articleOf], 0);
    }
    void moveTotals(long long article, double quantity) override { moveBy(s_[totalsMoved], quantity, article); }
    long long firstLot(long long article) override
    {
        sqlite3_reset(s_[lotsOf]);
        sqlite3_bind_int64(s_[lotsOf], 1, article);
        sqlite3_step(s_[lotsOf]);
        readRow(s_[lotsOf]);
        return sqlite3_column_int64(s_[lotsOf], 0);
    }
    void moveLot(long long lot, double quantity) override { moveBy(s_[lotMoved], quantity, lot); }
    void addRow(long long article, const char *code, double quantity) override
    {
        addTo(s_[rowAdded], invoice_, article, code, quantity, {20 * quantity, 24.4 * quantity, 15 * quantity});
    }
    void addMirrorRow(long long article, const char *code, double quantity) override
    {
        addTo(s_[mirrorAdded], movement_, article, code, quantity, {5 * quantity, 6.1 * quantity});
    }
    void closeLine(long long sqz, double quantity) override
    {
        sqlite3_reset(s_[lineClosed]);
        sqlite3_bind_double(s_[lineClosed], 1, quantity);
        sqlite3_bind_int64(s_[lineClosed], 2, sqz);
        sqlite3_step(s_[lineClosed]);
    }
    void readRows() override
    {
        sqlite3_reset(s_[rowsOf]);
        sqlite3_bind_int(s_[rowsOf], 1, invoice_);
        while (sqlite3_step(s_[rowsOf]) == SQLITE_ROW)
            readRow(s_[rowsOf]);
    }

private:
    // the quantity of the row of `key` moved on the working date
    static void moveBy(sqlite3_stmt *s, double quantity, long long key)
    {
        sqlite3_reset(s);
        sqlite3_bind_double(s, 1, quantity);
        sqlite3_bind_text(s, 2, "2026-03-15", -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, key);
        sqlite3_step(s);
    }
    // a row of the document `document`: its article, code, description and quantity, then its
    // amounts
    static void addTo(sqlite3_stmt *s, int document, long long article, const char *code, double quantity,
                      std::initializer_list<double> amounts)
    {
        sqlite3_reset(s);
        sqlite3_bind_int(s, 1, document);
        sqlite3_bind_int64(s, 2, article);
        sqlite3_bind_text(s, 3, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 4, "RIGA", -1, SQLITE_STATIC);
        sqlite3_bind_double(s, 5, quantity);
        int at = 6;
        for (const double amount : amounts)
            sqlite3_bind_double(s, at++, amount);
        sqlite3_step(s);
    }
    // every value of the current row, each read as the engine holds it
    static void readRow(sqlite3_stmt *s)
    {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const int type = sqlite3_column_type(s, c);
            if (type == SQLITE_INTEGER)
                benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
            else if (type == SQLITE_FLOAT)
                benchmark::DoNotOptimize(sqlite3_column_double(s, c));
            else if (type != SQLITE_NULL)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
    }

    sqlite3 *db_ = nullptr;
    int job_, invoice_, movement_;
    std::vector<sqlite3_stmt *> statements_;
    sqlite3_stmt *s_[statements] = {};
    int sqzColumn_ = 0, quantityColumn_ = 0, codeColumn_ = 0;
};

// The server: libpq on FATTURE's schema, the statements in the system's dialect as the data
// layer translates them, each prepared once.
class Server : public JobIntoInvoiceEngine
{
public:
    Server(int job, int invoice, int movement)
        : raw_(GCompanyFolder().PathDitta + QStringLiteral("FATTURE.mdf")), job_(job), invoice_(invoice),
          movement_(movement)
    {
        const auto prepare = [&](const char *sql) {
            return raw_.prepare(named(sql, QStringLiteral("ARTICOLI.dbo."), QStringLiteral("COMMESSE.dbo."), QString(),
                                      QStringLiteral("MOVIMENT.dbo.")));
        };
        prepareAll(s_, prepare);
    }

    void begin() override { raw_.begin(); }
    void rollback() override { raw_.rollback(); }
    void readMovement() override
    {
        PGresult *r = raw_.result(s_[movementOf], {});
        if (PQntuples(r) == 0)
            benchSetUpFailed(QStringLiteral("no fiscal movement"));
        readAll(r);
        PQclear(r);
    }
    void lines(const std::function<void(long long, double, const char *)> &line) override
    {
        PGresult *r = raw_.result(s_[linesOf], {job_});
        readAll(r);
        const int sqz = PQfnumber(r, "sqz"), quantity = PQfnumber(r, "quantita"), code = PQfnumber(r, "codice");
        for (int i = 0; i < PQntuples(r); ++i)
            line(std::atoll(PQgetvalue(r, i, sqz)), std::atof(PQgetvalue(r, i, quantity)), PQgetvalue(r, i, code));
        PQclear(r);
    }
    long long article(const char *code) override
    {
        PGresult *r = raw_.result(s_[articleOf], {QString::fromUtf8(code)});
        if (PQntuples(r) == 0)
            benchSetUpFailed(QStringLiteral("no article"));
        readAll(r);
        const long long number = std::atoll(PQgetvalue(r, 0, 0));
        PQclear(r);
        return number;
    }
    void moveTotals(long long article, double quantity) override
    {
        raw_.run(s_[totalsMoved], {quantity, QStringLiteral("2026-03-15"), article});
    }
    long long firstLot(long long article) override
    {
        PGresult *r = raw_.result(s_[lotsOf], {article});
        readAll(r);
        const long long lot = std::atoll(PQgetvalue(r, 0, PQfnumber(r, "sqz")));
        PQclear(r);
        return lot;
    }
    void moveLot(long long lot, double quantity) override
    {
        raw_.run(s_[lotMoved], {quantity, QStringLiteral("2026-03-15"), lot});
    }
    void addRow(long long article, const char *code, double quantity) override
    {
        raw_.run(s_[rowAdded], {invoice_, article, QString::fromUtf8(code), QStringLiteral("RIGA"), quantity,
                                20 * quantity, 24.4 * quantity, 15 * quantity});
    }
    void addMirrorRow(long long article, const char *code, double quantity) override
    {
        raw_.run(s_[mirrorAdded], {movement_, article, QString::fromUtf8(code), QStringLiteral("RIGA"), quantity,
                                   5 * quantity, 6.1 * quantity});
    }
    void closeLine(long long sqz, double quantity) override { raw_.run(s_[lineClosed], {quantity, sqz}); }
    void readRows() override
    {
        PGresult *r = raw_.result(s_[rowsOf], {invoice_});
        readAll(r);
        PQclear(r);
    }

private:
    static void readAll(PGresult *r)
    {
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
    }

    RawPostgresWriter raw_;
    int job_, invoice_, movement_;
    int s_[statements] = {};
};

} // namespace jobintoinvoice

// The engine alone, on the installation's engine; with `movement` (the fiscal movement's
// key, 0 without the mirror) each invoice row has its mirror row.
inline void engineAloneJobIntoInvoice(benchmark::State &state, const JobInvoiceInstallation &in, int movement = 0)
{
    std::unique_ptr<JobIntoInvoiceEngine> engine;
    if (in.onServer())
        engine = std::make_unique<jobintoinvoice::Server>(in.job, in.invoice, movement);
    else
        engine = std::make_unique<jobintoinvoice::Embedded>(in, movement);
    for (auto _ : state) {
        engine->begin();
        if (movement != 0)
            engine->readMovement();
        engine->lines([&](long long sqz, double quantity, const char *code) {
            const long long article = engine->article(code);
            engine->moveTotals(article, quantity);
            engine->moveLot(engine->firstLot(article), quantity);
            engine->addRow(article, code, quantity);
            if (movement != 0)
                engine->addMirrorRow(article, code, quantity);
            engine->closeLine(sqz, quantity);
        });
        engine->readRows();
        state.PauseTiming();
        engine->rollback();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(in.lines), benchmark::Counter::kIsIterationInvariantRate);
}
