#pragma once
// A report definition: the text of a "<name>.rpt" file of the reports folder, read into
// its parts. The format is described in README.md of this folder. Lengths are in points
// (1/72 inch).

#include "platform/report/ValueFormat.h"

#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace report
{

enum class Align { Left, Center, Right };

struct TableDefinition {
    QString name;      // the report's name of the table
    QString catalogue; // the database the table is read from ("CONTAB", "CONTABPN")
    QString location;  // the database table ("tbTesor", "tbTCaus")
    QString linkField; // "FIELD" of this table ...
    QString linkTo;    // ... equal to "TABLE.FIELD" of an earlier table (empty: no link)
};

struct ColumnDefinition {
    double width = 0;
    Align align = Align::Left;
    bool total = false;
    bool ellipsis = false; // a text too long for the column ends in "…" instead of wrapping
    ValueFormat format;
    QString heading;
    QString expression;
};

struct GroupDefinition {
    QString key;     // the formula the records are grouped (and first sorted) by
    QString caption; // "Banca": the header reads "Banca: <value>"; empty: the value alone
    QString shown;   // what the header and the totals show of the group (empty: the key)
    bool newPage = false;
};

struct BandItem {
    Align align = Align::Left;
    QString expression;
};

struct ReportDefinition {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    double marginLeft = 36, marginTop = 36, marginRight = 36, marginBottom = 36;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    QList<TableDefinition> tables;
    QList<QPair<QString, QString>> formulas;   // name, default text
    QList<QPair<QString, QString>> parameters; // name, default value
    QString selection;
    QStringList sorts;             // formulas ("{TABLE.FIELD}", "DateFromText({t.DATA})"), ascending
    QList<GroupDefinition> groups; // outermost first
    QString title;
    QList<BandItem> header;
    QList<BandItem> footer;
    QList<BandItem> reportHeader; // first page, under the page header
    QList<BandItem> reportFooter; // last page, after the grand total
    QList<ColumnDefinition> columns;
    QString totalsCaption = QStringLiteral("Totale");

    // The width the columns may take: the paper's width less the margins.
    double bodyWidth() const;

    // Throws ReportError naming the line that cannot be read, the formula outside the
    // language, or the columns that do not fit the body.
    static ReportDefinition parse(const QString &text, const QString &source = QString());
    static ReportDefinition load(const QString &hostFile);
};

// The size of a paper in points, portrait.
QSizeF paperSize(const QString &paper);

} // namespace report
