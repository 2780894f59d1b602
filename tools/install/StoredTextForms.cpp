#include "install/StoredTextForms.h"

#include "platform/db/Session.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Locale.h"

#include <QRegularExpression>

#include <functional>

namespace
{

// The columns of one table (a per-year table's name as a pattern) that keep one form: date
// texts of one length (6 or 8), or numbers (0).
struct DateFormColumns {
    const char *catalogue;
    const char *table;
    QStringList columns;
    int length;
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

// The columns whose texts an earlier version's writers stored day first ("dd-mm-yy") on a
// month-first installation, beside the month-first texts of the windows' date boxes: the last
// sales' dates (the fulfilment) and the supplier prices' update and availability dates (the
// price breaks and "Disponibile dal ...").
const QList<DateFormColumns> &dayFirstTextColumns()
{
    static const QList<DateFormColumns> columns = {
        {"ARTICOLI", "tbUltVend", {QStringLiteral("DATA")}, 0},
        {"ARTICOLI", "tbArtForn", {QStringLiteral("DATA1"), QStringLiteral("DATA2")}, 0},
    };
    return columns;
}

// The job and quote lines' VAT rates, kept as text.
const QList<DateFormColumns> &rateTextColumns()
{
    static const QList<DateFormColumns> columns = {
        {"COMMESSE", R"(tb(Comm|Prvv)\d\d)", {QStringLiteral("CODICE_IVA")}, 0},
    };
    return columns;
}

// The text of a stored date in the form of `length` digits; nothing when it stays as it is.
std::optional<QString> dateFormText(const QString &stored, int length, const vb::Locale &locale)
{
    const QString text = stored.trimmed();
    const int other = length == 6 ? 8 : 6;
    if (text.size() != other || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isDigit(); }))
        return std::nullopt;
    const std::optional<QDate> date = vb::dateFromStoredText(text, locale);
    if (!date)
        return std::nullopt;
    if (length == 6 && vb::fourDigitYear(date->year() % 100) != date->year())
        return std::nullopt;
    const QString dayMonth = locale.monthFirst ? QStringLiteral("MMdd") : QStringLiteral("ddMM");
    return date->toString(dayMonth + (length == 6 ? QStringLiteral("yy") : QStringLiteral("yyyy")));
}

// The month-first text of a date text those writers stored day first ("16-12-26" becomes
// "12-16-26"); nothing when it stays as it is. Only a text whose first two digits cannot be a
// month (above 12) is certainly day first; one whose day and month are both 12 or less reads
// as a date in either order and stays, as does a text that is no date read day first.
std::optional<QString> monthFirstText(const QString &stored)
{
    const QString text = stored.trimmed();
    static const QRegularExpression dashed(QStringLiteral(R"(^(\d\d)-(\d\d)-(\d\d)$)"));
    const QRegularExpressionMatch m = dashed.match(text);
    if (!m.hasMatch() || m.captured(1).toInt() <= 12 || !vb::dateFromStoredText(text, vb::Locale::italian()))
        return std::nullopt;
    return m.captured(2) + u'-' + m.captured(1) + u'-' + m.captured(3);
}

// The stored text of a rate an earlier version wrote in the Italian form ("10,5" becomes
// "10.5"); nothing when it stays as it is.
std::optional<QString> rateText(const QString &stored)
{
    const QString text = stored.trimmed();
    static const QRegularExpression italian(QStringLiteral(R"(^-?\d+,\d+$)"));
    if (!italian.match(text).hasMatch())
        return std::nullopt;
    return QString(text).replace(u',', u'.');
}

// Writes the new text of each stored text of the declared columns of the catalogue (each text
// once: the rows that share it are written together), in one transaction; a line for each
// column changed, `what` naming what was written.
QStringList convertColumnTexts(db::Session &session, const QString &catalogue, const QList<DateFormColumns> &declared,
                               const std::function<std::optional<QString>(const QString &, int)> &converted,
                               const std::function<QString(int)> &what)
{
    QStringList changes;
    session.begin();
    try {
        for (const db::CatalogueTable &table : session.tableNames())
            for (const DateFormColumns &form : declared) {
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
                    if (!present.contains(column))
                        continue;
                    const db::QueryResult values = session.execute(
                        QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE %2 IS NOT NULL").arg(table.name, column));
                    long long rows = 0;
                    for (const QVariant &value : values.cells)
                        if (const std::optional<QString> text = converted(value.toString(), form.length))
                            rows += session
                                        .execute(
                                            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table.name, column),
                                            {*text, value})
                                        .affected;
                    if (rows > 0)
                        changes << QStringLiteral("%1: %2.%3: %4 %5")
                                       .arg(catalogue, table.name, column)
                                       .arg(rows)
                                       .arg(what(form.length));
                }
            }
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
    return changes;
}

} // namespace

QStringList convertStoredDateForms(db::Session &session, const QString &catalogue, bool monthFirst)
{
    const vb::Locale &locale = monthFirst ? vb::Locale::us() : vb::Locale::italian();
    QStringList changes = convertColumnTexts(
        session, catalogue, dateFormColumns(),
        [&locale](const QString &stored, int length) { return dateFormText(stored, length, locale); },
        [](int length) {
            return QStringLiteral("date texts written in %1 digits, as the column keeps them").arg(length);
        });
    if (monthFirst)
        changes += convertColumnTexts(
            session, catalogue, dayFirstTextColumns(),
            [](const QString &stored, int) { return monthFirstText(stored); },
            [](int) {
                return QStringLiteral("date texts an earlier version wrote day first, written month first as the "
                                      "installation stores its dates");
            });
    return changes;
}

QStringList convertStoredRateTexts(db::Session &session, const QString &catalogue)
{
    return convertColumnTexts(
        session, catalogue, rateTextColumns(), [](const QString &stored, int) { return rateText(stored); },
        [](int) { return QStringLiteral("rates written as the lines keep them (\"10.5\", not \"10,5\")"); });
}
