/*
 * Reads, records and checks the date order kept in tbInstallazione. Recording and the start-up
 * check both go through storedDateOrder, whose empty result means that nothing is recorded. The
 * check compares with GLocale().FmtData, which must be loaded before.
 */
#include "core/StoredDateOrder.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

#include <algorithm>

namespace
{

// The words of an order in the user's language.
QString orderWords(const QString &order)
{
    return DizionMsg(order == QLatin1String("mmddyy") ? 11804 : 11803);
}

} // namespace

QString storedDateOrder(db::Session &ditte)
{
    // an installation made before the order was recorded, not yet upgraded, records none
    const QList<db::CatalogueTable> tables = ditte.tableNames();
    // Selecting from a missing table would fail, so its name is looked for first, ignoring case.
    if (std::none_of(tables.begin(), tables.end(), [](const db::CatalogueTable &t) {
            return t.name.compare(QLatin1String("tbInstallazione"), Qt::CaseInsensitive) == 0;
        }))
        return {};
    const db::QueryResult r = ditte.execute(QStringLiteral("SELECT TOP(1) FMTDATA FROM tbInstallazione"));
    // A Null or blank FMTDATA comes out empty too, just like no row.
    return r.rowCount > 0 ? r.cells.value(0).toString().trimmed() : QString();
}

QString recordStoredDateOrder(db::Session &ditte, const QString &order)
{
    // An order already recorded wins: with "ddmmyy" stored, a call with "mmddyy" inserts nothing
    // and returns "ddmmyy".
    if (const QString recorded = storedDateOrder(ditte); !recorded.isEmpty())
        return recorded;
    ditte.execute(QStringLiteral("INSERT INTO tbInstallazione (FMTDATA) VALUES (?)"), {order});
    return order;
}

bool checkStoredDateOrder()
{
    QString recorded;
    const bool read = atRoutineBoundary(QStringLiteral("Sect. checkStoredDateOrder()"), [&] {
        recorded = storedDateOrder(
            *db::pooledSession(connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf"))));
    });
    // A failed read has already shown its error box and stops the start, whereas an empty order
    // lets it go on.
    if (!read)
        return false;
    if (recorded.isEmpty() || recorded == GLocale().FmtData)
        return true;
    ui::MsgBox(DizionMsg(11800) + QStringLiteral("\r\n\r\n") + DizionMsg(11801) + u' ' + orderWords(recorded) +
                   QStringLiteral("\r\n") + DizionMsg(11802) + QStringLiteral(" (") + GLocale().Iso +
                   QStringLiteral("): ") + orderWords(GLocale().FmtData),
               ui::vbCritical, zavroTitle);
    return false;
}
