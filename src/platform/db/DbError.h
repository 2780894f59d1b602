#pragma once
// Errors of the data layer. They carry the numbers the routines test: the provider's
// HRESULT-style number, the source, the description, the SQL state and the engine's native
// number. Engine failures are thrown as DbException and land in the connection's Errors
// collection.

#include <QList>
#include <QString>
#include <exception>

namespace db
{

// The numbers the routines test.
enum AdoErrorNumber : long {
    adErrGeneralFailure = -2147467259,   // E_FAIL: server or file unreachable
    adErrLoginFailed = -2147217843,      // the login was refused
    adErrTimeout = -2147217871,          // the command timed out
    adErrStatement = -2147217900,        // error in the statement (missing table, syntax …)
    adErrRowNotFound = -2147217864,      // the row to update or delete is gone or was changed
    adErrIntegrity = -2147217873,        // a constraint refused the change (duplicate key …)
    adErrNoCurrentRecord = 3021,         // BOF or EOF is true, or the record was deleted
    adErrObjectClosed = 3704,            // the object is closed
    adErrNotSupported = 3251,            // the operation is not supported by this recordset
    adErrItemNotFound = 3265,            // no field of that name or position
    adErrInvalidArgument = 3001,         // arguments of the wrong type or out of range
    adErrDamagedCatalogue = -2147217887, // the catalogue's file is damaged, truncated or no database
};

// Native number of a lock conflict: a request for a row that another connection holds.
inline constexpr long nativeLockConflict = 1222;
// The database server did not answer the connection (not found, refused, no such database):
// the original server's native number for a server it could not reach.
inline constexpr long nativeServerUnreachable = 53;

struct DbError {
    long number = 0;
    QString source;
    QString description;
    QString sqlState;
    long nativeError = 0;
};

class DbException : public std::exception
{
public:
    explicit DbException(DbError error) : error_(std::move(error)), what_(error_.description.toUtf8()) {}
    DbException(long number, const QString &description, const QString &source = QStringLiteral("Zavro Data Layer"),
                const QString &sqlState = {}, long nativeError = 0)
        : DbException(DbError{number, source, description, sqlState, nativeError})
    {
    }
    const DbError &error() const noexcept { return error_; }
    long number() const noexcept { return error_.number; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    DbError error_;
    QByteArray what_;
};

// The error of a request for a row that another connection holds: refused at once, with
// the number the original provider gave its lock time-out.
inline DbException lockConflict(const QString &source)
{
    return DbException(adErrTimeout, QStringLiteral("Lock request time out period exceeded."), source,
                       QStringLiteral("HYT00"), nativeLockConflict);
}

// The error of a request that waited for a row another transaction holds (both wait on
// nobody) until the engine lock wait ran out: a lock conflict still, which the lock box tells
// apart from a user's held record by the holder's waitedSeconds.
inline DbException lockWaitRanOut(const QString &source)
{
    return DbException(adErrTimeout,
                       QStringLiteral("Lock request time out period exceeded: the row stayed held by another "
                                      "transaction for as long as it was waited for."),
                       source, QStringLiteral("HYT00"), nativeLockConflict);
}

// The Errors collection of a connection: the errors of the last failed operation.
class Errors
{
public:
    int Count() const { return int(items_.size()); }
    const DbError &Item(int index) const { return items_.at(index); }
    void Clear() { items_.clear(); }
    void add(const DbError &e) { items_.append(e); }
    bool isEmpty() const { return items_.isEmpty(); }

private:
    QList<DbError> items_;
};

} // namespace db
