#pragma once
// The work windows on the demonstration company: the message catalogue, the working date
// 15-03-26, a stand-in main window registered as "Zero", and small helpers to read the
// company's tables and to find a row in a window's list.

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "platform/db/Session.h"
#include "platform/widgets/DataControl.h"
#include "support/InstallationFixture.h"
#include "support/MainToolClick.h"
#include "support/StandInMainWindow.h"

#include <QApplication>
#include <QVariant>
#include <memory>

class DemoWindowTest : public InstallationTest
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
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        main = std::make_unique<StandInMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
    }
    void TearDown() override
    {
        GWindows().Finestre.remove(QStringLiteral("Zero"));
        main.reset();
        DizionAC(0);
        InstallationTest::TearDown();
    }

    std::unique_ptr<StandInMainWindow> main;

    // The connection string of a catalogue of company 001 ("CONTAB", "XIMPOSTAZ").
    static QString companyCatalogue(const QString &catalogue)
    {
        return connectionStringFor(GCompanyFolder().PathDitta + catalogue + QStringLiteral(".mdf"));
    }
    QString contab() const { return companyCatalogue(QStringLiteral("CONTAB")); }
    db::QueryResult run(const QString &connection, const QString &sql, const QVariantList &params = {})
    {
        return db::pooledSession(connection)->execute(sql, params);
    }
    QVariant scalar(const QString &connection, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = run(connection, sql, params);
        return r.rowCount > 0 ? r.cells.value(0) : QVariant();
    }
    // The rows of a query, each its cells.
    QList<QVariantList> rowsOf(const QString &connection, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = run(connection, sql, params);
        QList<QVariantList> out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.cells.mid(i * r.columns.size(), r.columns.size());
        return out;
    }
    // The main window's tool `tool` in its band `band` clicked, as the dispatch runs its command
    // among `commands` (a subsystem's declared commands): the window of class W it opened, or
    // nullptr when none was shown.
    template <typename W>
    W *openFromMainTool(const QList<MainCommand> &commands, const QString &band, const QString &tool)
    {
        return clickMainTool<W>(*main, commands, band, tool);
    }
    // Closes a work window as its "Uscita" does and lets its frame go.
    static void closeWindow(WorkWindow *w)
    {
        w->Uscita();
        QCoreApplication::processEvents();
    }

    // Moves a list to the row where `field` = `value`.
    static void moveTo(ui::DataControl *list, const QString &field, const QVariant &value)
    {
        const db::RecordsetPtr rs = list->Recordset();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->value(field).toString().trimmed() == value.toString())
                return;
        ADD_FAILURE() << "no row " << field.toStdString() << " = " << value.toString().toStdString();
    }
};
