#pragma once
// A spreadsheet workbook file (.xlsx, .xlsm) opened to fill its data ranges: sheets found by
// name, ranges cleared, values, rows and formulas written, number formats added, formulas
// filled down. Only the sheets written to, the style list and the workbook's calculation
// settings are written again; every other part of the file (other sheets, charts, pivot
// tables, macros, pictures) is carried over byte for byte. Saving sets the workbook to
// recalculate its formulas and refresh its pivot caches when it is next opened, and writes a
// temporary file beside the target that replaces it only once it is complete.
//
//     auto book = office::Workbook::open(path);
//     office::Worksheet &data = book->sheet("SCHEDADATI1");
//     data.clearRange("A2:L5000");
//     data.pasteRows("A2", rows);              // numbers, texts, dates (QDate) and nulls
//     data.setFormula("M1", "SUBTOTAL(9,L2:L5000)");
//     book->save(path);
//
// Every failure throws WorkbookError.

#include "platform/office/CellReference.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace office
{

class Workbook;
class ZipArchive;

class Worksheet
{
public:
    QString name() const { return name_; }

    // Empties the cells of the range, keeping their formats (values and formulas go).
    void clearRange(const QString &range);
    // Writes a value: numbers (int, double …), texts, truth values, dates (QDate, QDateTime:
    // date cells, keeping a date format the cell has, else with the workbook's date formats,
    // Workbook::setDateFormats) and nulls (an invalid or null QVariant empties the cell).
    void setValue(const QString &cell, const QVariant &value);
    // Writes a formula in the neutral English form ("SUBTOTAL(9,B2:B100)"; a leading "=" is
    // dropped).
    void setFormula(const QString &cell, const QString &formula);
    // Gives the cells of the range a number format ("#,##0.00", "dd/mm/yyyy").
    void setNumberFormat(const QString &range, const QString &formatCode);
    // Copies the first row of the range into its other rows, moving the relative row
    // references of formulas as the spreadsheet's fill-down does.
    void fillDown(const QString &range);
    // Writes rows of values from the cell on, one row a line, each value as setValue.
    // Returns the number of rows written.
    qsizetype pasteRows(const QString &cell, const QList<QVariantList> &rows);
    // The same from a source that fills `row` and answers true while it has one; at most
    // `maxRows` rows (below 0 no limit).
    using RowSource = std::function<bool(QVariantList &row)>;
    qsizetype pasteRows(const QString &cell, const RowSource &next, qsizetype maxRows = -1);

    // Reading: the value (double, QString, bool, QDate for a date cell, null for an empty
    // cell), the formula without "=" (empty when none) and the number format's code.
    QVariant value(const QString &cell) const;
    QString formula(const QString &cell) const;
    QString numberFormat(const QString &cell) const;
    // The highest row that holds a cell, 0 when none.
    int lastRow() const;

private:
    friend class Workbook;
    Worksheet(Workbook *book, const QString &name, const QString &part);
    void load();
    QByteArray serialize() const;

    struct Row {
        QByteArray startTag;                           // "<row r=\"5\" …>"
        std::vector<std::pair<int, QByteArray>> cells; // by column, each a whole <c> element
    };
    Row &rowAt(int row);
    const QByteArray *cellXml(CellPosition p) const;
    void putCell(CellPosition p, QByteArray xml);
    QByteArray cellFor(CellPosition p, const QVariant &value, int keptStyle);
    int styleOf(CellPosition p) const;

    Workbook *book_;
    QString name_;
    QString part_;
    QByteArray head_;
    QByteArray tail_;
    std::map<int, Row> rows_;
    bool loaded_ = false;
    bool changed_ = false;
};

class Workbook
{
public:
    ~Workbook();
    // Opens a workbook file; an old binary workbook (.xls) and any file that is no
    // workbook are refused.
    static std::unique_ptr<Workbook> open(const QString &path);
    static std::unique_ptr<Workbook> fromBytes(const QByteArray &bytes);

    QStringList sheetNames() const;
    bool hasSheet(const QString &name) const;
    // The sheet of that name (as the workbook spells it, case aside); throws when missing.
    Worksheet &sheet(const QString &name);

    // The style (cell format index) of a number format, added on first use.
    int numberFormatStyle(const QString &formatCode);
    // Whether a style shows its numbers as dates.
    bool isDateStyle(int style) const;
    QString formatOfStyle(int style) const;

    // The number formats of the date cells written that have no date format of their own: a
    // date alone and a date with its time, in the order the caller shows dates in ("mm/dd/yyyy",
    // "mm/dd/yyyy hh:mm"); "dd/mm/yyyy" and "dd/mm/yyyy hh:mm" until set. A cell whose style
    // is only one of these default formats, in either order (as an earlier fill left it), counts
    // as having none and takes the formats set; any other date format of a cell is kept.
    void setDateFormats(const QString &date, const QString &dateTime);

    // A shared text by its index (cells of type "s").
    QString sharedString(int index) const;

    // The workbook as bytes, and saved: a temporary file in the target's folder renamed
    // over the target once complete (a failure leaves the target as it was).
    QByteArray toBytes();
    void save(const QString &path);

    // zlib's level for the parts written (1 fastest … 9 smallest; 6 by default).
    void setCompressionLevel(int level);

private:
    friend class Worksheet;
    Workbook();
    void readParts();
    void readStyles();
    void writeStyles();
    void setCalculationOnOpen();
    // The style a date cell takes: its own date style `kept`, or the date formats'.
    int dateStyle(int kept, bool withTime);

    std::unique_ptr<ZipArchive> zip_;
    struct SheetEntry {
        QString name;
        QString part;
        std::unique_ptr<Worksheet> sheet;
    };
    std::vector<SheetEntry> sheets_;
    // styles: the number format of each cell format, the formats' codes
    std::vector<int> styleFormats_;
    // the styles that set nothing but their number format (font, fill, border all the first)
    std::vector<bool> plainStyles_;
    QHash<int, QString> formatCodes_;
    QByteArray styles_;
    bool stylesChanged_ = false;
    QHash<QString, int> addedStyles_;
    QString dateFormat_ = QStringLiteral("dd/mm/yyyy");
    QString dateTimeFormat_ = QStringLiteral("dd/mm/yyyy hh:mm");
    mutable QStringList sharedStrings_;
    mutable bool sharedStringsRead_ = false;
};

// A formula's relative row references moved by `rows` ("B2*C$3" by 2 gives "B4*C$3").
QString shiftFormulaRows(const QString &formula, int rows);

} // namespace office
