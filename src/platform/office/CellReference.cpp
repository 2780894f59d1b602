/*
 * Turns A1-style references into column and row numbers counted from 1, and numbers back into
 * names. parseRange takes both corners through parseCell, so the sheet limits and the error for
 * malformed text come from one place. columnName reverses the letter arithmetic of parseCell.
 */
#include "platform/office/CellReference.h"

#include "platform/office/WorkbookError.h"

#include <algorithm>

namespace office
{

CellPosition parseCell(QStringView reference)
{
    CellPosition p;
    qsizetype i = 0;
    const QStringView r = reference.trimmed();
    if (i < r.size() && r[i] == u'$')
        ++i;
    qsizetype letters = 0;
    while (i < r.size() && r[i].isLetter() && r[i].unicode() < 128) {
        // Base 26 without a zero digit: "AA" gives 1 * 26 + 1 = 27, and "XFD" gives 16384, the
        // last column accepted below.
        p.column = p.column * 26 + (r[i].toUpper().unicode() - 'A' + 1);
        ++i;
        ++letters;
    }
    if (i < r.size() && r[i] == u'$')
        ++i;
    qsizetype digits = 0;
    // Eight digits at most keep the row within an int; a ninth stays unread and fails the
    // end-of-text check.
    while (i < r.size() && r[i].isDigit() && digits < 8) {
        p.row = p.row * 10 + r[i].digitValue();
        ++i;
        ++digits;
    }
    if (letters == 0 || letters > 3 || digits == 0 || i != r.size() || p.row < 1 || p.row > 1048576 || p.column > 16384)
        throw WorkbookError(QStringLiteral("\"%1\" is no cell reference.").arg(reference.toString()));
    return p;
}

// Whole columns ("M:N"): column letters alone.
bool columnsOnly(QStringView part)
{
    const QStringView p = part.trimmed();
    if (p.isEmpty())
        return false;
    for (const QChar c : p)
        if (!(c.isLetter() && c.unicode() < 128) && c != u'$')
            return false;
    return true;
}

CellRange parseRange(QStringView reference)
{
    const qsizetype colon = reference.indexOf(u':');
    if (colon > 0 && columnsOnly(reference.left(colon)) && columnsOnly(reference.mid(colon + 1))) {
        CellRange columns;
        // The added rows let parseCell check bare letters, and leave only the columns to be put in
        // order.
        columns.first = parseCell(reference.left(colon).toString() + QStringLiteral("1"));
        columns.last = parseCell(reference.mid(colon + 1).toString() + QStringLiteral("1048576"));
        if (columns.first.column > columns.last.column)
            std::swap(columns.first.column, columns.last.column);
        return columns;
    }
    CellRange range;
    range.first = parseCell(colon < 0 ? reference : reference.left(colon));
    range.last = colon < 0 ? range.first : parseCell(reference.mid(colon + 1));
    if (range.first.column > range.last.column)
        std::swap(range.first.column, range.last.column);
    if (range.first.row > range.last.row)
        std::swap(range.first.row, range.last.row);
    return range;
}

QString columnName(int column)
{
    QString name;
    while (column > 0) {
        // Taking 1 off makes up for the missing zero digit: 26 gives rest 25 and then column 0, so
        // "Z".
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

QString cellName(int column, int row)
{
    return columnName(column) + QString::number(row);
}

} // namespace office
