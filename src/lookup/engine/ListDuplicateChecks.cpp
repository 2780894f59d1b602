/*
 * Tests a choice against the rows the caller already holds and, on a match, shows the message
 * itself, so the calling code needs to look only at the returned flag. Both checks share one row
 * search that takes a missing, closed or empty recordset as no match.
 */
#include "lookup/engine/ListDuplicateChecks.h"

#include "core/Messages.h"
#include "platform/ui/Prompt.h"

#include <functional>

namespace
{

// Whether a row of the recordset satisfies the test; the recordset's own position stays.
bool anyRow(const db::RecordsetPtr &rs, const std::function<bool(db::Recordset &)> &test)
{
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() <= 0)
        return false;
    // Walking rs itself would move the caller's current row, and leave it past the end when
    // nothing matches.
    const db::RecordsetPtr rows = rs->Clone();
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        if (test(*rows))
            return true;
    return false;
}

void refuse(const QString &text)
{
    ui::MsgBox(text, ui::vbInformation, QStringLiteral("Zavro"));
}

} // namespace

bool refusedVariant(const db::RecordsetPtr &callerRecord, db::Recordset &chosen)
{
    const QString variant = chosen.value(QStringLiteral("XXX")).toString().trimmed();
    if (anyRow(callerRecord,
               [&](db::Recordset &row) { return row.value(QStringLiteral("VAR")).toString().trimmed() == variant; })) {
        refuse(DizionMsg(159));
        return true;
    }
    // Reached when the variant is new: with 99 rows present one more is accepted, with 100 it is
    // refused.
    if (callerRecord && callerRecord->State() == db::adStateOpen && callerRecord->RecordCount() > 99) {
        refuse(DizionMsg(228) + QStringLiteral("'99'!"));
        return true;
    }
    return false;
}

bool refusedClassification(const db::RecordsetPtr &callerRecord, db::Recordset &chosen)
{
    const QVariant number = chosen.value(QStringLiteral("NUMERO"));
    if (anyRow(callerRecord, [&](db::Recordset &row) {
            const QVariant present = row.value(QStringLiteral("NUMCLAS"));
            return !present.isNull() && present.toLongLong() == number.toLongLong();
        })) {
        refuse(DizionMsg(159));
        return true;
    }
    return false;
}
