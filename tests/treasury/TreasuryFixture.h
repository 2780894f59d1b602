#pragma once
// The treasury's set-up windows on the demonstration company: a fresh installation, the
// message catalogue, a main window registered as "Zero", and the windows opened as the main
// window's tools open them. Every box shown is recorded by the test prompt and answered from
// its script; an unexpected box fails the test.

#include "core/DataAccess.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/MainCommands.h"
#include "core/windows/WorkWindow.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Session.h"
#include "platform/ui/TestPrompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "support/InstallationFixture.h"
#include "support/LookupChoice.h"
#include "support/StandInMainWindow.h"
#include "treasury/TreasuryOpeners.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

class TreasuryTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        GFolders().PathImmagini = QStringLiteral("D:\\DODERI\\IMMAGINI\\");
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        main = std::make_unique<StandInMainWindow>();
        main->setWindowTitle(QStringLiteral("@/ZAVRO XJ ver. 1.0  DITTA DEMO"));
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
        main->show();
        main->activateWindow();
        prompt = std::make_unique<ui::TestPrompt>();
    }
    void TearDown() override
    {
        frmSeekXXX::setModalRunner({});
        if (main)
            for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
                delete sub;
        prompt.reset();
        GWindows().Finestre.clear();
        main.reset();
        InstallationTest::TearDown();
    }

    // The next coded-table lookup confirms the row that matches the criterion.
    static void chooseInLookup(const QString &criterion) { chooseInNextLookup(criterion); }

    // Opens the window of a main-window tool ("Causali Tesoreria", "Classificazioni",
    // "Condizioni"); null when none was shown.
    template <typename W> W *open(const QString &toolName)
    {
        ui::CommandBar *bar = main->commandBar();
        ui::Band &band = bar->findBand(QStringLiteral("zToolbarT"))
                             ? bar->Bands(QStringLiteral("zToolbarT"))
                             : bar->addBand(QStringLiteral("zToolbarT"), ui::BandType::Toolbar);
        ui::Tool *tool = band.findTool(toolName);
        if (!tool)
            tool = &band.addTool(toolName);
        for (const MainCommand &command : treasuryCommands())
            if (command.tool == toolName)
                command.run(*main, *tool, toolName);
        QCoreApplication::processEvents();
        for (QMdiSubWindow *sub : main->clientArea()->subWindowList())
            if (auto *w = qobject_cast<W *>(sub->widget()); w && !w->unloaded())
                return w;
        return nullptr;
    }
    void close(WorkWindow *w)
    {
        w->Uscita();
        QCoreApplication::processEvents();
    }

    QString contab() const { return stored(QStringLiteral("DITTE\\DITTA001\\CONTAB.mdf")); }
    QString ximpostaz() const { return stored(QStringLiteral("DITTE\\DITTA001\\XIMPOSTAZ.mdf")); }
    void run(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        db::pooledSession(connectionStringFor(file))->execute(sql, params);
    }
    // The first value of a statement's first row (invalid when there is no row).
    QVariant scalar(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(connectionStringFor(file))->execute(sql, params);
        return r.rowCount > 0 ? r.cells[0] : QVariant();
    }
    // The rows of a statement, one list of values per row.
    QList<QVariantList> rows(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = db::pooledSession(connectionStringFor(file))->execute(sql, params);
        QList<QVariantList> out;
        const int n = int(r.columns.size());
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * n, n);
        return out;
    }
    // Moves a data control's recordset to the record of the criterion.
    static void moveTo(ui::DataControl *data, const QString &criterion)
    {
        db::RecordsetPtr rs = data->Recordset();
        rs->MoveFirst();
        rs->Find(criterion);
        ASSERT_FALSE(rs->Eof()) << criterion.toStdString();
    }

    std::unique_ptr<StandInMainWindow> main;
    std::unique_ptr<ui::TestPrompt> prompt;
};
