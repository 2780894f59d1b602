#include "articles/engine/SupplierChange.h"

#include "articles/engine/StockReservations.h"
#include "core/GlobalOptions.h"
#include "core/PostingTransaction.h"
#include "core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

#include <QDateTime>
#include <cmath>
#include <stdexcept>

namespace
{

bool changeZero(double v)
{
    return std::abs(v) <= 1e-9;
}

bool sameChangePrice(double a, double b)
{
    const int decimals = GOptions().NumDecPrz;
    return ArrotDec(a, decimals) == ArrotDec(b, decimals);
}

struct ChangeLot {
    qlonglong sqz = 0;
    long supplier = 0;
    double price = 0;
    double quantity = 0, ordered = 0, committed = 0;
    bool empty() const { return changeZero(quantity) && changeZero(ordered) && changeZero(committed); }
};

class SupplierChangeRun
{
public:
    SupplierChangeRun(db::Connection &c, const SupplierChangeInput &in) : c_(c), in_(in)
    {
        for (const QChar ch : in.suffix.trimmed())
            if (!ch.isDigit())
                throw std::invalid_argument("warehouse suffix is not a number: " + in.suffix.toStdString());
        suffix_ = in.suffix.trimmed();
        kind_ = in.tipoCaus.trimmed().toUpper();
        party_ = in.clfrCaus.trimmed().toUpper();
    }

    SupplierChangeOutcome run();

private:
    QString lots() const { return QStringLiteral("tbSituaz") + suffix_; }
    bool customerOrder() const { return kind_ == QLatin1String("X") && party_ == QLatin1String("C"); }
    bool supplierOrder() const { return kind_ == QLatin1String("X") && party_ == QLatin1String("F"); }
    void readLots();
    void save(const ChangeLot &lot);
    void reserve(const QString &kind, qlonglong lot, double quantity);
    void dropIfEmpty(const ChangeLot &lot);
    // the row's effect on a lot: +1 applies it, -1 takes it back
    void apply(ChangeLot &lot, int sign);

    db::Connection &c_;
    const SupplierChangeInput &in_;
    QString suffix_, kind_, party_;
    QList<ChangeLot> lots_;
};

void SupplierChangeRun::readLots()
{
    QString sql = QStringLiteral("SELECT SQZ, CODICE_CF, PREZZ_ACQU, QUANTITA, ORDINATO, IMPEGNATO FROM %1 "
                                 "WHERE NUMERO = ? AND VALUTA = ?")
                      .arg(lots());
    QVariantList values{qlonglong(in_.article), in_.currency};
    if (!in_.var.isEmpty()) {
        sql += QStringLiteral(" AND RTrim(VAR) = ?");
        values << in_.var;
    }
    if (!in_.var1.isEmpty()) {
        sql += QStringLiteral(" AND RTrim(VAR1) = ?");
        values << in_.var1;
    }
    sql += QStringLiteral(" ORDER BY SQZ");
    const db::QueryResult r = c_.session()->execute(sql, values);
    lots_.clear();
    const int width = int(r.columns.size());
    for (int i = 0; i < r.rowCount; ++i) {
        const auto cell = [&](int column) { return r.cells.value(i * width + column); };
        lots_.append({cell(0).toLongLong(), cell(1).toInt(), cell(2).toDouble(), cell(3).toDouble(), cell(4).toDouble(),
                      cell(5).toDouble()});
    }
}

void SupplierChangeRun::save(const ChangeLot &lot)
{
    if (c_.Execute(QStringLiteral("UPDATE %1 SET CODICE_CF = ?, PREZZ_ACQU = ?, QUANTITA = ?, ORDINATO = ?, "
                                  "IMPEGNATO = ? WHERE SQZ = ?")
                       .arg(lots()),
                   {qlonglong(lot.supplier), lot.price, lot.quantity, lot.ordered, lot.committed, lot.sqz}) != 1)
        throw db::DbException(3021, QStringLiteral("tbSituaz: ") + QString::number(lot.sqz),
                              QStringLiteral("CambForn"));
}

void SupplierChangeRun::reserve(const QString &kind, qlonglong lot, double quantity)
{
    if (BlockDB0(suffix_, in_.article, long(lot), kind, in_.document, in_.deliveryDate, c_, quantity) != 0)
        throw PostingRefused{{}};
}

void SupplierChangeRun::dropIfEmpty(const ChangeLot &lot)
{
    if (!lot.empty())
        return;
    reserve(QString(), lot.sqz, 0);
    c_.Execute(QStringLiteral("DELETE FROM %1 WHERE SQZ = ?").arg(lots()), {lot.sqz});
}

void SupplierChangeRun::apply(ChangeLot &lot, int sign)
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
        const ChangeLot &lot = lots_[i];
        if (lot.supplier != 0 && lot.supplier != in_.oldSupplier)
            continue;
        if (sameChangePrice(lot.price, in_.rowPrice)) {
            candidate = i;
            if (lot.quantity + lot.ordered - lot.committed >= in_.quantity)
                chosen = i;
        } else if (candidate < 0) {
            const bool last = i == lots_.size() - 1;
            if ((in_.caller == QLatin1String("6") && (last || lot.committed >= in_.quantity)) ||
                (in_.caller == QLatin1String("7") && (last || lot.ordered >= in_.quantity)) ||
                (in_.caller != QLatin1String("6") && in_.caller != QLatin1String("7")))
                candidate = i;
        }
    }
    const int old = chosen >= 0 ? chosen : candidate;
    if (old < 0)
        return SupplierChangeOutcome::NoOldLot;
    ChangeLot &from = lots_[old];
    apply(from, -1);
    save(from);
    if (customerOrder())
        reserve(QStringLiteral("C"), from.sqz, -in_.quantity);
    else if (supplierOrder())
        reserve(QStringLiteral("F"), from.sqz, -in_.quantity);
    if (from.empty()) {
        dropIfEmpty(from);
        readLots();
    }
    // the new lot: the first of the new supplier (or of none) at the new price, else a new one
    ChangeLot to;
    bool found = false;
    for (const ChangeLot &lot : lots_)
        if ((lot.supplier == in_.newSupplier || lot.supplier == 0) && sameChangePrice(lot.price, in_.newPrice)) {
            to = lot;
            found = true;
            break;
        }
    if (!found) {
        c_.Execute(QStringLiteral("INSERT INTO %1 (NUMERO, CODICE_CF, PREZZ_ACQU, VALUTA, UNITA_MIS1, VAR, VAR1, "
                                  "QUANTITA, ORDINATO, IMPEGNATO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0)")
                       .arg(lots()),
                   {qlonglong(in_.article), qlonglong(in_.newSupplier), in_.newPrice, in_.currency, in_.unit,
                    in_.var.isEmpty() ? QVariant() : QVariant(in_.var),
                    in_.var1.isEmpty() ? QVariant() : QVariant(in_.var1)});
        to.sqz = c_.session()
                     ->execute(QStringLiteral("SELECT MAX(SQZ) FROM %1 WHERE NUMERO = ?").arg(lots()),
                               {qlonglong(in_.article)})
                     .cells.value(0)
                     .toLongLong();
    }
    apply(to, +1);
    to.supplier = in_.newSupplier;
    to.price = in_.newPrice;
    save(to);
    c_.Execute(QStringLiteral("UPDATE %1 SET DATA = ?, VALUTA = ? WHERE SQZ = ?").arg(lots()),
               {QDateTime(in_.workingDate, QTime(0, 0), Qt::UTC), in_.currency, to.sqz});
    // the document's reservation follows the moved quantity
    if (kind_ == QLatin1String("X") && (party_ == QLatin1String("C") || party_ == QLatin1String("F")))
        reserve(party_, to.sqz, in_.quantity);
    dropIfEmpty(to);
    return SupplierChangeOutcome::Moved;
}

} // namespace

SupplierChangeOutcome moveRowToSupplier(db::Connection &articoli, const SupplierChangeInput &input)
{
    return SupplierChangeRun(articoli, input).run();
}
