#include "articles/engine/StockReversal.h"

#include "articles/engine/LotVariantFilter.h"
#include "articles/engine/StockReservations.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/PostingTransaction.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DateText.h"
#include "platform/db/Session.h"

#include <QDateTime>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace
{

bool reversalPositive(double v)
{
    return v > 1e-9;
}

bool reversalZero(double v)
{
    return std::abs(v) <= 1e-9;
}

// Lot prices match at the decimals of unit prices, currency factors at six decimals.
bool sameReversalPrice(double a, double b)
{
    const int decimals = GOptions().NumDecPrz;
    return ArrotDec(a, decimals) == ArrotDec(b, decimals);
}

bool sameReversalCurrency(double a, double b)
{
    return std::llround(a * 1e6) == std::llround(b * 1e6);
}

struct ReversalLot {
    qlonglong sqz = 0;
    long supplier = 0;
    double price = 0;
    double currency = 1;
    double quantity = 0, ordered = 0, committed = 0;
    double free() const { return quantity - committed; }
    bool empty() const { return reversalZero(quantity) && reversalZero(ordered) && reversalZero(committed); }
};

class StockReversalRun
{
public:
    StockReversalRun(db::Connection &c, const StockReversalInput &in, StockReversalResult &out,
                     const StockReversalGoOn &goOn)
        : c_(c), in_(in), out_(out), goOn_(goOn)
    {
        for (const QChar ch : in.suffix.trimmed())
            if (!ch.isDigit())
                throw std::invalid_argument("warehouse suffix is not a number: " + in.suffix.toStdString());
        suffix_ = in.suffix.trimmed();
        kind_ = in.tipoCaus.trimmed().toUpper();
        party_ = in.clfrCaus.trimmed().toUpper();
        date_ = in.movementDate.isValid() ? in.movementDate : workingDate();
    }

    void run();

private:
    static QDate workingDate()
    {
        const std::optional<QDateTime> d = db::dateFromText(GSession().DataLavoro, 103);
        return d ? d->date() : QDate::currentDate();
    }
    QString lots() const { return QStringLiteral("tbSituaz") + suffix_; }
    bool changesLots() const
    {
        return kind_ == QLatin1String("C") || kind_ == QLatin1String("S") || party_ == QLatin1String("C") ||
               party_ == QLatin1String("F");
    }
    bool saleSide() const
    {
        return kind_ != QLatin1String("C") && !(kind_ == QLatin1String("X") && party_ == QLatin1String("F"));
    }
    bool compatible(const ReversalLot &lot) const
    {
        return in_.party == 0 || lot.supplier == 0 || lot.supplier == in_.party;
    }
    void reverseTotals();
    void readLots();
    qlonglong addLot(double quantity, double ordered, double committed, long supplier);
    void saveLot(const ReversalLot &lot);
    void reserve(double quantity, qlonglong lot);
    int chooseLot(int from, double quantity);
    double change(ReversalLot &lot, double quantity);
    void addReversedLot(double quantity, long supplier);

    db::Connection &c_;
    const StockReversalInput &in_;
    StockReversalResult &out_;
    const StockReversalGoOn &goOn_;
    QString suffix_, kind_, party_;
    QDate date_;
    QList<ReversalLot> lots_;
    double reference_ = 0;
    double onHand_ = 0, committedTotal_ = 0;
};

void StockReversalRun::reverseTotals()
{
    const db::QueryResult t =
        c_.session()->execute(QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM tbArt%1 WHERE NUMERO = ?").arg(suffix_),
                              {qlonglong(in_.article)});
    if (t.rowCount > 0) {
        onHand_ = t.cells.value(0).toDouble();
        committedTotal_ = t.cells.value(1).toDouble();
    }
    QString assignment;
    if (kind_ == QLatin1String("C")) {
        assignment = QStringLiteral("QUANTITA = QUANTITA - ?");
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
    QString sql =
        QStringLiteral("SELECT SQZ, CODICE_CF, PREZZ_ACQU, VALUTA, QUANTITA, ORDINATO, IMPEGNATO FROM %1 WHERE ")
            .arg(lots());
    QVariantList values;
    const bool postedLot = (in_.caller == QLatin1String("6") || in_.caller == QLatin1String("7")) &&
                           in_.forcedOrderLot && in_.postedLot > 0;
    if (postedLot) {
        sql += QStringLiteral("SQZ = ?");
        values << in_.postedLot;
    } else {
        sql += QStringLiteral("NUMERO = ?");
        values << qlonglong(in_.article);
        const bool supplierOrder = kind_ == QLatin1String("X") && party_ == QLatin1String("F");
        appendLotVariantFilter(sql, values, in_.var, in_.var1, kind_ == QLatin1String("C") || supplierOrder);
    }
    sql += QStringLiteral(" ORDER BY SQZ");
    const db::QueryResult r = c_.session()->execute(sql, values);
    lots_.clear();
    const int width = int(r.columns.size());
    for (int i = 0; i < r.rowCount; ++i) {
        const auto cell = [&](int column) { return r.cells.value(i * width + column); };
        ReversalLot lot;
        lot.sqz = cell(0).toLongLong();
        lot.supplier = cell(1).toInt();
        lot.price = cell(2).toDouble();
        lot.currency = cell(3).isNull() ? 1 : cell(3).toDouble();
        lot.quantity = cell(4).toDouble();
        lot.ordered = cell(5).toDouble();
        lot.committed = cell(6).toDouble();
        lots_.append(lot);
    }
}

qlonglong StockReversalRun::addLot(double quantity, double ordered, double committed, long supplier)
{
    c_.Execute(QStringLiteral("INSERT INTO %1 (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, VAR, VAR1, "
                              "QUANTITA, ORDINATO, IMPEGNATO, DATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(lots()),
               {qlonglong(in_.article), qlonglong(supplier), reference_, in_.currency, in_.unit,
                in_.var.isEmpty() ? QVariant() : QVariant(in_.var),
                in_.var1.isEmpty() ? QVariant() : QVariant(in_.var1), quantity, ordered, committed,
                QDateTime(date_, QTime(0, 0), Qt::UTC)});
    ++out_.lotsChanged;
    return c_.session()
        ->execute(QStringLiteral("SELECT MAX(SQZ) FROM %1 WHERE NUMERO = ?").arg(lots()), {qlonglong(in_.article)})
        .cells.value(0)
        .toLongLong();
}

void StockReversalRun::saveLot(const ReversalLot &lot)
{
    if (c_.Execute(QStringLiteral("UPDATE %1 SET QUANTITA = ?, ORDINATO = ?, IMPEGNATO = ?, DATA = ? WHERE SQZ = ?")
                       .arg(lots()),
                   {lot.quantity, lot.ordered, lot.committed, QDateTime(date_, QTime(0, 0), Qt::UTC), lot.sqz}) != 1)
        throw db::DbException(3021, QStringLiteral("tbSituaz: ") + QString::number(lot.sqz),
                              QStringLiteral("CancArtt"));
    ++out_.lotsChanged;
}

// The document's reservation of the lot drops by what the lot gave back (0 deletes them all).
void StockReversalRun::reserve(double quantity, qlonglong lot)
{
    const QString kind = quantity == 0 ? QString() : party_;
    if (BlockDB0(suffix_, in_.article, long(lot), kind, in_.document, in_.deliveryDate, c_, quantity) != 0)
        throw PostingRefused{{}};
}

// A new lot with the reversed effect of the whole remainder.
void StockReversalRun::addReversedLot(double quantity, long supplier)
{
    if (kind_ == QLatin1String("S")) {
        addLot(quantity, 0, 0, supplier);
    } else if (kind_ == QLatin1String("C")) {
        addLot(-quantity, 0, 0, supplier);
    } else if (party_ == QLatin1String("F")) {
        reserve(-quantity, addLot(0, -quantity, 0, supplier));
    } else if (party_ == QLatin1String("C")) {
        reserve(-quantity, addLot(0, 0, -quantity, supplier));
    }
}

// The lot of this turn: the first that matches price, currency and a compatible supplier and
// can take the whole quantity back, else the candidate or fallback the walk remembered.
int StockReversalRun::chooseLot(int from, double q)
{
    int candidate = -1;
    int fallback = -1;
    for (int i = from; i < lots_.size(); ++i) {
        const ReversalLot &lot = lots_[i];
        if (sameReversalPrice(lot.price, reference_) && sameReversalCurrency(lot.currency, in_.currency)) {
            if (compatible(lot)) {
                candidate = i;
                if ((kind_ == QLatin1String("C") && lot.quantity >= q) ||
                    (kind_ == QLatin1String("X") && party_ == QLatin1String("C") && lot.committed >= q) ||
                    (kind_ == QLatin1String("X") && party_ == QLatin1String("F") && lot.ordered >= q))
                    return i;
            } else if ((kind_ == QLatin1String("C") && reversalPositive(lot.free())) ||
                       (kind_ == QLatin1String("X") && party_ == QLatin1String("C") &&
                        reversalPositive(lot.committed)) ||
                       (kind_ == QLatin1String("X") && party_ == QLatin1String("F") && reversalPositive(lot.ordered))) {
                fallback = i;
            }
        }
        if (sameReversalCurrency(lot.currency, in_.currency) && compatible(lot) &&
            (kind_ == QLatin1String("C") ||
             (kind_ == QLatin1String("X") && party_ == QLatin1String("F") && lot.ordered >= q)))
            fallback = i;
        if (in_.ricarScon && compatible(lot) &&
            (kind_ == QLatin1String("S") ||
             (kind_ == QLatin1String("X") && party_ == QLatin1String("C") && reversalPositive(lot.committed))))
            return i;
    }
    if (candidate >= 0)
        return candidate;
    if (fallback >= 0)
        return fallback;
    if (lots_.size() > 1 && out_.articleShort)
        return 0;
    return -1;
}

// Gives the lot back what the row took or added; returns what the lot took back.
double StockReversalRun::change(ReversalLot &lot, double quantity)
{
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
        return quantity;
    }
    saveLot(lot);
    if ((party_ == QLatin1String("C") || party_ == QLatin1String("F")) && kind_ != QLatin1String("C") &&
        kind_ != QLatin1String("S") && reversalPositive(given))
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
        for (const ReversalLot &lot : lots_)
            found = found || sameReversalPrice(lot.price, reference_);
        out_.lotsMissing = !found;
        return;
    }
    reverseTotals();
    readLots();
    reference_ = saleSide() ? in_.recordedCost : in_.netUnitPrice;
    if (reversalZero(reference_) && !lots_.isEmpty())
        reference_ = lots_.first().price;
    if (lots_.isEmpty()) {
        if (changesLots())
            addReversedLot(in_.quantity, in_.party);
        if (kind_ != QLatin1String("S"))
            out_.lotsMissing = true;
        return;
    }
    double remaining = in_.quantity;
    int turns = 0;
    int from = 0;
    int fallback = -1;
    while (reversalPositive(remaining)) {
        const int chosen = from >= lots_.size() && fallback >= 0
                               ? fallback
                               : chooseLot(std::min<int>(from, int(lots_.size())), remaining);
        if (chosen < 0) {
            // no lot takes it back: a new lot does, and the user is told
            if (changesLots())
                addReversedLot(remaining, kind_ == QLatin1String("C") ? 0 : in_.party);
            if (kind_ != QLatin1String("S"))
                out_.lotsMissing = true;
            return;
        }
        ReversalLot &lot = lots_[chosen];
        const double given = change(lot, remaining);
        // what is left is what the lot did not take back
        remaining -= given;
        if (lot.empty()) {
            reserve(0, lot.sqz);
            c_.Execute(QStringLiteral("DELETE FROM %1 WHERE SQZ = ?").arg(lots()), {lot.sqz});
            readLots();
            from = 0;
        } else {
            from = chosen + 1;
        }
        if (!reversalPositive(remaining))
            break;
        if (from >= lots_.size() && !reversalPositive(given)) {
            // a whole pass gave nothing more back: the rest goes on a new lot
            if (changesLots())
                addReversedLot(remaining, kind_ == QLatin1String("C") ? 0 : in_.party);
            out_.lotsMissing = true;
            return;
        }
        if (from >= lots_.size())
            from = 0;
        if (++turns >= 5) {
            if (goOn_ && !goOn_()) {
                out_.lotsMissing = true;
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
    if (reversalZero(input.quantity) || input.article == 0)
        return;
    StockReversalRun(articoli, input, result, goOn).run();
}
