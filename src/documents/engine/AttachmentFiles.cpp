#include "documents/engine/AttachmentFiles.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

#include <QFile>
#include <QFileInfo>

bool hasAttachmentTable(db::Connection &connection)
{
    try {
        return !connection.session()->tableInfo(connection.catalogue(), QStringLiteral("tbDocc")).columns.isEmpty();
    } catch (const db::DbException &) {
        return false;
    }
}

QStringList deleteAttachmentRows(db::Connection &connection, const QString &ownerKind, const QVariant &number)
{
    QStringList paths;
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT RETE, PATHH FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"), connection,
            db::adOpenForwardOnly, db::adLockReadOnly, {ownerKind, number});
    for (; !rs.Eof(); rs.MoveNext())
        if (rs.value(QStringLiteral("RETE")).toString().trimmed().isEmpty())
            paths << rs.value(QStringLiteral("PATHH")).toString().trimmed();
    rs.Close();
    paths.removeAll(QString());
    connection.Execute(QStringLiteral("DELETE FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?"), {ownerKind, number});
    return paths;
}

QStringList removeOwnedAttachmentFiles(db::Connection &connection, const QString &sharedDrive,
                                       const QString &documentsFolder, const QStringList &paths)
{
    QStringList failed;
    const QString folder = QFileInfo(documentsFolder).canonicalFilePath();
    if (folder.isEmpty())
        return failed;
    for (const QString &stored : paths) {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT COUNT(*) AS N FROM tbDocc WHERE PATHH = ?"), connection, db::adOpenForwardOnly,
                db::adLockReadOnly, {stored});
        const bool named = !rs.Eof() && rs.value(QStringLiteral("N")).toLongLong() > 0;
        rs.Close();
        if (named)
            continue;
        const QString file = QFileInfo(db::hostPath(sharedDrive + stored)).canonicalFilePath();
        if (file.isEmpty() || !file.startsWith(folder + u'/'))
            continue;
        if (!QFile::remove(file))
            failed << file;
    }
    return failed;
}
