#pragma once
// The label model: sheets of equal labels (paper formats, tbEtCarta), label types with the
// source of their records (tbEtEtic) and their fields (tbEtEticc). Lengths are stored in
// inches; the print works in twips (1440 an inch) from the top left corner of the printable
// area. Labels fill a sheet row by row, left to right, with no gap between them.

#include <QPointF>
#include <QString>
#include <optional>

constexpr double labelTwipsPerInch = 1440.0;

// A paper format as the print uses it.
struct LabelPaper {
    double ALTETIC = 0;  // label height, inches
    double LARGETIC = 0; // label width, inches
    int NCOL = 1;
    int NRIG = 1;
    double MARGSIN = 0; // left margin, inches; none when null, 0 or negative
    double MARGSUP = 0; // top margin, inches
    // A format the print refuses: a label without height or width, or no row or column.
    bool usable() const { return ALTETIC > 0 && LARGETIC > 0 && NCOL >= 1 && NRIG >= 1; }
};

// The top left corner of the label at `row`, `column` (from 1) of a sheet, in twips.
QPointF labelOrigin(const LabelPaper &paper, int row, int column);

// The header table of a document rows table: its first five characters and everything from
// its seventh on ("tbMovvOC" → "tbMovOC", "tbComm26" → "tbCom26").
QString labelHeaderTable(const QString &rowsTable);

// What a document label type's file and rows table say of its documents.
struct LabelDocumentSource {
    QString file; // the stored path, on the data drive when it names none
    QString rowsTable;
    QString headerTable;
    bool keyedByNumeroDoc = false; // keyed by NUMERO_DOC (the typed number) and rows by SQZ
    bool transportData = false;    // the header carries the transport data
};

// The source of a label type of kind 4 (PATHFILE, TBFILE). None when the file is not a
// catalogue of the company's folder or the table is not a rows table's name: a label type
// never opens another file, nor names something else than a table.
std::optional<LabelDocumentSource> labelDocumentSource(const QString &pathFile, const QString &rowsTable);
