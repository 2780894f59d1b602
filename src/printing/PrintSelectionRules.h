#pragma once
// The rules of the print-choice dialog (frmSqlXX) by print family: the first state, what
// each chosen option enables, fills or hides, which conditions a preview and a print need,
// what a chosen custom print asks for, and which search the subject buttons open. The
// families and options are named by their texts: an option by its first caption (its tag),
// never by the caption shown. The family rules stand in one table (PrintSelectionRules.cpp),
// one row per family and option, the first matching row applying; families the table does
// not name take the general rules alone.

#include <QString>
#include <QStringList>

class frmSqlXX;
namespace db
{
class Recordset;
}

// The first activation: the dialog's lists of vocabularies and the hidden captions.
void firstActivation(frmSqlXX &w);
// The first state (Opt1_Click after the caller's set-up).
void firstState(frmSqlXX &w);
// A click on an option 2 to 10.
void optionClicked(frmSqlXX &w, int number);
// The rules for the option of that first caption (AttivaCC).
void applyOptionRules(frmSqlXX &w, const QString &caption);
void combo1Clicked(frmSqlXX &w);
void check1Clicked(frmSqlXX &w);
// A custom print was chosen in "Stampa Pers.": dates, searches and lists by its definition.
void customPrintChosenRules(frmSqlXX &w, db::Recordset &definition);
// Whether a preview, and a print, have the conditions the family needs (catalogue message
// 99 otherwise); both may turn the other action's tool off.
bool previewConditionsFilled(frmSqlXX &w);
bool printConditionsFilled(frmSqlXX &w);
// The subject searches.
void openMainSubjectSearch(frmSqlXX &w);
void openSecondSubjectSearch(frmSqlXX &w);
void openThirdSubjectSearch(frmSqlXX &w);
