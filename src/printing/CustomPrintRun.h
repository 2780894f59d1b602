#pragma once
// A custom print's run (EsecStpPrs): turns a definition of `tbStamp`, its condition rows of
// `tbStampp` and what the calling window gives (the print-selection dialog's party, agent,
// foreign and state choices, or nothing from the custom prints window) into the report file
// and the report runner's lists: tables, formulas, parameters and the selection.
//
// Condition rows by type: "D" a database (and a report table pointed at a database table),
// with the year of its per-year tables when `ANNO` is set; "F" a formula; "S" a selection
// clause; "P" a parameter. A `VALORE1` beginning with ">" is a year offset of a D or P row;
// otherwise it is the compared value, quoted as a report text when `TIPO1` is "C" (or none).

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "printing/StampRpt.h"

#include <QList>
#include <QString>
#include <QStringList>

struct CustomPrintDefinition {
    int numero = 0;
    QString nome;
    QString fileRpt;
    QString data1; // six-digit date texts
    QString data2;
    bool dateStamp = false; // "Utilizza altre date": the dates come from the caller
    bool onlyFromDocuments = false;
};

struct CustomPrintCondition {
    QString tipo;
    QString valore;
    QString tbFile;
    QString tbFile1;
    bool anno = false;
    QString valore1;
    QString tipo1;
};

// What the calling window gives. The custom prints window gives nothing but itself
// (`fromCustomPrintsWindow`); the print-selection dialog gives its boxes.
struct CustomPrintCaller {
    bool fromCustomPrintsWindow = true;
    QString vrf;   // the dialog's caller code: "5", "6", "7" tbMov, "3000" tbCom, "3001" tbPrv
    QString date1; // "Dal" and "al" (MaskEdBox1, MaskEdBox2) as typed
    QString date2;
    QString party;     // MaskEdBox5
    QString agent;     // Text3
    int foreign = -1;  // Combo3's position: 0 domestic, 1 foreign, -1 none
    int state = -1;    // Combo1's position, -1 none
    QString stateText; // Combo1's text
};

struct CustomPrintLists {
    QString reportPath;
    QString date1;
    QString date2;
    QStringList tables;
    QStringList formulas;
    QStringList parameters;
    QString selection;
    // The catalogue message of a refusal (5 no definition, 512 no report file, 223 a party
    // or agent code that is not a whole number, 222 a date that is not one), 0 on success.
    int refusal = 0;
};

// The run of one definition. `selection` is what the caller passes in (a party clause
// replaces it); `workingYear` is `AnnoTab`; `yearOverride` a two-digit year that replaces
// the year entries, or empty; `sharedFolder` is `CartellaCondivisa`, `reportsFolder` the
// user's reports folder `CartellaStampe`.
CustomPrintLists EsecStpPrs(const CustomPrintDefinition &definition, const QList<CustomPrintCondition> &conditions,
                            const CustomPrintCaller &caller, const QString &workingYear, const QString &yearOverride,
                            const QString &sharedFolder, const QString &reportsFolder, const QString &selection = {});

// The report file of a `FILERPT`: a path with a drive is kept, otherwise it lies under the
// shared folder. A report of the shared folder's standard reports folder ("STAMPE\...", as
// the shipped definitions name theirs) is read from the user's reports folder when that
// folder holds it, as the standard prints are: a US user prints the English copy of
// STAMPE-US. Empty when the text names no report file (a program, a file of another kind, a
// path leaving the shared folder).
QString customPrintReportPath(const QString &fileRpt, const QString &sharedFolder, const QString &reportsFolder);

// The definition of the recordset's current row, and its conditions in `SQZ` order read on
// the connection of `XIMPOSTAZ` given.
CustomPrintDefinition customPrintDefinition(db::Recordset &row);
QList<CustomPrintCondition> customPrintConditions(db::Connection &connection, int numero);

// Puts the lists into the report runner's shared lists and runs the report (viewer,
// modeless). False when nothing ran.
bool runCustomPrint(CustomPrintLists &lists);
