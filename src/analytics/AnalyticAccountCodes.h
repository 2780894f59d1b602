#pragma once
// The rules of the analytic chart's codes and classifications: the code a new account is
// proposed under its parent, the check of a typed code, and the cost classes with the
// kind of cost each one sets.
//
// Codes have 2 (category), 4 (group) or 6 (detail account) digits; a child's code begins
// with its parent's.

#include <QList>
#include <QString>
#include <functional>

// The code proposed for a new account under `parentCode`: the parent's trimmed code followed
// by "X" characters up to 6 ("01" gives "01XXXX", "0102" gives "0102XX").
QString proposedAccountCode(const QString &parentCode);

// The check of a code typed for an account created under `parentCode` (empty: no parent
// known). 0 when accepted; 223 when it is no code (empty, or not made of digits, as the
// "X" placeholder) or lies outside its parent, unless it is a 2-digit code other than the
// parent's (a new category); 358 when `usedByAnother` says another account has it.
int typedAccountCodeRefusal(const QString &parentCode, const QString &typedCode,
                            const std::function<bool(const QString &code)> &usedByAnother);

// A cost class: its option caption, its `SPECIFCOSTO`, the `TIPOCOSTO` it sets
// and the catalogue message that explains it.
struct CostClass {
    QString option;
    short specifCosto;
    short tipoCosto;
    int message;
};
// The five cost classes, in the order of their options ("Costo Primo" … "Costo
// Econ./Tecnico", `SPECIFCOSTO` 1 to 5).
const QList<CostClass> &costClasses();
