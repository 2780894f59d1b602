#pragma once
// The statements of the jobs window's list and of the lines of a job: the opening list of the
// year, the re-reads of the search boxes and of the toolbar's filters, the customer search
// and the line view. `fields` is the list's field list (the grid's fields and the further
// columns the window reads), `table` the header or lines table of the kind and year.
//
// With the option Accesso (`newestOnly`) a list without a condition reads the 26 newest
// jobs, newest first; a condition lifts the limit. Every value typed or chosen by the user is
// bound to a placeholder, never written into a statement.

#include <QString>
#include <QVariantList>

struct JobStatement {
    QString text;
    QVariantList params;
};

// The year list's condition on the catalogue's table names: the lines tables of jobs,
// "tbComm" followed by two digits.
QString jobYearsCondition();

// The list the window opens with (its base statement): with a customer code or a job number
// (`restriction` "CODICE_CF" or "NUMERO_DOC", `value` a whole number) only its jobs.
JobStatement jobListOpening(const QString &fields, const QString &table, bool newestOnly,
                            const QString &restriction = QString(), qlonglong value = 0);

// A search box's re-read: the jobs whose `field` begins with the trimmed text (every job
// for a blank text). The text keeps the wildcards users know ("%", "_"); the number's text
// ("NUMERO_DOC") is compared as typed, its wildcards escaped.
JobStatement jobListSearch(const QString &fields, const QString &table, const QString &field, const QString &text,
                           bool newestOnly);

// The customer search: the statement and the order the name search completes (QueryDB1
// adds the name's condition before the order).
struct JobCustomerSearch {
    QString statement;
    QString order;
};
JobCustomerSearch jobListCustomerSearch(const QString &fields, const QString &table, bool nameBlank, bool newestOnly);

// The toolbar's filters: the goods group and the state chosen (empty: none) and the index of
// the approval chosen (-1: none; 0 not approved, 1 approved; any other entry: every job).
struct JobListFilter {
    QString group;
    QString state;
    int approval = -1;
};
// The list under the filters, and the base statement the window keeps (the same without
// them). A change of year keeps the limit of the newest 26 with a filter too.
struct JobFilteredList {
    JobStatement list;
    QString base;
};
JobFilteredList jobListFiltered(const QString &fields, const QString &table, const JobListFilter &filter,
                                bool yearChange, bool newestOnly);

// The lines of a job as the card shows them: all, the article and free lines ("TIPO <> 'L'")
// or the processing lines ("TIPO = 'L'"), in line order, by delivery date (lines without a
// date after the dated ones) or by position, each then by line. `condition` and `order` are
// for QueryDB2 on the lines table, with the job's number bound.
enum class JobLineKinds { All, Articles, Processing };
enum class JobLineOrder { Natural, DeliveryDate, Position };
struct JobLinesView {
    QString condition;
    QString order;
    QVariantList params;
};
JobLinesView jobLinesView(qlonglong jobNumber, JobLineKinds kinds, JobLineOrder order, int dateStyle);
