#pragma once
// The jobs window on the demonstration company: the stand-in main window carries the tool
// "Commesse" in its bands "Movimenti Analitici" and "zToolbarC" (the caption its command
// passes), and the helpers click it, find the window it opened and read the company's jobs.

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalJobs.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/RecordLocks.h"
#include "core/windows/MainCommands.h"
#include "jobs/JobsOpeners.h"
#include "jobs/frmComm.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "support/DemoWindowFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

class JobsTest : public DemoWindowTest
{
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().StileDataSql = 103;
        for (const char *band : {"Movimenti Analitici", "zToolbarC"})
            main->commandBar()
                ->addBand(QString::fromLatin1(band), ui::BandType::Toolbar)
                .addTool(QStringLiteral("Commesse"), ui::ButtonTool, QStringLiteral("Commesse Cliente"));
    }
    void TearDown() override
    {
        if (auto *w = jobsWindow())
            close(w);
        DemoWindowTest::TearDown();
    }

    QString commesse() const { return companyCatalogue(QStringLiteral("COMMESSE")); }
    ui::Tool &mainTool(const QString &band)
    {
        return main->commandBar()->Bands(band).Tools(QStringLiteral("Commesse"));
    }

    // The main window's "Commesse" as the dispatch runs it; the window it opened, or nullptr.
    frmComm *clickJobs()
    {
        const MainCommand command = jobsCommands().first();
        command.run(*main, mainTool(QStringLiteral("Movimenti Analitici")), QString());
        QCoreApplication::processEvents();
        return jobsWindow();
    }
    // The jobs window on the card of `job`, read-only; nullptr (the test failed) when the
    // window did not open.
    frmComm *showCard(ui::TestPrompt &prompt, qlonglong job)
    {
        frmComm *w = clickJobs();
        if (!w) {
            ADD_FAILURE() << prompt.describe().toStdString();
            return nullptr;
        }
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
        w->SSTab1->setCurrentIndex(1);
        return w;
    }
    // The jobs window of the production jobs ("C", where the picking and special lists are
    // offered) on the card of `job`; nullptr when it did not open.
    frmComm *showProductionCard(const QVariant &job)
    {
        if (!ApriGestComm(QStringLiteral("C"), 0, QStringLiteral("Commesse"), main.get(), QString(), QString()))
            return nullptr;
        frmComm *w = jobsWindow();
        if (!w)
            return nullptr;
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
        w->SSTab1->setCurrentIndex(1);
        return w;
    }
    // The card made editable as a double-click does; nullptr (the test failed) when the
    // header's lock could not be had.
    frmComm *editCard(ui::TestPrompt &prompt, qlonglong job)
    {
        frmComm *w = showCard(prompt, job);
        if (!w)
            return nullptr;
        w->AbilitaModifica();
        if (!w->headerLocked()) {
            ADD_FAILURE() << "the job's header was not locked: " << prompt.describe().toStdString();
            return nullptr;
        }
        return w;
    }
    static frmComm *jobsWindow()
    {
        return qobject_cast<frmComm *>(GWindows().Finestre.item(QStringLiteral("Tremila")));
    }
    static void close(frmComm *w)
    {
        w->Uscita();
        QCoreApplication::processEvents();
    }

    // The window from the main window's "Commesse", on the card of `job` held for editing;
    // nullptr (a failure added) when it cannot be.
    frmComm *editableCard(ui::TestPrompt &prompt, int job)
    {
        frmComm *w = clickJobs();
        if (!w) {
            ADD_FAILURE() << prompt.describe().toStdString();
            return nullptr;
        }
        moveTo(w->DatMov, QStringLiteral("NUMERO_DOC"), job);
        w->SSTab1->setCurrentIndex(1);
        w->AbilitaModifica();
        if (!w->headerLocked()) {
            ADD_FAILURE() << "the card does not hold the job: " << prompt.describe().toStdString();
            return nullptr;
        }
        return w;
    }
    // The numbers of the jobs the list shows, in its order.
    static QList<int> listed(frmComm &w)
    {
        QList<int> numbers;
        const db::RecordsetPtr rs = w.DatMov->Recordset();
        const QVariant here = rs->hasCurrentRecord() ? rs->Bookmark() : QVariant();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            numbers << rs->value(QStringLiteral("NUMERO_DOC")).toInt();
        if (here.isValid())
            rs->setBookmark(here);
        return numbers;
    }
    // The job numbers a statement on COMMESSE returns, in its order.
    QList<int> jobNumbers(const QString &sql, const QVariantList &params = {})
    {
        QList<int> numbers;
        const db::QueryResult r = run(commesse(), sql, params);
        for (int i = 0; i < r.rowCount; ++i)
            numbers << r.cells[i * r.columns.size()].toInt();
        return numbers;
    }

    // The year tables of `yy` in COMMESSE that are not there yet (those named in `only`, when
    // given), from the real schema.
    void createJobYear(const QString &yy, const QStringList &only = {})
    {
        QFile schema(qEnvironmentVariable("ZAVRO_SOURCE_DIR") + QStringLiteral("/schema/COMMESSE.sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        const auto session = db::pooledSession(commesse());
        for (const QString &definition : db::splitScript(QString::fromUtf8(schema.readAll()))) {
            const QString table = definition.section(u'(', 0, 0).section(u' ', -2, -1).trimmed();
            if (!definition.contains(QLatin1String("{yy}")) ||
                (!only.isEmpty() && !only.contains(QString(table).remove(QStringLiteral("{yy}")))))
                continue;
            db::createFromDefinition(*session, QString(definition).replace(QStringLiteral("{yy}"), yy));
        }
        db::forgetTableInfo();
    }
    void dropTable(const QString &table)
    {
        run(commesse(), QStringLiteral("DROP TABLE ") + table);
        db::forgetTableInfo();
    }
};

// Another workstation's user MARIO holds, on a connection of his own to the company's jobs,
// the row that `statement` selects by `key`, as the lock routines hold it; he says "LOCKED"
// or "REFUSED" on the output and keeps the row until his input ends.
inline void holdAsMarioUntilInputEnds(const QString &statement, const QVariant &key)
{
    GSession().Utente = QStringLiteral("MARIO").leftJustified(15);
    ui::TestPrompt prompt;
    prompt.answer(ui::vbOK); // the box of a refusal
    ConnectionPtr mario;
    db::RecordsetPtr none, held;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
    ASSERT_EQ(ApriDBAdo(nullptr, nullptr, file, QString(), mario, none), 0);
    short flag = 0;
    const int got = BlockRdAdoXX(mario, held, statement, flag, {key});
    prompt.clear(); // a refusal's box, when it came, was answered
    std::fputs(got == 0 ? "LOCKED\n" : "REFUSED\n", stdout);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    if (flag != 0)
        mario->RollbackTrans();
}
