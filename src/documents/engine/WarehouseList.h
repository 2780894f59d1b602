#pragma once
// The warehouse selector of a document window: the company's warehouses (tbDepositi of
// ARTICOLI, in code order) as entries of the tool "Deposito" of the band "Principale", and
// whether a document may change its warehouse. A document header's DEPOSITO is the position
// of its warehouse in that list, 0 for the first.

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

namespace ui
{
class CommandBar;
}

// A selector entry: the code right-aligned in two characters (longer codes cut to their first
// two), a blank and the first 12 characters of the description: " 3 MAGAZZINO CEN".
QString selectorEntry(const QString &code, const QString &description);

// The entries of the company's warehouses, in code order (a combo box takes them as items).
// Throws on a data error.
QStringList warehouseEntries();

// Adds the warehouses' entries to the tool "Deposito" of the band "Principale" (what the tool
// holds already stays). 0, or -1 after an error (reported).
int GestDepp(ui::CommandBar *bar);

// Enables the tool "Deposito" when no rows are given, else only while the document has no rows
// and the window allows the change (`allowed`); selects the header's DEPOSITO (0 without a
// header, off a record or Null), only when it differs from the selected entry.
void GestDeppOnOff(ui::CommandBar *bar, db::Recordset *header, db::Recordset *rows, bool allowed);
