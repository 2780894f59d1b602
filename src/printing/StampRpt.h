#pragma once
// The report runner: opens a report of the reports folder, points its tables at the
// company's databases or binds the rows a caller gives, applies the parameters, formulas,
// selection and sort fields of the four report lists and then shows the report in a viewer
// window, prints it, writes it as a PDF file or exports it to the documents folder.

#include "platform/db/Recordset.h"
#include "platform/report/PageList.h"

#include <QString>
#include <array>
#include <functional>

class QWidget;
namespace ui
{
class DataControl;
}

// The data argument: Null (all empty) when the report reads its tables from the databases.
struct StampData {
    ui::DataControl *control = nullptr; // modes 0 to 3, 11 to 13 and 20
    db::RecordsetPtr recordset;         // mode 99 (and the first of mode 97)
    db::RecordsetPtr second;            // mode 97: the recordset bound to table 2
    QWidget *window = nullptr;          // mode 98: the window whose data controls the tables list names
    bool isNull() const { return !control && !recordset && !window; }
};

using ReportList30 = std::array<QString, 30>;
using ReportList10 = std::array<QString, 10>;

void StampRpt(short &modal, short &mode, short &printFlag, QString &reportPath, const StampData &data,
              ReportList30 &tables, ReportList30 &formulas, QString &selection, ReportList30 &sorts,
              ReportList10 &parameters);

// StampRpt on a report of the reports folder (`CartellaStampe` + name), with the shared
// report lists, modeless, print flag 0 and the given mode.
void printReport(const QString &reportName, short mode, const StampData &data = {}, QString selection = {});

// The folder exports go to: `CartellaCondivisa` + "Documenti\" ("Documents\" unless `Iso` is
// "IT").
QString exportFolder();
// The export file of a report path for an export mode (1 Word, 2 Excel, 3 Html, 11 to 13
// the same; 20 the PDF file): the report's file name less "rpt", and the extension.
QString exportFileName(const QString &reportPath, int mode);

// Writes the pages as the export of that mode (or, for 20, the PDF file) into the
// documents folder, replacing a file of that name; returns the stored path written.
// Throws ReportError.
QString writeExportFile(const report::PageList &pages, const QString &reportPath, int mode);

// How the reports print values for the user: the locale's separators and date order, the
// order date texts are stored in (`FmtData`, else the locale's), and the catalogue's words for flags (messages 10600 and 10601) and for a group going on to a
// new page (10602).
constexpr int reportYesMessage = 10600, reportNoMessage = 10601, reportContinuedMessage = 10602;
// The viewer's page counter, "Pagina %1 di %2".
constexpr int reportPageCounterMessage = 10603;
report::ValueStyle reportValueStyle();

// Test hook: replaces the default printer for the viewer's prints (an empty function puts
// it back); returns the function replaced.
using ReportPrinter = std::function<void(const report::PageList &pages)>;
ReportPrinter setReportPrinter(ReportPrinter printer);
// Prints pages on the default printer (or the test's), without a prompt.
void printPagesOnDefaultPrinter(const report::PageList &pages);
