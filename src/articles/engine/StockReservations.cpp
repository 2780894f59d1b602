/*
 * Keeps the reservation rows that hold an article's quantity for a document, in a table whose name
 * depends on a prefix. One call of BlockDB0 deletes rows, moves their date, or adds to, reduces or
 * creates a single row. It joins a transaction already open on the connection, and then failures
 * go up to the caller; otherwise it opens its own, commits it and tells the user about database
 * errors itself.
 */
#include "articles/engine/StockReservations.h"

#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QVariantList>
#include <cmath>

namespace
{

// The delivery date of a reservation: a stored date text, read in the installation's order
// (day first, month first for "US"), or the working date when empty.
QVariant reservationDate(const QString &deliveryDate)
{
    const QString digits = deliveryDate.trimmed();
    // An unreadable text throws error 13, which BlockDB0 handles like a database failure, so no
    // row is written with a made-up date.
    const std::optional<QDate> date = dateOfStoredText(digits.isEmpty() ? GSession().DataLavoro : digits);
    if (!date)
        throw db::DbException(13, DizionMsg(12483) + u' ' + deliveryDate, QStringLiteral("BlockDB0"));
    return QDateTime(*date, QTime(0, 0), Qt::UTC);
}

} // namespace

// The sign of `quantity` chooses the work: zero deletes, positive reserves more, negative
// releases. Returns 0 when done, also when no row matched, and -1 after a failure already told;
// inside the caller's transaction it throws instead.
int BlockDB0(const QString &suffix, long article, long batch, const QString &kind, long document,
             const QString &deliveryDate, db::Connection &connection, double quantity, const QString &prefix)
{
    const QString table = prefix + QStringLiteral("tbSituaz0");
    // Must be read before BeginTrans, since afterwards the connection is in a transaction in
    // either case.
    const bool ownTransaction = !connection.inTransaction();
    short lockFlag = -1;
    try {
        if (ownTransaction)
            connection.BeginTrans();
        // The reservation is the article's: two articles reserved on one batch or document
        // never share a row.
        QString condition = QStringLiteral("RIFMAG = ? AND NUMERO = ?");
        QVariantList params{suffix, static_cast<qlonglong>(article)};
        // Without a batch the condition leaves SQZ open, so a delete takes the article's rows of
        // every lot.
        if (batch > 0) {
            condition += QStringLiteral(" AND SQZ = ?");
            params << static_cast<qlonglong>(batch);
        }
        // TIPO and RIFORD are not yet in the condition here: the delete covers all kinds and
        // documents, whatever `kind` and `document` say.
        if (quantity == 0) {
            // on its own a delete passes over reservations held elsewhere; inside a posting
            // such a row fails the posting, which must not leave it behind
            connection.Execute(QStringLiteral("DELETE FROM ") + table +
                                   (ownTransaction ? QStringLiteral(" WITH (READPAST)") : QString()) +
                                   QStringLiteral(" WHERE ") + condition,
                               params);
        } else {
            const QString letter = kind.trimmed().left(1).toUpper();
            // "c1" gives letter "C" and request 1; "C" alone gives request 0, the quantity change.
            const int request = kind.trimmed().size() >= 2 ? kind.trimmed().mid(1).toInt() : 0;
            condition += QStringLiteral(" AND TIPO = ? AND RIFORD = ?");
            params << letter << static_cast<qlonglong>(document);
            if (request == 1) {
                connection.Execute(QStringLiteral("UPDATE ") + table +
                                       QStringLiteral(" WITH (READPAST) SET DATA = ? WHERE ") + condition,
                                   QVariantList{reservationDate(deliveryDate)} + params);
            } else {
                // A row locked elsewhere then fails at once instead of waiting, and reaches the
                // lock-conflict branch below.
                connection.Execute(QStringLiteral("SET LOCK_TIMEOUT 0"));
                db::Recordset reservation;
                reservation.Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + condition,
                                 connection, db::adOpenKeyset, db::adLockPessimistic, params);
                if (!reservation.Eof()) {
                    const double stored = reservation.value(QStringLiteral("QUANTITA")).toDouble();
                    // With 5 stored, -2 leaves 3, while -7 gives -2 and the row is deleted.
                    // Rounding to millionths also ends a row left with a residue such as
                    // 0.0000004.
                    const double left = quantity < 0 ? stored - std::abs(quantity) : stored + quantity;
                    // Taking more than is reserved ends the reservation, never a negative one.
                    if (std::round(left * 1e6) <= 0) {
                        reservation.Delete();
                    } else {
                        reservation[QStringLiteral("QUANTITA")].setValue(left);
                        reservation.Update();
                    }
                } else if (quantity > 0) {
                    reservation.AddNew();
                    reservation[QStringLiteral("RIFMAG")].setValue(suffix);
                    reservation[QStringLiteral("NUMERO")].setValue(static_cast<qlonglong>(article));
                    reservation[QStringLiteral("SQZ")].setValue(static_cast<qlonglong>(batch));
                    reservation[QStringLiteral("TIPO")].setValue(letter);
                    reservation[QStringLiteral("RIFORD")].setValue(static_cast<qlonglong>(document));
                    reservation[QStringLiteral("DATA")].setValue(reservationDate(deliveryDate));
                    reservation[QStringLiteral("QUANTITA")].setValue(quantity);
                    reservation.Update();
                }
                reservation.Close();
            }
        }
        if (ownTransaction)
            connection.CommitTrans();
        return 0;
    } catch (const db::DbException &e) {
        // inside the caller's posting the failure is the posting's: it rolls back and tells
        if (!ownTransaction)
            throw;
        QString section = QStringLiteral("Sect. BlockDB0() (") + QString::number(article) + QStringLiteral(")");
        if (e.error().nativeError == db::nativeLockConflict) {
            ElencoBlocchiDB(&connection, e.number(), lockFlag, section, e.error().description);
            // The failure may already have ended the transaction, or BeginTrans may never have
            // opened it, hence the check.
            if (connection.inTransaction())
                connection.RollbackTrans();
            return -1;
        }
        if (ownTransaction && connection.inTransaction())
            connection.RollbackTrans();
        MsgErrore(PendingError::from(e), section);
        return -1;
    }
}
