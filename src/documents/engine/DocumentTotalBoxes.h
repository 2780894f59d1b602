#pragma once
// The four total boxes of a document window (purchase cost, taxable, VAT, document total)
// brought up to date when one row's amount changes, without recomputing the document from its
// rows: the row's old share goes out of each total and its new share comes in, through the
// document's discounts.

#include "platform/db/Recordset.h"

#include <functional>

// The changed row's cells as its window's rows grid shows them, by column number.
using RowGridCells = std::function<double(int column)>;

// CalcTotMov: `amountColumn`, `priceColumn` and `vatColumn` are the grid columns of the row's
// new amount, unit purchase price and VAT percentage (column 5 is always the quantity);
// `oldQuantity`, `oldPrice` and `oldAmount` the row's figures before the change. `header` is
// the document's header (TOTXXX1, SCONTO1, SCONTO, FATTMAGG, NUMDEC), `rows` stands on the
// changed row (ESCL, VALUTA, CODICE_IVA: the old VAT percentage). The boxes (an empty box is 0)
// come back as the totals with the change: the document total is the VAT and taxable boxes,
// each rounded to the document's decimals. A row left out of the document (ESCL) changes
// nothing.
void CalcTotMov(int amountColumn, int priceColumn, int vatColumn, double oldQuantity, double oldPrice, double oldAmount,
                const RowGridCells &grid, db::Recordset &header, db::Recordset &rows, double &costBox,
                double &taxableBox, double &vatBox, double &totalBox);
