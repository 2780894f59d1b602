/*
 * Undoes a posted row in two layers: one UPDATE moves the article's warehouse totals by the whole
 * quantity, then a walk over the lots hands the same quantity back piece by piece, and a new lot
 * takes what no existing lot does. The totals come first because the shortage found there
 * influences which lot the walk may pick. Each turn chooses a lot, changes and saves it, and for
 * orders lowers the document's reservation. The causal kind and party kind steer these steps, and
 * kind P changes nothing, only reporting whether a lot at its price exists.
 */
#include "articles/engine/StockReversal.h"

#include "articles/engine/LotStore.h"
#include "articles/engine/LotVariantFilter.h"
#include "core/DateTexts.h"
#include "core/GlobalSession.h"
#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace
{

// One object serves one reversal. It keeps references to the caller's input, result and callback,
// so these must outlive run().
class StockReversalRun
{
public:
    StockReversalRun(db::Connection &c, const StockReversalInput &in, StockReversalResult &out,
                     const StockReversalGoOn &goOn)
        : c_(c), in_(in), out_(out), goOn_(goOn),
          store_(c, in.suffix, in.article, in.document, in.deliveryDate, QStringLiteral("CancArtt"))
    {
        suffix_ = store_.suffix();
        kind_ = in.tipoCaus.trimmed().toUpper();
        party_ = in.clfrCaus.trimmed().toUpper();
        date_ = in.movementDate.isValid() ? in.movementDate : workingDate();
    }

    void run();

private:
    // the working date, stored in the installation's order
    static QDate workingDate() { return dateOfStoredText(GSession().DataLavoro).value_or(QDate::currentDate()); }
    // Matches the branches of addReversedLot(): any other combination has no column to reverse, so
    // no lot is added for it.
    bool changesLots() const
    {
        return kind_ == QLatin1String("C") || kind_ == QLatin1String("S") || party_ == QLatin1String("C") ||
               party_ == QLatin1String("F");
    }
    // Chooses the reference price: unloads and customer orders are compared by recorded cost,
    // loads and supplier orders by the row's net unit price.
    bool saleSide() const
    {
        return kind_ != QLatin1String("C") && !(kind_ == QLatin1String("X") && party_ == QLatin1String("F"));
    }
    // Supplier 0 on either side counts as unknown and matches every supplier.
    bool compatible(const StockLot &lot) const
    {
        return in_.party == 0 || lot.supplier == 0 || lot.supplier == in_.party;
    }
    void reverseTotals();
    void readLots();
    qlonglong addLot(double quantity, double ordered, double committed, long supplier);
    void reserve(double quantity, qlonglong lot);
    int chooseLot(int from, double quantity);
    double change(StockLot &lot, double quantity);
    void addReversedLot(double quantity, long supplier);

    db::Connection &c_;
    const StockReversalInput &in_;
    StockReversalResult &out_;
    const StockReversalGoOn &goOn_;
    LotStore store_;
    QString suffix_, kind_, party_;
    QDate date_;
    QList<StockLot> lots_;
    // The price lots are matched against, and also the price of a lot this run adds, so run() must
    // set it before chooseLot() or addLot() is called.
    double reference_ = 0;
    double onHand_ = 0, committedTotal_ = 0;
};

void StockReversalRun::reverseTotals()
{
    // Read before the UPDATE below, because the shortage is judged on the totals as they stood
    // before the reversal.
    const db::QueryResult t =
        c_.session()->execute(QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM tbArt%1 WHERE NUMERO = ?").arg(suffix_),
                              {qlonglong(in_.article)});
    if (t.rowCount > 0) {
        onHand_ = t.cells.value(0).toDouble();
        committedTotal_ = t.cells.value(1).toDouble();
    }
    // The kind is tested before the party, so a load from a supplier moves QUANTITA and not
    // ORDINATO. When nothing matches, the text stays empty and no UPDATE runs.
    QString assignment;
    if (kind_ == QLatin1String("C")) {
        assignment = QStringLiteral("QUANTITA = QUANTITA - ?");
        // With 10 on hand and 4 committed, 6 are free: reversing a load of 7 is short, one of 6 is
        // not. The small tolerance keeps floating-point noise from turning an exact match into a
        // shortage.
        out_.articleShort = in_.quantity > onHand_ - committedTotal_ + 1e-9;
    } else if (kind_ == QLatin1String("S")) {
        assignment = QStringLiteral("QUANTITA = QUANTITA + ?");
    } else if (party_ == QLatin1String("C")) {
        assignment = QStringLiteral("IMPEGNATO = IMPEGNATO - ?");
    } else if (party_ == QLatin1String("F")) {
        assignment = QStringLiteral("ORDINATO = ORDINATO - ?");
    }
    if (!assignment.isEmpty())
        c_.Execute(QStringLiteral("UPDATE tbArt%1 SET %2 WHERE NUMERO = ?").arg(suffix_, assignment),
                   {in_.quantity, qlonglong(in_.article)});
}

void StockReversalRun::readLots()
{
    QString conditions;
    QVariantList values;
    // A forced lot is read by its SQZ alone, without the article and variant conditions, so the
    // walk then has one lot at most.
    const bool postedLot = (in_.caller == QLatin1String("6") || in_.caller == QLatin1String("7")) &&
                           in_.forcedOrderLot && in_.postedLot > 0;
    if (postedLot) {
        conditions = QStringLiteral("SQZ = ?");
        values << in_.postedLot;
    } else {
        conditions = QStringLiteral("NUMERO = ?");
        values << qlonglong(in_.article);
        const bool supplierOrder = kind_ == QLatin1String("X") && party_ == QLatin1String("F");
        appendLotVariantFilter(conditions, values, in_.var, in_.var1, kind_ == QLatin1String("C") || supplierOrder);
    }
    lots_ = store_.read(conditions, values);
}

qlonglong StockReversalRun::addLot(double quantity, double ordered, double committed, long supplier)
{
    StockLot lot;
    lot.supplier = supplier;
    lot.price = reference_;
    lot.currency = in_.currency;
    lot.quantity = quantity;
    lot.ordered = ordered;
    lot.committed = committed;
    const qlonglong sqz = store_.add(lot, in_.unit, in_.var, in_.var1, date_);
    ++out_.lotsChanged;
    return sqz;
}

// The document's reservation of the lot drops by what the lot gave back (0 deletes them all).
void StockReversalRun::reserve(double quantity, qlonglong lot)
{
    store_.reserve(quantity == 0 ? QString() : party_, lot, quantity);
}

// A new lot with the reversed effect of the whole remainder.
void StockReversalRun::addReversedLot(double quantity, long supplier)
{
    // Only the reversed column is filled, and it may be negative: undoing a load of 5 without a
    // usable lot adds one of -5, which keeps the sum of the lots equal to the totals.
    if (kind_ == QLatin1String("S")) {
        addLot(quantity, 0, 0, supplier);
    } else if (kind_ == QLatin1String("C")) {
        addLot(-quantity, 0, 0, supplier);
    } else if (party_ == QLatin1String("F")) {
        // addLot() is evaluated first, as an argument, so the reservation change refers to the SQZ
        // of the lot just added.
        reserve(-quantity, addLot(0, -quantity, 0, supplier));
    } else if (party_ == QLatin1String("C")) {
        reserve(-quantity, addLot(0, 0, -quantity, supplier));
    }
}

// The lot of this turn: the first that matches price, currency and a compatible supplier and
// can take the whole quantity back, else the candidate or fallback the walk remembered.
int StockReversalRun::chooseLot(int from, double q)
{
    // Both are overwritten as the loop goes on, so the last match wins. An unload at the right
    // price never returns at once outside discount mode: with matching lots at positions 0 and 2,
    // position 2 is chosen.
    int candidate = -1;
    int fallback = -1;
    for (int i = from; i < lots_.size(); ++i) {
        const StockLot &lot = lots_[i];
        if (sameLotPrice(lot.price, reference_) && sameLotCurrency(lot.currency, in_.currency)) {
            if (compatible(lot)) {
                candidate = i;
                if ((kind_ == QLatin1String("C") && lot.quantity >= q) ||
                    (kind_ == QLatin1String("X") && party_ == QLatin1String("C") && lot.committed >= q) ||
                    (kind_ == QLatin1String("X") && party_ == QLatin1String("F") && lot.ordered >= q))
                    return i;
            } else if ((kind_ == QLatin1String("C") && lotQuantityPositive(lot.free())) ||
                       (kind_ == QLatin1String("X") && party_ == QLatin1String("C") &&
                        lotQuantityPositive(lot.committed)) ||
                       (kind_ == QLatin1String("X") && party_ == QLatin1String("F") &&
                        lotQuantityPositive(lot.ordered))) {
                // The price fits but the supplier does not: such a lot is kept in reserve only
                // while it still holds something to take.
                fallback = i;
            }
        }
        // The price is not compared here. A load may fall back on any lot of the right currency
        // and supplier, a supplier order only on one with enough ordered.
        if (sameLotCurrency(lot.currency, in_.currency) && compatible(lot) &&
            (kind_ == QLatin1String("C") ||
             (kind_ == QLatin1String("X") && party_ == QLatin1String("F") && lot.ordered >= q)))
            fallback = i;
        // In discount mode neither price nor currency counts, and this return passes over a
        // candidate remembered from an earlier lot.
        if (in_.ricarScon && compatible(lot) &&
            (kind_ == QLatin1String("S") ||
             (kind_ == QLatin1String("X") && party_ == QLatin1String("C") && lotQuantityPositive(lot.committed))))
            return i;
    }
    if (candidate >= 0)
        return candidate;
    if (fallback >= 0)
        return fallback;
    // Last resort for a short article with several lots: the first lot, whatever `from` is.
    // change() may then get nothing from it, which run() counts as an idle turn.
    if (lots_.size() > 1 && out_.articleShort)
        return 0;
    return -1;
}

// Gives the lot back what the row took or added; returns what the lot took back.
double StockReversalRun::change(StockLot &lot, double quantity)
{
    // With several lots, each gives at most what it holds and the walk goes on; a single lot takes
    // everything and may go negative. With 3 committed and 5 to take back, one of several lots
    // gives 3 and leaves 2, while a lone lot ends at -2. The lower bound of 0 stops an overdrawn
    // lot from increasing the remainder.
    const bool several = lots_.size() > 1;
    double given = 0;
    if (kind_ == QLatin1String("C")) {
        given = quantity > lot.free() && several ? std::max(lot.free(), 0.0) : quantity;
        lot.quantity -= given;
    } else if (kind_ == QLatin1String("S")) {
        given = quantity;
        lot.quantity += given;
    } else if (party_ == QLatin1String("C")) {
        given = quantity > lot.committed && several ? std::max(lot.committed, 0.0) : quantity;
        lot.committed -= given;
    } else if (party_ == QLatin1String("F")) {
        given = quantity > lot.ordered && several ? std::max(lot.ordered, 0.0) : quantity;
        lot.ordered -= given;
    } else {
        // Nothing to reverse for this combination: reporting the whole quantity as given ends the
        // walk without a save.
        return quantity;
    }
    store_.saveQuantities(lot, date_);
    ++out_.lotsChanged;
    // Loads and unloads leave reservations alone even when they have a party. The test on `given`
    // matters: a 0 passed to reserve() would delete the reservations instead of lowering one.
    if ((party_ == QLatin1String("C") || party_ == QLatin1String("F")) && kind_ != QLatin1String("C") &&
        kind_ != QLatin1String("S") && lotQuantityPositive(given))
        reserve(-given, lot.sqz);
    return given;
}

void StockReversalRun::run()
{
    if (kind_ == QLatin1String("P")) {
        // a job or quote line moved no stock: only a lot of its price is looked for
        readLots();
        reference_ = in_.recordedCost;
        bool found = false;
        for (const StockLot &lot : lots_)
            found = found || sameLotPrice(lot.price, reference_);
        // A missing price is only reported; totals, lots and reservations stay as they were.
        out_.lotsMissing = !found;
        return;
    }
    reverseTotals();
    readLots();
    reference_ = saleSide() ? in_.recordedCost : in_.netUnitPrice;
    // A row without a price takes the first lot's, so that the price comparison can still find a
    // lot.
    if (lotQuantityZero(reference_) && !lots_.isEmpty())
        reference_ = lots_.first().price;
    if (lots_.isEmpty()) {
        if (changesLots())
            addReversedLot(in_.quantity, in_.party);
        if (kind_ != QLatin1String("S"))
            out_.lotsMissing = true;
        return;
    }
    double remaining = in_.quantity;
    // The article's totals moved by the whole quantity: whatever the lots do not take back goes
    // on a new lot, so that the lots always add up to the totals.
    const auto restOnANewLot = [&] {
        // The rest of a load goes on a lot without supplier; the other kinds keep the row's party.
        if (changesLots())
            addReversedLot(remaining, kind_ == QLatin1String("C") ? 0 : in_.party);
        out_.lotsMissing = true;
    };
    int turns = 0;
    int from = 0;
    // turns in a row that gave nothing back: once every lot had its turn, none will
    int idle = 0;
    while (lotQuantityPositive(remaining)) {
        const int chosen = chooseLot(std::min<int>(from, int(lots_.size())), remaining);
        if (chosen < 0) {
            // no lot takes it back: a new lot does, and the user is told
            if (changesLots())
                addReversedLot(remaining, kind_ == QLatin1String("C") ? 0 : in_.party);
            if (kind_ != QLatin1String("S"))
                out_.lotsMissing = true;
            return;
        }
        StockLot &lot = lots_[chosen];
        // `given` is kept apart from the lot because readLots() below replaces the list `lot`
        // refers to; do not use `lot` after that.
        const double given = change(lot, remaining);
        // what is left is what the lot did not take back
        remaining -= given;
        idle = lotQuantityPositive(given) ? 0 : idle + 1;
        if (lot.empty()) {
            store_.remove(lot.sqz);
            readLots();
            // Removing a lot shifts the positions, so the walk starts again at the first one.
            from = 0;
        } else {
            from = chosen + 1;
        }
        if (!lotQuantityPositive(remaining))
            break;
        // Two ways to end: the walk reached the end of the list on a turn that gave nothing, or
        // more turns in a row were idle than there are lots, as with 4 idle turns over 3 lots.
        // Without this the loop could repeat forever.
        if ((from >= lots_.size() && !lotQuantityPositive(given)) || idle > lots_.size()) {
            // a whole pass gave nothing more back: the rest goes on a new lot
            restOnANewLot();
            return;
        }
        if (from >= lots_.size())
            from = 0;
        if (++turns >= 5) {
            // An empty callback lets the walk continue unasked.
            if (goOn_ && !goOn_()) {
                // stopped by the user: the rest still leaves the lots, on a new one
                restOnANewLot();
                return;
            }
            turns = 0;
        }
    }
}

} // namespace

void reverseStock(db::Connection &articoli, const StockReversalInput &input, StockReversalResult &result,
                  const StockReversalGoOn &goOn)
{
    // Leaving here on a zero quantity also keeps a 0 from reaching reserve(), where it means
    // delete.
    if (lotQuantityZero(input.quantity) || input.article == 0)
        return;
    StockReversalRun(articoli, input, result, goOn).run();
}
