/*
 * Brings stored message texts and dictionary rows up to today's shipped ones, telling a text left
 * as shipped from one the office edited by comparing it with the values of earlier versions. Both
 * upgrades read their tab-separated files into header and rows, collect the earlier values by
 * message number or row key, and let one rule choose, column by column, between the stored text
 * and today's. NULL is carried as the cell text \N and turned back when a value is bound. The
 * writes of an upgrade share one transaction, and the counts gathered there become the lines
 * returned.
 */
#include "install/ShippedTexts.h"

#include "install/TextFile.h"

#include "core/Messages.h"
#include "platform/db/Session.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace
{

const QString nullCell = QStringLiteral("\\N");

// A tab-separated file of the sources: its header and its rows, each cut or filled to the
// header's width.
struct ShippedFile {
    QStringList header;
    QList<QStringList> rows;
};

ShippedFile readShippedFile(const QString &path)
{
    ShippedFile f;
    const QStringList lines = readTextFile(path).split(u'\n');
    if (lines.isEmpty())
        return f;
    f.header = lines.first().trimmed().split(u'\t');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        // Only the \r goes: trimming the whole line would also drop the tabs of empty last cells,
        // and the filling below would turn those empty texts into \N.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells = line.split(u'\t');
        while (cells.size() < f.header.size())
            cells << nullCell;
        f.rows << cells.mid(0, f.header.size());
    }
    return f;
}

// Stored values are compared as text, so a number 5 finds the seed cell 5 but not 05, and a NULL
// equals a cell \N.
QString cellText(const QVariant &v)
{
    return v.isNull() ? nullCell : v.toString();
}

QVariant cellValue(const QString &text)
{
    return text == nullCell ? QVariant() : QVariant(text);
}

// Today's value of a column where the stored one is an earlier version's; the stored one
// otherwise (today's already, or the office's).
QString shippedValue(const QString &stored, const QString &today, const QSet<QString> &earlier)
{
    // With A shipped earlier and B today, a stored A becomes B, while B and an office's C stay as
    // they are. Since \N is a text here too, a NULL is replaced only where an earlier version
    // shipped \N.
    return stored != today && earlier.contains(stored) ? today : stored;
}

// The columns that find a row of a dictionary table.
QStringList shippedKeyColumns(const QString &table, const QStringList &header)
{
    if (table.compare(QLatin1String("tbControlli"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("CATEGORIA"), QStringLiteral("NUMERO")};
    QStringList key;
    for (const QString &column : header)
        if (!column.startsWith(QLatin1String("STRINGA"), Qt::CaseInsensitive))
            key << column;
    return key;
}

template <typename Work> void inOneTransaction(db::Session &session, Work work)
{
    // A failure to begin is passed on without a rollback; a later one is passed on after it, so no
    // counts of undone writes are reported.
    session.begin();
    try {
        work();
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
}

} // namespace

QStringList upgradeShippedMessages(db::Session &session, const QString &messagesFile, const QString &earlierFile)
{
    // today's texts: the first line of a number, as the catalogue was seeded
    QHash<int, QStringList> today;
    QList<int> numbers;
    for (const QStringList &row : readShippedFile(messagesFile).rows)
        if (const int number = row.value(0).toInt(); number > 0 && !today.contains(number)) {
            today.insert(number, {row.value(1), row.value(2).trimmed()});
            numbers << number;
        }
    QHash<int, QSet<QString>> earlierItalian, earlierEnglish;
    for (const QStringList &row : readShippedFile(earlierFile).rows) {
        earlierItalian[row.value(0).toInt()].insert(row.value(1));
        earlierEnglish[row.value(0).toInt()].insert(row.value(2).trimmed());
    }
    int updated = 0, kept = 0;
    inOneTransaction(session, [&] {
        for (const int number : std::as_const(numbers)) {
            // A number no earlier version shipped has nothing to compare the stored text with, so
            // it is neither changed nor counted as kept.
            if (!earlierItalian.contains(number))
                continue;
            const MessageRow row = messageRow(number);
            const db::QueryResult stored = session.execute(
                QStringLiteral("SELECT STRINGA1, STRINGA2 FROM %1 WHERE NUMERO = ?").arg(row.table), {row.key});
            if (stored.rowCount == 0)
                continue;
            const QString italian = cellText(stored.cells.value(0)), english = cellText(stored.cells.value(1));
            const QStringList &now = today.value(number);
            const QString newItalian = shippedValue(italian, now.value(0), earlierItalian.value(number));
            const QString newEnglish = shippedValue(english, now.value(1), earlierEnglish.value(number));
            // Counted before the test below, so one message can be in both counts: with its
            // Italian text still an earlier one and its English text the office's, the Italian is
            // replaced (updated) and the English stays (kept).
            if (newItalian != now.value(0) || newEnglish != now.value(1))
                ++kept;
            if (newItalian == italian && newEnglish == english)
                continue;
            session.execute(QStringLiteral("UPDATE %1 SET STRINGA1 = ?, STRINGA2 = ? WHERE NUMERO = ?").arg(row.table),
                            {cellValue(newItalian), cellValue(newEnglish), row.key});
            ++updated;
        }
    });
    QStringList changes;
    if (updated > 0)
        changes << QStringLiteral("Messages brought to this version's texts: %1").arg(updated);
    if (kept > 0)
        changes << QStringLiteral("Messages whose texts the office changed, kept: %1").arg(kept);
    return changes;
}

QStringList upgradeShippedRows(db::Session &session, const QString &seedFile, const QString &earlierFile)
{
    const QString table = QFileInfo(seedFile).completeBaseName();
    const ShippedFile seed = readShippedFile(seedFile);
    if (seed.header.isEmpty() || seed.rows.isEmpty())
        return {};
    const QStringList key = shippedKeyColumns(table, seed.header);
    QList<qsizetype> keyAt, dataAt;
    for (qsizetype c = 0; c < seed.header.size(); ++c)
        (key.contains(seed.header[c]) ? keyAt : dataAt) << c;
    // The separator keeps neighbouring cells apart: without it the keys 1, 23 and 12, 3 would both
    // read 123. Stored and earlier rows must be in the seed's column order before they come here.
    const auto keyOf = [&](const QStringList &cells) {
        QStringList k;
        for (const qsizetype c : keyAt)
            k << cells.value(c);
        return k.join(u'\x1f');
    };

    // the earlier values of each column of a row, by the row's key
    QHash<QString, QHash<qsizetype, QSet<QString>>> earlier;
    // Without the file no stored value counts as an earlier one: missing rows are still added, but
    // existing ones stay as they are.
    if (QFileInfo::exists(earlierFile)) {
        const ShippedFile old = readShippedFile(earlierFile);
        for (const QStringList &row : old.rows) {
            QStringList cells;
            // Cells are found by column name, as the earlier file may order its columns otherwise.
            // A column it lacks gives \N, so a stored NULL there counts as shipped and takes
            // today's value.
            for (const QString &column : seed.header)
                cells << row.value(old.header.indexOf(column), nullCell);
            for (const qsizetype c : dataAt)
                earlier[keyOf(cells)][c].insert(cells.value(c));
        }
    }

    QHash<QString, QList<QStringList>> stored;
    {
        const db::QueryResult r =
            session.execute(QStringLiteral("SELECT %1 FROM %2").arg(seed.header.join(QStringLiteral(", ")), table));
        const qsizetype width = seed.header.size();
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (qsizetype c = 0; c < width; ++c)
                cells << cellText(r.cells[i * width + c]);
            stored[keyOf(cells)] << cells;
        }
    }

    int added = 0, updated = 0;
    inOneTransaction(session, [&] {
        QStringList marks;
        for (qsizetype c = 0; c < seed.header.size(); ++c)
            marks << QStringLiteral("?");
        for (const QStringList &row : seed.rows) {
            const QString k = keyOf(row);
            // A row the office deleted looks the same here as one that is new in this version, so
            // it is inserted too.
            if (!stored.contains(k)) {
                QVariantList values;
                for (const QString &cell : row)
                    values << cellValue(cell);
                session.execute(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, seed.header.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
                ++added;
                continue;
            }
            for (const QStringList &there : stored.value(k)) {
                QStringList sets;
                QVariantList values;
                for (const qsizetype c : std::as_const(dataAt)) {
                    const QString value = shippedValue(there.value(c), row.value(c), earlier.value(k).value(c));
                    if (value == there.value(c))
                        continue;
                    sets << seed.header[c] + QStringLiteral(" = ?");
                    values << cellValue(value);
                }
                if (sets.isEmpty())
                    continue;
                // The key's values are appended after those of the SET part because the
                // placeholders are filled in order. A NULL key cell needs IS NULL and binds
                // nothing, since = never matches NULL in SQL; two changed columns and a key of 5,
                // NULL thus bind three values.
                QStringList where;
                for (const qsizetype c : std::as_const(keyAt)) {
                    if (there.value(c) == nullCell) {
                        where << seed.header[c] + QStringLiteral(" IS NULL");
                    } else {
                        where << seed.header[c] + QStringLiteral(" = ?");
                        values << there.value(c);
                    }
                }
                session.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                    .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                                values);
                ++updated;
            }
        }
    });
    QStringList changes;
    if (added > 0)
        changes << QStringLiteral("DIZIONARI: %1: %2 rows of this version added").arg(table).arg(added);
    if (updated > 0)
        changes << QStringLiteral("DIZIONARI: %1: %2 rows brought to this version's texts").arg(table).arg(updated);
    return changes;
}
