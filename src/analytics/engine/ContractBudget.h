#pragma once
// The generation of budget rows from the analytic contracts ("Evasione" of the window
// "Contratti"): every contract marked to run (`RUN` not 0) gives, for each of its rows, one
// budget row of `tbXBudget` per period of its periodicity, dated from the row's date of
// competence on, marked `XYZ` "B" and noted "N°007/15-01-24  (1)" … ; then its mark is
// cleared. Each contract is written in one transaction with the clearing of its mark: a
// contract whose rows cannot all be written keeps its mark and gains no row, and a later
// run generates it whole. Each contract's own "+ Fine mese" (`FINEMESE`) decides its dates.
// A contract whose periodicity code is none of 1, 2, 3, 6 and 12 generates nothing and
// keeps its mark.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

namespace db
{
class Connection;
}

// A periodicity of the contracts: the stored code, the budget rows each contract row gives
// and the months between them.
struct ContractPeriod {
    short code;
    int rows;
    int monthsApart;
};
// The periodicity of a stored code ("Annuale" 1, "Semestrale" 2, "Trimestrale" 3,
// "Bimestrale" 6, "Mensile" 12); none for any other code. "Trimestrale" gives four rows
// three months apart, as the treasury contracts do.
std::optional<ContractPeriod> contractPeriod(int code);

// The dates of competence of the budget rows of one contract row.
QList<QDate> contractRowDates(const QDate &first, const ContractPeriod &period, bool toMonthEnd);

// The note of the k-th budget row (from 1) of a contract: "N°", the number in three digits
// (a longer number keeps its first three), "/", the contract date "0#-##-##", two blanks and
// "(k)".
QString generationNote(const QVariant &number, const QString &contractDate, int k);

// The budget rows of one contract, each in the column order of `budgetRowColumns`.
using BudgetRowsWriter = std::function<void(db::Connection &contab, const QList<QVariantList> &rows)>;
// The columns a generated budget row fills, in the order of the writer's values.
const QString &budgetRowColumns();
// Appends the rows to `tbXBudget` on the connection (in its open transaction), as many rows
// to a statement as the engine takes.
void insertBudgetRows(db::Connection &contab, const QList<QVariantList> &rows);

// What a run did, by contract number.
struct ContractRun {
    QList<int> generated;
    QList<int> badPeriod; // left as they were: the periodicity code is none of the five
    QList<int> failed;    // left as they were: a write failed (shown in the error box)
};

// Generates the contracts marked to run, from number `firstNumber` on in number order, on a
// connection of its own to the company's `CONTAB` (`connectionString`). Errors of one
// contract are shown (a lock conflict names the holder) and the run goes on with the next.
ContractRun generateMarkedContracts(const QString &connectionString, int firstNumber,
                                    const BudgetRowsWriter &writer = insertBudgetRows);
