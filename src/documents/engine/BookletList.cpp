/*
 * Reads a year's booklets from BOLLE into a list tool, and turns a chosen entry back into the code
 * used in table names. The two functions share the entry layout: the first two characters are the
 * code.
 */
#include "documents/engine/BookletList.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/NamedControls.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/WarehouseList.h"

int GestBollett(ui::CommandBar *bar, const QString &tool, const QString &year)
{
    return atRoutineBoundary(QStringLiteral("Sect. GestBollett()"), -1, [&] {
        QString file = GCompanyFolder().PathDitta + QStringLiteral("BOLLE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr booklets;
        // The year completes the table name: "26" reads tbBol26.
        if (ApriDBAdo(nullptr, nullptr, file,
                      QStringLiteral("SELECT CODICE, TIPO FROM tbBol") + year + QStringLiteral(" ORDER BY CODICE"),
                      connection, booklets) != 0)
            return -1;
        QStringList entries;
        if (booklets->RecordCount() > 0)
            booklets->MoveFirst();
        // The count is tested too, so an empty table leaves the list without entries.
        for (; booklets->RecordCount() > 0 && !booklets->Eof(); booklets->MoveNext())
            entries << selectorEntry((*booklets)[QStringLiteral("CODICE")].text(),
                                     (*booklets)[QStringLiteral("TIPO")].text());
        fillToolList(bar, QStringLiteral("Principale"), tool, entries);
        return 0;
    });
}

QString bookletCodeOf(const QString &entry)
{
    // " 1 ..." gives an empty code, "12 ..." gives "12".
    const QString code = entry.left(2).trimmed();
    return code == QLatin1String("1") ? QString() : code;
}
