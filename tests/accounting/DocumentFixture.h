#pragma once
// A document of the demonstration company as its caller hands it to the journal posting: the
// header's values (every column the posting reads) and its rows' values, from a few figures.

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace document_fixture
{

struct DocumentRow {
    double amount;
    int code;
    double rate;
    double nonDeductible = 0;
    QString account{};
    QString nomenclature{};
};

// The header of document `number` of `party` (a supplier's when `purchase`), dated `date`,
// with `overrides` over the usual values and the rows' total.
inline QMap<QString, QVariant> documentHeader(int number, const QString &date, bool purchase, qint32 party,
                                              const QString &name, const QMap<QString, QVariant> &overrides,
                                              const QList<DocumentRow> &rows)
{
    QMap<QString, QVariant> h{{QStringLiteral("NUMERO"), number},
                              {QStringLiteral("DATA"), date},
                              {QStringLiteral("DATAREG"), date},
                              {QStringLiteral("TIPO_CAUS"), purchase ? QStringLiteral("C") : QStringLiteral("S")},
                              {QStringLiteral("CLFR_CAUS"), purchase ? QStringLiteral("F") : QStringLiteral("C")},
                              {QStringLiteral("CODICE_CF"), party},
                              {QStringLiteral("NOMIN_CF"), name},
                              {QStringLiteral("NOMINATIVO"), name},
                              {QStringLiteral("GESTPART"), -1},
                              {QStringLiteral("CODICE_PAG"), purchase ? 4 : 3},
                              {QStringLiteral("VALUTA"), QStringLiteral("EURO")},
                              {QStringLiteral("CAMBIO"), 1},
                              {QStringLiteral("NUMDEC"), 2},
                              {QStringLiteral("ALIQCOD"), 1},
                              {QStringLiteral("PERC_IVA"), 22},
                              {QStringLiteral("FATTFORN"), purchase ? QVariant(QString::number(number)) : QVariant()}};
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        h[it.key()] = it.value();
    double total = 0;
    for (const DocumentRow &r : rows)
        total += r.amount;
    h[QStringLiteral("TOTXXX")] = total;
    h[QStringLiteral("TOTXXX1")] = total;
    return h;
}

// The rows' values, numbered from 1.
inline QList<QMap<QString, QVariant>> documentRows(const QList<DocumentRow> &rows)
{
    QList<QMap<QString, QVariant>> out;
    int n = 0;
    for (const DocumentRow &r : rows)
        out << QMap<QString, QVariant>{
            {QStringLiteral("NUMERO"), ++n},
            {QStringLiteral("PREZZ_VEND"), r.amount},
            {QStringLiteral("ALIQCOD"), r.code},
            {QStringLiteral("CODICE_IVA"), r.rate},
            {QStringLiteral("PERC_IND"), r.nonDeductible},
            {QStringLiteral("PCPART"), r.account.isEmpty() ? QVariant() : QVariant(r.account)},
            {QStringLiteral("NOMENCL"), r.nomenclature.isEmpty() ? QVariant() : QVariant(r.nomenclature)},
            {QStringLiteral("COLLPES"), 1.5},
            {QStringLiteral("ESCL"), 0}};
    return out;
}

} // namespace document_fixture
