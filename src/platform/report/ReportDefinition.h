#pragma once
// A report definition: the text of a "<name>.rpt" file of the reports folder, read into
// its parts. The format is described in README.md of this folder. Lengths are in points
// (1/72 inch).

#include <QList>
#include <QPair>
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
    int decimals = -1; // -1: as many as the value needs
    QString heading;
    QString expression;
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
    QStringList sorts;  // "TABLE.FIELD", ascending
    QStringList groups; // expressions, outermost first
    QString title;
    QList<BandItem> header;
    QList<BandItem> footer;
    QList<ColumnDefinition> columns;
    QString totalsCaption = QStringLiteral("Totale");

    // Throws ReportError naming the line that cannot be read.
    static ReportDefinition parse(const QString &text, const QString &source = QString());
    static ReportDefinition load(const QString &hostFile);
};

} // namespace report
