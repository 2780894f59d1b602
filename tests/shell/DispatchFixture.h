#pragma once
// A logged-in main window for the command tests: the installation, the message catalogue,
// the working date 15-03-26 and the main window registered as "Zero" and shown; helpers that
// click a tool and find the window a command opened.

#include "ShellFixture.h"

#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/WorkWindow.h"
#include "platform/widgets/CommandBar.h"
#include "shell/PrincTesor.h"
#include "treasury/frmTesImp.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

class DispatchTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        if (HasFatalFailure())
            return;
        GFolders().PathImmagini = QStringLiteral("D:\\DODERI\\IMMAGINI\\");
        GSession().ElencoAnni = {QStringLiteral("2026"), QStringLiteral("2025")};
        GLocale().StileDataSql = 3;
        main = registerMainWindow();
        main->setWindowTitle(QStringLiteral("@/ZAVRO XJ ver. 1.0  Tesoreria e Contabilità Analitica  DITTA DEMO"));
        main->show();
        // the forecast rebuild that follows "Importa Flussi ..." is left at its settings
        frmTesImp::setModalRunner([](frmTesImp &w) { w.Uscita(); });
    }
    void TearDown() override
    {
        frmTesImp::setModalRunner({});
        if (main)
            for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
                delete sub;
        ShellTest::TearDown();
    }

    ui::Tool &tool(const QString &band, const QString &name) { return main->ActiveBarPrc->Bands(band).Tools(name); }
    void click(const QString &band, const QString &name)
    {
        main->ActiveBarPrc->click(band, name);
        QCoreApplication::processEvents();
    }
    // The work window of this class among the main window's children; nullptr when none.
    WorkWindow *openWindow(const QString &className)
    {
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<WorkWindow *>(sub->widget());
                w && w->objectName() == className && !w->unloaded())
                return w;
        return nullptr;
    }
    // Closes a window as its "Uscita" does and lets the frame go.
    void close(WorkWindow *window)
    {
        window->Uscita();
        QCoreApplication::processEvents();
    }
    // Gives the user of this program `name` exactly these rights (C1 … C7).
    void setRights(const QString &name, const QList<int> &areas)
    {
        QStringList sets;
        for (int area = 1; area <= 7; ++area)
            sets << QStringLiteral("C%1 = %2").arg(area).arg(areas.contains(area) ? -1 : 0);
        run(ditte(),
            QStringLiteral("UPDATE tbUtenti SET ") + sets.join(QStringLiteral(", ")) +
                QStringLiteral(" WHERE NOMINATIVO = ? AND SW = 3"),
            {name});
    }

    PrincTesor *main = nullptr;
};
