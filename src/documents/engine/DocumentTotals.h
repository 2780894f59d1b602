#pragma once
// The document arithmetic shared by the document windows, the fulfilment, the journal posting
// and the printing of documents: a document's totals recomputed from its rows, the placement
// of stamp duty and expenses into its per-rate table, a new row's starting values and a
// row's sale price.

#include "platform/db/Recordset.h"

#include <QString>
#include <array>

// The per-rate table of a document: nine slots, filled in the order the rows bring new VAT
// codes; a slot is free while its VAT code is 0.
struct VatRateTable {
    static constexpr int slotCount = 9;
    std::array<qint32, slotCount> code{};
    std::array<double, slotCount> rate{};
    std::array<double, slotCount> taxable{};    // goods rows (and stamp duty, expenses)
    std::array<double, slotCount> processing{}; // processing rows in the cost modes
    std::array<double, slotCount> levy{};       // packaging levies of the rows
};

// Places stamp duty and the other expenses of `header` into `table`.
// - `stampSlot` (in and out): the slot holding the stamp duty's VAT code; `stampCodeFlag`
//   (in and out): a row carries the stamp duty's code (cleared when a document discount
//   applies); `headerCodeFlag`: the header's ALIQCOD is among the rows' codes.
// - `limits`: the current row of tbVincoli; `kind` "Y" or "E" takes its purchase columns
//   (PAALQB, PAALPB, PAALQI, PAALPI), any other text the sale columns; "C" also counts the
//   header's COSTOMEDIO and COSTIVARI as expenses.
// - `thresholdBase`: the goods total the volume discount's threshold FATTMAGG is compared
//   with (the document's fresh goods total, before stamp duty and expenses).
// - `goodsTotal` grows by what is placed; `expenseSlot` receives the slot the expenses took
//   (0: none); `expenses` their sum, negated when they took a slot of their own, positive
//   when the caller must place them.
// False when stamp duty or the expenses need a free slot and all nine are taken: that
// amount is placed nowhere (the caller tells the user).
bool CalcTotSpese(int &stampSlot, int &expenseSlot, bool &stampCodeFlag, bool headerCodeFlag,
                  const db::RecordsetPtr &header, const db::RecordsetPtr &limits, VatRateTable &table,
                  double thresholdBase, double &goodsTotal, double &expenses, double stamp, double collection,
                  double sundry, double shipping, double packing, const QString &kind);

// Recomputes a document's totals from its rows and writes them into the header's current
// record (TOTACQ, TOTXXX1, TOTXXX, TOTLXXX, TOTIVA, TOTIND, TOTOMAG, CODICE_PAG, and with
// COLLPES1 NUMCOLLI and COLLPES, with levy totals TOTCONAI and TOTIVACONAI); a field the
// header's table lacks is left out. The caller saves the header; `rows` is left on its first
// row.
// - `first` on entry chooses the mode: -3 cost mode with final-account amounts (COSTOCNS for
//   processing rows, goods rows times QTAPROD unless CALCQTA1), -2 or below cost mode
//   (MATLAVCOST values the rows at PREZZ_ACQU, or PREZZ_ORIG with RICARSCON), -1 leaves
//   fulfilled rows (RUN) out, anything else counts every row. On exit the purchase-cost total.
// - `second` -1 on entry asks for the packaging-levy totals (when the year's options are
//   loaded); on exit the taxable total. `third`: a starting VAT amount; on exit the VAT total.
// - `stamp` … `packing`: the header's BOLLI, INCASSO, VARIE, SPEDIZ, IMBALLO (Null or "" 0).
// - `caller`: "11", "8", "7", "4000" take the purchase side of tbVincoli; "3000", "3001" (jobs
//   and quotes) count COSTOMEDIO and COSTIVARI as expenses; "8" and "12" count rows whose
//   amount is 0. A fulfilment passes the reference kind of its target ("12", "10" …).
// - `dayFilter`: in a cost mode, a delivery-date text: the per-day final account, over the
//   rows delivered that day (or without a date); it writes nothing and returns the goods
//   taxable in `first`, the processing taxable in `second` and the processed quantity in
//   `third`.
// - `limits`: the company's stamp-duty and expense settings (openTotalsLimits), for a caller
//   that recomputes many documents in one run; none: read on each call.
// - `requery`: false when the caller has just opened `rows` and written nothing since: they
//   are counted as read, not read again.
// A document without rows leaves the header as it was. A document whose rows, stamp duty and
// expenses need more than nine VAT rates is refused with a message and nothing is written.
// False when the totals were refused or failed (the user has been told); true otherwise.
bool CalcTotMov1(const db::RecordsetPtr &header, const db::RecordsetPtr &rows, double &first, double &second,
                 double &third, const QVariant &stamp, const QVariant &collection, const QVariant &sundry,
                 const QVariant &shipping, const QVariant &packing, const QString &caller, const QString &dayFilter,
                 const db::RecordsetPtr &limits = nullptr, bool requery = true);

// The company's stamp-duty and expense settings (tbVincoli in CONTAB) that CalcTotMov1 places
// stamp duty and expenses by, read-only; no row counts as no settings. Throws on a read error.
db::RecordsetPtr openTotalsLimits();

// The starting values of a new row of `header`'s document: its document number, kind (unless
// ""), the default VAT (the header's when FORZALIQ is set or its PERC_IVA is not Null); with
// an article its code, description, unit and quantity; for order-like hosts (callers 5, 6, 7,
// 2300, 3000, 3001, 4000, 4001) the requested and second quantities, the delivery date and the
// article's variants and drawing codes.
void CalcTotMovRR0(int caller, const QString &kind, const db::RecordsetPtr &header, const db::RecordsetPtr &row,
                   const db::RecordsetPtr &article, qint32 number, double quantity);

// A row's sale price from its purchase (or, with `listPrice`, list) price: markup or the three
// discounts, the multiplying factor by the pricing option NoFatMlt, by piece or by row total
// (GestDC); then, unless `mode` is 1, the net unit price, the VAT-inclusive amount, the margin
// and the purchase price it was built from. With `listPrice` and no list price the row is left
// as it is, except in mode 2 (rows generated from a bill of materials).
void CalcTotMovRR(int mode, const db::RecordsetPtr &row, double quantity, bool listPrice);
