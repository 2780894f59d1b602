/*
 * Prints, shows or exports a report file filled with the caller's data. StampRpt does the work in
 * numbered steps: it opens the report, gets its rows either from the tables named in the
 * definition or from recordsets bound by the caller, applies parameters, formulas, selection and
 * sorts, then hands it to a viewer window that renders the pages. Those pages go to the screen, a
 * printer or an export file, depending on mode and printFlag. printReport is the short way in: it
 * passes the global print lists, which must be filled beforehand and are emptied by the run.
 */
#include "printing/StampRpt.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalPrintLists.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/reportdefs/ReportError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/widgets/DataControl.h"
#include "printing/ReportTablePointing.h"
#include "printing/frmSttpV.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>

namespace
{

// The report file the print names is not there.
constexpr int msgReportFileNotFound = 10473;

// One hook for the whole program; while it is empty, printPagesOnDefaultPrinter uses a real
// printer.
ReportPrinter &printerHook()
{
    static ReportPrinter hook;
    return hook;
}

// A report being rendered: a second request meanwhile finds the viewer busy.
bool &renderingInProgress()
{
    static bool busy = false;
    return busy;
}

// Reads a table the caller did not bind: all its rows, from its database, over the
// program's connection. Table and database names come from the definition and the tables
// list; only plain names are accepted.
report::TableRows readTable(const report::ReportTable &table)
{
    // The names are joined into the statement as text, so a name with a dot, blank or bracket is
    // refused: "Rows_2" passes, "dbo.Rows" throws.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table.location).hasMatch() || !plainName.match(table.catalogue).hasMatch())
        throw report::ReportError(
            QStringLiteral("'%1' of '%2' is not a table name").arg(table.location, table.catalogue));
    const QString file = db::catalogueFile(table.catalogue, GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf"));
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + table.location, connectionStringFor(file), db::adOpenStatic,
            db::adLockReadOnly);
    report::TableRows rows = report::rowsOfRecordset(rs);
    rs.Close();
    return rows;
}

// The formula text as the report receives it: an apostrophe inside the text (at position 2
// or later, not the last character) becomes the typographic one.
QString formulaText(QString text)
{
    if (text.size() > 2) {
        // The search starts at the second character, so an opening quote is skipped, and a closing
        // one is left by the test on the last position. In 'L'Aquila' the apostrophe at index 2 is
        // replaced and both outer quotes stay; in 'Roma' the only hit is the last character and
        // nothing changes.
        const qsizetype at = text.indexOf(u'\'', 1);
        if (at >= 1 && at != text.size() - 1)
            text[at] = QChar(0x2019);
    }
    return text;
}

template <size_t N> void empty(std::array<QString, N> &list)
{
    for (QString &entry : list)
        entry.clear();
}

} // namespace

report::ValueStyle reportValueStyle()
{
    report::ValueStyle style =
        GLocale().Iso == QLatin1String("US") ? report::ValueStyle::us() : report::ValueStyle::italian();
    // date texts are read in the order the installation stores them
    const QString stored = GLocale().FmtData.trimmed();
    // This overrides the choice made by country: "mm/dd/yyyy" reads the month first even in the
    // Italian style, "dd/mm/yyyy" the day first even in the US one. A blank format keeps the
    // style's own order.
    if (!stored.isEmpty())
        style.storedMonthFirst = stored.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
    style.yes = DizionMsg(reportYesMessage);
    style.no = DizionMsg(reportNoMessage);
    style.continued = DizionMsg(reportContinuedMessage);
    return style;
}

// The shared folder must end with a separator, because the subfolder is appended directly. The
// result is a stored path with backslashes; pass it through db::hostPath before touching the disk.
QString exportFolder()
{
    return GFolders().CartellaCondivisa +
           (GLocale().Iso == QLatin1String("IT") ? QStringLiteral("Documenti\\") : QStringLiteral("Documents\\"));
}

// Cuts the folder at the last separator of either kind, then drops three characters and keeps the
// dot, so the report needs a three-letter extension: "Stampe\Bolla.rpt" gives "Bolla." and, with
// mode 20, "Bolla.pdf".
QString exportFileName(const QString &reportPath, int mode)
{
    QString name = reportPath.mid(reportPath.lastIndexOf(u'\\') + 1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    name.chop(3);
    // Modes 11 to 13 name the same formats as 1 to 3: 12 becomes 2, Excel.
    if (mode > 3 && mode != 20)
        mode -= 10;
    switch (mode) {
    case 1:
        return name + report::exportExtension(report::ExportFormat::Word);
    case 2:
        return name + report::exportExtension(report::ExportFormat::Excel);
    case 3:
        return name + report::exportExtension(report::ExportFormat::Html);
    default:
        return name + QStringLiteral("pdf");
    }
}

// Creates the folder if needed and writes to the host path, but returns the stored form of the
// path. The title is the file name without its extension.
QString writeExportFile(const report::PageList &pages, const QString &reportPath, int mode)
{
    const QString stored = exportFolder() + exportFileName(reportPath, mode);
    const QString host = db::hostPath(stored);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QString title = QFileInfo(exportFileName(reportPath, mode)).completeBaseName();
    // Same reduction as in exportFileName. Mode 20 must be left out here: reduced to 10 it would
    // miss the PDF branch and be exported as Html.
    const int kind = mode > 3 && mode != 20 ? mode - 10 : mode;
    if (kind == 20)
        report::writePdf(pages, host, title);
    else
        report::exportPages(pages,
                            kind == 1   ? report::ExportFormat::Word
                            : kind == 2 ? report::ExportFormat::Excel
                                        : report::ExportFormat::Html,
                            host, title);
    return stored;
}

// Returns the previous hook so that a caller can put it back; an empty one brings back the default
// printer.
ReportPrinter setReportPrinter(ReportPrinter printer)
{
    ReportPrinter old = std::move(printerHook());
    printerHook() = std::move(printer);
    return old;
}

void printPagesOnDefaultPrinter(const report::PageList &pages)
{
    if (printerHook()) {
        printerHook()(pages);
        return;
    }
    QPrinter printer(defaultPrinterOrError(), QPrinter::HighResolution);
    report::setUpDevice(printer, pages);
    // Full page measures from the corner of the paper, not from that of the printable area.
    printer.setFullPage(true);
    report::paintPages(printer, pages);
}

// Modes 1 to 3 export to Word, Excel and Html, 11 to 13 do so on a reopened statement, 20 writes a
// PDF, and 97 to 99 choose how recordsets are bound. With printFlag 0 nothing is printed, with -1
// it prints without showing the viewer, and other values show it and print. The lists are read up
// to their first empty entry. mode and selection may come back changed.
void StampRpt(short &modal, short &mode, short &printFlag, QString &reportPath, const StampData &data,
              ReportList30 &tables, ReportList30 &formulas, QString &selection, ReportList30 &sorts,
              ReportList10 &parameters)
{
    // Kept because mode is rewritten below, while the clearing of the lists at the end depends on
    // the value passed in.
    const short modeAsCalled = mode;
    QString step;
    db::RecordsetPtr rerun;
    // Becomes null if the window is destroyed while events are handled, hence the repeated tests
    // on it below.
    QPointer<frmSttpV> viewer;
    bool failed = false;

    // Exports ask first, before anything is opened.
    if ((mode >= 1 && mode <= 3) || (mode >= 11 && mode <= 13)) {
        if (ui::MsgBox(DizionMsg(580) + QStringLiteral("\r\n\r\n[ ") + db::hostPath(exportFolder()) +
                           QStringLiteral(" ]"),
                       ui::vbYesNo | ui::vbDefaultButton2 | ui::vbExclamation) == ui::vbNo)
            return;
    }

    // step is captured by reference, so the heading names the step reached when it is built.
    const auto section = [&] {
        return QStringLiteral("Crystal Report XI - Sect. ") + step + QStringLiteral("\r\n[") + reportPath + u']';
    };
    failed = !atRoutineBoundary(section, [&] {
        // The control's own recordset is left alone: its statement, combined with the selection,
        // is opened in a separate one that is closed at the end. The selection is then cleared so
        // that step 6 does not apply it again as a report formula.
        if (mode >= 11 && mode <= 13 && data.control && data.control->Recordset()) {
            const QString statement = QueryAttiva(data.control->Recordset(), selection, GOptions().Accesso ? -1 : 0);
            rerun = std::make_shared<db::Recordset>();
            rerun->Open(statement, data.control->Recordset()->ActiveConnectionString());
            selection.clear();
        }

        step = QStringLiteral("1. form");
        ui::setMousePointerHourglass();
        viewer = new frmSttpV;
        viewer->setWindowTitle(DizionMsg(1195));
        // the viewer's own tools speak the user's language, as the system's dialogs do
        DizionForm(0, viewer->objectName(), viewer);
        viewer->Text1->setText(reportPath.toLower());

        step = QStringLiteral("2. Open file .Rpt (CRAXDRT.Report)");
        const QString hostFile = db::hostPath(reportPath);
        if (!QFileInfo(hostFile).isFile()) {
            ui::MsgBox(DizionMsg(msgReportFileNotFound) + QStringLiteral("\r\n\r\n[") + hostFile + u']',
                       ui::vbInformation);
            // A mode above 0 makes the cleanup below unload the viewer, which has nothing to show.
            mode = 1;
        } else {
            // Shared with the viewer, which can stay open after this function has returned.
            auto report = std::shared_ptr<report::Report>(report::Report::open(hostFile));
            report->setValueStyle(reportValueStyle());
            report->setPrintDate(vb::Date());
            bool refresh = true;

            if (data.isNull()) {
                step = QStringLiteral("3. DB/Data");
                step = QStringLiteral("3.1 DB(s)");
                // A true result from pointReportTables turns the viewer's refresh off.
                refresh = !pointReportTables(*report, tables, step);
            } else {
                step = QStringLiteral("3.5 DB/Data");
                // Ten characters is the length of both names tested. The first includes the
                // backslash, so "\VARIE.RPT" matches but "AVARIE.RPT" does not.
                const QString tail = reportPath.right(10).toUpper();
                if (tail.endsWith(QLatin1String("\\VARIE.RPT")) || tail.endsWith(QLatin1String("VARIE1.RPT"))) {
                    db::RecordsetPtr spool =
                        data.recordset ? data.recordset : (data.control ? data.control->Recordset() : nullptr);
                    viewer->DatCryst->setRecordset(spool);
                    // The rewind is skipped for an empty recordset. Unlike the binding below, a
                    // missing one raises no error here.
                    if (spool && spool->RecordCount() > 0)
                        spool->MoveFirst();
                    step = QStringLiteral("3.6 Assign recordset -> Data");
                    if (spool)
                        report->bindTable(1, report::rowsOfRecordset(*spool));
                    refresh = false;
                } else {
                    // The hundred is a flag added to a binding mode: 198 starts each group on a
                    // new page and goes on as 98.
                    if (mode > 100) {
                        report->setGroupOnNewPage(true);
                        mode -= 100;
                    }
                    auto bindRecordset = [&](int number, const db::RecordsetPtr &rs) {
                        if (!rs)
                            throw report::ReportError(QStringLiteral("No recordset for table %1").arg(number));
                        report->bindTable(number, report::rowsOfRecordset(*rs));
                    };
                    // Table 1 and table 2 each get their own recordset. mode then drops to 0, as
                    // in the next two cases, or step 8 would take it for an export.
                    if (mode == 97) {
                        bindRecordset(1, data.recordset);
                        bindRecordset(2, data.second);
                        mode = 0;
                    } else if (mode == 98) {
                        // Here the list holds names of the window's data controls: the first feeds
                        // table 1, the second table 2, up to the first empty name. An unknown
                        // name, or no window, stops the print with an error.
                        for (int k = 0; k < int(tables.size()); ++k) {
                            const QString name = tables[size_t(k)];
                            if (name.isEmpty())
                                break;
                            auto *control = data.window ? data.window->findChild<ui::DataControl *>(name) : nullptr;
                            if (!control)
                                throw report::ReportError(
                                    QStringLiteral("'%1' is not a data control of the window").arg(name));
                            bindRecordset(k + 1, control->Recordset());
                            tables[size_t(k)].clear();
                        }
                        mode = 0;
                    } else if (mode == 99) {
                        bindRecordset(1, data.recordset);
                        mode = 0;
                    } else if (rerun) {
                        bindRecordset(1, rerun);
                    } else {
                        bindRecordset(1, data.recordset ? data.recordset
                                                        : (data.control ? data.control->Recordset() : nullptr));
                    }
                }
            }

            step = QStringLiteral("4. Parameter(s)");
            // Rows saved inside the report do not follow the new parameter values, so they are
            // dropped first.
            if (!parameters[0].isEmpty())
                report->discardSavedData();
            for (const QString &entry : parameters) {
                if (entry.isEmpty())
                    break;
                // Entries are "name+value", split at the first plus: "Anno+10+5" sets Anno to
                // "10+5". An entry without a plus is skipped, whereas an empty one ends the list.
                // Formulas and sorts are split the same way.
                const qsizetype plus = entry.indexOf(u'+');
                if (plus < 0)
                    continue;
                report->setParameter(entry.left(plus), entry.mid(plus + 1));
            }

            step = QStringLiteral("5. Formule(s)");
            for (const QString &entry : formulas) {
                if (entry.isEmpty())
                    break;
                const qsizetype plus = entry.indexOf(u'+');
                if (plus < 0)
                    continue;
                const QString text = formulaText(entry.mid(plus + 1));
                // For the service user the step text grows with each formula, so an error heading
                // shows what had been applied.
                if (GSession().UtenteService)
                    step += u'\n' + entry.left(plus) + u'-' + text;
                report->setFormula(entry.left(plus), text);
            }

            if (!selection.isEmpty()) {
                step = QStringLiteral("6. Selection Formula");
                // The caller's selection narrows the report's own: "{T.A}=1" and "{T.B}=2" give
                // "{T.A}=1 And {T.B}=2". An own formula that starts with a comment counts as none.
                QString own = report->recordSelectionFormula();
                if (own.startsWith(QLatin1String("//")))
                    own.clear();
                const QString formula = own.isEmpty() ? selection : own + QStringLiteral(" And ") + selection;
                if (GSession().UtenteService)
                    step += u'\n' + formula;
                report->setRecordSelectionFormula(formula);
            }

            // With data bound by the caller the sort entries are ignored. A table name not found
            // in the report adds no sort.
            if (data.isNull()) {
                step = QStringLiteral("7. Sorts");
                for (const QString &entry : sorts) {
                    if (entry.isEmpty())
                        break;
                    const qsizetype plus = entry.indexOf(u'+');
                    if (plus < 0)
                        continue;
                    for (const report::ReportTable &t : report->tables())
                        if (t.name == entry.left(plus))
                            report->addSortField(t.name, entry.mid(plus + 1));
                }
            }

            step = QStringLiteral("8. View Report");
            if (renderingInProgress() || viewer->IsBusy()) {
                ui::MsgBox(DizionMsg(218), ui::vbInformation);
            } else {
                viewer->setReportSource(report, readTable);
                viewer->setEnableRefresh(refresh);
                renderingInProgress() = true;
                // Frees the flag on every way out of this block, exceptions included. A modal
                // viewer keeps it set until closed, so a print started meanwhile gets the busy
                // message.
                struct Release {
                    ~Release() { renderingInProgress() = false; }
                } release;
                // Export without display: mode 2 with printFlag 0 renders, writes the Excel file
                // and never shows the window. Mode 20 takes the other branch.
                if (printFlag == 0 && mode != 0 && mode != 20) {
                    viewer->ViewReport();
                    ui::setMousePointerDefault();
                    writeExportFile(viewer->pages(), reportPath, mode);
                } else {
                    viewer->ViewReport();
                    QCoreApplication::processEvents();
                    ui::setMousePointerDefault();
                    if (printFlag != -1) {
                        viewer->NumTent = 1;
                        if (modal == -1)
                            viewer->showModally();
                        else
                            viewer->show();
                    }
                    // The window may have gone during processEvents or the modal display, so it is
                    // tested again before each use.
                    if (viewer && mode != 20 && printFlag != 0)
                        viewer->PrintReport();
                    if (viewer && mode == 20)
                        writeExportFile(viewer->pages(), reportPath, 20);
                }
            }
        }
    });
    ui::setMousePointerDefault();
    // The viewer stays open only for a plain display: mode 0, printFlag 0 and no failure. Modes 97
    // to 99 have become 0 by now if their binding succeeded.
    if (viewer && (mode > 0 || printFlag != 0 || failed))
        viewer->unload();
    if (rerun && rerun->State() != 0)
        rerun->Close();
    // The lists are shared between prints, so leftovers would leak into the next report. A call
    // with 97 keeps them for its caller.
    if (modeAsCalled != 97) {
        empty(tables);
        empty(formulas);
        empty(sorts);
        empty(parameters);
    }
}

// Uses local copies because StampRpt changes its arguments. With modal and printFlag at 0, mode 0
// opens a non-modal viewer and modes 1 to 3 export after the question.
void printReport(const QString &reportName, short mode, const StampData &data, QString selection)
{
    short modal = 0;
    short printFlag = 0;
    QString path = GFolders().CartellaStampe + reportName;
    StampRpt(modal, mode, printFlag, path, data, GPrintLists().StmpTabelle, GPrintLists().StmpFormule, selection,
             GPrintLists().StmpOrdin, GPrintLists().StmpParam);
}
