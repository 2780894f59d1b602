#pragma once
// The dedicated list openers: each serves one list (analytic chart of accounts, general
// sub-accounts, cost centres, analytic causals, currencies, categories, municipalities)
// through the coded-table lookup and writes the choice straight into the caller's fields
// or recordset, each with its own modes. None returns a result; errors end in the error
// box without a section text.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

class QWidget;
namespace ui
{
class DataControl;
}

// The analytic chart of accounts. Modes: 0 rows of another kind, 1 analytic split of a
// general account, 2 analytic rows of a movement or contract, 3 default account of a work
// centre, 4 processing row, 5 budget row, 6 search conditions. `condition` narrows the list
// (program text, joined with " AND ").
void SeekXPConti(int mode, const QString &condition, ui::DataControl *header, ui::DataControl *rows, QWidget *caller);

// General sub-accounts for a code field: `control` holds the typed code; `classText`
// selects the accounts offered ("*" all, "**" the 9… accounts, "***" or a class digit) and
// receives the description; `fieldText` names the searched column, optionally preceded by
// a caller code and "-".
void SeekPConti(QWidget *control, QString &classText, QString &fieldText);

// Cost and revenue centres. Modes: 0 analytic rows, 3 processing row, 5 analytic analysis,
// 6 analytic search conditions.
void SeekXCdC(int mode, ui::DataControl *data, QWidget *caller);

// Analytic causals. Modes: 1 analytic analysis, 2 analytic search conditions.
void SeekXCaus(int mode, QWidget *caller);

// Currencies into the caller's record or box, by the caller code.
void SeekValute(QWidget *caller, const QString &callerCode);

// Categories and row operations. Modes: 1/11 flag negation on DatMovv/DatMov, 2 VAT code of
// a document row with price recomputation, 3 to 6 the article category.
void SeekSettori(int mode, QWidget *caller, const QString &field);

// A municipality into an address: the coded lookup on tbComuni; the target's three named
// fields get the postal code, the municipality and the province.
void SeekComuni(const db::RecordsetPtr &target, const QString &capField, const QString &townField,
                const QString &provinceField);

// The production operators (tbOperat by name, caption message 1138): the chosen operator's
// CODICE, NOMINATIVO and COSTUNIT, or an empty list when the user left the list.
QVariantList SeekOperProduz();

// The positions of the price columns in a document row grid (GridMovv), by which the VAT
// code change recomputes the prices.
struct RowGridPriceColumns {
    static constexpr int price = 14;        // the VAT-inclusive unit price
    static constexpr int priceStarred = 16; // the same, field text "*"
    static constexpr int grossAmount = 9;   // the row's VAT-inclusive amount (field text "***")
    static constexpr int vatRate = 10;
    static constexpr int amount = 6;
    static constexpr int discount = 7;
    // The VAT-inclusive price of a price column comes from the column two to its left at
    // the rate in the column one to its left.
    static constexpr int netFromPrice = -2;
    static constexpr int rateFromPrice = -1;
};
