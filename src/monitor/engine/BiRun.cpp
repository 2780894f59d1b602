/*
 * Takes one extraction row from its settings to a saved workbook. runBiExtraction resolves the
 * path through biWorkbookFile, opens the file, lends it to the run as a plain pointer and calls
 * the routine found for RIFBI. The sales and special price routines first call AzzeraDati, which
 * empties the old ranges and also sets the sheet the new rows go to. A routine reports success
 * with -1, and the file is saved after that answer. checkBiParameters is not called here, so the
 * run takes its parameters as already checked.
 */
#include "monitor/engine/BiRun.h"

#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "platform/db/HostPaths.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookError.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace bi
{

int biDateStyle()
{
    return storedDatesMonthFirst() ? 101 : 103;
}

QString biDateColumn(const QString &column, int style)
{
    // The blank test has to come first, because SQL Server converts an empty text to 1900-01-01
    // and not to Null.
    return QStringLiteral("CASE WHEN RTrim(ISNULL(%1, '')) = '' THEN NULL ELSE CONVERT(date, %1, %2) END")
        .arg(column)
        .arg(style);
}

int checkBiParameters(const BiRow &row, const BiParameters &p)
{
    int message = 0;
    // The months are compared without their years, so 11 to 2 is refused even when the second year
    // is later.
    if (p.toMonth < p.fromMonth)
        message = 223;
    // toInt gives 0 for a blank or unreadable year, so in extraction 1 a blank last year against
    // 2023 is refused.
    if ((row.RIFBI == 1 && p.year.toInt() < p.fromYear.toInt()) || (!p.salesInvoices && !p.accompanyingInvoices))
        message = 223;
    if (row.RIFBI == 4 && !p.fromDate.trimmed().isEmpty() && !p.toDate.trimmed().isEmpty()) {
        // The last two characters are the final digits of the year: 31122023 against 01012024
        // compares "23" with "24" and gives 223. The order of the days is tested when these agree,
        // and skipped if either text cannot be read as a date.
        if (p.fromDate.trimmed().right(2) != p.toDate.trimmed().right(2))
            message = 223;
        else if (const auto from = dateOfStoredText(p.fromDate), to = dateOfStoredText(p.toDate);
                 from && to && *from > *to)
            // the boxes' dates in the installation's order
            message = 268;
    }
    if (row.MAXREC <= 0)
        message = 417;
    return message;
}

BiWorkbookFile biWorkbookFile(const QString &pathh)
{
    BiWorkbookFile file;
    const QString shared = GFolders().CartellaCondivisa;
    file.stored = shared + pathh.mid(1).trimmed();
    file.host = db::hostPath(file.stored);
    const QString root = QDir::cleanPath(db::hostPath(shared));
    const QString clean = QDir::cleanPath(file.host);
    const QFileInfo info(clean);
    // canonical forms: a link inside the shared folder may not lead out of it
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A file that does not exist has no canonical path, so its cleaned path is used for the tests
    // below.
    const QString canonical = info.exists() ? info.canonicalFilePath() : clean;
    // Both prefix tests add a slash, so that /data/shared2 does not pass for /data/shared. The
    // cleaned path settles ".." steps, the canonical one settles links.
    const QString base = canonicalRoot.isEmpty() ? root : canonicalRoot;
    const QString suffix = info.suffix().toLower();
    if (pathh.mid(1).trimmed().isEmpty() || !canonical.startsWith(base + u'/') || !clean.startsWith(root + u'/'))
        file.message = 32;
    else if (suffix == QLatin1String("xls"))
        file.message = messageOldWorkbook;
    else if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xlsm"))
        file.message = 32;
    else if (!info.isFile())
        file.message = 32;
    // From here on host is the resolved path, so the file opened and saved is the very one that
    // was tested.
    if (file.message == 0)
        file.host = canonical;
    return file;
}

QString lastCellOfRange(const QString &yy, int maxRec)
{
    const QString cell = yy.trimmed();
    // With maxRec 5000, "M" becomes "M5000" and "AB" becomes "AB5000", while "H200" stays as it
    // is.
    return cell.size() <= 2 ? cell + QString::number(maxRec) : cell;
}

short AzzeraDati(BiRun &run)
{
    // Declared outside the try so that the error box can name the sheet or range that was being
    // handled.
    QString step;
    try {
        for (int n = 1; n <= 3; ++n) {
            step = QStringLiteral("Configuration ...(%1)").arg(n);
            const QString sheetName = run.row.SCHEDADATI[n - 1].trimmed();
            // A blank first name is an error. A blank second one ends the loop with success, and a
            // third name after it is not looked at.
            if (sheetName.isEmpty()) {
                if (n == 1) {
                    ui::MsgBox(DizionMsg(10) + QStringLiteral(" (Sect. AzzeraDati)"));
                    return 0;
                }
                break;
            }
            step = QStringLiteral("Spreedsheet: ") + sheetName;
            if (!run.workbook)
                throw office::WorkbookError(QStringLiteral("No workbook is open."));
            run.worksheet = &run.workbook->sheet(sheetName);
            const QString first = run.row.XX[n - 1].trimmed();
            const QString last = lastCellOfRange(run.row.YY[n - 1], run.row.MAXREC);
            step = QStringLiteral("Parameters: (") + first + u':' + last + u')';
            run.worksheet->clearRange(first + u':' + last);
            QCoreApplication::processEvents();
        }
        return -1;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. AzzeraDati() - ") + step);
        return 0;
    }
}

bool runBiExtraction(BiRun &run)
{
    bool success = false;
    // Owns the workbook; run.workbook and run.worksheet only borrow from it.
    std::unique_ptr<office::Workbook> workbook;
    try {
        const BiWorkbookFile file = biWorkbookFile(run.row.PATHH);
        run.workbookPath = file.stored;
        if (!run.simulation) {
            run.write(QStringLiteral("Microsoft Excel® Istance verification ..."));
            if (file.message != 0)
                throw office::WorkbookError(DizionMsg(file.message) + QStringLiteral(" (") + file.stored + u')');
            run.write(QStringLiteral("Connecting Istance ..."));
            workbook = office::Workbook::open(file.host);
            // the date cells show their dates as the lists and prints do, in the installation's
            // order, whatever the regional settings of the spreadsheet that opens the workbook
            const QString datePattern = shownDatePattern(u'/', true);
            workbook->setDateFormats(datePattern, datePattern + QStringLiteral(" hh:mm"));
            run.workbook = workbook.get();
            QCoreApplication::processEvents();
        }
        run.write(QStringLiteral("Executing process ..."));
        const BiRoutineEntry *entry = biRoutine(run.row.RIFBI);
        if (entry) {
            success = entry->routine(run) == -1;
        } else {
            run.rowCount = 0;
            success = true;
        }
        if (!run.simulation) {
            run.write(QStringLiteral("Saving data ...(") +
                      (workbook ? QStringLiteral("True") : QStringLiteral("False")) + u')');
            // only a run that produced its rows replaces the file: a failed one leaves it
            // (without a routine nothing changed: the file stays as it was)
            if (success && entry)
                workbook->save(file.host);
        }
    } catch (const std::exception &e) {
        // An exception from the save also lands here, so a routine's earlier -1 does not make the
        // run a success.
        success = false;
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabProces()"));
    }
    // The workbook is destroyed on return while run lives on in the caller, so the borrowed
    // pointers are reset after success and failure alike.
    run.worksheet = nullptr;
    run.workbook = nullptr;
    return success;
}

} // namespace bi
