#pragma once
// The search conditions of the jobs window: the job search ("Condizioni di ricerca",
// ElabSqlComm) over the header table tbCom<yy> (tbPrv<yy>) with sub-selects over the lines
// table and the payment schedule, and the line filter (ElabSqlABC) over the lines of one job.
// Each condition is built in its fixed order and joined with " AND ".
//
// Every value typed or chosen is bound: the condition carries "?" placeholders and its
// values in their order. A "begins with" pattern has its LIKE wildcards escaped. Dates are
// bound as dates; a date stored as text is read through the data layer's date function in
// the order of the stored texts (`StileDataSql`).

#include "jobs/engine/JobListStatements.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

// A condition and its bound values.
struct JobCondition {
    QString text;
    QVariantList values;
    // Appends " AND " (when not empty) and the condition.
    void add(const QString &condition, const QVariantList &bound = {});
};

// The fields of the job search dialog, as typed (texts are trimmed where the condition
// trims them).
struct JobSearchFields {
    bool excludedToo = false;   // Check2 "Movimenti esclusi ...": no "ESCL = 0"
    QString state;              // Combo1, taken as it stands
    QString cnc;                // Combo2
    QVariant goodsGroup;        // CODICE_MRC of the chosen group (invalid: none)
    QVariant callType;          // CODICE of the chosen call type (invalid: none)
    QString productCode;        // MaskEdBox2
    QString productDescription; // MaskEdBox26
    QString orderReference;     // MaskEdBox6 RIFORD
    QString offerReference;     // MaskEdBox5 RIFNSOFF
    QString articleCode;        // MaskEdBox7, a code of the lines
    enum class LineText { Description, Note, Variant };
    QString lineText; // MaskEdBox9
    LineText lineTextKind = LineText::Description;
    QString secondVariant; // MaskEdBox14, with the variant only
    QString schema1, schema2, listCode, manual, iso1, iso2, iso3;
    QString customerCode; // MaskEdBox13
    QString customerName; // MaskEdBox1
    bool destination = false;
    QString operatorCode, operatorName;
    enum class DateKind { Delivery, Start, End, PaymentDue };
    // The dates as typed (six digits in the order of FmtData); no to-date, no date condition.
    QString from, to;
    DateKind dateKind = DateKind::Delivery;
    QString serial, country, zone, place, province;
    QString agentName, agentCode, secondAgentName, secondAgentCode;
};

// ElabSqlComm: the condition over the header table; `linesTable` the lines table of the
// kind and year (tbComm<yy>, tbPrvv<yy>), whose last two characters name the schedule's
// year. `dateStyle` the style of the stored date texts.
JobCondition ElabSqlComm(const JobSearchFields &fields, const QString &linesTable, int dateStyle);

// The fields of the line filter dialog.
struct JobLineFilterFields {
    QString code, parentCode, drawingCode, description, unit;
    QString from, to; // delivery dates as typed (six digits in the order of FmtData)
    QString variant1, variant2, note, position;
};
// ElabSqlABC: the condition over the lines.
JobCondition ElabSqlABC(const JobLineFilterFields &fields, int dateStyle);
// The opener's invoiced-state choice: 0 every line, 1 "Executed" (NOFATT = 0), 2 "Not Exec."
// (NOFATT = 1), appended to the filter's condition.
void addInvoicedState(JobCondition &condition, int choice);

// The style of the stored date texts: the installation's, else that of the language's order.
int jobDateStyle();
// A date typed as six digits (or with separators) in the order of FmtData; nothing for a blank
// or wrong text.
std::optional<QDate> jobTypedDate(const QString &text);

// RicercaComm's list: the jobs of `table` under the dialog's condition and the toolbar's
// filters, by number (newest first with Accesso) or by delivery date then number.
JobStatement jobListSearched(const QString &fields, const QString &table, const JobCondition &condition,
                             const JobListFilter &filter, bool byDelivery, bool newestFirst, int dateStyle);
