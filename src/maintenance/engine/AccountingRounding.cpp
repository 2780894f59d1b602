/*
 * Rounds stored amounts in place with three UPDATE statements on CONTABPN, all on one connection
 * and in one transaction. The table suffix and the number of decimals are read from the global
 * session and currency at the moment of the call. An error undoes the updates and is thrown on to
 * atRoutineExit, which supplies the result.
 */
#include "maintenance/engine/AccountingRounding.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalSession.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>

bool VerifManCont()
{
    return atRoutineExit(QStringLiteral("Sect. VerifManCont()"), [&] {
        const QString yy = GSession().AnnoTab;
        const QString n = QString::number(GCurrency().NumDec);
        // Gives one assignment of the SET list: with two decimals, round("DARE") is "DARE =
        // ROUND(DARE, 2)".
        const auto round = [&](const char *column) {
            return QString::fromLatin1(column) + QStringLiteral(" = ROUND(") + QString::fromLatin1(column) +
                   QStringLiteral(", ") + n + u')';
        };
        db::Connection movements;
        movements.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf")));
        movements.BeginTrans();
        try {
            movements.Execute(QStringLiteral("UPDATE tbPNota") + yy + QStringLiteral(" SET ") + round("DARE") +
                              QStringLiteral(", ") + round("AVERE") + QStringLiteral(", ") + round("TOTIND") +
                              QStringLiteral(", ") + round("TOTIVA"));
            movements.Execute(QStringLiteral("UPDATE tbPNotaa") + yy + QStringLiteral(" SET ") + round("IMPORTO") +
                              QStringLiteral(", ") + round("IMPORTO1"));
            movements.Execute(QStringLiteral("UPDATE tbRegIva") + yy + QStringLiteral(" SET ") + round("IMPONIBILE") +
                              QStringLiteral(", ") + round("IVA"));
            movements.CommitTrans();
        } catch (...) {
            // The error may come from the commit itself, with no transaction left; a rollback that
            // failed then could hide the first error.
            if (movements.inTransaction())
                movements.RollbackTrans();
            throw;
        }
        movements.Close();
        QCoreApplication::processEvents();
    });
}
