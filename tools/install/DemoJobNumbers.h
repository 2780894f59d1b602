#pragma once
// The demonstration jobs carry one number, as the jobs the program makes do: a job's number
// (NUMERO, which its card's prints and its documents show) is its document number
// (NUMERO_DOC, which the jobs list and card show). The demonstration loaders number their
// jobs on their own (the forecast's job 9105 first, the others from 1 after it); this runs
// once they are done.
//
// It renumbers only the demonstration's own jobs as its loaders made them: a year whose first
// job is the forecast's job 9105 as shipped, and from there on, in document order, each job
// still numbered one below its document number and still a job the loaders wrote (its
// description, date and customer as they wrote them), up to the first job that is not: the
// jobs an office made since keep theirs, the number its customer was given, even when it
// happens to stand one below its document number (a job made after the last demonstration
// job was deleted, or after a refused insert used up a document number). The forecast job's
// instalments carry its number and take the new one. A year without that first job is left
// as it is, and so is a job whose new number another job of the year holds already. Each job
// renumbered is told.

#include <QList>
#include <QStringList>

namespace db
{
class Session;
}

// `clienti` is the company's customers catalogue the loaders took the jobs' customers from;
// `datesMonthFirst` says the installation stores its dates month first (a US installation's,
// once its demonstration rows were turned so).
QStringList numberDemoJobsAsTheirDocuments(db::Session &commesse, db::Session &clienti, const QList<int> &years,
                                           bool datesMonthFirst);
