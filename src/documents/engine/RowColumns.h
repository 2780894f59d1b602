#pragma once
// The columns of the rows a routine fills field by field, row after row (a document's rows
// and their fiscal mirror rows): a field named by a literal is found once in a recordset and
// remembered by the recordset and the literal, with the recordset's number of columns; a
// recordset whose number of columns changed is asked again. Meant for the recordsets of one
// run, which keep their columns while it lasts.
#include "platform/db/Recordset.h"

#include <QHash>
#include <utility>

class RowColumns
{
public:
    // The column of `field` in `record`; -1 when the record has none.
    int of(db::Recordset &record, const char *field)
    {
        const int count = record.fields().Count();
        Known &known = known_[Key(&record, field)];
        if (known.count != count) {
            known.count = count;
            known.column = record.fields().indexOf(QLatin1String(field));
        }
        return known.column;
    }

private:
    using Key = std::pair<const void *, const void *>;
    struct Known {
        int count = -1;
        int column = -1;
    };
    QHash<Key, Known> known_;
};
