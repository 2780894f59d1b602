#include "documents/engine/AnalyticMovementDeletion.h"

#include "core/GlobalSession.h"
#include "core/RecordLocks.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

AnalyticDeletion deleteAnalyticMovement(db::Connection &connection, const QString &year, const QVariant &number,
                                        bool namesHolder)
{
    const QString header = QStringLiteral("tbMov") + year;
    const QString lines = QStringLiteral("tbMovv") + year;
    short lockFlag = 0;
    try {
        connection.BeginEngineTrans();
        lockFlag = -1;
        connection.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
        db::Recordset locked;
        locked.Open(QStringLiteral("SELECT NUMERO, DAANALIT FROM ") + header + QStringLiteral(" WHERE NUMERO = ?"),
                    connection, db::adOpenKeyset, db::adLockPessimistic, {number});
        AnalyticDeletion result = AnalyticDeletion::Deleted;
        if (locked.Eof())
            result = AnalyticDeletion::NotFound;
        else if (locked.value(QStringLiteral("DAANALIT")).toInt() == 0 && !GSession().UtenteService)
            result = AnalyticDeletion::Posted;
        locked.Close();
        if (result != AnalyticDeletion::Deleted) {
            connection.RollbackTrans();
            return result;
        }
        connection.Execute(QStringLiteral("DELETE FROM ") + lines + QStringLiteral(" WHERE NUMERO = ?"), {number});
        connection.Execute(QStringLiteral("DELETE FROM ") + header + QStringLiteral(" WHERE NUMERO = ?"), {number});
        connection.CommitTrans();
        return AnalyticDeletion::Deleted;
    } catch (const db::DbException &e) {
        if (e.error().nativeError == db::nativeLockConflict) {
            if (namesHolder) {
                QString section = QStringLiteral("deleteAnalyticMovement()");
                ElencoBlocchiDB(&connection, e.number(), lockFlag, section, e.error().description);
            }
            if (connection.inTransaction())
                connection.RollbackTrans();
            return AnalyticDeletion::Held;
        }
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    } catch (...) {
        if (connection.inTransaction())
            connection.RollbackTrans();
        throw;
    }
}
