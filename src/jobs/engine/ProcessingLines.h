#pragma once
// The processing lines of a job or quote written from a confirmed processing sheet: one
// processing line (TIPO "L") per chosen operator and per period, each followed on a job by a
// note line (TIPO "V") when the work centre has a note. Each processing line is classified
// for analytical accounting from the work centre's analytic account (tbXPConti of CONTAB):
// account, kind, classes and the account's centre, which the sheet's own centre replaces.
//
// Every line of one confirmation is written in one transaction on the lines' connection, or
// none is: the chart is read before anything is written, and a failed line takes back those
// written before it.

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// The repetition of the sheet ("Periodicità"): the sheet's options 3 to 9.
enum class ProcessingPeriod { None = 0, Day = 3, Week, Month, TwoMonths, Quarter, FourMonths, HalfYear };

// The date one period after `date`; a month step keeps the day of month or takes the month's
// last day when the month lacks it.
QDate nextProcessingDate(const QDate &date, ProcessingPeriod period);
// The dates of the lines: `periods` occurrences from `first` (one without a period), each
// moved to the end of its month with `monthEnd` (FineMese).
QList<QDate> processingDates(const QDate &first, ProcessingPeriod period, int periods, bool monthEnd);

// What a confirmed sheet holds.
struct ProcessingSheetValues {
    QDate date;
    qint32 centre = 0;
    QString centreDescription;
    // the chosen processing type and its slot in the centre (1 to 10; 0 none)
    int typeSlot = 0;
    QString typeText;
    bool typeAsDescription = false; // "..."
    QString unit;
    double quantity = 0;
    double unitAmount = 0;
    // the centre's mark-up or discount for the job's customer
    double customerDiscount = 0;
    qint32 articleNumber = 0;
    QString articleCode;
    double articleQuantity = 0;
    QString counterAccount;  // PCPART
    QString analyticAccount; // CODCONTO of tbXPConti
    qint32 costCentre = 0;   // replaces the account's centre when above 0
    int printFlag = 0;
    QString centreNote;
    QString position;
    // start and end time as typed ("hh:mm"), and the boxes' tool-tips
    QString startTime;
    QString endTime;
    QString startTip = QStringLiteral("Dalle");
    QString endTip = QStringLiteral("alle");
    QString drawingCode, specialCode, variantCode;
    bool excluded = false;
    bool notToFulfil = false;
    bool monthEnd = false;
    ProcessingPeriod period = ProcessingPeriod::None;
    int periods = 1;
    // the chosen operators' codes, in list order (none: the lines carry no operator)
    QList<QVariant> operators;
};

// The job's header values that the lines take.
struct ProcessingJobHeader {
    QVariant number;           // NUMERO_DOC
    bool job = true;           // a job (caller 3000), not a quote
    bool discountMode = false; // RICARSCON
    QVariant vatRate;          // PERC_IVA
    QVariant vatCode;          // ALIQCOD
    QVariant nonDeductible;    // PERC_IND
};

// Writes the lines into `table` (tbComm<yy> or tbPrvv<yy>) on `lines`. `emptyLine`: the key
// (SQZ) of the job's current line when it is blank (code and description), which the first
// processing line fills; null to add every line. Returns the key of the last line written.
// Throws a DbException, with nothing written, when the chart cannot be read or a line is
// refused.
QVariant writeProcessingLines(db::Connection &lines, const QString &table, const QString &contabConnectionString,
                              const ProcessingJobHeader &header, const ProcessingSheetValues &sheet,
                              const QVariant &emptyLine = QVariant());

// Test hook: called with the number of each line (from 1) before it is written; a throw
// fails the confirmation there. Empty: none.
void setProcessingLineCheck(std::function<void(int)> check);
