/*
 * Reads document fields by name, with printField absorbing a missing record, row or column and the
 * number, flag and text readers building on its result.
 */
#include "printing/engine/DocumentPrintFields.h"

QVariant printField(const db::RecordsetPtr &record, const QString &field)
{
    // The pointer is tested first, since the other two tests go through it.
    if (!record || !record->hasCurrentRecord() || record->fields().indexOf(field) < 0)
        return {};
    return record->value(field);
}

double printNumberOf(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? number : 0;
    }
    return value.toDouble();
}

double printNumber(const db::RecordsetPtr &record, const QString &field)
{
    return printNumberOf(printField(record, field));
}

bool printFlag(const db::RecordsetPtr &record, const QString &field)
{
    return printNumber(record, field) != 0;
}

QString printText(const db::RecordsetPtr &record, const QString &field)
{
    return printField(record, field).toString().trimmed();
}
