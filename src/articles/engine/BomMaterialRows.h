#pragma once
// The materials of a picked article's bill of materials as ordinary lines of the calling job
// or quote (MaterDist): one line a valid component (no end of validity), in the bill's order
// (or by code with OrdCD 1), with the parent line's quantity times the component's. The lines
// move no stock. They are written on the caller's ARTICOLI connection through the job lines'
// cross-catalogue name, so that they commit or roll back with the parent line.

#include <QString>

namespace db
{
class Connection;
}

// Where the lines go and what they take of the document's header.
struct BomRowsTarget {
    QString caller;             // the picker's caller code: "3000" job, "3001" quote, "3002" …
    QString linesTable;         // "tbComm26", "tbPrvv26"
    long document = 0;          // the header's NUMERO_DOC
    QString headerDate;         // DATA
    QString headerDeliveryDate; // DATACONS
};

// Adds the lines of the bill of article `code` for `parentQuantity`; the number of lines
// written (0 for an article without a bill). Throws the data layer's error.
int MaterDist(db::Connection &articoli, const QString &code, double parentQuantity, const BomRowsTarget &target);
