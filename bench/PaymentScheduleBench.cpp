// The payment-term engine recalculating one invoice's three instalments (check of the old
// schedule, purge, three rows and the slots, in one transaction) on a schedule table of
// 200 000 instalments of other documents, against the same run on a table that holds only
// that invoice's own rows. The purge and the check find the document by its number through
// the table's index, so the two should stay within a small factor of each other.
#include "accounting/CalcPg.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "install/Installer.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int otherInstalments = 200000;
constexpr int termCode = 990;

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", why.toUtf8().constData());
    std::exit(1);
}

struct Installation {
    QTemporaryDir root;
    bool filled = false;

    Installation()
    {
        if (!root.isValid())
            fail(QStringLiteral("cannot create a temporary folder"));
        InstallOptions o;
        o.root = root.path();
        o.years = {2026};
        o.sourceDir = QStringLiteral(ZAVRO_SOURCE_DIR);
        const QString error = createInstallation(o);
        if (!error.isEmpty())
            fail(error);
        db::clearSessionPool();
        db::setInstallationRoot(root.path());
        resetGlobals();
        GInstallation().SqlServer = QStringLiteral("(local)");
        GInstallation().TipoAut = QStringLiteral("W");
        GFolders().UnitaDati = QStringLiteral("D");
        GFolders().PathZavro = QStringLiteral("D:\\DODERI\\");
        GFolders().PathAltro = QStringLiteral("D:\\DODERI\\ALTRO\\");
        GCompanyFolder().PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
        GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
        GSession().AnnoTab = QStringLiteral("26");
        GLocale().Iso = QStringLiteral("IT");
        GLocale().FmtData = QStringLiteral("ddmmyy");
        GLocale().StileDataSql = 3;
        try {
            db::Connection varie;
            varie.Open(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")));
            varie.Execute(QStringLiteral("INSERT INTO tbPagam (CODICE_PAG, XXX, TIPO, NUMERO_RATE, INIZIO_SCAD, "
                                         "INTERVALLO) VALUES (?, 'RI.BA. 30/60/90', 'RB', 3, 3, 2)"),
                          {termCode});
        } catch (const std::exception &e) {
            fail(QString::fromUtf8(e.what()));
        }
    }

    // 200 000 instalments of other invoices of the last two years.
    void fill()
    {
        if (filled)
            return;
        filled = true;
        try {
            db::Connection anni;
            anni.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf")));
            anni.BeginTrans();
            const QString insert = QStringLiteral(
                "INSERT INTO tbSosp (CNT, NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO, NUMRATA, TOTXXX, "
                "TOTVALUTA, TOTSALDO, CONTROLLO) VALUES ('V', ?, ?, ?, 'CLIENTE', ?, 'RB', ?, 100, 100, 300, '')");
            for (int i = 0; i < otherInstalments; ++i) {
                const int document = 1000 + i / 3;
                anni.Execute(insert, {document, i % 2 ? QStringLiteral("15032026") : QStringLiteral("150325"),
                                      1 + i % 50, termCode, 1 + i % 3});
            }
            anni.CommitTrans();
        } catch (const std::exception &e) {
            fail(QString::fromUtf8(e.what()));
        }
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

// One recalculation of invoice 7 of 10 March 2026 (its old schedule is there: no question).
void recalculate(const db::RecordsetPtr &head)
{
    QString kind = QStringLiteral("10"), date = QStringLiteral("10032026"), name = QStringLiteral("CLIENTE"), type;
    qint32 number = 7, party = 1, code = termCode, second = 0;
    double amount = 1220, vat = 220, causal = 0;
    QVariant totInd, protocol = 0;
    short noQuestions = 0, unpaid = 0, purchase = 0;
    db::RecordsetPtr target = head, source = head;
    if (CalcPg(kind, number, date, party, name, code, second, type, amount, vat, totInd, target, source, causal,
               protocol, noQuestions, unpaid, purchase) != 0)
        fail(QStringLiteral("CalcPg failed"));
}

void run(benchmark::State &state, bool filled)
{
    Installation &inst = installation();
    if (filled)
        inst.fill();
    const db::RecordsetPtr head = documentHead();
    short noQuestions = -1;
    {
        // the first schedule, written without questions
        QString kind = QStringLiteral("10"), date = QStringLiteral("10032026"), name = QStringLiteral("CLIENTE"), type;
        qint32 number = 7, party = 1, code = termCode, second = 0;
        double amount = 1220, vat = 220, causal = 0;
        QVariant totInd, protocol = 0;
        short unpaid = 0, purchase = 0;
        db::RecordsetPtr target = head, source = head;
        CalcPg(kind, number, date, party, name, code, second, type, amount, vat, totInd, target, source, causal,
               protocol, noQuestions, unpaid, purchase);
    }
    for (auto _ : state)
        recalculate(head);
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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
