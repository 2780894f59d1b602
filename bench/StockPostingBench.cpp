// The stock posting of picked articles (EsegueMg): 1 000 postings, a quarter each of loads,
// unloads spread over three lots, customer orders and job lines, on 1 000 articles of a
// warehouse of 100 000 lots, each posting its own transaction; against the embedded engine
// alone running the same reads and writes as prepared statements, one transaction per
// posting. A job line is written as the picker writes it into a job (writeJobLine: the line
// with its levy, its weights in the job's header, its fiscal movement row and the job's
// production commitment).
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "articles/engine/JobLineFromPick.h"
#include "articles/engine/StockPosting.h"
#include "core/GlobalOptions.h"
#include "platform/db/Recordset.h"

#include <QDirIterator>
#include <benchmark/benchmark.h>

namespace
{

constexpr int postingArticles = 1000;
constexpr int lotsPerArticle = 100;

struct StockInstallation : BenchInstallation {
    int job = 0; // the job the job lines go into

    StockInstallation() : BenchInstallation(BenchInstallationOptions{.mainWindow = false})
    {
        usePostingLocale();
        GSession().DataLavoro = QStringLiteral("150326");
        GOptions().NumDecPrz = 3;
        const QString articoli = company(QStringLiteral("ARTICOLI"));
        fillInBatches(articoli, postingArticles, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbArticoli (CODICE, DESCRIZION, UNITA_MIS1) VALUES (?, ?, 'PZ')"),
                      {QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("ARTICOLO %1").arg(i)});
            s.execute(QStringLiteral("INSERT INTO tbArt (NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD) VALUES (?, "
                                     "?, 0, 0, 0)"),
                      {i + 1, 10.0 * lotsPerArticle});
        });
        // the lots of the warehouse: 100 per article, 10 pieces each at prices a cent apart
        fillInBatches(articoli, postingArticles * lotsPerArticle, [](db::Session &s, int i) {
            s.execute(QStringLiteral("INSERT INTO tbSituaz (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, "
                                     "QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, 1, ?, 1, 'PZ', 10, 0, 0)"),
                      {i / lotsPerArticle + 1, 1.0 + (i % lotsPerArticle) * 0.01});
        });
        job = addJob(QStringLiteral("310326"));
    }
};

StockInstallation &programInstallation()
{
    static StockInstallation inst;
    return inst;
}

// Posting kind of article n (1 …): load, three-lot unload, customer order, job line.
int postingKind(int n)
{
    return n % 4;
}

StockPostingInput postingOf(int n)
{
    StockPostingInput in;
    in.caller = QStringLiteral("3000");
    in.article = n;
    in.document = n;
    in.movementDate = QDate(2026, 3, 15);
    in.quantity = 5;
    in.listPrice = in.netPrice = 1.5;
    in.vrf1 = QStringLiteral("1");
    switch (postingKind(n)) {
    case 0:
        in.tipoCaus = QStringLiteral("C");
        in.clfrCaus = QStringLiteral("F");
        break;
    case 1:
        in.tipoCaus = QStringLiteral("S");
        in.clfrCaus = QStringLiteral("C");
        in.ricarScon = false;
        in.quantity = 25;
        in.listPrice = in.netPrice = 9;
        in.vrf1.clear();
        break;
    case 2:
        in.tipoCaus = QStringLiteral("X");
        in.clfrCaus = QStringLiteral("C");
        in.listPrice = in.netPrice = 1.0;
        break;
    default:
        in.tipoCaus = QStringLiteral("P");
        break;
    }
    return in;
}

// The job lines' picks as the picker makes them on the job's card: the job's header, its
// lines table, no price typed beyond the list price.
JobLinePick jobLinePick(db::Recordset &header)
{
    JobLinePick pick;
    pick.caller = QStringLiteral("3000");
    pick.linesTable = QStringLiteral("tbComm26");
    pick.document = header.value(QStringLiteral("NUMERO_DOC")).toInt();
    pick.headerDate = header.value(QStringLiteral("DATA")).toString();
    pick.headerDeliveryDate = header.value(QStringLiteral("DATACONS")).toString();
    pick.headerVatRate = header.value(QStringLiteral("PERC_IVA"));
    pick.headerVatCode = header.value(QStringLiteral("ALIQCOD"));
    pick.headerNonDeductible = header.value(QStringLiteral("PERC_IND"));
    pick.listBox = 1.5;
    pick.ricarScon = true;
    pick.header = &header;
    return pick;
}

void BM_StockPostings(benchmark::State &state)
{
    StockInstallation &installation = programInstallation();
    int rows = 0;
    // the job's lines as they stand (other runs of the benchmark added theirs)
    const auto jobLines = [&](db::Connection &jobs) {
        return jobs
            .OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM tbComm26 WHERE NUMERO_DOC = ?"),
                           {installation.job})
            ->value(QStringLiteral("N"))
            .toInt();
    };
    for (auto _ : state) {
        db::Connection c;
        c.Open(BenchInstallation::company(QStringLiteral("ARTICOLI")));
        // the job's header as its card holds it: the lines' weights are added to it
        db::Connection jobs;
        jobs.Open(BenchInstallation::company(QStringLiteral("COMMESSE")));
        db::Recordset header;
        header.Open(QStringLiteral("SELECT * FROM tbCom26 WHERE NUMERO_DOC = ?"), jobs, db::adOpenKeyset,
                    db::adLockOptimistic, {installation.job});
        const JobLinePick pick = jobLinePick(header);
        state.PauseTiming();
        const int linesBefore = jobLines(jobs);
        state.ResumeTiming();
        for (int n = 1; n <= postingArticles; ++n) {
            StockPostingResult result;
            StockPostingInput in = postingOf(n);
            StockRowWriter writer;
            if (postingKind(n) == 3) {
                in.document = installation.job;
                in.deliveryDate = pick.headerDeliveryDate;
                writer = [&](const StockPostingRow &row) { writeJobLine(c, n, pick, row); };
            }
            if (EsegueMg(c, in, writer, result) != 0)
                benchSetUpFailed(QStringLiteral("posting %1 failed").arg(n));
            rows += result.rows;
        }
        state.PauseTiming();
        // every job-line posting wrote its line
        const int lines = jobLines(jobs) - linesBefore;
        if (lines != postingArticles / 4)
            benchSetUpFailed(QStringLiteral("%1 job lines written").arg(lines));
        state.ResumeTiming();
    }
    state.counters["postings"] = postingArticles;
    state.counters["rows"] = rows;
}

StockInstallation &rawInstallation()
{
    static StockInstallation inst;
    return inst;
}

// Steps a statement through its rows, reading every column.
void readRows(sqlite3_stmt *stmt, const QVariantList &params, QList<QList<double>> *out = nullptr)
{
    for (int p = 0; p < params.size(); ++p)
        sqlite3_bind_int64(stmt, p + 1, params[p].toLongLong());
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QList<double> row;
        for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, col));
            row << sqlite3_column_double(stmt, col);
        }
        if (out)
            out->append(row);
    }
    sqlite3_reset(stmt);
}

// The embedded engine on its own connection, statements in its own language (these need no
// translation), values bound by type.
class NativeSqlite
{
public:
    explicit NativeSqlite(const QString &hostFile)
    {
        if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            benchSetUpFailed(QStringLiteral("cannot open ") + hostFile);
        db::SqliteSession::registerFunctions(db_);
        // the journal and syncing the data layer's connections use
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    ~NativeSqlite()
    {
        for (sqlite3_stmt *s : statements_)
            sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }
    NativeSqlite(const NativeSqlite &) = delete;
    NativeSqlite &operator=(const NativeSqlite &) = delete;

    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db_)));
        statements_.push_back(stmt);
        return stmt;
    }
    void run(sqlite3_stmt *stmt, const QVariantList &params)
    {
        for (int p = 0; p < params.size(); ++p) {
            const QVariant &v = params[p];
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(stmt, p + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, p + 1, v.toDouble());
            else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(stmt, p + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        if (sqlite3_reset(stmt) != SQLITE_OK)
            benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    void exec(const char *sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *db_ = nullptr;
    std::vector<sqlite3_stmt *> statements_;
};

void BM_EngineAlone(benchmark::State &state)
{
    rawInstallation();
    QDirIterator it(db::hostPath(GCompanyFolder().PathDitta), {QStringLiteral("ARTICOLI.mdf")}, QDir::Files);
    if (!it.hasNext())
        benchSetUpFailed(QStringLiteral("no ARTICOLI file"));
    NativeSqlite raw(it.next());
    sqlite3_stmt *article =
        raw.prepare(QStringLiteral("SELECT UNITA_MIS1, UNITA_MIS0, FATTMOLTP, ACQ2B, ACQ3B, ACQ4B, PREZZ_ACQU, "
                                   "PREZZ_ACQ2, PREZZ_ACQ3, PREZZ_ACQ4, VARVARQTA, PERC_IV1, CODICE_CF FROM tbArticoli "
                                   "WHERE NUMERO = ?"));
    sqlite3_stmt *totals = raw.prepare(QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM tbArt WHERE NUMERO = ?"));
    sqlite3_stmt *lots = raw.prepare(QStringLiteral("SELECT SQZ, CODICE_CF, PREZZ_ACQU, VALUTA, VAR, VAR1, QUANTITA, "
                                                    "ORDINATO, IMPEGNATO FROM tbSituaz WHERE NUMERO = ? ORDER BY SQZ"));
    sqlite3_stmt *lotDated = raw.prepare(QStringLiteral(
        "UPDATE tbSituaz SET CODICE_CF = ?, PREZZ_ACQU = ?, VALUTA = ?, QUANTITA = ?, ORDINATO = ?, IMPEGNATO = ?, "
        "DATA = ? WHERE SQZ = ?"));
    sqlite3_stmt *lot = raw.prepare(QStringLiteral("UPDATE tbSituaz SET CODICE_CF = ?, PREZZ_ACQU = ?, VALUTA = ?, "
                                                   "QUANTITA = ?, ORDINATO = ?, IMPEGNATO = ? WHERE SQZ = ?"));
    sqlite3_stmt *lotReservations =
        raw.prepare(QStringLiteral("DELETE FROM tbSituaz0 WHERE RIFMAG = ? AND NUMERO = ? AND SQZ = ?"));
    sqlite3_stmt *lotDelete = raw.prepare(QStringLiteral("DELETE FROM tbSituaz WHERE SQZ = ?"));
    sqlite3_stmt *loaded =
        raw.prepare(QStringLiteral("UPDATE tbArt SET QUANTITA = QUANTITA + ?, DATA_ULTCR = ? WHERE NUMERO = ?"));
    sqlite3_stmt *unloaded =
        raw.prepare(QStringLiteral("UPDATE tbArt SET QUANTITA = QUANTITA - ?, DATA_ULTSC = ? WHERE NUMERO = ?"));
    sqlite3_stmt *committed =
        raw.prepare(QStringLiteral("UPDATE tbArt SET IMPEGNATO = IMPEGNATO + ? WHERE NUMERO = ?"));
    sqlite3_stmt *prices =
        raw.prepare(QStringLiteral("UPDATE tbArticoli SET PREZZ_VEN1 = ?, CODICE_CF = ? WHERE NUMERO = ?"));
    sqlite3_stmt *reservation = raw.prepare(QStringLiteral(
        "SELECT * FROM tbSituaz0 WHERE RIFMAG = ? AND NUMERO = ? AND SQZ = ? AND TIPO = ? AND RIFORD = ?"));
    sqlite3_stmt *reserve = raw.prepare(QStringLiteral(
        "INSERT INTO tbSituaz0 (RIFMAG, NUMERO, SQZ, TIPO, RIFORD, DATA, QUANTITA) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // the job line: the article's fields it takes, the line, the job's production to commit
    // the article to (none open here); the levy and the fiscal row have nothing to write for
    // a job, the weights go to the header held in memory
    for (const char *catalogue : {"COMMESSE", "PRODUZ"}) {
        raw.exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                     .arg(rawInstallation().catalogueFile(QLatin1String(catalogue) + QStringLiteral(".mdf")),
                          QLatin1String(catalogue))
                     .toUtf8()
                     .constData());
        // with the durability of the data layer's attached catalogues
        raw.exec(QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(QLatin1String(catalogue)).toUtf8().constData());
    }
    sqlite3_stmt *lineArticle = raw.prepare(QStringLiteral(
        "SELECT CODICE, CODICE1, DESCRIZION, UNITA_MIS2, PESONETTO, CODICE_IV1, PERC_IV1, PCPARTV, CODDS, CODDSSP, "
        "CODDSVR, ANALIT, NOMENCL, NOFATT, GARANZIA, QTAPL, VALORE1, VALORE2, TARA, PESOLORDO FROM tbArticoli "
        "WHERE NUMERO = ?"));
    sqlite3_stmt *line = raw.prepare(QStringLiteral(
        "INSERT INTO COMMESSE.tbComm26 (NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, UNITA_MIS2, "
        "COLLPES, QUANTITA, QUANTITA1, QUANTITA2, DATACONS, TIPO, VALUTA, SCON_RICAR, SCONTO1, SCONTO2, PREZZ_ACQU, "
        "CODICE_IVA, ALIQCOD, PERC_IND, PCPART, PREZZ_SCONT, PREZZ_VEND, PREZZ_SCRC, PREZZ_ORIG, PREZZ_IVATO, "
        "CODICE_CF, VAR, VAR1, CODDS, CODDSSP, CODDSVR, NOMENCL, LISTT, NOFATT, FATMLT1, FATMLT2, FATMLT3) VALUES "
        "(?, ?, ?, '', ?, 'PZ', '1', 5, 5, 5, 5, '150326', 'A', 1, 0, 0, 0, 1.5, '22', 22, 0, NULL, 1.5, 7.5, 0, "
        "?, 9.15, 1, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, NULL, NULL) RETURNING SQZ"));
    sqlite3_stmt *receipts = raw.prepare(QStringLiteral(
        "SELECT tbCarP.CODICE, tbCarPP.QUANTITA FROM tbCarPP INNER JOIN tbCarP ON tbCarPP.CODICE = tbCarP.CODICE "
        "WHERE tbCarP.RUNDOC = 0 AND tbCarP.NUMERO = ? ORDER BY tbCarPP.SQZ"));
    sqlite3_stmt *launches = raw.prepare(
        QStringLiteral("SELECT l.CODLANC, r.QUANTITA FROM PRODUZ.tbLancc r INNER JOIN PRODUZ.tbLanc l ON r.CODLANC = "
                       "l.CODLANC WHERE l.CARCOMP = 0 AND l.RIFCOMM = ? ORDER BY r.SQZ"));
    const int job = rawInstallation().job;
    const QString day = QStringLiteral("2026-03-15 00:00:00");
    for (auto _ : state) {
        for (int n = 1; n <= postingArticles; ++n) {
            raw.exec("BEGIN IMMEDIATE");
            readRows(article, {n});
            readRows(totals, {n});
            QList<QList<double>> found;
            readRows(lots, {n}, &found);
            const auto sqz = [&](int i) { return qlonglong(found.value(i).value(0)); };
            switch (postingKind(n)) {
            case 0: // into the lot of its price and supplier
                raw.run(lotDated, {1, 1.5, 1.0, 15.0, 0.0, 0.0, day, sqz(50)});
                raw.run(loaded, {5.0, day, n});
                raw.run(prices, {1.5, 1, n});
                break;
            case 1: // two lots emptied, the third taken from
                for (int i = 0; i < 2; ++i) {
                    raw.run(lot, {1, found.value(i).value(2), 1.0, 0.0, 0.0, 0.0, sqz(i)});
                    raw.run(lotReservations, {QString(), n, sqz(i)});
                    raw.run(lotDelete, {sqz(i)});
                }
                raw.run(lot, {1, found.value(2).value(2), 1.0, 5.0, 0.0, 0.0, sqz(2)});
                raw.run(unloaded, {25.0, day, n});
                break;
            case 2:
                raw.run(lotDated, {1, 1.0, 1.0, 10.0, 0.0, 5.0, day, sqz(0)});
                raw.run(reservation, {QString(), n, sqz(0), QStringLiteral("C"), n});
                raw.run(reserve, {QString(), n, sqz(0), QStringLiteral("C"), n, day, 5.0});
                raw.run(committed, {5.0, n});
                break;
            default: // the job line, at the first lot's price
                readRows(lineArticle, {n});
                raw.run(line, {job, n, QStringLiteral("B%1").arg(n - 1, 5, 10, QLatin1Char('0')),
                               QStringLiteral("ARTICOLO %1").arg(n - 1), found.value(0).value(2)});
                readRows(receipts, {job});
                readRows(launches, {job});
                break;
            }
            raw.exec("COMMIT");
        }
    }
    state.counters["postings"] = postingArticles;
}

} // namespace

BENCHMARK(BM_StockPostings)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
