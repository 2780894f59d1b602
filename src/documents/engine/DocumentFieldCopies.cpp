#include "documents/engine/DocumentFieldCopies.h"

#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "platform/db/FieldType.h"
#include "platform/vb/Numbers.h"

double numberOf(db::Recordset &record, const QString &field)
{
    const QVariant v = record[field].Value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return vb::Val(v.toString());
    return v.toDouble();
}

QString trimmedOf(db::Recordset &record, const QString &field)
{
    const QVariant v = record[field].Value();
    return v.isNull() ? QString() : v.toString().trimmed();
}

int AggiornaPesoTara(const QString &sign, db::Recordset &destination, db::Recordset &source, int mode)
{
    if (mode != -3)
        return 0;
    const double factor = sign == QLatin1String("-") ? -1 : 1;
    for (const QString &field : {QStringLiteral("NUMCOLLI"), QStringLiteral("PESO"), QStringLiteral("TARA")}) {
        const double added = numberOf(source, field);
        if (added <= 0)
            continue;
        const double sum = numberOf(destination, field) + factor * added;
        // NUMCOLLI is a text field of the header: the count is written as its plain number
        if (db::isTextType(destination[field].Type()))
            destination[field].setValue(QString::number(sum, 'g', 15));
        else
            destination[field].setValue(sum);
    }
    return 0;
}

void ElabFatMlt(db::Recordset &row, db::Recordset &source, const QString &field1, const QString &field2,
                const QString &field3)
{
    row[QStringLiteral("FATMLT1")].setValue(source[field1].Value());
    row[QStringLiteral("FATMLT2")].setValue(source[field2].Value());
    row[QStringLiteral("FATMLT3")].setValue(source[field3].Value());
}

double ElabFatMlt6(double value, const QVariant &factor, double)
{
    return atRoutineBoundary(QStringLiteral("Sect. ElabFatMlt6()"), value, [&] {
        if (value == 0)
            return 0.0;
        const double f = factor.isNull() ? 1.0 : factor.toDouble();
        if (f > 0)
            return ArrotDec(value + (value * f - value));
        return value;
    });
}

void ElabVarVx(db::Recordset &row, db::Recordset &source)
{
    row[QStringLiteral("VX00")].setValue(source[QStringLiteral("VX00")].Value());
    for (int i = 1; i <= 10; ++i) {
        const QString field = QStringLiteral("VX") + QString::number(i);
        row[field].setValue(source[field].Value());
    }
}
