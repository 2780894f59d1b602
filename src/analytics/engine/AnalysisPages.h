#pragma once
// The work rows of the analytic text reports (the balance and budget against actual): each
// printed item is a cell (page, row, column, value and its format as the field printer reads
// it), computed here and written by the print service cell by cell into the user's spool or
// to the printer.

#include "analytics/engine/AnalysisConditions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

struct AnalysisCell {
    short page = 1;
    int row = 0;
    int column = 0;
    QVariant value;
    QString format; // "" a text; "Max", "ZMax" (zeros printed), "Z#,###.#0" …
};

// What one run of a text analysis reads: the variant (1, 2 or 3: the index of "Tipo di
// Stampa" + 1), the period, the condition fragment W and the year whose tables are read.
struct AnalysisRun {
    short variant = 1;
    QDate from;
    QDate to;
    AnalysisFilter filter; // W and its values
    QString year;          // two digits: the suffix of the year's tables
    int lastLevel = 3;     // "Livelli da esplodere" (balance: 1 to 3)
};

struct AnalysisPages {
    bool noRows = false; // the source had no row (message 145)
    short pages = 0;
    QList<AnalysisCell> cells;
};

// The period condition on DATACONS (a date text ddmmyyyy) with its two bound values: the
// text begins " WHERE " when `where`, else " AND ". `column` names DATACONS (qualified in a
// join).
QString analysisPeriodCondition(const QString &column, bool where);
QVariantList analysisPeriodValues(const AnalysisRun &run);

// The period as the headers print it: "0#-##-##" of the dates in the user's order.
QString analysisHeaderDate(const QDate &date);

// The cells of a page-header or body helper: appends a text or number cell.
class AnalysisCellWriter
{
public:
    explicit AnalysisCellWriter(AnalysisPages &pages) : pages_(pages) {}
    short page = 1;
    int row = 0;
    void text(int atRow, int column, const QString &text) { add(atRow, column, text, QString()); }
    void number(int atRow, int column, double value, const QString &format)
    {
        add(atRow, column, QVariant(value), format);
    }
    void add(int atRow, int column, const QVariant &value, const QString &format)
    {
        pages_.cells.append({page, atRow, column, value, format});
    }

private:
    AnalysisPages &pages_;
};
