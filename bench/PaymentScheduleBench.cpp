// The payment-term engine recalculating one invoice's three instalments (check of the old
// schedule, purge, three rows and the slots, in one transaction) on a schedule table of
// 200 000 instalments of other documents, against the same run on a table that holds only
// that invoice's own rows. The purge and the check find the document by its number through
// the table's index, so the two should stay within a small factor of each other.
#include "BenchInstallation.h"
#include "accounting/engine/terms/CalcPg.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int otherInstalments = 200000;
constexpr int termCode = 990;

struct Installation : BenchInstallation {
    bool filled = false;

    Installation() : BenchInstallation({.mainWindow = false})
    {
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GLocale().StileDataSql = 3;
        fill(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")), [](db::Connection &varie) {
            varie.Execute(QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, XXX, TIPO, NUMERO_RATE, INIZIO_SCAD, "
                                         "INTERVALLO) VALUES (?, 'RI.BA. 30/60/90', 'RB', 3, 3, 2)"),
                          {termCode});
        });
    }

    // 200 000 instalments of other invoices of the last two years.
    void fillSchedule()
    {
        if (filled)
            return;
        filled = true;
        fill(company(QStringLiteral("ANNI")), [](db::Connection &anni) {
            const QString insert = QStringLiteral(
                "INSERT INTO tbSosp (CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, NUMRATA, TOTXXX, "
                "TOTVALUTA, TOTSALDO, CONTROLLO) VALUES ('V', ?, ?, ?, 'CLIENTE', ?, 'RB', ?, 100, 100, 300, '')");
            for (int i = 0; i < otherInstalments; ++i) {
                const int document = 1000 + i / 3;
                anni.Execute(insert, {document, i % 2 ? QStringLiteral("15032026") : QStringLiteral("150325"),
                                      1 + i % 50, termCode, 1 + i % 3});
            }
        });
    }
};

Installation &installation()
{
    static Installation inst;
    return inst;
}

db::RecordsetPtr documentHead()
{
    QList<db::ColumnInfo> columns;
    for (const char *name : {"CAMBIO", "VALUTA", "BANCAINC", "CODICE_PAG", "TIPO"})
        columns << db::ColumnInfo{QLatin1String(name)};
    for (int i = 1; i <= 5; ++i)
        columns << db::ColumnInfo{QStringLiteral("SCADTOT%1").arg(i)}
                << db::ColumnInfo{QStringLiteral("SCADDAT%1").arg(i)};
    const db::RecordsetPtr head = db::Recordset::fromRows(columns, {{1.0, QStringLiteral("EURO")}});
    head->MoveFirst();
    return head;
}

// One calculation of invoice 7 of 10 March 2026's schedule; `noQuestions` as CalcPg takes it
// (the recalculation finds the old schedule there and asks nothing).
bool recalculate(const db::RecordsetPtr &head, short noQuestions = 0)
{
    QString kind = QStringLiteral("10"), date = QStringLiteral("10032026"), name = QStringLiteral("CLIENTE"), type;
    qint32 number = 7, party = 1, code = termCode, second = 0;
    double amount = 1220, vat = 220, causal = 0;
    QVariant totInd, protocol = 0;
    short unpaid = 0, purchase = 0;
    db::RecordsetPtr target = head, source = head;
    return CalcPg(kind, number, date, party, name, code, second, type, amount, vat, totInd, target, source, causal,
                  protocol, noQuestions, unpaid, purchase) == 0;
}

void run(benchmark::State &state, bool filled)
{
    Installation &inst = installation();
    if (filled)
        inst.fillSchedule();
    const db::RecordsetPtr head = documentHead();
    recalculate(head, -1); // the first schedule, written without questions
    for (auto _ : state)
        if (!recalculate(head))
            state.SkipWithError("the recalculation failed");
    state.counters["schedule_rows"] = filled ? otherInstalments + 3 : 3;
}

void BM_CalcPgEmptySchedule(benchmark::State &state)
{
    run(state, false);
}

void BM_CalcPg200000Instalments(benchmark::State &state)
{
    run(state, true);
}

} // namespace

BENCHMARK(BM_CalcPgEmptySchedule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcPg200000Instalments)->Unit(benchmark::kMillisecond);
