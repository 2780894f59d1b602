#pragma once
// The picker's price label (Label2): the list in force as an ordinal in brackets, then the
// list's name, "(3°) Listino" in Italian, "(3rd) List price" in English, "(10°) Prezzo Base"
// for the tenth list users choose as "0". The ordinals are the catalogue's, in the user's
// language. The label is handed on with the picked row: the rows read the list from it.

#include <QString>

// The catalogue message of the ordinals of lists 1 to 10, parted by "|".
constexpr int priceListOrdinalsMessage = 12051;

// The label of list `list` (1 to 10) with the name `name`.
QString priceListLabel(int list, const QString &name);

// The label of break `level` of a supplier's purchase list (catalogue message 1114, "Listino").
QString purchaseListLabel(int level);

// The list a label names: the digits after its opening bracket ("(1°)" is 1, "(10th)" 10);
// 0 for a label that names none (the design text "Listino").
int priceListOfLabel(const QString &label);
