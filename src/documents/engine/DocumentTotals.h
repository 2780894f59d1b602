#pragma once
// The document arithmetic shared by the totals, the journal posting and the printing of
// documents: the placement of stamp duty and expenses into a document's per-rate table.

#include "platform/db/Recordset.h"

#include <QString>
#include <array>

// The per-rate table of a document: nine slots, filled in the order the rows bring new VAT
// codes; a slot is free while its VAT code is 0.
struct VatRateTable {
    static constexpr int slotCount = 9;
    std::array<qint32, slotCount> code{};
    std::array<double, slotCount> rate{};
    std::array<double, slotCount> taxable{};
};

// Places stamp duty and the other expenses of `header` into `table`.
// - `stampSlot` (in and out): the slot holding the stamp duty's VAT code; `stampCodeFlag`
//   (in and out): a row carries the stamp duty's code (cleared when a document discount
//   applies); `headerCodeFlag`: the header's ALIQCOD is among the rows' codes.
// - `limits`: the current row of tbVincoli; `kind` "Y" or "E" takes its purchase columns
//   (PAALQB, PAALPB, PAALQI, PAALPI), any other text the sale columns; "C" also counts the
//   header's COSTOMEDIO and COSTIVARI as expenses.
// - `goodsTotal` grows by what is placed; `expenseSlot` receives the slot the expenses took
//   (0: none); `expenses` their sum, negated when they took a slot of their own, positive
//   when the caller must place them.
// False when stamp duty or the expenses need a free slot and all nine are taken: that
// amount is placed nowhere (the caller tells the user).
bool CalcTotSpese(int &stampSlot, int &expenseSlot, bool &stampCodeFlag, bool headerCodeFlag,
                  const db::RecordsetPtr &header, const db::RecordsetPtr &limits, VatRateTable &table,
                  double &goodsTotal, double &expenses, double stamp, double collection, double sundry, double shipping,
                  double packing, const QString &kind);
