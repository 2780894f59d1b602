/*
 * Recognises the phase field names of a label and loads the processing lines they print from the
 * job's rows table.
 */
#include "printing/engine/LabelPhases.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "printing/engine/LabelRun.h"

bool isLabelPhaseName(const QString &name)
{
    return name.startsWith(QLatin1String("> SP_"));
}

bool isLabelPhaseCounter(const QString &name)
{
    return name == QLatin1String("> SP_FASE <");
}

QString labelPhaseColumn(const QString &name)
{
    // The 7 is five leading plus two closing characters: "> SP_FASE <" has 11, leaving 4 for
    // "FASE". The lower bound of 0 matters because mid takes a negative length as "to the end".
    return name.mid(5, std::max<qsizetype>(0, name.size() - 7)).trimmed();
}

QList<QVariantMap> labelRowPhases(db::Connection &document, const QString &rowsTable, const QVariant &numeroDoc,
                                  const QVariantMap &row)
{
    QList<QVariantMap> phases;
    const QVariant sheet = row.value(QStringLiteral("RIFSP"));
    if (sheet.isNull() || sheet.toString().trimmed().toDouble() <= 0)
        return phases;
    // The table name is joined into the statement unchecked here, so it must already be validated,
    // as labelDocumentSource does; the values are bound.
    const db::RecordsetPtr rs = document.OpenRecordset(
        QStringLiteral("SELECT * FROM ") + rowsTable +
            QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = ? AND TIPO = 'L' AND RIFSP = ? AND RIFSQZ = ? "
                           "ORDER BY SQZ"),
        {numeroDoc, row.value(QStringLiteral("CODICE")), sheet, row.value(QStringLiteral("SQZ"))});
    for (; !rs->Eof(); rs->MoveNext())
        phases << labelRecordOf(*rs);
    return phases;
}
