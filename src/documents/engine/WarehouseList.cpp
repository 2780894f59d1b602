/*
 * Fills the warehouse selector of a document window and keeps it in step with the header. GestDepp
 * reads the warehouses in code order and adds them as entries; GestDeppOnOff then selects by
 * position, so the order of the query ties a stored DEPOSITO to its warehouse.
 */
#include "documents/engine/WarehouseList.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/NamedControls.h"
#include "core/RoutineBoundary.h"

namespace
{

const QString warehouseListBand = QStringLiteral("Principale");
const QString warehouseListTool = QStringLiteral("Deposito");

} // namespace

QString selectorEntry(const QString &code, const QString &description)
{
    // The code is trimmed before it is cut, so leading blanks do not use up its two characters: "
    // 123" becomes "12".
    return code.trimmed().left(2).rightJustified(2, u' ') + u' ' + description.left(12);
}

QStringList warehouseEntries()
{
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    db::Connection connection;
    connection.Open(connectionStringFor(file));
    const db::RecordsetPtr rs =
        connection.OpenRecordset(QStringLiteral("SELECT CODICE, TIPO FROM tbDepositi ORDER BY CODICE"));
    QStringList entries;
    // MoveFirst needs a record, so an empty table is tested for here and in the loop and gives an
    // empty list.
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
    for (; rs->RecordCount() > 0 && !rs->Eof(); rs->MoveNext())
        entries << selectorEntry((*rs)[QStringLiteral("CODICE")].text(), (*rs)[QStringLiteral("TIPO")].text());
    return entries;
}

int GestDepp(ui::CommandBar *bar)
{
    return atRoutineBoundary(QStringLiteral("Sect. GestDepp()"), -1, [&] {
        const QStringList entries = warehouseEntries();
        addToolListEntries(bar, warehouseListBand, warehouseListTool, entries);
        return 0;
    });
}

void GestDeppOnOff(ui::CommandBar *bar, db::Recordset *header, db::Recordset *rows, bool allowed)
{
    atRoutineBoundary(QStringLiteral("Sect. GestDeppOnOff()"), [&] {
        // A recordset that is closed counts as a document without rows.
        const bool hasRows = rows && rows->State() != 0 && rows->RecordCount() > 0;
        setToolEnabled(bar, warehouseListBand, warehouseListTool, !rows || (!hasRows && allowed));
        int position = 0;
        // DEPOSITO is read only when the header is open and stands on a record; otherwise the
        // selector falls back to the first entry.
        if (header && header->State() != 0 && header->RecordCount() > 0 && !header->Eof() && !header->Bof() &&
            !header->value(QStringLiteral("DEPOSITO")).isNull())
            position = header->value(QStringLiteral("DEPOSITO")).toInt();
        if (toolListIndex(bar, warehouseListBand, warehouseListTool) != position)
            setToolListIndex(bar, warehouseListBand, warehouseListTool, position);
    });
}
