// The end of a source row in a fulfilment run: the row's selection field is marked, so that
// the next run of its window passes it over, and the traceability rows of the source row (the
// customer orders a planned row serves) follow it onto the target row that was written for it.
#include "articles/engine/FulfilmentStockSteps.h"

#include "documents/engine/fulfilment/SourceRowWrites.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace
{

// The selection field a run code marks; "" for the codes that mark none.
QString selectionField(int runCode)
{
    switch (runCode) {
    case -1:
    case -11:
    case -8:
    case -88:
        return QStringLiteral("ELAB");
    case -7:
    case -6:
        return QStringLiteral("ESCL");
    case -9:
    case -89:
        return QStringLiteral("ELABROF");
    default:
        return QString();
    }
}

// The source window's traceability table, by its role.
QString sourceTracesTable(const QString &tag)
{
    if (tag == QLatin1String("Ordini di Lavorazione"))
        return QStringLiteral("tbTracc2");
    if (tag == QLatin1String("Rich. Offerta Fornitore"))
        return QStringLiteral("tbTraccOrdRC");
    return QStringLiteral("tbTracc1");
}

} // namespace

void FulfilmentStockSteps::endOfRow(FulfilmentRun &run, const FulfilmentPass &pass)
{
    (void)pass;
    RunState &s = state(run);
    const QVariant target = s.rowTarget;
    s.rowTarget = QVariant();
    const QString field = selectionField(run.runCode());
    if (field.isEmpty())
        return;
    const FulfilmentCall &call = run.call();
    db::Recordset &source = *call.sourceRows;
    const QString table = SourceRowWrites::tableOf(source.Source());
    const QVariant key =
        source.fields().indexOf(QStringLiteral("SQZ")) >= 0 ? source.value(QStringLiteral("SQZ")) : QVariant();
    if (table.isEmpty() || key.isNull())
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Source rows"), QStringLiteral("MovInvv()"));
    run.connection().Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + field +
                                 QStringLiteral(" = 1 WHERE SQZ = ?"),
                             {key});
    // the traces go with the row written for this source row; a row that wrote none has none
    if ((run.runCode() == -1 || run.runCode() == -11) && !call.targetTracesTable.isEmpty() && !target.isNull())
        run.connection().Execute(QStringLiteral("INSERT INTO ") + call.targetTracesTable +
                                     QStringLiteral(" (SQZ, RIFORD, QUANTITA) SELECT ?, RIFORD, QUANTITA FROM ") +
                                     sourceTracesTable(call.sourceTag) + QStringLiteral(" WHERE SQZ = ? ORDER BY SQZ1"),
                                 {target, key});
}
