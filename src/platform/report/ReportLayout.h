#pragma once
// The one layout routine of the reports: the selected, sorted records of a report become
// pages of positioned texts. Every text is fitted to its box (wrapped, or shortened with
// "…" where the column asks); a row grows to its longest cell. A group starts with its
// header ("Banca: INTESA SANPAOLO"), repeated with "(segue)" at the top of a page the group
// goes on to, and ends with its totals, which never stand alone at the top of a page; the
// report header opens the first page and the report footer closes the last.

#include "platform/report/PageList.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportFormula.h"

#include <functional>
#include <vector>

namespace report
{

struct LayoutInput {
    const ReportDefinition *definition = nullptr;
    const QList<QVariantList> *rows = nullptr; // selected and sorted
    const std::vector<Formula> *columns = nullptr;
    const std::vector<Formula> *groupKeys = nullptr;
    const std::vector<Formula> *groupShown = nullptr; // an empty formula shows the key
    // the bands' formulas (title, page header and footer, report header and footer), by text
    std::function<const Formula &(const QString &text)> band;
    FormulaContext context; // formula fields, parameters, style and print date
    ValueStyle style;
    bool outerGroupOnNewPage = false; // every outermost group on a page of its own
};

// Throws ReportError when the margins leave no room for the rows.
PageList layOutRecords(const LayoutInput &input);

// The order of sort and group keys: Nulls first; numbers, dates and texts each by their own
// order; values of different kinds by their texts. -1, 0 or 1.
int compareSortValues(const QVariant &a, const QVariant &b);

} // namespace report
