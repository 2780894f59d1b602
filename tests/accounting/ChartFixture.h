#pragma once
// The chart-of-accounts and causal windows on the demonstration company: the message
// catalogue, the working date 15-03-26, a stand-in main window, and small helpers to read
// the company's tables and to drive the coded-table lookup.

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "lookup/frmSeekXXX.h"
#include "platform/db/Session.h"
#include "platform/ui/DataControl.h"
#include "support/InstallationFixture.h"
#include "support/StandInMainWindow.h"

#include <QApplication>
#include <QVariant>
#include <memory>

class ChartWindowTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(DizionAC(1), 0);
        GLocale().Iso = QStringLiteral("IT");
        GLocale().Dizionario = QStringLiteral("Default");
        GSession().DataLavoro = QStringLiteral("150326");
        GSession().AnnoTab = QStringLiteral("26");
        GOptions().AutoCda = QStringLiteral("NUOVO");
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
        GFolders().CartellaStampe = QStringLiteral("D:\\CONDIVISA\\STAMPE\\");
        main = std::make_unique<StandInMainWindow>();
        GWindows().Finestre.add(QStringLiteral("Zero"), main.get());
    }
    void TearDown() override
    {
        frmSeekXXX::setModalRunner({});
        GWindows().Finestre.remove(QStringLiteral("Zero"));
        main.reset();
        DizionAC(0);
        InstallationTest::TearDown();
    }

    std::unique_ptr<StandInMainWindow> main;

    QString contab() const { return connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")); }
    QString ximpostaz() const
    {
        return connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"));
    }
    db::QueryResult run(const QString &connection, const QString &sql, const QVariantList &params = {})
    {
        return db::pooledSession(connection)->execute(sql, params);
    }
    QVariant scalar(const QString &connection, const QString &sql, const QVariantList &params = {})
    {
        const db::QueryResult r = run(connection, sql, params);
        return r.rowCount > 0 ? r.cells.value(0) : QVariant();
    }
    // Binds a data control on CONTAB (or another connection) to a statement.
    void bind(ui::DataControl *data, const QString &statement, const QString &connection = QString())
    {
        data->setConnectionString(connection.isEmpty() ? contab() : connection);
        QueryDB2(data, QString(), statement, QString());
        ASSERT_TRUE(data->Recordset()) << statement.toStdString();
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
    // The next lookup window confirms the row that matches the criterion ("CODCONTO =
    // '551002'"), or is left when the criterion is empty.
    void nextLookup(const QString &criterion)
    {
        frmSeekXXX::setModalRunner([criterion](frmSeekXXX &w) {
            if (criterion.isEmpty()) {
                w.UscitaXXX();
                return;
            }
            const db::RecordsetPtr rs = w.DatXXX->Recordset();
            rs->MoveFirst();
            rs->Find(criterion);
            ASSERT_FALSE(rs->Eof()) << criterion.toStdString();
            w.ConfermaXXX();
        });
    }
};
