// The processing sheet's confirmation on a job: 40 operators × 25 daily periods, 1 000
// classified processing lines written in one transaction, against the raw engine inserting the
// same rows, with the same values, in one transaction. The lines are deleted between runs, not
// measured.
#include "BenchInstallation.h"
#include "jobs/engine/ProcessingLines.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/SqliteSession.h"
#include "platform/ui/ScriptedPrompt.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

// Times the writing of one job's processing lines, first through the program's sheet confirmation
// and then through a single prepared SQLite insert. Both benchmarks share one installation with
// one job, whose number is read back after its insertion. The sheet's values and the literals of
// the raw insert describe the same rows, so a change to one side must be made to the other. After
// each run the job's lines are deleted with the clock stopped, so the next run starts again from
// an empty job.
constexpr int operatorCount = 40;
constexpr int periodCount = 25;
constexpr int lineCount = operatorCount * periodCount;

struct Installation : BenchInstallation {
    QString commesse = company(QStringLiteral("COMMESSE"));
    QString contab = company(QStringLiteral("CONTAB"));
    QString commesseFile; // host path of COMMESSE
    // Kept as the variant the recordset returned: it serves as it is for the header and the
    // delete, and is converted to an integer for the raw bind.
    QVariant job;

    Installation() : BenchInstallation(BenchInstallationOptions{.demo = true, .mainWindow = false})
    {
        fill(commesse, [](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DESCRIZIONE, RICARSCON, NUMDEC) VALUES "
                                     "(9500, '150626', 'COMMESSA LAVORAZIONI', 0, 2)"));
        });
        // The job's NUMERO_DOC is not set by the insert above, so it is looked up by NUMERO 9500
        // once the fill has returned.
        db::Connection c;
        c.Open(commesse);
        db::Recordset number;
        number.Open(QStringLiteral("SELECT NUMERO_DOC FROM tbCom26 WHERE NUMERO = 9500"), c, db::adOpenForwardOnly,
                    db::adLockReadOnly);
        job = number.value(QStringLiteral("NUMERO_DOC"));
        number.Close();
        c.Close();
        commesseFile = catalogueFile(QStringLiteral("COMMESSE.mdf"));
    }

    // Removes the lines by job number, so the job itself stays. Without this the table would grow
    // by 1 000 rows a run and later iterations would work on a larger one.
    void clearLines() const
    {
        fill(commesse, [this](db::Connection &c) {
            c.Execute(QStringLiteral("DELETE FROM tbComm26 WHERE NUMERO_DOC = ?"), {job});
        });
    }
};

Installation &installation()
{
    // Built on the first call, ahead of the timed loops, and shared by both benchmarks.
    static Installation inst;
    return inst;
}

ProcessingSheetValues sheetValues()
{
    ProcessingSheetValues s;
    s.date = QDate(2026, 6, 1);
    s.centre = 1;
    s.centreDescription = QStringLiteral("PIEGATURA");
    s.typeSlot = 3;
    s.typeText = QStringLiteral("PIEGATURA PESANTE");
    s.unit = QStringLiteral("ORE");
    // These two figures fix the amounts of the raw insert: 2 × 55 = 110 for PREZZ_VEND, and with
    // the header's VAT rate of 22, 110 × 1.22 = 134.2 for PREZZ_IVATO.
    s.quantity = 2;
    s.unitAmount = 55;
    s.counterAccount = QStringLiteral("801003");
    s.analyticAccount = QStringLiteral("102001");
    s.startTime = QStringLiteral("08:00");
    s.endTime = QStringLiteral("10:00");
    s.period = ProcessingPeriod::Day;
    s.periods = periodCount;
    // Operators are numbered 1 to 40, the same numbers the raw loop binds.
    for (int i = 1; i <= operatorCount; ++i)
        s.operators << i;
    return s;
}

void BM_ProcessingSheetLines(benchmark::State &state)
{
    Installation &inst = installation();
    // a box means the confirmation failed: the run ends, naming it
    ui::ScriptedPrompt prompt([](const QString &message) {
        std::fprintf(stderr, "confirmation failed: %s\n", message.toUtf8().constData());
        std::exit(1);
    });
    ProcessingJobHeader header;
    header.number = inst.job;
    header.vatRate = 22;
    header.vatCode = 1;
    header.nonDeductible = 0;
    const ProcessingSheetValues sheet = sheetValues();
    for (auto _ : state) {
        // The connection is opened and closed within the measured time; the raw benchmark keeps
        // one open across its iterations.
        db::Connection c;
        c.Open(inst.commesse);
        writeProcessingLines(c, QStringLiteral("tbComm26"), inst.contab, header, sheet);
        c.Close();
        state.PauseTiming();
        inst.clearLines();
        state.ResumeTiming();
    }
    // This is the planned 40 × 25 = 1 000, not a count read back from the table.
    state.counters["lines"] = lineCount;
}

void BM_RawEngineSameLines(benchmark::State &state)
{
    Installation &inst = installation();
    sqlite3 *db = nullptr;
    // Without the create flag a wrong path fails here instead of producing an empty database.
    if (sqlite3_open_v2(inst.commesseFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        benchSetUpFailed(QStringLiteral("cannot open COMMESSE"));
    db::SqliteSession::registerFunctions(db);
    // Just three values vary and are bound: job, operator and date, in that order. The rest are
    // literals matching sheetValues() and the header, such as 3 in NUMLAV for typeSlot and 'Dalle
    // 08:00 alle 10:00' for the two times.
    const QByteArray sql =
        db::translateSql(
            QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, CODICE1, UNITA_MIS1, UNITA_MIS2, VALUTA, SCON_RICAR, "
                           "CODICE_IVA, ALIQCOD, PERC_IND, CODICE_OPER, DATACONS, TIPO, CODCENTRO, NUMLAV, "
                           "QTAARTLAV, NUMERO, CODICE, DESCRIZION, QUANTITA, QUANTITA1, QUANTITA2, PREZZ_ACQU, "
                           "CODICE_CF, COLLPES, PCPART, CODCONTO, TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC, FI, "
                           "TIPP, NOTE, CODDS, CODDSSP, CODDSVR, PREZZ_SCONT, PREZZ_VEND, PREZZ_IVATO, PREZZ_SCRC) "
                           "VALUES (?, '', 'ORE', '1', 1, 0, '22', 1, 0, ?, ?, 'L', 1, 3, 0, 0, '', "
                           "'PIEGATURA', 2, 2, 2, 55, 0, 2, '801003', '102001', 'C', 'D', 'M', 2, 1, 0, "
                           "'Dalle 08:00 alle 10:00', '', '', '', 55, 110, 134.2, 0)"),
            db::EngineKind::SQLite, QStringLiteral("COMMESSE"))
            .sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
    const qint64 job = inst.job.toLongLong();
    // The dates come from the program's own function, with the sheet's start date, period and
    // count. They are turned into ddMMyy text before the loop, so 1 June 2026 becomes 010626 and
    // the conversion is not measured.
    const QList<QDate> dates = processingDates(QDate(2026, 6, 1), ProcessingPeriod::Day, periodCount, false);
    QList<QByteArray> days;
    for (const QDate &d : dates)
        days << d.toString(QStringLiteral("ddMMyy")).toUtf8();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const QByteArray &day : std::as_const(days)) {
            for (int op = 1; op <= operatorCount; ++op) {
                // A statement that has been stepped must be reset before it accepts new values; on
                // its first use this does nothing.
                sqlite3_reset(stmt);
                sqlite3_bind_int64(stmt, 1, job);
                sqlite3_bind_int(stmt, 2, op);
                // SQLITE_STATIC makes SQLite keep the pointer without copying the text. That holds
                // because days is not changed in the loop and outlives the statement's last use.
                sqlite3_bind_text(stmt, 3, day.constData(), int(day.size()), SQLITE_STATIC);
                if (sqlite3_step(stmt) != SQLITE_DONE)
                    benchSetUpFailed(QString::fromUtf8(sqlite3_errmsg(db)));
            }
        }
        // The commit has to come before clearLines(), which deletes through another connection:
        // SQLite allows one writer at a time, so an open transaction here would block it.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        inst.clearLines();
        state.ResumeTiming();
    }
    // The statement is finalised first, since sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["lines"] = lineCount;
}

} // namespace

BENCHMARK(BM_ProcessingSheetLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawEngineSameLines)->Unit(benchmark::kMillisecond)->Iterations(5);
