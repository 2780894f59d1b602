/*
 * Turns a choice of label source into row maps keyed by column name. A catalogue name is checked
 * and expanded into a database path; the rows then come either from the user's own statement on
 * the read-only route or from a query built here on the table of the kind. Both routes end in one
 * recordset, walked once into the returned list.
 */
#include "printing/engine/LabelRecords.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/ReadOnlyStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "printing/engine/LabelRun.h"

#include <QRegularExpression>

QString labelSourceTable(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("tbClienti");
    case 2:
        return QStringLiteral("tbFornitori");
    case 3:
        return QStringLiteral("tbArticoli");
    default:
        return QString();
    }
}

std::optional<QString> labelSourceFile(const QString &name)
{
    // One to 31 characters, the first a letter: a dot, slash or colon gives no file, so the name
    // cannot lead out of PathDitta.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    const QString n = name.trimmed();
    if (!plain.match(n).hasMatch())
        return std::nullopt;
    return GCompanyFolder().PathDitta + n + QStringLiteral(".mdf");
}

QList<QVariantMap> labelSourceRecords(const QString &file, const LabelSourceSelection &selection)
{
    const QString statement = selection.statement.trimmed();
    db::RecordsetPtr rs;
    if (!statement.isEmpty()) {
        if (!isSingleSelect(statement))
            throw LabelStatementRefused{};
        QString sql = statement;
        // Added at the very end of the typed text, and only if "ORDER BY" occurs nowhere in it, in
        // either case.
        if (selection.kind == 3 && !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            sql += selection.byCode ? QStringLiteral(" ORDER BY CODICE") : QStringLiteral(" ORDER BY DESCRIZION");
        rs = readOnlyRows(connectionStringFor(file), sql, selection.values);
    } else {
        db::Connection c;
        c.Open(connectionStringFor(file));
        const QString table = labelSourceTable(selection.kind);
        if (selection.kind != 3 && !selection.partyCode.trimmed().isEmpty())
            rs = c.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE = ?"),
                                 {selection.partyCode.trimmed().toLongLong()});
        else if (selection.kind == 3)
            rs = c.OpenRecordset(QStringLiteral("SELECT * FROM tbArticoli ORDER BY ") +
                                 (selection.byCode ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION")));
        else
            rs = c.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY CODICE"));
        // The connection closes with this block while the rows are read after it, so they must be
        // detached first.
        rs = rs->detachedCopy();
    }
    QList<QVariantMap> records;
    for (; !rs->Eof(); rs->MoveNext())
        records << labelRecordOf(*rs);
    return records;
}
