/*
 * Moves a row's effect between lots in two halves: it is taken off a lot of the old supplier, then
 * applied to one of the new supplier, each half with its save and, for orders, its reservation
 * change. The lot list is shared by both halves and read again if the old lot disappears in
 * between. Article totals are not touched, since the two halves cancel out.
 */
#include "articles/engine/SupplierChange.h"

#include "articles/engine/LotStore.h"

namespace
{

class SupplierChangeRun
{
public:
    SupplierChangeRun(db::Connection &c, const SupplierChangeInput &in)
        : in_(in), store_(c, in.suffix, in.article, in.document, in.deliveryDate, QStringLiteral("CambForn"))
    {
        kind_ = in.tipoCaus.trimmed().toUpper();
        party_ = in.clfrCaus.trimmed().toUpper();
    }

    SupplierChangeOutcome run();

private:
    bool customerOrder() const { return kind_ == QLatin1String("X") && party_ == QLatin1String("C"); }
    bool supplierOrder() const { return kind_ == QLatin1String("X") && party_ == QLatin1String("F"); }
    void readLots();
    void dropIfEmpty(const StockLot &lot);
    // the row's effect on a lot: +1 applies it, -1 takes it back
    void apply(StockLot &lot, int sign);

    const SupplierChangeInput &in_;
    LotStore store_;
    QString kind_, party_;
    QList<StockLot> lots_;
};

// An empty variant adds no condition, so lots of every variant are then read. The currency must
// match exactly.
void SupplierChangeRun::readLots()
{
    QString conditions = QStringLiteral("NUMERO = ? AND VALUTA = ?");
    QVariantList values{qlonglong(in_.article), in_.currency};
    if (!in_.var.isEmpty()) {
        conditions += QStringLiteral(" AND RTrim(VAR) = ?");
        values << in_.var;
    }
    if (!in_.var1.isEmpty()) {
        conditions += QStringLiteral(" AND RTrim(VAR1) = ?");
        values << in_.var1;
    }
    lots_ = store_.read(conditions, values);
}

void SupplierChangeRun::dropIfEmpty(const StockLot &lot)
{
    if (lot.empty())
        store_.remove(lot.sqz);
}

// The sign turns one rule into both directions: for an unload of 5, -1 puts 5 back on the old lot
// and +1 takes 5 from the new one.
void SupplierChangeRun::apply(StockLot &lot, int sign)
{
    const double q = sign * in_.quantity;
    if (customerOrder())
        lot.committed += q;
    else if (supplierOrder())
        lot.ordered += q;
    else if (kind_ == QLatin1String("C"))
        lot.quantity += q;
    else
        lot.quantity -= q;
}

SupplierChangeOutcome SupplierChangeRun::run()
{
    if (kind_ == QLatin1String("P"))
        return SupplierChangeOutcome::Untouched;
    readLots();
    // the old lot: the last of the old supplier (or of none) at the row's price, taken at once
    // when it holds the quantity; else a lot of that supplier at another price
    int chosen = -1;
    int candidate = -1;
    for (int i = 0; i < lots_.size() && chosen < 0; ++i) {
        const StockLot &lot = lots_[i];
        if (lot.supplier != 0 && lot.supplier != in_.oldSupplier)
            continue;
        if (sameLotPrice(lot.price, in_.rowPrice)) {
            candidate = i;
            // What counts is stock plus ordered less committed: 4 + 3 - 1 covers a row of 6 but
            // not one of 7.
            if (lot.quantity + lot.ordered - lot.committed >= in_.quantity)
                chosen = i;
        } else if (candidate < 0) {
            // Another price is considered only while there is no candidate, and a later lot at the
            // row's price still replaces it. Callers 6 and 7 want enough committed or ordered, and
            // settle for the last lot of the list.
            const bool last = i == lots_.size() - 1;
            if ((in_.caller == QLatin1String("6") && (last || lot.committed >= in_.quantity)) ||
                (in_.caller == QLatin1String("7") && (last || lot.ordered >= in_.quantity)) ||
                (in_.caller != QLatin1String("6") && in_.caller != QLatin1String("7")))
                candidate = i;
        }
    }
    const int old = chosen >= 0 ? chosen : candidate;
    // Returned before the first write, so the caller finds every lot unchanged.
    if (old < 0)
        return SupplierChangeOutcome::NoOldLot;
    StockLot &from = lots_[old];
    apply(from, -1);
    store_.save(from);
    if (customerOrder())
        store_.reserve(QStringLiteral("C"), from.sqz, -in_.quantity);
    else if (supplierOrder())
        store_.reserve(QStringLiteral("F"), from.sqz, -in_.quantity);
    // The fresh list keeps the search below from picking the removed lot. `from` refers into the
    // old list and must not be used afterwards.
    if (from.empty()) {
        dropIfEmpty(from);
        readLots();
    }
    // the new lot: the first of the new supplier (or of none) at the new price, else a new one
    StockLot to;
    bool found = false;
    for (const StockLot &lot : lots_)
        if ((lot.supplier == in_.newSupplier || lot.supplier == 0) && sameLotPrice(lot.price, in_.newPrice)) {
            // A copy. If this is the old lot itself, it already carries the lowered amounts,
            // because `from` changed the list entry in place.
            to = lot;
            found = true;
            break;
        }
    if (!found) {
        // The lot is added without amounts; only its SQZ is carried over, and the save below
        // writes the moved quantity.
        StockLot added;
        added.supplier = in_.newSupplier;
        added.price = in_.newPrice;
        added.currency = in_.currency;
        to.sqz = store_.add(added, in_.unit, in_.var, in_.var1, QDate());
    }
    apply(to, +1);
    // A lot without supplier that was picked above now belongs to the new supplier.
    to.supplier = in_.newSupplier;
    to.price = in_.newPrice;
    to.currency = in_.currency;
    store_.save(to, in_.workingDate);
    // the document's reservation follows the moved quantity
    if (kind_ == QLatin1String("X") && (party_ == QLatin1String("C") || party_ == QLatin1String("F")))
        store_.reserve(party_, to.sqz, in_.quantity);
    // Applying the row can also bring a lot to nothing, for example a load of 5 onto a lot
    // standing at -5.
    dropIfEmpty(to);
    return SupplierChangeOutcome::Moved;
}

} // namespace

SupplierChangeOutcome moveRowToSupplier(db::Connection &articoli, const SupplierChangeInput &input)
{
    return SupplierChangeRun(articoli, input).run();
}
