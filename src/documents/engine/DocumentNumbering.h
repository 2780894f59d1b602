#pragma once
// The next number of a document, or of any keyed table, from its last record; and the
// writing of a new fiscal document under that number inside the writer's transaction, where
// the unique index on (NUMERO, NUMEROBIS) of the document tables turns two workstations
// taking one number at once into one retry.

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// What the last record of a numbered table gives.
struct RecordNumber {
    long number = 0;   // the next number
    QString keyPrefix; // with a start position: the text of NUMERO before it
    QString extra;     // the trimmed extra field of the record used ("" when none)
    int packages = 0;  // its COLLPES1
    QString date;      // its DATA through the mask "0#-##-##"
};

// How the last record is chosen and read.
struct RecordNumberQuery {
    QString table;
    QString keyField = QStringLiteral("NUMERO_DOC"); // may end in "*n": read NUMERO from character n
    QString extraField;                              // "" for none
    bool packages = false;                           // read COLLPES1
    bool date = false;                               // read DATA (not with the gap search)
    bool gapSearch = false;    // the highest free number below the last one, when the keys have a gap
    bool suffixFilter = false; // the last record whose NUMEROBIS is the default suffix NumeroBis
};

// Reads the next number on `connection` (inside its transaction when it has one). An empty
// table gives 1. Order documents (tbMovOC, tbMovOF, tbMovPR, tbMovRC) and the "tbChiam"
// tables number from the leading digits of their text NUMERO and restart at 1 when the last
// record is dated in another year than the working year. Throws on a data error.
RecordNumber nextRecordNumber(db::Connection &connection, const RecordNumberQuery &query);

// The same on a connection of its own, with the outputs in the arguments: `keyField` returns
// the text before the start position, `extraField` the trimmed extra value, `packages` (when
// not 0 on entry) COLLPES1, `date` (when not "" on entry) the record's DATA. 0 after an error
// (reported).
long RifRec00(const QString &connectionString, const QString &table, QString &keyField, QString &extraField,
              int &packages, QVariant &date, int gapSearch, int suffixFilter);

// Writes a new document under the next number of `table` (NUMERO, within the suffix `bis`):
// holds the table's numbering (another writer's waits until this transaction ends), reads the
// number on `connection` inside its transaction (begun by the caller) and calls
// `write(number)`. When the unique index refuses it, or another workstation's unfinished
// document holds it, the number is read again and written once more; a second refusal shows
// message 9561 and gives nothing, the caller then rolls back. Other errors are thrown.
std::optional<long> writeNumberedDocument(db::Connection &connection, const QString &table, const QString &bis,
                                          const std::function<void(long number)> &write);
