#pragma once
// One database file of the embedded engine opened for administration work alone (checks,
// compaction, backups): no lock registry, no undo log; the data layer's functions (its
// collation, the keys its indexes hold) are registered as on every connection.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace db
{

class SqliteFile
{
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    // `hostFile` is where the file is on this machine; `name` names it in errors. Waits up to
    // `busyMs` for another connection's write lock.
    SqliteFile(const QString &hostFile, const QString &name, Mode mode, int busyMs = 5000);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *handle() const { return db_; }
    void exec(const QString &sql);
    // The first column of every row of a query, as text.
    QStringList column(const QString &sql);
    // Every row of a query with its bound values (?1, ?2 …): texts, numbers and Nulls.
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {});
    // What the engine's own check finds wrong (at most `limit` lines); empty when whole. The
    // quick check reads every page and row but does not compare each index with its table.
    enum class Check { Full, Quick };
    QStringList integrityProblems(Check check = Check::Full, int limit = 20);
    // The error a failed call of the engine on this file means (damaged file, busy, …).
    [[noreturn]] void fail(int rc) const;

private:
    sqlite3 *db_ = nullptr;
    QString name_;
};

} // namespace db
