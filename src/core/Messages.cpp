#include "core/Messages.h"

#include "core/ErrorBox.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"

QString DizionMsg(int number)
{
    if (ui::isMousePointerHourglass())
        ui::setMousePointerDefault();
    QString result = QStringLiteral(">Messagge not found - Ref.") + QString::number(number) + u'<';
    Globals &g = G();
    if (number == 154 && !g.DizionAperto)
        result = g.Iso.isEmpty() || g.Iso == QLatin1String("IT") ? QStringLiteral("Errore di avvio (Microsoft Windows) N°")
                                                                  : QStringLiteral("Startup Error (Microsoft Windows) No.");
    if (g.DizionAperto && g.ConnDizion) {
        QString table = QStringLiteral("tbMessage");
        int key = number;
        if (number >= 20000) {
            table = QStringLiteral("tbMenu");
            key = number - 20000;
        } else if (number >= 10000) {
            table = QStringLiteral("tbMessageStmp");
            key = number - 10000;
        }
        const QString column = QStringLiteral("STRINGA") + (g.LinguaCol.isEmpty() ? QStringLiteral("1") : g.LinguaCol);
        try {
            auto session = db::pooledSession(g.ConnDizion->ConnectionString);
            const db::QueryResult r =
                session->execute(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                                     QStringLiteral(" WHERE NUMERO = ?"),
                                 {key});
            if (r.rowCount > 0 && !r.cells[0].isNull() && !r.cells[0].toString().trimmed().isEmpty())
                result = r.cells[0].toString();
        } catch (const db::DbException &e) {
            MsgErrore0(PendingError::from(e));
        }
    }
    result.replace(u'&', QStringLiteral("\r\n"));
    return result;
}
