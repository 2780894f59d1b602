#pragma once
// The fields a document print reads by name from the document's header and rows: a field
// that the document's table does not have reads as Null, as a field the print's letter does
// not use need not exist. Numbers held as text ("22", "10,5") read as their value.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// The field's value on the current record; Null without the field or a current record.
QVariant printField(const db::RecordsetPtr &record, const QString &field);
// The value as a number: Null, blanks and text that is not a number read as 0.
double printNumberOf(const QVariant &value);
double printNumber(const db::RecordsetPtr &record, const QString &field);
// A flag: set when its number is not 0.
bool printFlag(const db::RecordsetPtr &record, const QString &field);
// The value as trimmed text ("" for Null).
QString printText(const db::RecordsetPtr &record, const QString &field);
