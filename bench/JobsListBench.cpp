// The jobs window on a year of 100 000 jobs: opening it (the 26 newest, with the option
// Accesso), a description search, the state filter of its toolbar, and the lines of a job of
// 5 000 lines by delivery date. The yardstick of each is the raw engine running the same
// statement, as the data layer translates it, with the same bound values and the same date
// function, reading every row it returns.
#include "BenchInstallation.h"
#include "RawEngine.h"
#include "core/GlobalOptions.h"
#include "jobs/JobsOpeners.h"
#include "jobs/engine/JobListStatements.h"
#include "jobs/frmComm.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QRadioButton>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace
{

// The job that gets the 5 000 lines is taken at jobRows / 2, so a change here moves it too.
constexpr int jobRows = 100000;
constexpr int lineRows = 5000;
// Dealt out by index modulo 5, so each state belongs to 20 000 of the 100 000 jobs.
const char *const jobStates[] = {"NO", "SI", "AN", "SP", "TE"};

// The constructor sets the global options, then writes the jobs and the lines, so a measure that
// has called installation() finds everything in place, whichever runs first.
struct Installation : BenchInstallation {
    QString commesseFile; // host path of COMMESSE
    int bigJob = 0;       // the job with many lines

    Installation()
    {
        // The raw measure of the lines passes the same 103 to jobLinesView as a literal, so the
        // two have to change together.
        GLocale().StileDataSql = 103;
        GSession().DataLavoro = QStringLiteral("150626");
        GOptions().Accesso = true;
        if (DizionAC(1) != 0)
            benchSetUpFailed(QStringLiteral("the message catalogue cannot be opened"));
        fillInBatches(company(QStringLiteral("COMMESSE")), jobRows, [](db::Session &s, int i) {
            // Day, month and year in six characters: index 45 gives day 1 + 45 % 28 = 18 and month
            // 1 + 1 = 2, hence "180226". Days stop at 28 so that they exist in each month.
            const QString date = QStringLiteral("%1%2%3")
                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                     .arg(1 + (i / 28) % 12, 2, 10, QLatin1Char('0'))
                                     .arg(QStringLiteral("26"));
            // NUMERO_DOC is not among the columns, yet the big job is looked up by it, so the
            // table has to number the rows itself.
            s.execute(QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DESCRIZIONE, EVASO, CODDES, NOMIN_CF, "
                                     "CODPROD, CODICE_CF, RUNDOC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                      {i + 1, date, QStringLiteral("LAVORO %1 REPARTO %2").arg(i % 997).arg(i % 13),
                       QString::fromLatin1(jobStates[i % 5]), QStringLiteral("L%1").arg(i % 50),
                       QStringLiteral("CLIENTE %1").arg(i % 800), QStringLiteral("P%1").arg(i % 300), 1 + i % 800});
        });
        bigJob = jobRows / 2;
        // Index 8 gives "09092026", index 9 "101026", and index 7, like every multiple of 7, no
        // date: 715 of the 5 000 lines. The day stands first, so sorting the plain text would not
        // give the order of the dates.
        fillInBatches(company(QStringLiteral("COMMESSE")), lineRows, [this](db::Session &s, int i) {
            // dates of six and eight characters, and lines without one
            const QString date = i % 7 == 0 ? QString()
                                            : QStringLiteral("%1%2%3")
                                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                  .arg(i % 2 == 0 ? QStringLiteral("2026") : QStringLiteral("26"));
            // A missing date is bound as a null value, not as an empty string.
            s.execute(QStringLiteral("INSERT INTO tbComm26 (NUMERO_DOC, POSIZIONE, TIPO, CODICE, DESCRIZION, "
                                     "QUANTITA2, PREZZ_VEND, DATACONS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {bigJob, i, i % 3 == 0 ? QStringLiteral("L") : QStringLiteral("A"),
                       QStringLiteral("ART%1").arg(i % 400), QStringLiteral("RIGA %1").arg(i), 1 + i % 9,
                       10.0 + i % 100, date.isEmpty() ? QVariant() : QVariant(date)});
        });
        commesseFile = catalogueFile(QStringLiteral("COMMESSE.mdf"));
        main->commandBar()
            ->addBand(QStringLiteral("Movimenti Analitici"), ui::BandType::Toolbar)
            .addTool(QStringLiteral("Commesse"));
    }

    // Opens the window through the program's own opener, then looks it up in the global window
    // list under a fixed key. Callers use the pointer without a check and pass it to closeWindow
    // before another opening, because the next window is looked up under the same key.
    frmComm *openWindow()
    {
        if (!ApriGestComm(QStringLiteral("C"), 1, QStringLiteral("Commesse"), main.get(), QString(), QString()))
            benchSetUpFailed(QStringLiteral("the window did not open"));
        auto *w = qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremila")));
        if (!w)
            benchSetUpFailed(QStringLiteral("no window"));
        return w;
    }
    static void closeWindow(frmComm *w)
    {
        w->Uscita();
        // Handles the events that closing has posted now, so that they do not run inside the next
        // timed opening.
        QCoreApplication::processEvents();
    }
};

Installation &installation()
{
    // Built on the first call, which each measure makes before its timing loop, so that filling
    // 105 000 rows stays out of the times.
    static Installation inst;
    return inst;
}

// The field list the window reads.
QString jobFields()
{
    // Three raw measures select these columns, which must stay the window's own for the times to
    // compare.
    return QStringLiteral("NUMERO_DOC, DATA, EVASO, CODDES, DESCRIZIONE, NOMIN_CF, CODPROD, NUMERO, NUMEROBIS, "
                          "TIPO_CAUS, CLFR_CAUS, DEPOSITO, COLLPES1, RUNDOC, CODICE_CF, DATACONS, DESPROD, RICARSCON");
}

// Runs the statement on the raw engine with the data layer's functions, reading every row.
void rawJobsEngine(benchmark::State &state, const QString &statement, const QVariantList &params)
{
    rawEngineStatement(state, installation().commesseFile, QStringLiteral("COMMESSE"), statement, params);
}

// The window opened on the year's 26 newest jobs and closed.
void BM_JobsOpenWindow(benchmark::State &state)
{
    Installation &inst = installation();
    int rows = 0;
    for (auto _ : state) {
        frmComm *w = inst.openWindow();
        rows = w->DatMov->Recordset()->RecordCount();
        // Closing happens with the clock stopped, so only the opening and the row count are timed.
        state.PauseTiming();
        Installation::closeWindow(w);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_RawJobsOpenWindow(benchmark::State &state)
{
    installation();
    const JobStatement s = jobListOpening(jobFields(), QStringLiteral("tbCom26"), true);
    rawJobsEngine(state, s.text, s.params);
}

// A description typed into the search box: the jobs whose description begins with it.
void BM_JobsDescriptionSearch(benchmark::State &state)
{
    Installation &inst = installation();
    frmComm *w = inst.openWindow();
    int rows = 0;
    for (auto _ : state) {
        // The count is read on the next line, so the search has to run within setText. 1 111 jobs
        // begin with this text: index modulo 997 must be 12 or 120 to 129, eleven values that
        // occur 101 times each.
        w->MaskEdBox20->setText(QStringLiteral("LAVORO 12"));
        rows = w->DatMov->Recordset()->RecordCount();
        state.PauseTiming();
        // Emptied off the clock, so that the next setText is a change again.
        w->MaskEdBox20->clear();
        state.ResumeTiming();
    }
    Installation::closeWindow(w);
    state.counters["rows"] = rows;
}

void BM_RawJobsDescriptionSearch(benchmark::State &state)
{
    installation();
    const JobStatement s = jobListSearch(jobFields(), QStringLiteral("tbCom26"), QStringLiteral("DESCRIZIONE"),
                                         QStringLiteral("LAVORO 12"), true);
    rawJobsEngine(state, s.text, s.params);
}

// The state "NO" chosen in the toolbar.
void BM_JobsStateFilter(benchmark::State &state)
{
    Installation &inst = installation();
    frmComm *w = inst.openWindow();
    ui::Tool &states = w->ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stato"));
    int rows = 0;
    for (auto _ : state) {
        // Position 0 of the tool's list has to be the "NO" entry, the state the raw measure puts
        // in its filter.
        states.chooseItem(0);
        rows = w->DatMov->Recordset()->RecordCount();
    }
    Installation::closeWindow(w);
    state.counters["rows"] = rows;
}

void BM_RawJobsStateFilter(benchmark::State &state)
{
    installation();
    JobListFilter filter;
    filter.state = QStringLiteral("NO");
    const JobFilteredList l = jobListFiltered(jobFields(), QStringLiteral("tbCom26"), filter, false, true);
    rawJobsEngine(state, l.list.text, l.list.params);
}

// The lines of the job of 5 000 lines, by delivery date.
void BM_JobsLinesByDeliveryDate(benchmark::State &state)
{
    Installation &inst = installation();
    frmComm *w = inst.openWindow();
    // The window opens on the newest jobs, so its record source is first put on the big job. The
    // tab and the radio button are also set before the loop, which leaves only ElabVis and the row
    // count in the time.
    QueryDB2(w->DatMov, QString(),
             QStringLiteral("SELECT ") + w->StrAdo0 + QStringLiteral(" FROM tbCom26 WHERE NUMERO_DOC = ?"), QString(),
             {inst.bigJob});
    w->SSTab1->setCurrentIndex(1);
    w->Option5->setChecked(true);
    int rows = 0;
    for (auto _ : state) {
        w->ElabVis(QString());
        rows = w->DatMovv->Recordset()->RecordCount();
    }
    Installation::closeWindow(w);
    state.counters["rows"] = rows;
}

void BM_RawJobsLinesByDeliveryDate(benchmark::State &state)
{
    Installation &inst = installation();
    // The view gives the condition with its values and the order; the statement around them is put
    // together here.
    const JobLinesView v = jobLinesView(inst.bigJob, JobLineKinds::All, JobLineOrder::DeliveryDate, 103);
    rawJobsEngine(
        state, QStringLiteral("SELECT * FROM tbComm26 WHERE ") + v.condition + QStringLiteral(" ORDER BY ") + v.order,
        v.params);
}

} // namespace

BENCHMARK(BM_JobsOpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawJobsOpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobsDescriptionSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawJobsDescriptionSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobsStateFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawJobsStateFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobsLinesByDeliveryDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawJobsLinesByDeliveryDate)->Unit(benchmark::kMillisecond);
