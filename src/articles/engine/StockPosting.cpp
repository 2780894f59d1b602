/*
 * Posts one stock movement of an article: it changes the lots, the article's totals in the
 * warehouse and sometimes its prices, and hands document rows to the writer. EsegueMg runs a
 * StockPostingRun inside runPosting; run() settles kind, variants, unit and prices, then calls
 * postQuantity once, or once per filled matrix cell. That reads the lots and repeats passes in
 * which applyOnePass picks the search for the kind and party. Lots, prices and party live in
 * shared members that a pass may change for the next one. The caller's result is filled only when
 * the posting succeeds.
 */
#include "articles/engine/StockPosting.h"

#include "articles/engine/LotStore.h"
#include "articles/engine/LotVariantFilter.h"
#include "articles/engine/PriceListLabel.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"

#include <QDateTime>
#include <cmath>

namespace
{

// The article's fields that the posting reads.
struct PostingArticle {
    QString unit1, unit0;
    double factor = 1;
    double breaks[5] = {0, 0, 0, 0, 0}; // ACQ2B … ACQ4B at 2 … 4
    double prices[5] = {0, 0, 0, 0, 0}; // PREZZ_ACQU at 1, PREZZ_ACQ2 … 4
    bool perCell = false;               // VARVARQTA
    QVariant saleVat;                   // PERC_IV1
    long supplier = 0;                  // CODICE_CF
    double onHand = 0, committed = 0;   // tbArt<w>
};

// A refusal or a "No": nothing is kept and nothing more is told.
[[noreturn]] void postingDropped()
{
    throw PostingRefused{{}};
}

// Serves one call of EsegueMg. It holds references to the connection, input, writer and result, so
// these must outlive it. The members below use base units: quantities are multiplied by factor_ on
// the way in, prices divided by it, and writeRow turns both back.
class StockPostingRun
{
public:
    StockPostingRun(db::Connection &c, const StockPostingInput &in, const StockRowWriter &writer,
                    StockPostingResult &result)
        : c_(c), in_(in), writer_(writer), out_(result)
    {
    }

    // Names the stage under way. EsegueMg puts it into the heading of an error message, so it has
    // to be set before the work it names.
    QString step = QStringLiteral("Starting ...");
    StockProgress progress;

    void run();

private:
    // preparation
    void readArticle();
    void readLots();
    double referencePriceFor(double quantity) const;
    void postQuantity(double quantity);

    // one pass's stock effect; false when the lot was skipped
    bool unload(bool search, double &rowQuantity, bool &finished);
    bool applyOnePass(bool search, double &rowQuantity, bool &finished);
    void noLots(double &rowQuantity);
    void loadSearch();
    void commitmentSearch();
    void orderSearch();
    void pricingSearch();
    // The lot a sale takes from or is priced on, from `from` on: the first of the price
    // `matching` (or of no price, when `unpricedMatches`), the row's currency and party; in
    // discount mode the first with free stock of a compatible supplier; else the first with
    // free stock (or the lot at `from`), whose price, currency and supplier the row then takes.
    void takeSaleLot(int from, double matching, bool unpricedMatches);

    // writes
    qlonglong addLot(double price, long supplier, double quantity, double ordered, double committed, bool dated);
    void moveArticle(const QString &assignments, const QVariantList &values);
    void updateArticlePrices();
    void writeRow(double stockQuantity, qlonglong lot, double lotPrice);
    void priceNextLot();

    QVariant dateValue() const { return QDateTime(movementDate_, QTime(0, 0), Qt::UTC); }
    bool saleSide() const { return kind_ != QLatin1String("C") && !supplierOrder(); }
    bool supplierOrder() const { return kind_ == QLatin1String("X") && party_ == QLatin1String("F"); }

    db::Connection &c_;
    const StockPostingInput &in_;
    const StockRowWriter &writer_;
    StockPostingResult &out_;

    QString suffix_, kind_, party_, unit_, var_, var1_;
    QDate movementDate_;
    PostingArticle article_;
    double factor_ = 1;
    double listPrice_ = 0, netPrice_ = 0, currency_ = 1, reference_ = 0;
    // Starts as the number in vrf1; the searches may replace it with the supplier of the lot they
    // take, and later rows carry that one.
    long partyCode_ = 0;
    // True only when in_.costPrice has a value, which lets readLots and postQuantity read it
    // without asking again.
    bool costFilter_ = false;
    // quantity_ and full_ keep the whole quantity of the posting, while unload lowers remaining_
    // lot by lot: 10 asked and 4 taken leaves 10, 10 and 6.
    double quantity_ = 0, full_ = 0, remaining_ = 0;
    std::optional<LotStore> store_;
    QList<StockLot> lots_;
    int current_ = 0;
    int rowsOfPosting_ = 0;
    int pass_ = 0;
};

void StockPostingRun::readArticle()
{
    const db::QueryResult a = c_.session()->execute(
        QStringLiteral("SELECT UNITA_MIS1, UNITA_MIS0, FATTMOLTP, ACQ2B, ACQ3B, ACQ4B, PREZZ_ACQU, PREZZ_ACQ2, "
                       "PREZZ_ACQ3, PREZZ_ACQ4, VARVARQTA, PERC_IV1, CODICE_CF FROM tbArticoli WHERE NUMERO = ?"),
        {qlonglong(in_.article)});
    if (a.rowCount == 0)
        throw db::DbException(3021, DizionMsg(12482) + u' ' + QString::number(in_.article), QStringLiteral("EsegueMg"));
    const auto cell = [&](int i) { return a.cells.value(i); };
    article_.unit1 = cell(0).toString();
    article_.unit0 = cell(1).toString().trimmed();
    // A Null factor counts as 1. A stored 0 is kept and ignored later, when run() uses only a
    // positive factor.
    article_.factor = cell(2).isNull() ? 1 : cell(2).toDouble();
    // The indices follow the SELECT's order: break 2 is column 3 and price 1 is column 6, so a
    // column added in the middle shifts both loops.
    for (int n = 2; n <= 4; ++n)
        article_.breaks[n] = cell(n + 1).toDouble();
    for (int n = 1; n <= 4; ++n)
        article_.prices[n] = cell(n + 5).toDouble();
    article_.perCell = cell(10).toInt() != 0;
    article_.saleVat = cell(11);
    article_.supplier = cell(12).toInt();
    const db::QueryResult t =
        c_.session()->execute(QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM tbArt%1 WHERE NUMERO = ?").arg(suffix_),
                              {qlonglong(in_.article)});
    if (t.rowCount > 0) {
        article_.onHand = t.cells.value(0).toDouble();
        article_.committed = t.cells.value(1).toDouble();
    }
}

void StockPostingRun::readLots()
{
    QString conditions = QStringLiteral("NUMERO = ?");
    QVariantList values{qlonglong(in_.article)};
    appendLotVariantFilter(conditions, values, var_, var1_, kind_ == QLatin1String("C") || supplierOrder());
    lots_ = store_->read(conditions, values);
    // the cost taken from a lot picks the lots of that cost (and, to unload, with more free
    // stock than asked), compared as numbers
    if (costFilter_)
        lots_.removeIf([&](const StockLot &lot) {
            return !sameLotPrice(lot.price, *in_.costPrice) ||
                   (kind_ == QLatin1String("S") && !(lot.free() > quantity_));
        });
    // An article with nothing free overall gives caller 60 an empty list, which sends the first
    // pass to noLots instead of drawing on a single lot.
    if (in_.caller == QLatin1String("60") && !lotQuantityPositive(article_.onHand - article_.committed))
        lots_.clear();
    current_ = 0;
}

double StockPostingRun::referencePriceFor(double quantity) const
{
    if (!in_.ricarScon) {
        if (in_.caller == QLatin1String("60") && in_.costPrice)
            return *in_.costPrice;
        return listPrice_;
    }
    if (lotQuantityZero(article_.breaks[2]) || quantity < article_.breaks[2])
        return article_.prices[1];
    // Searched from the top so that the highest break reached wins. With breaks of 10, 50 and
    // none, a quantity of 60 passes over the unset fourth and takes prices[3].
    for (int n = 4; n >= 2; --n)
        if (!lotQuantityZero(article_.breaks[n]) && article_.breaks[n] <= quantity)
            return article_.prices[n];
    return article_.prices[1];
}

qlonglong StockPostingRun::addLot(double price, long supplier, double quantity, double ordered, double committed,
                                  bool dated)
{
    // The two uses differ: the searches add a lot with zero quantities and then book onto it with
    // save, while noLots adds it with its quantities and the movement date at once. The currency
    // comes from currency_, which must be settled before.
    StockLot lot;
    lot.supplier = supplier;
    lot.price = price;
    lot.currency = currency_;
    lot.quantity = quantity;
    lot.ordered = ordered;
    lot.committed = committed;
    return store_->add(lot, unit_, var_, var1_, dated ? movementDate_ : QDate());
}

// The article's totals in the warehouse move by `assignments` ("QUANTITA = QUANTITA + ?");
// an article without its row in the warehouse gets one.
void StockPostingRun::moveArticle(const QString &assignments, const QVariantList &values)
{
    // The quantity assignments add to or subtract from what the row holds at that moment, so
    // movements of other workstations are kept. Their placeholders come before NUMERO in the
    // statement, hence the article number goes last in the values.
    const long long changed =
        c_.Execute(QStringLiteral("UPDATE tbArt%1 SET %2 WHERE NUMERO = ?").arg(suffix_, assignments),
                   values + QVariantList{qlonglong(in_.article)});
    if (changed > 0)
        return;
    // The new row starts at zero because the same relative update runs on it next; inserting the
    // quantities here would count them twice.
    c_.Execute(QStringLiteral("INSERT INTO tbArt%1 (NUMERO, QUANTITA, ORDINATO, IMPEGNATO, QTAPROD) "
                              "VALUES (?, 0, 0, 0, 0)")
                   .arg(suffix_),
               {qlonglong(in_.article)});
    c_.Execute(QStringLiteral("UPDATE tbArt%1 SET %2 WHERE NUMERO = ?").arg(suffix_, assignments),
               values + QVariantList{qlonglong(in_.article)});
}

// A load by the article's usual supplier (or a row marked "*") also sets its own price list.
void StockPostingRun::updateArticlePrices()
{
    const bool marked = in_.vrf1.trimmed().endsWith(u'*');
    const long vrf1Number = in_.vrf1.trimmed().remove(u'*').toLong();
    QStringList sets;
    QVariantList values;
    if (marked || (party_ != QLatin1String("C") && article_.supplier == vrf1Number)) {
        QString price = QStringLiteral("PREZZ_LIST"), first = QStringLiteral("SCONTO"),
                second = QStringLiteral("SCONTO200"), third = QStringLiteral("SCONTO204"),
                cost = QStringLiteral("PREZZ_ACQU");
        if (const int n = priceListOfLabel(in_.label2); n != 1) {
            // List 2 uses PREZZ_LIS2, SCONTO2, SCONTO201, SCONTO205 and PREZZ_ACQ2. A number
            // outside 1 to 4 clears the price name, and only the currency of this block is
            // written.
            if (n >= 2 && n <= 4) {
                price = QStringLiteral("PREZZ_LIS%1").arg(n);
                first = QStringLiteral("SCONTO%1").arg(n);
                second = QStringLiteral("SCONTO%1").arg(n + 199);
                third = QStringLiteral("SCONTO%1").arg(n + 203);
                cost = QStringLiteral("PREZZ_ACQ%1").arg(n);
            } else {
                price.clear();
            }
        }
        if (!price.isEmpty()) {
            sets << price + QStringLiteral(" = ?") << first + QStringLiteral(" = ?") << second + QStringLiteral(" = ?")
                 << third + QStringLiteral(" = ?") << cost + QStringLiteral(" = ?");
            values << listPrice_ << in_.discount1 << in_.discount2 << in_.discount3 << netPrice_;
        }
        sets << QStringLiteral("VALUTA = ?");
        values << currency_;
    }
    if (party_ != QLatin1String("C")) {
        sets << QStringLiteral("PREZZ_VEN1 = ?") << QStringLiteral("CODICE_CF = ?");
        values << netPrice_ << qlonglong(partyCode_);
    }
    if (sets.isEmpty())
        return;
    c_.Execute(QStringLiteral("UPDATE tbArticoli SET %1 WHERE NUMERO = ?").arg(sets.join(QStringLiteral(", "))),
               values + QVariantList{qlonglong(in_.article)});
}

void StockPostingRun::writeRow(double stockQuantity, qlonglong lot, double lotPrice)
{
    // in discount mode a sale is one row with the whole quantity
    if (in_.ricarScon && saleSide()) {
        if (rowsOfPosting_ > 0)
            return;
        stockQuantity = full_;
    }
    step = QStringLiteral("(L%1) Record document ...").arg(pass_);
    StockPostingRow row;
    // This is the number of rows written before in this posting, not pass_: a skipped lot uses up
    // a pass without leaving a gap here.
    row.pass = rowsOfPosting_;
    row.stockQuantity = stockQuantity;
    row.factor = factor_;
    // With a factor of 12, a stock quantity of 24 is written as 2 units and a base price of 1.5 as
    // 18.
    row.quantity = stockQuantity / factor_;
    row.listPrice = listPrice_ * factor_;
    row.netPrice = netPrice_ * factor_;
    row.currency = currency_;
    row.party = partyCode_;
    row.var = var_;
    row.var1 = var1_;
    row.unit = unit_;
    row.lot = lot;
    row.lotPrice = lotPrice;
    row.przzorig = out_.przzorig;
    ++rowsOfPosting_;
    ++out_.rows;
    if (writer_)
        writer_(row);
}

void StockPostingRun::loadSearch()
{
    // Party C looks for the reference price when it is positive and takes the first fitting lot of
    // whichever supplier, adopting that supplier. Other parties look for the net price and want
    // their own lot first, then the last fitting one without a supplier. Failing these, a new lot
    // is added.
    double matching = netPrice_;
    if (party_ == QLatin1String("C") && lotQuantityPositive(reference_))
        matching = reference_;
    int taken = -1, remembered = -1;
    for (int i = 0; i < lots_.size(); ++i) {
        const StockLot &lot = lots_[i];
        if (!(sameLotPrice(lot.price, matching) || lotQuantityZero(lot.price)) ||
            !sameLotCurrency(lot.currency, currency_))
            continue;
        if (party_ == QLatin1String("C")) {
            taken = i;
            partyCode_ = lot.supplier;
            break;
        }
        if (lot.supplier == partyCode_) {
            taken = i;
            break;
        }
        if (lot.supplier == 0)
            remembered = i; // the last lot of no supplier counts
    }
    StockLot lot;
    if (taken >= 0) {
        lot = lots_[taken];
    } else {
        if (remembered >= 0) {
            lot = lots_[remembered];
            store_->relabel(lot.sqz, unit_, var_, var1_);
        } else {
            lot.sqz = addLot(matching, partyCode_, 0, 0, 0, false);
        }
        lot.price = matching;
        lot.currency = currency_;
        lot.supplier = partyCode_;
    }
    if (lotQuantityZero(lot.price))
        lot.price = matching;
    lot.quantity += quantity_;
    const bool fulfils = party_ == QLatin1String("O");
    if (fulfils)
        lot.ordered -= quantity_;
    store_->save(lot, movementDate_);
    // A load can empty a lot too: one standing at -5 after an unload ends at 0 when 5 come in, and
    // is then removed.
    if (lotQuantityZero(lot.quantity) && lotQuantityZero(lot.ordered) && lotQuantityZero(lot.committed))
        store_->remove(lot.sqz);
    moveArticle(fulfils ? QStringLiteral("QUANTITA = QUANTITA + ?, ORDINATO = ORDINATO - ?, DATA_ULTCR = ?")
                        : QStringLiteral("QUANTITA = QUANTITA + ?, DATA_ULTCR = ?"),
                fulfils ? QVariantList{full_, full_, dateValue()} : QVariantList{full_, dateValue()});
    updateArticlePrices();
    out_.przzorig = netPrice_;
    writeRow(quantity_, lot.sqz, lot.price);
}

bool StockPostingRun::unload(bool search, double &rowQuantity, bool &finished)
{
    if (search) {
        // Only the first pass after reading the lots searches; the following ones take the lot at
        // current_. A reference price of 0 says nothing about the lot wanted, so the price of the
        // lot at hand is used in its place.
        const StockLot &start = lots_[current_];
        const double matching = lotQuantityZero(reference_) ? start.price : reference_;
        if (in_.ricarScon && partyCode_ == 0)
            partyCode_ = start.supplier;
        takeSaleLot(current_, matching, true);
    }
    // This refers into lots_, so it is gone once removeAt has run; that is why the key and price
    // are copied for writeRow beforehand.
    StockLot &lot = lots_[current_];
    out_.przzorig = lot.price;
    const short varSet = GOptions().VarSet;
    if (varSet >= 3 && varSet <= 5) {
        // A variant field left empty takes the lot's own variant, so the row names the variant of
        // the lot it draws on. With varSet 5 only the first variant is taken over.
        if (in_.text1.trimmed().isEmpty() && !lot.var.isNull())
            var_ = lot.var.toString().trimmed();
        if (in_.text4.trimmed().isEmpty() && varSet < 5 && !lot.var1.isNull())
            var1_ = lot.var1.toString().trimmed();
    }
    const bool fulfils = party_ == QLatin1String("O");
    // With party O the quantity is already part of the lot's committed quantity, so it is added
    // back: 10 on hand, 8 committed and 5 to fulfil leaves 10 - (8 - 5) = 7 free.
    const double free = fulfils ? lot.quantity - (lot.committed - remaining_) : lot.free();
    const bool accepted = out_.vrf2 == QLatin1String("1");
    double taken = 0;
    if (accepted || free >= remaining_ - 1e-9) {
        // With party O a lot with nothing on hand and nothing committed has free equal to
        // remaining_, and this test keeps it from being drawn below zero.
        if (!accepted && !lotQuantityPositive(lot.quantity))
            return false;
        taken = remaining_;
        finished = true;
    } else if (lotQuantityPositive(lot.quantity) && lotQuantityPositive(free) &&
               !lotQuantityZero(lot.quantity - lot.committed)) {
        // With party O free can exceed what is there: 3 on hand, 4 committed and 5 to go gives 4
        // free, but 3 are taken.
        taken = std::min(free, lot.quantity);
    } else {
        return false;
    }
    lot.quantity -= taken;
    if (fulfils)
        lot.committed -= taken;
    listPrice_ = lot.price;
    if (in_.caller == QLatin1String("60") && !article_.saleVat.isNull())
        listPrice_ = ArrotDec(listPrice_ + listPrice_ * article_.saleVat.toDouble() / 100, GOptions().NumDecPrz);
    rowQuantity = taken;
    remaining_ -= taken;
    const qlonglong sqz = lot.sqz;
    const double lotPrice = lot.price;
    store_->save(lot);
    if (lotQuantityZero(lot.quantity) && lotQuantityZero(lot.ordered) && lotQuantityZero(lot.committed)) {
        store_->remove(lot.sqz);
        // the next lot now stands where this one stood: the pass's move must reach it
        lots_.removeAt(current_);
        current_ = current_ - 1;
    }
    // The article's total moves once, by full_, in the pass that completes the quantity; earlier
    // passes have changed only the lots. If the lots run out first, noLots makes this move
    // instead.
    if (finished)
        moveArticle(fulfils ? QStringLiteral("QUANTITA = QUANTITA - ?, IMPEGNATO = IMPEGNATO - ?, DATA_ULTSC = ?")
                            : QStringLiteral("QUANTITA = QUANTITA - ?, DATA_ULTSC = ?"),
                    fulfils ? QVariantList{full_, full_, dateValue()} : QVariantList{full_, dateValue()});
    writeRow(rowQuantity, sqz, lotPrice);
    return true;
}

void StockPostingRun::commitmentSearch()
{
    // first() needs a lot: applyOnePass sends an empty list to noLots, and this search runs only
    // in the first pass.
    const double matching = lotQuantityZero(reference_) ? lots_.first().price : reference_;
    if (in_.ricarScon && partyCode_ == 0)
        partyCode_ = lots_.first().supplier;
    int taken = -1;
    for (int i = 0; i < lots_.size(); ++i) {
        const StockLot &lot = lots_[i];
        if (!sameLotPrice(lot.price, matching) || !sameLotCurrency(lot.currency, currency_) ||
            !(lot.supplier == 0 || lot.supplier == partyCode_))
            continue;
        // A fitting lot is good enough when stock and orders exceed what is committed. The first
        // one that fails sets vrf2 to 1, so the next fitting lot is taken whatever it holds; the
        // new vrf2 also goes back in the result. Without another fitting lot a new one is added.
        if (out_.vrf2 == QLatin1String("1") || lotQuantityPositive(lot.quantity + lot.ordered - lot.committed) ||
            in_.ricarScon) {
            taken = i;
            break;
        }
        out_.vrf2 = QStringLiteral("1");
    }
    StockLot lot;
    if (taken >= 0) {
        lot = lots_[taken];
    } else {
        lot.sqz = addLot(matching, partyCode_, 0, 0, 0, false);
        lot.price = matching;
        lot.currency = currency_;
        lot.supplier = partyCode_;
    }
    lot.committed += quantity_;
    store_->save(lot, movementDate_);
    store_->reserve(QStringLiteral("C"), lot.sqz, quantity_);
    listPrice_ = lot.price;
    moveArticle(QStringLiteral("IMPEGNATO = IMPEGNATO + ?"), {full_});
    out_.przzorig = lot.price;
    writeRow(quantity_, lot.sqz, lot.price);
}

void StockPostingRun::orderSearch()
{
    // The order goes to a lot with the same net price and currency first. Failing that, the first
    // lot with no supplier, nothing on order and nothing free is used again, and only then is a
    // new one added.
    int taken = -1, reuse = -1;
    for (int i = 0; i < lots_.size(); ++i) {
        const StockLot &lot = lots_[i];
        if (sameLotPrice(lot.price, netPrice_) && sameLotCurrency(lot.currency, currency_) &&
            (lot.supplier == 0 || lot.supplier == partyCode_)) {
            taken = i;
            break;
        }
        if (reuse < 0 && lot.supplier == 0 && lotQuantityZero(lot.ordered) && !lotQuantityPositive(lot.free()))
            reuse = i;
    }
    StockLot lot;
    if (taken >= 0) {
        lot = lots_[taken];
    } else if (reuse >= 0) {
        lot = lots_[reuse];
        // A reused lot that still holds stock keeps its price, since that price belongs to the
        // stock; the row then carries the lot's price next to the net price.
        if (lotQuantityZero(lot.quantity))
            lot.price = netPrice_;
    } else {
        lot.sqz = addLot(netPrice_, 0, 0, 0, 0, false);
        lot.price = netPrice_;
        lot.currency = currency_;
    }
    lot.ordered += quantity_;
    lot.supplier = partyCode_;
    store_->save(lot, movementDate_);
    store_->reserve(QStringLiteral("F"), lot.sqz, quantity_);
    moveArticle(QStringLiteral("ORDINATO = ORDINATO + ?"), {full_});
    out_.przzorig = lot.price;
    writeRow(quantity_, lot.sqz, lot.price);
}

void StockPostingRun::pricingSearch()
{
    takeSaleLot(0, reference_, false);
    out_.przzorig = lots_[current_].price;
    writeRow(quantity_, lots_[current_].sqz, lots_[current_].price);
}

void StockPostingRun::takeSaleLot(int from, double matching, bool unpricedMatches)
{
    int taken = -1, fallback = from;
    bool freeFallback = false;
    for (int i = from; i < lots_.size(); ++i) {
        const StockLot &lot = lots_[i];
        if ((sameLotPrice(lot.price, matching) || (unpricedMatches && lotQuantityZero(lot.price))) &&
            sameLotCurrency(lot.currency, currency_) && lot.supplier == partyCode_) {
            taken = i;
            break;
        }
        if (!freeFallback && lotQuantityPositive(lot.free())) {
            fallback = i;
            freeFallback = true;
            if (in_.ricarScon && (partyCode_ == 0 || lot.supplier == 0 || lot.supplier == partyCode_)) {
                taken = i;
                break;
            }
        }
    }
    // Only this way out changes the row's price, currency and party; a lot taken in the loop
    // leaves them as they were.
    if (taken < 0) {
        taken = fallback;
        listPrice_ = lots_[taken].price;
        currency_ = lots_[taken].currency;
        partyCode_ = lots_[taken].supplier;
    }
    current_ = taken;
}

void StockPostingRun::noLots(double &rowQuantity)
{
    // an unload whose lots all went posts what is left into a new lot; its article total
    // still moves once, by the full quantity
    const double quantity = remaining_;
    rowQuantity = quantity;
    if (kind_ == QLatin1String("P")) {
        writeRow(quantity, 0, 0);
        return;
    }
    double price = 0, onHand = 0, ordered = 0, committed = 0;
    QString article;
    QVariantList values;
    if (kind_ == QLatin1String("C")) {
        price = netPrice_;
        if (party_ == QLatin1String("C")) {
            if (lotQuantityPositive(reference_))
                price = reference_;
            partyCode_ = 0;
        }
        onHand = quantity;
        article = QStringLiteral("QUANTITA = QUANTITA + ?, DATA_ULTCR = ?");
        values = {full_, dateValue()};
    } else if (kind_ == QLatin1String("S")) {
        price = reference_;
        // An unload without lots opens one below zero: 5 still to take gives -5 on hand, which a
        // later load at the same price can bring back to 0.
        onHand = -quantity;
        article = QStringLiteral("QUANTITA = QUANTITA - ?");
        values = {full_};
    } else if (party_ == QLatin1String("F")) {
        price = netPrice_;
        ordered = quantity;
        article = QStringLiteral("ORDINATO = ORDINATO + ?");
        values = {full_};
    } else if (party_ == QLatin1String("C")) {
        price = reference_;
        committed = quantity;
        article = QStringLiteral("IMPEGNATO = IMPEGNATO + ?");
        values = {full_};
    }
    const qlonglong sqz = addLot(price, partyCode_, onHand, ordered, committed, true);
    if (!article.isEmpty())
        moveArticle(article, values);
    if (kind_ == QLatin1String("C") && party_ != QLatin1String("C"))
        updateArticlePrices();
    if (kind_ == QLatin1String("X") && (party_ == QLatin1String("C") || party_ == QLatin1String("F")))
        store_->reserve(party_, sqz, quantity);
    out_.przzorig = price;
    writeRow(quantity, sqz, price);
}

bool StockPostingRun::applyOnePass(bool search, double &rowQuantity, bool &finished)
{
    if (search && lots_.isEmpty()) {
        noLots(rowQuantity);
        finished = true;
        return true;
    }
    rowQuantity = quantity_;
    if (kind_ == QLatin1String("S")) {
        if (lots_.isEmpty())
            return false; // every lot went: only a new search (after 249) posts the rest
        return unload(search, rowQuantity, finished);
    }
    // Every kind other than S is done in a single pass. Party is tested before kind P, so pricing
    // is reached only with a party other than C and F; run() clears the party for callers 36 and
    // 37.
    finished = true;
    if (kind_ == QLatin1String("C"))
        loadSearch();
    else if (party_ == QLatin1String("C"))
        commitmentSearch();
    else if (party_ == QLatin1String("F"))
        orderSearch();
    else if (kind_ == QLatin1String("P"))
        pricingSearch();
    else
        writeRow(quantity_, 0, 0);
    return true;
}

void StockPostingRun::priceNextLot()
{
    // a sale marked up on the lot's price: the next lot's row takes that lot's price with the
    // mark-up, in the row's unit (the lot's price by the unit factor), and the lot's supplier
    if (!saleSide() || in_.ricarScon || lots_.isEmpty() || current_ < 0 || current_ >= lots_.size())
        return;
    const StockLot &next = lots_[current_];
    const int decimals = in_.caller == QLatin1String("60") ? GCurrency().NumDec : GOptions().NumDecPrz;
    const double unitPrice = next.price * factor_;
    // Rounding happens on the price of the row's unit, then the result goes back to base units: a
    // lot price of 2, factor 12 and mark-up 50 give 24, then 36, then 3.
    netPrice_ = ArrotDec(unitPrice + unitPrice * in_.discount1 / 100, decimals) / factor_;
    currency_ = next.currency;
    partyCode_ = next.supplier;
}

void StockPostingRun::postQuantity(double quantity)
{
    quantity_ = full_ = remaining_ = quantity;
    rowsOfPosting_ = 0;
    reference_ = referencePriceFor(quantity_);
    if (costFilter_)
        reference_ = *in_.costPrice;
    step = QStringLiteral("Starting loop ...");
    readLots();

    static const QStringList quietCallers = {QStringLiteral("2"),  QStringLiteral("8"),  QStringLiteral("10"),
                                             QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                             QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("33")};
    // noStockMovement alone is not enough: only these callers, and 38 with AutoFatt on, get a row
    // without touching lots or totals. For others the movement is posted as usual.
    const bool noEffect = in_.noStockMovement && (quietCallers.contains(in_.caller) ||
                                                  (in_.caller == QLatin1String("38") && GOptions().AutoFatt));
    int pass = 0;
    bool search = true;
    bool finished = false;
    // Take 10 to unload from lots of 4 and 8, nothing committed or ordered, starting at the first.
    // One pass takes 4 and removes the emptied lot, the next takes 6 and finishes, and the article
    // drops by 10. Outside discount mode this leaves two rows, of 4 and 6.
    while (!finished) {
        if (progress)
            progress(1);
        // Five passes without an end lead to the question. Yes sets vrf2 to 1, which lets the next
        // lot take all that remains even below zero; the lots are read again because earlier
        // passes may have changed or removed them. Anything else drops the whole posting.
        if (pass > 4) {
            if (ui::MsgBox(DizionMsg(249), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                postingDropped();
            out_.vrf2 = QStringLiteral("1");
            pass = 0;
            search = true;
            readLots();
        }
        pass_ = pass;
        const QString prefix = QStringLiteral("(L%1) ").arg(pass);
        step = prefix + QStringLiteral("Starting ...");
        if (noEffect) {
            step = prefix + QStringLiteral("Record document ...");
            writeRow(quantity_, 0, 0);
            break;
        }
        step = prefix + QStringLiteral("Article ...");
        double rowQuantity = 0;
        const bool applied = applyOnePass(search, rowQuantity, finished);
        if (progress)
            progress(2);
        step = prefix + QStringLiteral("Record document ...");
        search = false;
        // unload may have left current_ at -1 after removing the first lot, and this step brings
        // it to 0. Past the end it wraps, so a skipped lot can come round again.
        if (!lots_.isEmpty())
            current_ = current_ + 1 >= lots_.size() ? 0 : current_ + 1;
        step = prefix + QStringLiteral("Calculate prices ...");
        if (applied && !finished)
            priceNextLot();
        ++pass;
        if (progress)
            progress(3);
    }
}

void StockPostingRun::run()
{
    step = QStringLiteral("Variables ...");
    store_.emplace(c_, in_.suffix, in_.article, in_.document, in_.deliveryDate, QStringLiteral("EsegueMg"));
    // Taken from the store and put into table names, so the store has to exist before readArticle
    // runs.
    suffix_ = store_->suffix();
    kind_ = in_.tipoCaus.trimmed().toUpper();
    party_ = in_.clfrCaus.trimmed().toUpper();
    if (in_.caller == QLatin1String("36") || in_.caller == QLatin1String("37")) {
        kind_ = QStringLiteral("P");
        party_.clear();
    }
    movementDate_ = in_.movementDate;
    if (!movementDate_.isValid())
        movementDate_ = dateOfStoredText(GSession().DataLavoro).value_or(QDate::currentDate());
    // The searches read and change out_.vrf2, so it has to start from the input's value before the
    // first posting.
    out_.vrf2 = in_.vrf2;
    out_.przzorig = in_.przzorig;
    readArticle();

    unit_ = GOptions().UmArt;
    if (!article_.unit1.isNull() && !article_.unit1.isEmpty())
        unit_ = article_.unit1;
    if (supplierOrder() && !article_.unit0.isEmpty())
        unit_ = article_.unit0;

    const short varSet = GOptions().VarSet;
    if (varSet == 3 && kind_ == QLatin1String("C") && in_.text1.trimmed().isEmpty() &&
        ui::MsgBox(DizionMsg(246), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        postingDropped();
    double quantity = in_.quantity;
    int matrixColumn = -1, matrixRow = -1;
    const StockPostingMatrix &m = in_.matrix;
    const auto cellOf = [&](int row, int column) { return m.cells.value(row).value(column); };
    if (varSet > 1 || (in_.command2Visible && in_.command2Caption != QLatin1String("Variants"))) {
        const QString caption = in_.command2Caption;
        if (caption != QLatin1String("Variants")) {
            // RED+L gives the variants RED and L; a caption without a plus sign is the first
            // variant alone.
            const qsizetype plus = caption.indexOf(u'+');
            var_ = plus < 0 ? caption : caption.left(plus);
            var1_ = plus < 0 ? QString() : caption.mid(plus + 1);
        }
        if (varSet > 1) {
            var_ = in_.text1.trimmed();
            var1_ = in_.text4.trimmed();
            if (varSet == 3) {
                var_ = var_.toUpper();
                var1_ = var1_.toUpper();
            }
        }
    } else {
        // Finds the first filled cell column by column; a blank caption ends the matrix. Unless
        // perCell is set, the cell changes neither variants nor quantity.
        for (int column = 0; column < m.columnCaptions.size() && matrixColumn < 0; ++column) {
            if (m.columnCaptions[column].trimmed().isEmpty())
                break;
            for (int row = 0; row < m.cells.size(); ++row)
                if (lotQuantityPositive(cellOf(row, column))) {
                    matrixColumn = column;
                    matrixRow = row;
                    break;
                }
        }
        if (matrixColumn >= 0 && article_.perCell) {
            var_ = m.columnCaptions[matrixColumn].trimmed();
            var1_ = m.cells.size() > 1 ? m.rowVariants.value(matrixRow).trimmed() : QString();
            quantity = cellOf(matrixRow, matrixColumn);
        }
    }

    step = QStringLiteral("Initializing ... (1)");
    factor_ = 1;
    listPrice_ = in_.listPrice;
    netPrice_ = in_.netPrice;
    currency_ = in_.currency;
    // A pack price of 18 with 12 base units becomes 1.5 per base unit. Because only a positive
    // factor is taken over, the divisions here and in writeRow never meet a 0.
    if (in_.vrf6 == QLatin1String("2") && in_.unitsEnabled && lotQuantityPositive(article_.factor))
        factor_ = article_.factor;
    listPrice_ /= factor_;
    netPrice_ /= factor_;
    if (netPrice_ < 0) {
        ui::MsgBox(DizionMsg(247), ui::vbInformation, zavroTitle);
        postingDropped();
    }
    if (lotQuantityZero(netPrice_) && in_.caller != QLatin1String("4000") &&
        ui::MsgBox(DizionMsg(248), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        postingDropped();

    step = QStringLiteral("Initializing ... (2)");
    partyCode_ = in_.vrf1.trimmed().remove(u'*').toLong();
    costFilter_ = in_.ricarScon && GOptions().LstVndSpp && in_.costPrice &&
                  (kind_ == QLatin1String("S") || (kind_ == QLatin1String("X") && party_ == QLatin1String("C")));

    postQuantity(quantity * factor_);

    // every further cell of the matrix is a posting of its own
    if (matrixColumn >= 0 && article_.perCell) {
        // The search starts one row below the cell already posted, so that it is not posted twice,
        // and from row 0 in the columns after it.
        int row = matrixRow + 1, column = matrixColumn;
        while (column < m.columnCaptions.size() && !m.columnCaptions[column].trimmed().isEmpty()) {
            for (; row < m.cells.size(); ++row) {
                if (!lotQuantityPositive(cellOf(row, column)))
                    continue;
                var_ = m.columnCaptions[column].trimmed();
                var1_ = m.cells.size() > 1 ? m.rowVariants.value(row).trimmed() : QString();
                postQuantity(cellOf(row, column) * factor_);
            }
            row = 0;
            ++column;
        }
    }
    step = QStringLiteral("End ...");
}

} // namespace

int EsegueMg(db::Connection &articoli, const StockPostingInput &input, const StockRowWriter &writeRow,
             StockPostingResult &result, PostingNotices *outer, const StockProgress &progress)
{
    // A separate result, copied only when runPosting returns 0, leaves the caller's result
    // untouched after a refusal.
    StockPostingResult working;
    StockPostingRun run(articoli, input, writeRow, working);
    run.progress = progress;
    const int done = runPosting(articoli, outer, QStringLiteral("Sect. EsegueMg()"), [&](PostingNotices &) {
        try {
            run.run();
        } catch (const PostingRefused &) {
            throw;
        } catch (const db::DbException &e) {
            if (e.error().nativeError == db::nativeLockConflict)
                throw;
            // The error and the heading are copied into the refusal, because e and this scope are
            // gone by the time the message is shown.
            const PendingError error = PendingError::from(e);
            const QString section = QStringLiteral("Sect. EsegueMg() - [") + run.step + QStringLiteral("]");
            throw PostingRefused{[error, section] { MsgErrore(error, section); }};
        } catch (const std::exception &e) {
            const PendingError error = PendingError::from(e);
            const QString section = QStringLiteral("Sect. EsegueMg() - [") + run.step + QStringLiteral("]");
            throw PostingRefused{[error, section] { MsgErrore(error, section); }};
        }
    });
    if (progress)
        progress(0);
    if (done == 0)
        result = working;
    return done;
}
