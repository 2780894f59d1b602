#include "articles/engine/LastSalesHistory.h"

#include "articles/engine/LastSalePrices.h"
#include "core/DateTexts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <algorithm>

namespace
{
struct HistoryRow {
    qlonglong key = 0;
    QDate date;          // invalid: no readable date
    qlonglong order = 0; // the row's place in the version order
};
} // namespace

int trimLastSalesHistory(db::Connection &connection, qlonglong customer, qlonglong article, bool discountMode)
{
    QList<HistoryRow> rows;
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT SQZ, DATA FROM tbUltVend WHERE CODICE_CF = ? AND NUMERO = ? AND RICARSCON = ? "
                               "ORDER BY SSMA_TimeStamp"),
                connection, db::adOpenForwardOnly, db::adLockReadOnly, {customer, article, discountMode ? 1 : 0});
        for (qlonglong n = 0; !rs.Eof(); rs.MoveNext(), ++n) {
            HistoryRow row;
            row.key = rs.value(QStringLiteral("SQZ")).toLongLong();
            // the sale's date is kept as "dd-mm-yy" ("mm-dd-yy" on a month-first installation)
            if (const auto date = dateOfStoredText(rs.value(QStringLiteral("DATA")).toString()))
                row.date = *date;
            row.order = n;
            rows << row;
        }
    }
    if (rows.size() <= lastSalesKept)
        return 0;
    // oldest first: by date (no date before any date), then by version
    std::stable_sort(rows.begin(), rows.end(), [](const HistoryRow &a, const HistoryRow &b) {
        if (a.date.isValid() != b.date.isValid())
            return !a.date.isValid();
        if (a.date != b.date)
            return a.date < b.date;
        return a.order < b.order;
    });
    QStringList marks;
    QVariantList keys;
    for (qsizetype n = 0; n < rows.size() - lastSalesKept; ++n) {
        marks << QStringLiteral("?");
        keys << rows[n].key;
    }
    return int(connection.Execute(QStringLiteral("DELETE FROM tbUltVend WITH (READPAST) WHERE SQZ IN (") +
                                      marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                  keys));
}
