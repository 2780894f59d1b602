#pragma once
// Cell references of the workbooks in the A1 form: column letters followed by the row number
// ("B7", "AA120"), and ranges of two of them ("A2:L100").

#include <QString>

namespace office
{

struct CellPosition {
    int column = 0; // 1 for "A"
    int row = 0;    // 1 for the first row
};

struct CellRange {
    CellPosition first;
    CellPosition last;
};

// The position of a reference; throws WorkbookError when it is none ("$" signs are allowed).
CellPosition parseCell(QStringView reference);
// A range "A2:L100", whole columns "M:N" (rows 1 to 1048576), or a single cell as a range
// of one; the corners are put in order.
CellRange parseRange(QStringView reference);
// "A" for 1, "Z" for 26, "AA" for 27.
QString columnName(int column);
QString cellName(int column, int row);
inline QString cellName(CellPosition p)
{
    return cellName(p.column, p.row);
}

} // namespace office
