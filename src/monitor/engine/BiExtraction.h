#pragma once
// The business-intelligence extractions: one row of `tbBI`, the parameters the BI window
// offers for it, and the contract every extraction routine follows.
//
// A routine receives the run (BiRun): the row, the parameters, the simulation flag, the log
// and, unless simulating, the open workbook. It logs "Starting process ElabOpt..()" and
// "Deleting Excel® data ...", clears the row's data ranges with AzzeraDati (not while
// simulating; a result other than -1 ends it with 0), builds its statements from the
// parameters, hands each to logStatement, opens it and, unless simulating, pastes its rows
// (pasteRecordset). It sets rowCount and answers -1 when its rows were produced, 0
// otherwise; it reports its own errors through the error box with "Sect. " & its name & "()".
// Only a run whose routine answered -1 replaces the workbook file.
//
// The routines are listed by RIFBI in builtInBiRoutines() (BiRoutines.cpp).

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>

namespace office
{
class Workbook;
class Worksheet;
} // namespace office

namespace bi
{

// One row of tbBI.
struct BiRow {
    int RIFBI = 0;
    QString BI;
    QString NOTE;
    int MAXREC = 0;
    int SW = 0;
    QString PATHH;
    QString SCHEDADATI[3];
    QString XX[3];
    QString YY[3];
    int PAR_ANNO = 0;
    bool PAR_MESE = false;
    bool PAR_DATA = false;
    bool PAR_DT = false;
    bool PAR_CAT = false;
    bool PAR_SOTCAT = false;
    bool PAR_EVASO = false;
    bool PAR_CF = false;
    bool PAR_LST = false;
    bool PAR_FV = false;
    bool PAR_FA = false;
    bool PAR_TD = false;
    int PAR_TR = -1;
    int PAR_SQL = 0;
    QString PAR_SQL1;
};

// The current record of a recordset on tbBI.
BiRow biRowFrom(db::Recordset &recordset);

// The parameters filled in the BI window, by the control that holds each.
struct BiParameters {
    int fromMonth = 0;                 // Combo1: list position, 0 January
    int toMonth = 11;                  // Combo2
    QString fromYear;                  // Combo3
    QString year;                      // Combo4: the year, or the last year of a range
    QString fromDate;                  // MaskEdBox2, "dd-mm-yy" as typed
    QString toDate;                    // MaskEdBox4
    bool startValidity = true;         // Opt1 "Data Inizio Validità" (else Opt2)
    QString category;                  // DBCombo5's tag: the last clicked CODICE
    QString subCategory;               // DBCombo6's tag
    QString subCategory2;              // DBCombo66's tag
    QString fulfilled;                 // Combo5 "Evaso"
    QString customer;                  // Text29
    QString documentNumber;            // Text3
    QString priceList;                 // Combo6
    bool salesInvoices = true;         // Check1 "Fatture Vendita"
    bool accompanyingInvoices = false; // Check2 "Fatture Accompagnatorie"
    QString documentType;              // Combo7
    QString rowType;                   // Combo8
    QString statementFragment;         // Text2: PAR_SQL1
};

// One run of an extraction.
class BiRun
{
public:
    BiRow row;
    BiParameters parameters;
    bool simulation = false;
    bool showStatements = false;            // the tool "SQL"
    QString workbookPath;                   // stored form, as shown to the user
    office::Workbook *workbook = nullptr;   // nullptr while simulating
    office::Worksheet *worksheet = nullptr; // the target sheet, set by AzzeraDati
    double rowCount = 0;
    // Appends a line to the process log.
    std::function<void(const QString &line)> log;

    // Logs a statement as a ">>>" block when "SQL" is on.
    void logStatement(const QString &statement);
    // Pastes the recordset's rows from its current record on, without a header, at `cell`
    // of the target sheet: at most `maxRows` rows and `maxColumns` columns (below 0 no
    // limit). Returns the number of rows pasted.
    qsizetype pasteRecordset(db::Recordset &recordset, const QString &cell, qsizetype maxRows = -1,
                             int maxColumns = -1);
    // The common body of an extraction: logs the statement, opens it on the company's catalogue
    // file `catalogue` ("ARTICOLI.mdf"), counts its rows when simulating or pastes them at the
    // row's first cell (XX), and sets rowCount. Returns the number of rows.
    qsizetype extractToSheet(const QString &catalogue, const QString &statement, const QVariantList &values = {});
    void write(const QString &line)
    {
        if (log)
            log(line);
    }
};

// An extraction routine: -1 when its rows were produced, 0 otherwise.
using BiRoutine = std::function<short(BiRun &run)>;

struct BiRoutineEntry {
    QString name; // "ElabOpt2"
    BiRoutine routine;
};

// The routines by RIFBI, as built in.
std::map<int, BiRoutineEntry> builtInBiRoutines();
// The routine of a RIFBI (a replacement installed by setBiRoutine first); nullptr when none.
const BiRoutineEntry *biRoutine(int rifbi);
// Installs a routine in place of the built-in one (an empty routine removes it); tests use it.
void setBiRoutine(int rifbi, const BiRoutineEntry &entry);
void resetBiRoutines();
// Whether RIFBI names one of the program's own extractions (1 to 15 and 100), as against a
// row the office added to the list with a number of its own.
bool isProgramExtraction(int rifbi);

} // namespace bi
