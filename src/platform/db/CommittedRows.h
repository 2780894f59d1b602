#pragma once
// A read connection on a session's catalogue files as last committed: what any other
// connection reads while the session's write transaction is open. It is opened at its first
// use and kept, with the catalogues it attached and its prepared reads, for the session's
// next transactions.

#include <QHash>
#include <QString>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace db
{

class CommittedRows
{
public:
    explicit CommittedRows(QString hostFile);
    ~CommittedRows();
    CommittedRows(const CommittedRows &) = delete;
    CommittedRows &operator=(const CommittedRows &) = delete;

    // One snapshot of the files for every read until end(); `attached` are the session's
    // other catalogues (schema name, host path), attached here too when new.
    void begin(const QList<std::pair<QString, QString>> &attached);
    // The row of `table` in `schema` by its row number, prepared once ("SELECT * … WHERE rowid = ?").
    sqlite3_stmt *rowRead(const QString &schema, const QString &table);
    void end();

private:
    [[noreturn]] void fail(const QString &what) const;
    [[noreturn]] static void fail(const QString &what, const QString &reason);

    QString hostFile_;
    sqlite3 *db_ = nullptr;
    QStringList attached_;
    QHash<QString, sqlite3_stmt *> reads_; // by "schema"."table"
    bool reading_ = false;
};

} // namespace db
