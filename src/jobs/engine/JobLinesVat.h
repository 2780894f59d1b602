#pragma once
// A VAT code applied to every line of a job or quote, in one statement on the connection that
// holds the job's header: the lines' VAT rate (CODICE_IVA), code (ALIQCOD) and non-deductible
// share (PERC_IND) all change, or, when a line is held on another workstation, none does (the
// data layer's lock conflict is thrown to the caller, which names the holder).

#include <QString>
#include <QVariant>

namespace db
{
class Connection;
}

long long applyVatToJobLines(db::Connection &connection, const QString &linesTable, const QVariant &job,
                             const QVariant &vatCode, double vatRate, double nonDeductible);
