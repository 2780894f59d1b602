#pragma once
// The set-up the benchmarks share: a fresh installation on the embedded engine in a
// temporary folder (company 001, year 2026), the globals of user ADMIN logged in on it and
// the stand-in main window the windows take their toolbar pictures from. Each benchmark
// fills the tables it measures through `company(...)` and `fill(...)`, or `fillInBatches(...)`
// for a large year.
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalReset.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "install/Installer.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "support/StandInMainWindow.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

[[noreturn]] inline void benchSetUpFailed(const QString &why)
{
    std::fprintf(stderr, "benchmark set-up failed: %s\n", why.toUtf8().constData());
    std::exit(1);
}

struct BenchInstallationOptions {
    // On the server engine when ZAVRO_TEST_PG is set (scripts/with-test-postgres), in a
    // database of its own (it goes with the test server).
    bool serverWhenAvailable = false;
    // The demonstration data: chart, causal lines, bank accounts and posting settings.
    bool demo = false;
    // The stand-in main window, registered as "Zero"; engines without windows go without.
    bool mainWindow = true;
    // The years of the per-year tables.
    QList<int> years = {2026};
};

struct BenchInstallation {
    QTemporaryDir root;
    std::unique_ptr<StandInMainWindow> main;
    QString serverDatabase; // the server engine's database; empty on the embedded engine

    explicit BenchInstallation(bool serverWhenAvailable = false)
        : BenchInstallation(BenchInstallationOptions{.serverWhenAvailable = serverWhenAvailable})
    {
    }

    explicit BenchInstallation(const BenchInstallationOptions &options)
    {
        if (!root.isValid())
            benchSetUpFailed(QStringLiteral("cannot create a temporary folder"));
        InstallOptions o;
        o.root = root.path();
        if (options.serverWhenAvailable && !qEnvironmentVariableIsEmpty("ZAVRO_TEST_PG")) {
            serverDatabase = QStringLiteral("zavro_bench_%1").arg(QCoreApplication::applicationPid());
            try {
                db::createPostgresDatabase(QStringLiteral("pg:dbname=postgres"), serverDatabase);
            } catch (const std::exception &e) {
                benchSetUpFailed(QString::fromUtf8(e.what()));
            }
            o.server = QStringLiteral("pg:dbname=") + serverDatabase;
        }
        o.years = options.years;
        o.demo = options.demo;
        o.sourceDir = QStringLiteral(ZAVRO_SOURCE_DIR);
        const QString error = createInstallation(o);
        if (!error.isEmpty())
            benchSetUpFailed(error);
        useInstallation(root.path(), serverDatabase);
        if (options.mainWindow) {
            main = std::make_unique<StandInMainWindow>();
            GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
            // the benchmarks keep their installation in a static, which outlives the
            // application: its window goes while the application still stands
            windowsToClose().push_back(this);
            qAddPostRoutine([] {
                for (BenchInstallation *installation : std::exchange(windowsToClose(), {}))
                    installation->main.reset();
            });
        }
    }
    ~BenchInstallation() { std::erase(windowsToClose(), this); }

    // The globals of user ADMIN logged in on the installation at `rootPath` (on the server
    // engine, in `serverDatabase`), as a workstation starts: also a benchmark's other process.
    static void useInstallation(const QString &rootPath, const QString &serverDatabase)
    {
        db::clearSessionPool();
        db::setInstallationRoot(rootPath);
        resetGlobals();
        GInstallation().SqlServer =
            serverDatabase.isEmpty() ? QStringLiteral("(local)") : QStringLiteral("pg:dbname=") + serverDatabase;
        GInstallation().TipoAut = QStringLiteral("W");
        GFolders().UnitaDati = QStringLiteral("D");
        GFolders().PathZavro = QStringLiteral("D:\\DODERI\\");
        GFolders().PathAltro = QStringLiteral("D:\\DODERI\\ALTRO\\");
        GCompanyFolder().PathDitta = QStringLiteral("D:\\DODERI\\DITTE\\DITTA001\\");
        GSession().Utente = QStringLiteral("ADMIN").leftJustified(15);
        GSession().AnnoTab = QStringLiteral("26");
    }

    static std::vector<BenchInstallation *> &windowsToClose()
    {
        static std::vector<BenchInstallation *> installations;
        return installations;
    }

    // The Italian locale, the euro with two decimals and the message catalogue, as the
    // journal posting and its engines read them.
    static void usePostingLocale()
    {
        GLocale().Iso = QStringLiteral("IT");
        GLocale().Dizionario = QStringLiteral("Default");
        GLocale().StileDataSql = 3;
        GCurrency().NumDec = 2;
        GCurrency().ValutaDes = QStringLiteral("EURO");
        if (DizionAC(1) != 0)
            benchSetUpFailed(QStringLiteral("the message catalogue cannot be opened"));
    }

    // The file of one of the installation's catalogues ("ARTICOLI.mdf"), which the raw engine's
    // side opens itself: the program's sessions are closed first, so that it finds the file as
    // they left it.
    QString catalogueFile(const QString &fileName) const
    {
        db::clearSessionPool();
        QDirIterator it(root.path(), {fileName}, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext())
            benchSetUpFailed(QStringLiteral("no ") + fileName + QStringLiteral(" in the installation"));
        return it.next();
    }

    // The connection string of a company catalogue ("ARTICOLI", "CLIENTI").
    static QString company(const QString &catalogue)
    {
        return connectionStringFor(GCompanyFolder().PathDitta + catalogue + QStringLiteral(".mdf"));
    }

    // A job of the year (COMMESSE tbCom26) for customer 3, with no causal of its own and
    // `deliveryDate` as its delivery date; its NUMERO_DOC.
    static int addJob(const QVariant &deliveryDate = {})
    {
        int job = 0;
        fill(company(QStringLiteral("COMMESSE")), [&](db::Connection &c) {
            c.Execute(QStringLiteral("INSERT INTO tbCom26 (NUMERO, DATA, DATACONS, TIPO_CAUS, CLFR_CAUS, CODICE_CF) "
                                     "VALUES (1, '150326', ?, 'P', '', 3)"),
                      {deliveryDate});
            job = c.OpenRecordset(QStringLiteral("SELECT MAX(NUMERO_DOC) AS K FROM tbCom26"))
                      ->value(QStringLiteral("K"))
                      .toInt();
        });
        return job;
    }

    // Runs `insertRows` on the catalogue in one transaction; any error ends the benchmark.
    static void fill(const QString &connectionString, const std::function<void(db::Connection &)> &insertRows)
    {
        try {
            db::Connection c;
            c.Open(connectionString);
            c.BeginTrans();
            insertRows(c);
            c.CommitTrans();
        } catch (const std::exception &e) {
            benchSetUpFailed(QString::fromUtf8(e.what()));
        }
    }

    // Runs `insertRow(session, i)` for i = 0 … count - 1 on the catalogue, a transaction per
    // thousand rows: a large year is set up, not measured. Any error ends the benchmark.
    static void fillInBatches(const QString &connectionString, int count,
                              const std::function<void(db::Session &, int)> &insertRow)
    {
        try {
            const auto session = db::pooledSession(connectionString);
            session->begin();
            for (int i = 0; i < count; ++i) {
                if (i > 0 && i % 1000 == 0) {
                    session->commit();
                    session->begin();
                }
                insertRow(*session, i);
            }
            session->commit();
        } catch (const std::exception &e) {
            benchSetUpFailed(QString::fromUtf8(e.what()));
        }
    }
};
