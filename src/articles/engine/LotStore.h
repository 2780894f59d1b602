#pragma once
// The lots of one article in one warehouse (tbSituaz<w> of ARTICOLI) and the document's
// reservations of them (tbSituaz0), as the stock posting, its reversal and the supplier
// change read and write them: every lot row added, saved, relabelled or deleted and every
// reservation moved goes through here, on the caller's connection and inside its
// transaction. A failure throws and the caller rolls the whole step back.

#include "articles/engine/StockLot.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace db
{
class Connection;
}

class LotStore
{
public:
    // `suffix` is the warehouse suffix (digits, "" for the first warehouse): it names the
    // table, so anything else is refused (std::invalid_argument). `document` and
    // `deliveryDate` are the calling document's, for its reservations; `section` names the
    // step in the error of a lot that is gone.
    LotStore(db::Connection &articoli, const QString &suffix, long article, long document, const QString &deliveryDate,
             const QString &section);

    QString suffix() const { return suffix_; }
    QString table() const { return QStringLiteral("tbSituaz") + suffix_; }

    // The lots that `conditions` (a WHERE clause with ? for `values`) pick, in SQZ order.
    QList<StockLot> read(const QString &conditions, const QVariantList &values) const;

    // Adds a lot of the article with `lot`'s supplier, price, currency and quantities, the
    // unit and variants given (blank ones are stored null) and `date` (none when invalid);
    // returns its SQZ, taken from the insert itself.
    qlonglong add(const StockLot &lot, const QString &unit, const QString &var, const QString &var1, const QDate &date);
    // Writes the lot's supplier, price and currency, moves its quantities by what they changed
    // since they were read or last saved, and writes `date` when valid. The quantities move as
    // the article's totals do, by increments: what another workstation committed on the lot
    // meanwhile stays.
    void save(StockLot &lot, const QDate &date = {});
    // Moves only the lot's quantities, as save does, and writes `date`.
    void saveQuantities(StockLot &lot, const QDate &date);
    // Gives the lot the unit and variants of the row that now loads it.
    void relabel(qlonglong sqz, const QString &unit, const QString &var, const QString &var1);
    // Deletes the lot with every reservation of it, when the lot as stored holds nothing on
    // hand, on order or committed (another workstation may have moved something into it).
    void remove(qlonglong sqz);

    // Adds `quantity` (signed; 0 deletes them all) to the document's reservation of kind `kind`
    // of the lot (BlockDB0); a refusal throws PostingRefused, already told.
    void reserve(const QString &kind, qlonglong sqz, double quantity);

private:
    void saveWith(QString assignments, QVariantList values, StockLot &lot, const QDate &date);

    db::Connection &c_;
    QString suffix_;
    long article_;
    long document_;
    QString deliveryDate_;
    QString section_;
};
