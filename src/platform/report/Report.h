#pragma once
// One opened report: its definition and what a run changes in it (where its tables point,
// bound rows, parameter values, formula texts, the record-selection formula, added sort
// fields), and the one layout routine that turns it into a page list.

#include "platform/report/PageList.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportFormula.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

namespace report
{

// A table of the report as the runner points it: its name, the database it is read from
// and the database table (its location). `properties` holds the connection properties
// the runner writes ("Data Source", "Provider"); the rows are always read over the
// program's own connection, so no login is kept here.
struct ReportTable {
    QString name;
    QString catalogue;
    QString location;
    QMap<QString, QString> properties;
};

// Reads the rows of a table that no caller bound.
using TableReader = std::function<TableRows(const ReportTable &table)>;

class Report
{
public:
    Report(ReportDefinition definition, const QString &path);
    // Reads "<name>.rpt"; throws ReportError.
    static std::unique_ptr<Report> open(const QString &hostFile);

    const ReportDefinition &definition() const { return definition_; }
    QString path() const { return path_; }

    QList<ReportTable> &tables() { return tables_; }
    // Binds rows to table `number` (from 1) in place of reading it.
    void bindTable(int number, TableRows rows);
    // Discards rows saved with the report: definitions keep none, so nothing is left to
    // discard (bound rows stay bound).
    void discardSavedData();

    // Throws ReportError when the report has no parameter or formula field of that name,
    // or the formula text is outside the report language.
    void setParameter(const QString &name, const QString &value);
    void setFormula(const QString &name, const QString &text);

    QString recordSelectionFormula() const { return selection_; }
    // Throws ReportError when the text is outside the report language.
    void setRecordSelectionFormula(const QString &text);

    // Adds a sort field, ascending, after the report's own.
    void addSortField(const QString &table, const QString &field);
    QStringList sortFields() const { return sorts_; }

    // The third area of the report is its group header: with this switch on every group
    // starts on a new page.
    void setGroupOnNewPage(bool on) { groupOnNewPage_ = on; }

    // How values print: the user's separators and date order, the order date texts are
    // stored in, and the catalogue's words for flags and continued groups.
    void setValueStyle(const ValueStyle &style) { style_ = style; }
    const ValueStyle &valueStyle() const { return style_; }
    void setPrintDate(const QDate &date) { printDate_ = date; }

    // Reads the tables (bound rows first, else `reader`), joins, selects, sorts and lays the
    // records out on pages. Throws ReportError.
    PageList render(const TableReader &reader) const;
    // The same from records already read (tests and the benchmark).
    PageList layOut(Records records) const;

private:
    ReportDefinition definition_;
    QString path_;
    QList<ReportTable> tables_;
    QHash<int, TableRows> bound_;
    QHash<QString, QString> formulaTexts_; // upper-case name -> text
    QHash<QString, QVariant> parameters_;  // upper-case name -> value
    QString selection_;
    QStringList sorts_;
    bool groupOnNewPage_ = false;
    ValueStyle style_;
    QDate printDate_;
};

} // namespace report
