// The bank movements window on a year of 200 000 movements (ZAVRO_BENCH_MOVEMENTS: another
// number): opening it (the whole year, by
// value date, bank, causal and classification) and each change of its list filter (month,
// bank, sort entry, actual movements). The yardstick of each is the engine alone (its C
// interface, one prepared statement) reading the same rows in the same order, written in the
// engine's own language: a date text of six or eight digits (ddmmyy, ddmmyyyy) turned into its
// ISO order by the engine's text functions, the month read from its digits. On the server
// engine under scripts/with-test-postgres, the yardstick being libpq with the statement
// prepared once, its texts compared byte by byte.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "RawPostgres.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "treasury/MovementListFilter.h"
#include "treasury/TreasuryOpeners.h"
#include "treasury/frmTesMov.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSlider>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

// 200 000 movements, or the number ZAVRO_BENCH_MOVEMENTS gives (to see how the figures grow)
int movementRows()
{
    static const int rows = qEnvironmentVariableIntValue("ZAVRO_BENCH_MOVEMENTS") > 0
                                ? qEnvironmentVariableIntValue("ZAVRO_BENCH_MOVEMENTS")
                                : 200000;
    return rows;
}
const char *const bankNames[] = {"INTESA SANPAOLO - MILANO", "UNICREDIT - BERGAMO", "BANCO BPM - VERONA", "CASSA"};
const char *const bankAccounts[] = {"100000012345", "000104567890", "000000998877", ""};

struct Installation : BenchInstallation {
    QString contabpnFile;                      // host path of CONTABPN (embedded engine)
    std::unique_ptr<RawPostgresWriter> server; // the engine alone on the server engine

    Installation() : BenchInstallation(true)
    {
        GLocale().StileDataSql = 3;
        GSession().DataLavoro = QStringLiteral("150626");
        fill(company(QStringLiteral("XIMPOSTAZ")), [](db::Connection &c) {
            for (int b = 0; b < 4; ++b)
                c.Execute(QStringLiteral("INSERT INTO tbBanche (NOMINATIVO, CC) VALUES (?, ?)"),
                          {QString::fromLatin1(bankNames[b]), QString::fromLatin1(bankAccounts[b])});
        });
        fill(company(QStringLiteral("CONTABPN")), [](db::Connection &c) {
            const QString insert = QStringLiteral(
                "INSERT INTO tbTesor26 (NUMERO, DATA, DATAV, DATACONS, DAREAVERE, ENTRATA, USCITA, BANCA, CC, "
                "NUMCAUS, CAUSALE, CLASSIF, NOMIN_CF, VALUTA, IMPSALD, RUN, IMPFLUS) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'EURO', ?, ?, ?)");
            for (int i = 1; i <= movementRows(); ++i) {
                // a transaction per thousand rows: the year is set up, not measured
                if (i % 1000 == 0) {
                    c.CommitTrans();
                    c.BeginTrans();
                }
                const int day = 1 + i % 28;
                const int month = 1 + (i / 28) % 12;
                // hand-entered rows carry two-digit years, posted ones four
                const QString date = QStringLiteral("%1%2%3")
                                         .arg(day, 2, 10, QLatin1Char('0'))
                                         .arg(month, 2, 10, QLatin1Char('0'))
                                         .arg(i % 3 == 0 ? QStringLiteral("2026") : QStringLiteral("26"));
                const bool receipt = i % 2 == 0;
                const int bank = i % 4;
                c.Execute(insert,
                          {QStringLiteral("M%1").arg(i), date, date, i % 5 == 0 ? QVariant(date) : QVariant(),
                           receipt ? QStringLiteral("E") : QStringLiteral("U"),
                           receipt ? QVariant(100.0 + i % 1000) : QVariant(),
                           receipt ? QVariant() : QVariant(50.0 + i % 700), QString::fromLatin1(bankNames[bank]),
                           QString::fromLatin1(bankAccounts[bank]), 1 + i % 9,
                           QStringLiteral("CAUSALE %1").arg(1 + i % 9), QStringLiteral("CLASSIF %1").arg(1 + i % 35),
                           QStringLiteral("SOGGETTO %1").arg(i % 500), i % 7 == 0 ? 0 : 1, i % 4 == 0 ? 1 : 0,
                           i % 11 == 0 ? 1 : 0});
            }
        });
        if (serverDatabase.isEmpty()) {
            contabpnFile = catalogueFile(QStringLiteral("CONTABPN.mdf"));
        } else {
            // the planner's statistics of the loaded year, as the installer leaves them
            db::refreshPlannerStatistics(*db::pooledSession(company(QStringLiteral("CONTABPN"))));
            server = std::make_unique<RawPostgresWriter>(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf"));
        }
    }
    bool onServer() const { return server != nullptr; }

    frmTesMov *openWindow()
    {
        if (!ApriMovBanc(1, 0, nullptr, QStringLiteral("Movimenti Tesoreria"), true))
            benchSetUpFailed(QStringLiteral("the window did not open"));
        for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
            if (auto *w = qobject_cast<frmTesMov *>(sub->widget()); w && !w->unloaded())
                return w;
        benchSetUpFailed(QStringLiteral("no window"));
    }
    // Closes the window and lets it go, as the application's event loop does: a closed window
    // is deleted later, which events processed by hand never do (each open would keep the
    // list it read, and the next one read into fresh memory).
    static void closeWindow(frmTesMov *w)
    {
        w->Uscita();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

// The field list the window reads (the grid's columns and its keys).
QString listFields()
{
    return QStringLiteral("RUN, DATAV, CAUSALE, CLASSIF, BANCA, VALUTA, ENTRATA, USCITA, NOMIN_CF, NUMERO_DOC, NUMREG, "
                          "NUMCONTO, NUMERO");
}

// A column's text as the engine compares it byte by byte.
QString bytes(const char *column)
{
    return installation().onServer() ? QStringLiteral("(%1 COLLATE \"C\")").arg(QLatin1String(column))
                                     : QString::fromLatin1(column);
}

// The engine's own ordering key of a date text of six or eight digits, day first.
QString ownDate(const char *column)
{
    return QStringLiteral("(CASE WHEN length(%1) = 8 THEN substr(%1, 5, 4) ELSE '20' || substr(%1, 5, 2) END || "
                          "substr(%1, 3, 2) || substr(%1, 1, 2))")
        .arg(bytes(column));
}

// The list's statement in the engine's own language: `where` (empty: every row), ordered by
// the date column `date`, bank, causal and classification.
QString ownList(const QString &where, const char *date)
{
    return QStringLiteral("SELECT ") + listFields() + QStringLiteral(" FROM tbTesor26") +
           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + QStringLiteral(" ORDER BY ") +
           ownDate(date) + QStringLiteral(", BANCA, CAUSALE, CLASSIF");
}

// Runs the engine's own statement alone, reading every row.
void rawEngine(benchmark::State &state, const QString &engineSql, const QVariantList &params)
{
    Installation &inst = installation();
    if (!inst.onServer()) {
        rawSqliteStatement(state, inst.contabpnFile, engineSql, params);
        return;
    }
    // the server numbers its placeholders
    QString numbered;
    int placeholder = 0;
    for (const QChar c : engineSql)
        numbered += c == u'?' ? QStringLiteral("$%1").arg(++placeholder) : QString(c);
    const int statement = inst.server->prepareOwn(numbered, int(params.size()));
    for (auto _ : state)
        inst.server->read(statement, params);
}

// The window opened on the year and closed.
void BM_OpenWindow(benchmark::State &state)
{
    Installation &inst = installation();
    // opened once before the timing: the sessions and prepared statements as a running program
    // has them (the yardstick, too, connects and prepares before its timing)
    Installation::closeWindow(inst.openWindow());
    int rows = 0;
    for (auto _ : state) {
        frmTesMov *w = inst.openWindow();
        rows = w->DatMov->Recordset()->RecordCount();
        state.PauseTiming();
        Installation::closeWindow(w);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_RawOpenWindow(benchmark::State &state)
{
    installation();
    rawEngine(state, ownList(QString(), "DATAV"), {});
}

// A statement of the window as the data layer translates it on the catalogue (the columns'
// kinds known).
QString translated(const QString &statement)
{
    const auto session = db::pooledSession(installation().company(QStringLiteral("CONTABPN")));
    return db::translateSql(statement, session->engine(), QStringLiteral("CONTABPN"), session->columnKinds()).sql;
}

// The third measure: the window's own statements as the data layer translates them, run by
// the engine alone (what the translation costs apart from reading the rows into the window).
void BM_TranslatedOpenWindow(benchmark::State &state)
{
    installation();
    rawEngine(state, translated(openingMovementList(listFields(), QStringLiteral("26"), false, false, 3)), {});
}

void BM_TranslatedMonth(benchmark::State &state)
{
    installation();
    MovementListFilter filter;
    filter.year = QStringLiteral("26");
    filter.month = 4;
    const MovementListStatement s = movementListStatement(listFields(), filter, 3);
    rawEngine(state, translated(s.text), s.params);
}

// One filter setting of the window, timed as the user changes it, and its raw yardstick.
struct FilterCase {
    const char *name;
    std::function<void(frmTesMov *)> apply;
    std::function<void(frmTesMov *)> undo;
    QString ownStatement; // the same rows in the engine's own language
    QVariantList ownParams;
};

QList<FilterCase> filterCases()
{
    const auto tool = [](frmTesMov *w, const char *name) {
        w->ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QString::fromLatin1(name)).Click();
    };
    return {
        {"Month",
         [](frmTesMov *w) { w->Slider1->setValue(4); },
         [](frmTesMov *w) { w->Slider1->setValue(1); },
         ownList(QStringLiteral("substr(%1, 3, 2) = ?").arg(bytes("DATAV")), "DATAV"),
         {QStringLiteral("03")}},
        {"Bank",
         [](frmTesMov *w) { w->DBCombo1->choose(1); },
         [](frmTesMov *w) { w->DBCombo1_DblClick(); },
         // the bank's whole name, which its index serves as the program's range of names does
         ownList(QStringLiteral("BANCA = ? AND CC = ?"), "DATAV"),
         {QString::fromLatin1(bankNames[1]), QString::fromLatin1(bankAccounts[1])}},
        {"DueDateOrder",
         [](frmTesMov *w) {
             w->Combo2->setCurrentIndex(1);
             w->ElabSqll();
         },
         [](frmTesMov *w) {
             w->Combo2->setCurrentIndex(0);
             w->ElabSqll();
         },
         ownList(QStringLiteral("DATACONS IS NOT NULL AND rtrim(%1) <> ''").arg(bytes("DATACONS")), "DATACONS"),
         {}},
        {"ActualOnly",
         [tool](frmTesMov *w) { tool(w, "ISS"); },
         [tool](frmTesMov *w) { tool(w, "ISA"); },
         ownList(QStringLiteral("IMPSALD = 1"), "DATAV"),
         {}},
    };
}

void BM_Filter(benchmark::State &state)
{
    Installation &inst = installation();
    const FilterCase c = filterCases()[int(state.range(0))];
    state.SetLabel(c.name);
    frmTesMov *w = inst.openWindow();
    int rows = 0;
    for (auto _ : state) {
        c.apply(w);
        rows = w->DatMov->Recordset()->RecordCount();
        state.PauseTiming();
        c.undo(w);
        state.ResumeTiming();
    }
    Installation::closeWindow(w);
    state.counters["rows"] = rows;
}

void BM_RawFilter(benchmark::State &state)
{
    installation();
    const FilterCase c = filterCases()[int(state.range(0))];
    state.SetLabel(c.name);
    rawEngine(state, c.ownStatement, c.ownParams);
}

} // namespace

BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslatedOpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslatedMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFilter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
