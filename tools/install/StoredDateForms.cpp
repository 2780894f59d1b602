/*
 * Rewrites stored dates made of bare digits so that each declared column keeps one length, six
 * digits or eight. The tables of the open catalogue are matched against a fixed list of name
 * patterns, and each distinct text of a listed column is parsed, written anew in the column's
 * length and updated wherever it stands in that column. One date order, the installation's, serves
 * both reading and writing. A rewritten text already has its column's length, so a second run
 * leaves it alone.
 */
#include "install/StoredDateForms.h"

#include "platform/db/Session.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"

#include <QRegularExpression>

namespace
{

// The columns of one table (a per-year table's name as a pattern) that keep one length.
struct DateFormColumns {
    const char *catalogue;
    const char *table;
    QStringList columns;
    int length; // 6 or 8
};

const QList<DateFormColumns> &dateFormColumns()
{
    static const QList<DateFormColumns> columns = {
        {"CONTABPN",
         R"(tbPNota\d\d)",
         {QStringLiteral("DATAREG"), QStringLiteral("DATAREGCMP"), QStringLiteral("DATADOC"),
          QStringLiteral("DATAIVA74TER")},
         8},
        {"CONTABPN", R"(tbRegIva\d\d)", {QStringLiteral("DATAREG")}, 8},
        {"CONTABPN",
         R"(tbRitAcc\d\d)",
         {QStringLiteral("DATFATT"), QStringLiteral("DATPAG"), QStringLiteral("DATVERS"), QStringLiteral("DATA")},
         8},
        {"CONTABPN",
         R"(tbTesor\d\d)",
         {QStringLiteral("DATA"), QStringLiteral("DATAV"), QStringLiteral("DATAREG"), QStringLiteral("DATADOC")},
         6},
        {"CONTABPN", R"(tbMov\d\d)", {QStringLiteral("DATA"), QStringLiteral("DATAREG"), QStringLiteral("DATADOC")}, 6},
        {"CONTABPN", R"(tbMovv\d\d)", {QStringLiteral("DATACONS")}, 6},
        {"CONTABPN", R"(tbIntra\d\d)", {QStringLiteral("DATA")}, 6},
        {"FATTURE", R"(tbMov(FV|AC|NA|RF|SC|RI)\d\d)", {QStringLiteral("DATA"), QStringLiteral("DATAREG")}, 6},
        {"PRODUZ", "tbLancc", {QStringLiteral("DATADOC")}, 8},
    };
    return columns;
}

// The text of a stored date in the form of `length` digits; nothing when it stays as it is.
std::optional<QString> dateFormText(const QString &stored, int length, const vb::Locale &locale)
{
    const QString text = stored.trimmed();
    const int other = length == 6 ? 8 : 6;
    // Only the other length in bare digits is taken: for a six-digit column 01022026 goes on,
    // while 010226 is already right and 01/02/26, also eight characters, is left alone.
    if (text.size() != other || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isDigit(); }))
        return std::nullopt;
    const std::optional<QDate> date = vb::dateFromStoredText(text, locale);
    if (!date)
        return std::nullopt;
    // Two digits must lead back to the same year: 1926 would be cut to 26, and where the rule
    // reads 26 as 2026 the century would be lost, so the eight digits stay.
    if (length == 6 && vb::fourDigitYear(date->year() % 100) != date->year())
        return std::nullopt;
    const QString dayMonth = locale.monthFirst ? QStringLiteral("MMdd") : QStringLiteral("ddMM");
    // 1 February 2026 is written 01022026 or 010226 day first, 02012026 or 020126 month first.
    return date->toString(dayMonth + (length == 6 ? QStringLiteral("yy") : QStringLiteral("yyyy")));
}

} // namespace

QStringList convertStoredDateForms(db::Session &session, const QString &catalogue, bool monthFirst)
{
    const vb::Locale &locale = monthFirst ? vb::Locale::us() : vb::Locale::italian();
    QStringList changes;
    session.begin();
    try {
        for (const db::CatalogueTable &table : session.tableNames())
            for (const DateFormColumns &form : dateFormColumns()) {
                // The anchors make the pattern cover the whole name: tbMov\d\d takes tbMov26 but
                // not tbMov2026.
                if (catalogue.compare(QLatin1String(form.catalogue), Qt::CaseInsensitive) != 0 ||
                    !QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(form.table)),
                                        QRegularExpression::CaseInsensitiveOption)
                         .match(table.name)
                         .hasMatch())
                    continue;
                QStringList present;
                for (const db::ColumnDeclaration &c : session.columnDeclarations(table.name))
                    present << c.name.toUpper();
                for (const QString &column : form.columns) {
                    // A column the table lacks is passed over, since selecting it would fail and
                    // roll back the whole catalogue.
                    if (!present.contains(column))
                        continue;
                    // each stored text once: a day's movements are written together
                    const db::QueryResult values = session.execute(
                        QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE %2 IS NOT NULL").arg(table.name, column));
                    long long rows = 0;
                    // The WHERE gets the value as it was read, not the trimmed text, or a text
                    // stored with spaces might not be found. Forty rows that share 010226 take one
                    // UPDATE and add 40 to the count.
                    for (const QVariant &value : values.cells)
                        if (const std::optional<QString> text = dateFormText(value.toString(), form.length, locale))
                            rows += session
                                        .execute(
                                            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table.name, column),
                                            {*text, value})
                                        .affected;
                    if (rows > 0)
                        changes << QStringLiteral("%1: %2.%3: %4 date texts written in %5 digits, as the column keeps "
                                                  "them")
                                       .arg(catalogue, table.name, column)
                                       .arg(rows)
                                       .arg(form.length);
                }
            }
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
    return changes;
}
