#pragma once
// The demonstration company's working day for the maintenance runs, with reading helpers on
// its catalogues by file ("CONTAB", "CONTABPN", "ALTRO\DITTE").

#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "platform/db/Session.h"
#include "support/InstallationFixture.h"

#include <QStringList>

class MaintenanceTest : public InstallationTest
{
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openDemoWorkingDay();
        GCurrency().NumDec = 2;
        // the shared folder, where the backups of the catalogues are written
        GFolders().CartellaCondivisa = QStringLiteral("D:\\CONDIVISA\\");
    }

    QString companyFolder() const { return stored(QStringLiteral("DITTE\\DITTA001\\")); }
    // A company catalogue by base name, or a shared one by "ALTRO\NAME".
    std::shared_ptr<db::Session> session(const QString &base) const
    {
        const QString file = base.startsWith(QLatin1String("ALTRO\\"))
                                 ? stored(base + QStringLiteral(".mdf"))
                                 : companyFolder() + base + QStringLiteral(".mdf");
        return db::pooledSession(connectionStringFor(file));
    }
    // The first column of every row of `sql`, as texts.
    QStringList column(const QString &base, const QString &sql, const QVariantList &params = {}) const
    {
        const db::QueryResult r = session(base)->execute(sql, params);
        QStringList out;
        const int width = int(r.columns.size());
        for (int k = 0; k < r.rowCount; ++k)
            out << r.cells.value(k * width).toString().trimmed();
        return out;
    }
    int count(const QString &base, const QString &table, const QString &where = {}) const
    {
        return column(base, QStringLiteral("SELECT COUNT(*) FROM ") + table + where).value(0).toInt();
    }
    void run(const QString &base, const QString &sql, const QVariantList &params = {}) const
    {
        session(base)->execute(sql, params);
    }
};
