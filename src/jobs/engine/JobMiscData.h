#pragma once
// The writes of the job's miscellaneous data window: the planned delivery date carried over to
// the job's open lines, and the job's serial number copied into the serial-number list
// tbMatricole (COMMESSE).

#include <QString>
#include <functional>

namespace db
{
class Connection;
}

// Every line of `job` in `linesTable` still open (RUN 0) with a quantity above 0 takes `date`
// as its DATACONS. One transaction of `connection`: a failure leaves every line as it was and
// is thrown. The number of lines changed.
int carryPlannedDate(db::Connection &connection, const QString &linesTable, qlonglong job, const QString &date);

struct JobSerial {
    QString matricola, manuale, schema1, schema2;
};

enum class SerialCopy { Added, Rewritten, Kept };

// Writes the serial number's MATRICOLA, MANUALE, SCHEMA1 and SCHEMA2 into tbMatricole: a new
// row, or, when the trimmed serial number is already listed and `rewrite` agrees, that row.
// Failures are thrown and leave the list as it was.
SerialCopy copySerialToList(db::Connection &connection, const JobSerial &serial, const std::function<bool()> &rewrite);
