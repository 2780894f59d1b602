// The fulfilment of one job of 500 rows into a sale invoice with the fiscal warehouse mirror on
// (FiscMg, the sale causal 5, which keeps the inventory), as the demonstration company is set:
// per row the article and its totals, the lot, the invoice row, its mirror row in MOVIMENT and
// the row's bookkeeping, then the invoice's totals. The yardstick is the embedded engine alone
// doing the same reads and writes in one transaction over the four catalogues. Both sides in
// one run; each iteration is rolled back, so that every run finds the job open.
#include "BenchInstallation.h"
#include "JobIntoInvoiceCall.h"
#include "articles/engine/FulfilmentStockSteps.h"
#include "core/GlobalOptions.h"
#include "documents/engine/FiscalWarehouse.h"
#include "platform/db/SqliteSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int mirroredRows = 500;
constexpr int mirroredArticles = 100;

struct MirrorInstallation : BenchInstallation {
    QString fatture, articoli, commesse, moviment;
    int job = 0, invoice = 0, movement = 0;

    MirrorInstallation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        usePostingLocale();
        GSession().DataLavoro = QStringLiteral("150326");
        GOptions().FiscMg = true;
        fillInBatches(company(QStringLiteral("ARTICOLI")), mirroredArticles, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1) VALUES (?, ?, 'PZ')"),
                      {QStringLiteral("MIR%1").arg(i), QStringLiteral("ARTICOLO %1").arg(i)});
        });
        fill(company(QStringLiteral("ARTICOLI")), [](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA) SELECT NUMERO, 100000 FROM tbArticoli "
                                     "WHERE CODICE LIKE 'MIR%'"));
            c.Execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, PREZZ_ACQU, VALUTA, UNITA_MIS1, QUANTITA) SELECT "
                                     "NUMERO, 5, 1, 'PZ', 100000 FROM tbArticoli WHERE CODICE LIKE 'MIR%'"));
        });
        // the job, without a causal of its own: the sale invoice moves its stock by the sale
        // causal, which keeps the inventory
        fill(company(QStringLiteral("COMMESSE")), [this](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, TIPO_CAUS, CLFR_CAUS, CODICE_CF) VALUES (1, "
                                     "'150326', 'P', '', 3)"));
            job = c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO_DOC) AS K FROM tbCom26"))
                      ->value(QStringLiteral("K"))
                      .toInt();
        });
        fillInBatches(company(QStringLiteral("COMMESSE")), mirroredRows, [this](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, TIPO, CODICE, DESCRIZION, NUMERO, QUANTITA, "
                                     "QUANTITA1, PREZZ_ACQU, SCON_RICAR, PREZZ_VEND, PREZZ_SCONT, CODICE_IVA, "
                                     "ALIQCOD, VALUTA, UNITA_MIS1) VALUES (?, 'A', ?, ?, 1, ?, ?, 5, 300, ?, 20, "
                                     "'22', 22, 1, 'PZ')"),
                      {job, QStringLiteral("MIR%1").arg(i % mirroredArticles), QStringLiteral("RIGA %1").arg(i),
                       2 + i % 5, 2 + i % 5, 20 * (2 + i % 5)});
        });
        // the invoice, and its fiscal movement as the fulfilment creates it before its rows
        const auto fatture_ = std::make_shared<db::Connection>();
        fatture_->Open(company(QStringLiteral("FATTURE")));
        fatture_->BeginTrans();
        fatture_->Execute(QStringLiteral("INSERT INTO tbMovFV26 (NUMERO, DATA, CODICE_CAUS, TIPO_CAUS, CLFR_CAUS, "
                                         "CODICE_CF) VALUES (1, '150326', 5, 'S', 'C', 3)"));
        const db::RecordsetPtr head = fatture_->OpenRecordset(
            QStringLiteral("SELECT * FROM tbMovFV26 WHERE NUMERO_DOC = (SELECT MAX(NUMERO_DOC) FROM tbMovFV26)"));
        invoice = head->value(QStringLiteral("NUMERO_DOC")).toInt();
        FiscalWarehouseMirror mirror(fatture_);
        QString reference = QStringLiteral("10-1");
        if (!MagazFiscal(mirror, fiscalCreate, 5, QString(), QStringLiteral("S"), QStringLiteral("C"), -1, reference,
                         *head, nullptr))
            benchSetUpFailed(QStringLiteral("the fiscal movement was not created"));
        movement = mirror.movement()->value(QStringLiteral("NUMERO_DOC")).toInt();
        head->Close();
        fatture_->CommitTrans();
        fatture = catalogueFile(QStringLiteral("FATTURE.mdf"));
        articoli = catalogueFile(QStringLiteral("ARTICOLI.mdf"));
        commesse = catalogueFile(QStringLiteral("COMMESSE.mdf"));
        moviment = catalogueFile(QStringLiteral("MOVIMENT.mdf"));
    }
};

MirrorInstallation &mirrorInstallation()
{
    static MirrorInstallation i;
    return i;
}

void BM_FulfilmentWithMirror(benchmark::State &state)
{
    MirrorInstallation &in = mirrorInstallation();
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
        const QVariant mirrored =
            connection->OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MOVIMENT.dbo.tbMovv26"))
                ->value(QStringLiteral("N"));
        if (mirrored.toInt() != mirroredRows)
            benchSetUpFailed(QStringLiteral("%1 mirror rows written").arg(mirrored.toInt()));
        connection->RollbackTrans();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(mirroredRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentWithMirror)->Unit(benchmark::kMillisecond)->Iterations(5);

sqlite3_stmt *prepareMirrored(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    return s;
}

// Every value of the current row, each read as the engine holds it.
void readMirroredRow(sqlite3_stmt *s)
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

// The engine alone: the job's rows read; per row the article with its totals, the totals
// moved, the lots read and one moved, the invoice row and its mirror row added, the row's
// bookkeeping written; the mirror movement read once, the invoice rows read back at the end.
void BM_FulfilmentWithMirrorRawEngine(benchmark::State &state)
{
    MirrorInstallation &in = mirrorInstallation();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(in.fatture.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open FATTURE"));
    db::SqliteSession::registerFunctions(db);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    for (const auto &[file, alias] :
         {std::pair{in.articoli, "ARTICOLI"}, std::pair{in.commesse, "COMMESSE"}, std::pair{in.moviment, "MOVIMENT"}})
        sqlite3_exec(db, QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(file, QLatin1String(alias)).toUtf8(), nullptr,
                     nullptr, nullptr);
    sqlite3_stmt *lines = prepareMirrored(db, "SELECT * FROM COMMESSE.tbComm26 WHERE NUMERO_DOC = ? ORDER BY SQZ");
    sqlite3_stmt *movement =
        prepareMirrored(db, "SELECT * FROM MOVIMENT.tbMov26 WHERE CODICE_CAUS = 5 AND FATTFORN = '10-1'");
    sqlite3_stmt *article =
        prepareMirrored(db, "SELECT A.NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, UNITA_MIS2, FATTMOLTP, "
                            "VALUTA, CODICE_IVA, PERC_IVA, CODICE_IV1, PERC_IV1, UNITA_MISP, PESONETTO, TARA, "
                            "PESOLORDO, DIST, IMPEGNATO, ORDINATO, QUANTITA, DATA_ULTCR, DATA_ULTSC, PREZZ_VEN1 FROM "
                            "ARTICOLI.tbArticoli A JOIN ARTICOLI.tbArt W ON A.NUMERO = W.NUMERO WHERE CODICE = ?");
    sqlite3_stmt *totals =
        prepareMirrored(db, "UPDATE ARTICOLI.tbArt SET QUANTITA = QUANTITA - ?, DATA_ULTSC = ? WHERE NUMERO = ?");
    sqlite3_stmt *lots = prepareMirrored(db, "SELECT * FROM ARTICOLI.tbSituaz WHERE NUMERO = ? ORDER BY SQZ");
    sqlite3_stmt *lot =
        prepareMirrored(db, "UPDATE ARTICOLI.tbSituaz SET QUANTITA = QUANTITA - ?, DATA = ? WHERE SQZ = ?");
    sqlite3_stmt *row = prepareMirrored(
        db, "INSERT INTO tbMovvFV26 (NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, QUANTITA, VALUTA, "
            "PREZZ_ACQU, SCON_RICAR, PREZZ_VEND, PREZZ_SCONT, PREZZ_IVATO, PREZZ_SCRC, PREZZ_ORIG, CODICE_IVA, "
            "ALIQCOD, PERC_IND, CODICE_CF, ESCL, OMAG, VAR, VAR1, CODDS, CODDSSP, CODDSVR, PESONETTO) VALUES (?, ?, ?, "
            "'', ?, 'PZ', ?, 1, 5, 300, ?, 20, ?, ?, 5, 22, 22, 0, 0, 0, 0, '', '', '', '', '', 0)");
    sqlite3_stmt *mirror = prepareMirrored(
        db, "INSERT INTO MOVIMENT.tbMovv26 (NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, QUANTITA, "
            "VALUTA, PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2, PREZZ_VEND, PREZZ_SCRC, PREZZ_ORIG, PREZZ_SCONT, "
            "PREZZ_IVATO, CODICE_IVA, ALIQCOD, PERC_IND, ESCL, CODICE_CF, OMAG, VAR, VAR1, CODDS, CODDSSP, CODDSVR) "
            "VALUES (?, ?, ?, '', ?, 'PZ', ?, 1, 5, 0, 0, 0, ?, 0, 5, 5, ?, 22, 22, 0, 0, 0, 0, '', '', '', '', '')");
    sqlite3_stmt *line =
        prepareMirrored(db, "UPDATE COMMESSE.tbComm26 SET QUANTITA = 0, RUN = 1, QUANTITA1 = ? WHERE SQZ = ?");
    sqlite3_stmt *rows = prepareMirrored(db, "SELECT * FROM tbMovvFV26 WHERE NUMERO_DOC = ? ORDER BY SQZ");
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
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_reset(movement);
        if (sqlite3_step(movement) != SQLITE_ROW)
            benchSetUpFailed(QStringLiteral("no fiscal movement"));
        readMirroredRow(movement);
        sqlite3_reset(lines);
        sqlite3_bind_int(lines, 1, in.job);
        while (sqlite3_step(lines) == SQLITE_ROW) {
            readMirroredRow(lines);
            const double q = sqlite3_column_double(lines, quantityColumn);
            const char *code = reinterpret_cast<const char *>(sqlite3_column_text(lines, codeColumn));
            sqlite3_reset(article);
            sqlite3_bind_text(article, 1, code, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(article) != SQLITE_ROW)
                benchSetUpFailed(QStringLiteral("no article"));
            readMirroredRow(article);
            const int number = sqlite3_column_int(article, 0);
            sqlite3_reset(totals);
            sqlite3_bind_double(totals, 1, q);
            sqlite3_bind_text(totals, 2, "2026-03-15", -1, SQLITE_STATIC);
            sqlite3_bind_int(totals, 3, number);
            sqlite3_step(totals);
            sqlite3_reset(lots);
            sqlite3_bind_int(lots, 1, number);
            sqlite3_step(lots);
            readMirroredRow(lots);
            const int sqz = sqlite3_column_int(lots, 0);
            sqlite3_reset(lot);
            sqlite3_bind_double(lot, 1, q);
            sqlite3_bind_text(lot, 2, "2026-03-15", -1, SQLITE_STATIC);
            sqlite3_bind_int(lot, 3, sqz);
            sqlite3_step(lot);
            sqlite3_reset(row);
            sqlite3_bind_int(row, 1, in.invoice);
            sqlite3_bind_int(row, 2, number);
            sqlite3_bind_text(row, 3, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 4, "RIGA", -1, SQLITE_STATIC);
            sqlite3_bind_double(row, 5, q);
            sqlite3_bind_double(row, 6, 20 * q);
            sqlite3_bind_double(row, 7, 24.4 * q);
            sqlite3_bind_double(row, 8, 15 * q);
            sqlite3_step(row);
            sqlite3_reset(mirror);
            sqlite3_bind_int(mirror, 1, in.movement);
            sqlite3_bind_int(mirror, 2, number);
            sqlite3_bind_text(mirror, 3, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(mirror, 4, "RIGA", -1, SQLITE_STATIC);
            sqlite3_bind_double(mirror, 5, q);
            sqlite3_bind_double(mirror, 6, 5 * q);
            sqlite3_bind_double(mirror, 7, 6.1 * q);
            sqlite3_step(mirror);
            sqlite3_reset(line);
            sqlite3_bind_double(line, 1, q);
            sqlite3_bind_int(line, 2, sqlite3_column_int(lines, sqzColumn));
            sqlite3_step(line);
        }
        sqlite3_reset(rows);
        sqlite3_bind_int(rows, 1, in.invoice);
        while (sqlite3_step(rows) == SQLITE_ROW)
            readMirroredRow(rows);
        state.PauseTiming();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    for (sqlite3_stmt *s : {lines, movement, article, totals, lots, lot, row, mirror, line, rows})
        sqlite3_finalize(s);
    sqlite3_close(db);
    state.counters["rows/s"] = benchmark::Counter(double(mirroredRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FulfilmentWithMirrorRawEngine)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
