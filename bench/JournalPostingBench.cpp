// The journal posting of a collection (header, party and bank rows, the treasury movement,
// one transaction) into a year that already holds 100 000 entries, against the raw engine
// inserting the same header, rows and movement in one transaction. The posting reads the
// causal with its treasury causal, the causal's lines with their chart accounts, and the bank
// accounts with their banks, one statement each; it writes the rows in one statement and
// hands them to the treasury engine, so it should stay within four times the raw inserts.
// Under scripts/with-test-postgres (ZAVRO_TEST_PG set) both run on the server engine.
#include "accounting/GestPNota.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "install/Installer.h"
#include "platform/db/CatalogueAdmin.h"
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

constexpr int yearEntries = 100000;

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", why.toUtf8().constData());
    std::exit(1);
}

struct Installation {
    QTemporaryDir root;

    Installation()
    {
        if (!root.isValid())
            fail(QStringLiteral("cannot create a temporary folder"));
        InstallOptions o;
        o.root = root.path();
        QString server = QStringLiteral("(local)");
        if (!qEnvironmentVariableIsEmpty("ZAVRO_TEST_PG")) {
            const QString database = QStringLiteral("zavro_bench_%1").arg(QCoreApplication::applicationPid());
            try {
                db::createPostgresDatabase(QStringLiteral("pg:dbname=postgres"), database);
            } catch (const std::exception &e) {
                fail(QString::fromUtf8(e.what()));
            }
            server = o.server = QStringLiteral("pg:dbname=") + database;
        }
        o.years = {2026};
        o.demo = true; // the demonstration chart, causal lines and bank accounts
        o.sourceDir = QStringLiteral(ZAVRO_SOURCE_DIR);
        const QString error = createInstallation(o);
        if (!error.isEmpty())
            fail(error);
        db::clearSessionPool();
        db::setInstallationRoot(root.path());
        resetGlobals();
        GInstallation().SqlServer = server;
        GInstallation().TipoAut = QStringLiteral("W");
        GFolders().UnitaDati = QStringLiteral("D");
        GFolders().PathZavro = QStringLiteral("D:\\DODERI\\");
        GFolders().PathAltro = QStringLiteral("D:\\DODERI\\ALTRO\\");
        GCompanyFolder().PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
        GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
        GSession().AnnoTab = QStringLiteral("26");
        GLocale().Iso = QStringLiteral("IT");
        GLocale().Dizionario = QStringLiteral("Default");
        GLocale().StileDataSql = 3;
        GCurrency().NumDec = 2;
        GCurrency().ValutaDes = QStringLiteral("EURO");
        if (DizionAC(1) != 0)
            fail(QStringLiteral("the message catalogue cannot be opened"));
        fill();
    }

    // A year of entries: 100 000 headers with two rows each, and their bank movements.
    void fill()
    {
        try {
            // a transaction per thousand entries: the year is set up, not measured
            const auto pn =
                db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
            pn->begin();
            for (int i = 0; i < yearEntries; ++i) {
                if (i > 0 && i % 1000 == 0) {
                    pn->commit();
                    pn->begin();
                }
                pn->execute(QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, CAUSTES, DARE, AVERE, CODICE_CF, "
                                           "REGIVA, NUMPROT) VALUES ('15032026', 3, 1, 100, 100, ?, '0', 0)"),
                            {1 + i % 50});
                // the rows and the movement belong to the header just written, so that no
                // entry posted later finds rows or movements of its number already there
                const db::QueryResult last = pn->execute(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26"));
                const QVariant numReg = last.cells.value(0);
                pn->execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO1) VALUES (?, "
                                           "'3000000001', 'A', 100)"),
                            {numReg});
                pn->execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, "
                                           "'420001', 'D', 100)"),
                            {numReg});
                pn->execute(QStringLiteral("INSERT INTO tbTesor26 (NUMREG, NUMCONTO, DAREAVERE, ENTRATA) VALUES (?, "
                                           "'420001', 'E', 100)"),
                            {numReg});
            }
            pn->commit();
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

db::RecordsetPtr document()
{
    const QList<db::ColumnInfo> columns = {{QStringLiteral("NOMIN_CF")},
                                           {QStringLiteral("NOMINATIVO")},
                                           {QStringLiteral("ESTERO"), db::adInteger},
                                           {QStringLiteral("GESTPART"), db::adInteger},
                                           {QStringLiteral("NUMEROBIS")}};
    return db::Recordset::fromRows(columns,
                                   {{QStringLiteral("ROSSI SRL"), QStringLiteral("ROSSI SRL"), 0, -1, QString()}});
}

void BM_PostCollection(benchmark::State &state)
{
    installation();
    const db::RecordsetPtr doc = document();
    GestPNotaOptions options;
    options.showWindows = false;
    for (auto _ : state) {
        short causal = 3;
        double total = 100;
        if (GestPNota(0, 0, QStringLiteral("15032026"), QStringLiteral("15032026"), causal, 1, 0, total, 0,
                      QStringLiteral("420001"), QString(), false, doc, QString(), options) != 0)
            state.SkipWithError("the posting failed");
    }
}
BENCHMARK(BM_PostCollection)->Unit(benchmark::kMillisecond);

// The same header, two rows and one movement, inserted by hand in one transaction.
void BM_RawInserts(benchmark::State &state)
{
    installation();
    db::Connection pn;
    pn.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
    for (auto _ : state) {
        pn.BeginTrans();
        pn.Execute(QStringLiteral("INSERT INTO tbPNota26 (DATAREG, NUMCAUS, CAUSTES, DARE, AVERE, CODICE_CF, REGIVA, "
                                  "NUMPROT) VALUES ('15032026', 3, 1, 100, 100, 1, '0', 0)"));
        const db::RecordsetPtr last = pn.OpenRecordset(QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26"));
        const QVariant numReg = last->fields().Item(0).Value();
        pn.Execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO1) VALUES (?, "
                                  "'3000000001', 'A', 100)"),
                   {numReg});
        pn.Execute(QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DAREAVERE, IMPORTO) VALUES (?, '420001', "
                                  "'D', 100)"),
                   {numReg});
        pn.Execute(QStringLiteral("INSERT INTO tbTesor26 (NUMREG, NUMCONTO, DAREAVERE, ENTRATA) VALUES (?, '420001', "
                                  "'E', 100)"),
                   {numReg});
        pn.CommitTrans();
    }
}
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
