#pragma once
// The run of a business-intelligence extraction into its workbook: the parameter checks, the
// workbook's path, the clearing of the data ranges (AzzeraDati) and the run itself. The BI
// window asks the questions and shows the messages; this part shows only the boxes of the
// clearing and the error box.

#include "monitor/engine/BiExtraction.h"

#include <QDate>
#include <optional>

namespace bi
{

// The catalogue message that refuses the parameters, 0 when they are fit to run: 223 for
// the month range, the year range of extraction 1, no invoice kind ticked, or the years of
// extraction 4's dates differing; 268 when extraction 4's from-date lies after its to-date;
// 417 when MAXREC is 0 or less. A later check's number replaces an earlier one's.
int checkBiParameters(const BiRow &row, const BiParameters &parameters);

// The workbook message of .xls files: "names the file, asks for an .xlsx".
constexpr int messageOldWorkbook = 10709;

// The workbook file of a row: `CartellaCondivisa` followed by PATHH without its first
// character, trimmed. It must lie under the shared folder and end in .xlsx or .xlsm.
struct BiWorkbookFile {
    QString stored; // as shown to the user
    QString host;   // on this machine
    // 0 fit; 32 outside the shared folder, no workbook name or missing; messageOldWorkbook
    // for an old binary workbook
    int message = 0;
};
BiWorkbookFile biWorkbookFile(const QString &pathh);

// The last cell of a data range: YY with MAXREC appended when YY is one or two characters
// (a column).
QString lastCellOfRange(const QString &yy, int maxRec);

// Clears the row's data ranges (SCHEDADATI1 to 3, from XX to YY) in the open workbook and
// leaves the last sheet cleared as the run's target sheet. -1 when cleared; 0 after message
// 10 (no SCHEDADATI1) or the error box.
short AzzeraDati(BiRun &run);

// The date style of the stored date texts for CONVERT: 101 (mmddyyyy) where the installation
// stores its dates month first, else 103.
int biDateStyle();
// A stored date text column read as a date cell: Null for a blank or missing one.
QString biDateColumn(const QString &column, int style);

// Runs the row's routine: unless simulating opens the workbook, runs the routine and, only
// when it answered -1, writes the workbook back (a failed run leaves the file as it was).
// True on success (also for a RIFBI without routine, with 0 rows). Errors go to the error box
// with "Sect. ElabProces()".
bool runBiExtraction(BiRun &run);

} // namespace bi
