#pragma once
// The check of a stored condition: the extra conditions that the company settings keep for
// the lists of articles, bills of materials, customers and suppliers are pasted into the
// statements of those lists on every workstation, so before one is saved it must be one
// well-formed condition on the table it filters and nothing else.
//
// What is accepted: comparisons (=, <>, !=, <, >, <=, >=), LIKE, IS [NOT] NULL, [NOT] IN
// (list of values), [NOT] BETWEEN … AND …, joined by AND, OR, NOT and parentheses; values
// are columns of the table (bare, bracketed, or qualified by the table's own name), numbers,
// quoted texts ('…', '' for a quote, N'…'), arithmetic (+ - * / %) and the functions ISNULL,
// LEN, SUBSTRING, RTRIM, LTRIM, UPPER, LOWER, CONCAT, YEAR, MONTH and DAY. Anything else is
// refused: a second statement (";"), comments, sub-queries, other tables or columns, other
// functions, double quotes, variables.

#include <QString>
#include <QStringList>

// Empty when `text` is acceptable, otherwise what is wrong with it. `columns` are the
// columns of the filtered table(s) and `tables` the names a column may be qualified with
// (compared without regard to case). With `whereClause` the text must begin with the word
// WHERE (it follows the table name in the statement); otherwise it is the bare condition.
QString storedConditionProblem(const QString &text, const QStringList &columns, const QStringList &tables,
                               bool whereClause);
