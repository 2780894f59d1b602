/*
 * Carries statements of the program's SQL dialect to an engine session and keeps sessions open for
 * reuse. A connection string becomes a SessionTarget, whose key picks a list of idle sessions in
 * the pool; the handle given out puts its session back when the last user lets go. A statement's
 * translation is cached in its session, then handed to run() or, when it reads past locked rows,
 * to executeSkippingLocked(). Table descriptions are shared by the sessions of the process and
 * translations depend on them, so forgetTableInfo() drops the descriptions and moves a generation
 * number that makes cached translations stale.
 */
#include "platform/db/Session.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldType.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgSession.h"
#include "platform/db/RecordsetStatements.h"
#include "platform/db/RowData.h"
#include "platform/db/SessionPool.h"
#include "platform/db/SqliteSession.h"
#include "platform/db/ValueRules.h"

#include <QMutex>
#include <QRegularExpression>
#include <atomic>
#include <chrono>

namespace db
{

// Sessions with equal keys are interchangeable in the pool. The timeouts are left out, so two
// strings that differ just in Command Timeout share sessions, and the timeout has to be set again
// at each hand-out. The separator keeps neighbouring parts from running together ("AB" + "C"
// against "A" + "BC").
QString SessionTarget::key() const
{
    return QString::number(int(engine)) + u'\x1f' + dataSource + u'\x1f' + storedFile.toUpper() + u'\x1f' + catalogue +
           u'\x1f' + login.toLower() + u'\x1f' + application;
}

SessionTarget targetOf(const QString &connectionString)
{
    const ConnectionString cs = ConnectionString::parse(connectionString);
    SessionTarget t;
    t.dataSource = cs.contains(QStringLiteral("Data Source")) ? cs.value(QStringLiteral("Data Source"))
                                                              : cs.value(QStringLiteral("Server"));
    t.storedFile = cs.value(QStringLiteral("Initial File Name"));
    t.catalogue = (cs.contains(QStringLiteral("Initial Catalog")) ? cs.value(QStringLiteral("Initial Catalog"))
                                                                  : cs.value(QStringLiteral("Database")))
                      .toUpper();
    t.login =
        cs.contains(QStringLiteral("User ID")) ? cs.value(QStringLiteral("User ID")) : cs.value(QStringLiteral("Uid"));
    t.application = cs.value(QStringLiteral("Application Name"));
    t.connectTimeout = cs.value(QStringLiteral("Connect Timeout")).toInt();
    // toInt() gives 0 for a missing or unreadable number; pooledSessionKeyed takes 0 to mean the
    // pool's default.
    t.commandTimeout = cs.value(QStringLiteral("Command Timeout")).toInt();
    if (t.catalogue.isEmpty() && t.storedFile.isEmpty())
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Data source name not found and no default driver specified"),
                          QStringLiteral("Zavro Data Layer"), QStringLiteral("IM002"));
    // Filled in before key() is built, so that a string without the file and one that spells out
    // the same path find the same idle sessions.
    if (t.storedFile.isEmpty())
        t.storedFile = catalogueFile(t.catalogue, QStringLiteral("C:\\DODERI\\"));
    t.engine = t.dataSource.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive) ? EngineKind::PostgreSQL
                                                                                  : EngineKind::SQLite;
    return t;
}

namespace
{
// An UPDATE or DELETE whose table hint asks to read past locked rows.
bool readsPast(const QString &sql)
{
    if (!sql.contains(QLatin1String("READPAST"), Qt::CaseInsensitive))
        return false;
    // The hint must come before the first quote, so the word inside a value does not count: UPDATE
    // t WITH (ROWLOCK, READPAST) SET a = 1 matches, UPDATE t SET a = 'WITH (READPAST)' does not. A
    // SELECT with the hint takes the ordinary path.
    static const QRegularExpression shape(QStringLiteral(R"(^\s*(UPDATE|DELETE)\b[^']*?\bWITH\s*\([^)']*\bREADPAST\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return shape.match(sql).hasMatch();
}
} // namespace

void Session::checkValueCount(const Translation &t)
{
    if (t.values > maxStatementValues)
        throw tooManyValues(t.values, maxStatementValues, QStringLiteral("Zavro Data Layer"));
}

namespace
{
// Moves on whenever translations and table descriptions are forgotten.
std::atomic<quint64> translationGeneration{1};
} // namespace

quint64 Session::tableInfoGeneration()
{
    return translationGeneration.load(std::memory_order_acquire);
}

std::shared_ptr<const Session::OwnTranslation> Session::ownTranslation(const QString &sql)
{
    // Read before translating: if the table descriptions are forgotten meanwhile, the entry
    // carries the old number and the next call translates it again.
    const quint64 generation = translationGeneration.load(std::memory_order_acquire);
    std::shared_ptr<const OwnTranslation> own = translations_.value(sql);
    if (!own || own->generation != generation) {
        auto made = std::make_shared<OwnTranslation>();
        made->translation = translateSql(sql, engine(), catalogue(), columnKinds());
        made->readsPast = readsPast(sql);
        made->generation = generation;
        // The cache is keyed by the exact text, so statements with values written into them would
        // grow it without end. It is emptied whole; callers still using an entry keep it through
        // their shared pointer.
        if (translations_.size() > 2000)
            translations_.clear();
        translations_.insert(sql, made);
        own = std::move(made);
    }
    return own;
}

namespace
{
// The statement begins with `word` (a schema statement of the dialect: ALTER, DROP).
bool beginsWith(const QString &sql, QLatin1String word)
{
    const QStringView text = QStringView(sql).trimmed();
    // The word must end there: "DROP TABLE t" begins with DROP, "DROPPED" does not.
    return text.startsWith(word, Qt::CaseInsensitive) && (text.size() == word.size() || text.at(word.size()).isSpace());
}
} // namespace

QueryResult Session::execute(const QString &sql, const QVariantList &params)
{
    // columns added as the table definitions add them (types, text collation, length check)
    const bool alters = beginsWith(sql, QLatin1String("ALTER"));
    // addColumns answers with a result when it handled the statement itself; otherwise the ALTER
    // goes on to be translated and run like other statements.
    if (alters)
        if (std::optional<QueryResult> added = addColumns(*this, sql))
            return *added;
    // Held until the end of the call: `t` refers into it, and the cache entry may be replaced or
    // cleared while the statement runs.
    const std::shared_ptr<const OwnTranslation> own = ownTranslation(sql);
    const Translation &t = own->translation;
    if (t.noop)
        return {};
    checkValueCount(t);
    if (own->readsPast)
        return executeSkippingLocked(t, params, sql);
    QueryResult r = run(t, params, sql);
    // a table's columns changed or the table went: the statements read them anew
    if (alters || beginsWith(sql, QLatin1String("DROP")))
        forgetTableInfo();
    return r;
}

std::shared_ptr<PendingRead> Session::executeLater(const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<const OwnTranslation> own = ownTranslation(sql);
    const Translation &t = own->translation;
    // These two cases go through execute() at once, so a failure is thrown here and not kept for
    // result().
    if (t.noop || own->readsPast) {
        auto read = std::make_shared<PendingRead>();
        read->setRows(execute(sql, params));
        return read;
    }
    checkValueCount(t);
    return runLater(t, params, sql);
}

QVariant Session::executeInsert(const QString &sql, const QVariantList &params, const QString &column)
{
    // The column name is appended to the statement as text, not bound as a value, so nothing but a
    // plain identifier may pass.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s"), QRegularExpression::CaseInsensitiveOption);
    if (!plainName.match(column).hasMatch() || !insert.match(sql).hasMatch())
        throw DbException(adErrStatement, QStringLiteral("Only an INSERT gives back a column of its new row."),
                          QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
    const std::shared_ptr<const OwnTranslation> own = ownTranslation(sql);
    // A copy, because the cached translation is shared with execute() and must not gain the
    // RETURNING clause.
    Translation t = own->translation;
    checkValueCount(t);
    // both engines give the inserted row's values back with the statement
    t.sql += QStringLiteral(" RETURNING ") + column;
    const QueryResult r = run(t, params, sql);
    // One value is given back, so exactly one new row is required: an INSERT from a SELECT that
    // yields none or several ends here, after the statement has run.
    if (r.rowCount != 1)
        throw DbException(adErrRowNotFound, QStringLiteral("The new row was not written."),
                          QStringLiteral("Zavro Data Layer"));
    return r.cells.value(0);
}

// Runs the statement at once. A failure is stored in the read, so the caller meets it at result(),
// where it would meet that of a read still under way.
std::shared_ptr<PendingRead> Session::runLater(const Translation &t, const QVariantList &params,
                                               const QString &original)
{
    auto read = std::make_shared<PendingRead>();
    try {
        read->setRows(run(t, params, original));
    } catch (...) {
        read->setFailure(std::current_exception());
    }
    return read;
}

PendingRead::~PendingRead()
{
    // never asked for: read and dropped, so that the session stays in step with its engine
    if (session_) {
        // An exception that left a destructor would end the process, so a failed read that nobody
        // asked for is dropped silently.
        try {
            session_->collect(*this);
        } catch (...) {
        }
    }
}

QueryResult PendingRead::result()
{
    // Collecting comes first, since the failure and the rows are looked at after it. A stored
    // failure stays stored: asking again throws it again.
    if (session_)
        session_->collect(*this);
    if (failure_)
        std::rethrow_exception(failure_);
    return rows_;
}

// Claims nothing unless an engine's session overrides it.
void Session::claimRows(const QString &, const QString &, const QList<QVariantList> &, RowClaim) {}

void Session::noteRefusedRows(const QString &catalogue, const QString &table, const QString &tableRef,
                              const QStringList &keyColumns, const QList<QVariantList> &keys)
{
    // Replaces the refusal noted before, so just the latest one is remembered.
    refused_ = RefusedRow{catalogue, table, tableRef, keyColumns, keys, QString(), QVariantList()};
}

QueryResult Session::runRows(const Translation &t, const QVariantList &params, const QString &original, RowData &rows)
{
    QueryResult r = run(t, params, original);
    // The cells are one flat list, row after row, so the width is set before the values go in. The
    // result returned keeps its columns and row count but no cells; those are in `rows`.
    rows.setColumnCount(int(r.columns.size()));
    rows.reserve(r.rowCount);
    for (const QVariant &v : std::as_const(r.cells))
        rows.appendValue(v);
    r.cells.clear();
    return r;
}

namespace
{
struct InfoCache {
    QMutex mutex;
    QHash<QString, TableInfo> infos;
};
// One cache for the whole process, which is why tableInfoKey must tell engines, installations and
// catalogues apart.
InfoCache &infoCache()
{
    static InfoCache c;
    return c;
}
} // namespace

QString Session::tableInfoKey(const QString &catalogue, const QString &table)
{
    // the embedded engine tells installations apart by the folder of their files
    if (cachePlace_.isEmpty())
        cachePlace_ =
            engine() == EngineKind::SQLite ? hostPath(target_.storedFile).section(u'/', 0, -2) : target_.dataSource;
    // An empty catalogue means the session's own, so both ways of naming it share one entry. For
    // the embedded engine, a file at /srv/data/CONTAB.mdf gives the place /srv/data.
    return QString::number(int(engine())) + u'\x1f' + cachePlace_ + u'\x1f' +
           (catalogue.isEmpty() ? target_.catalogue : catalogue.toUpper()) + u'\x1f' + table.toLower();
}

// Asks the cache without loading: nullopt means not read yet, not that the table is missing.
std::optional<TableInfo> Session::cachedTableInfoOnly(const QString &catalogue, const QString &table)
{
    const QString key = tableInfoKey(catalogue, table);
    QMutexLocker lock(&infoCache().mutex);
    auto it = infoCache().infos.constFind(key);
    if (it == infoCache().infos.constEnd())
        return std::nullopt;
    return *it;
}

TableInfo Session::cachedTableInfo(const QString &catalogue, const QString &table,
                                   const std::function<TableInfo()> &load)
{
    const QString key = tableInfoKey(catalogue, table);
    {
        QMutexLocker lock(&infoCache().mutex);
        auto it = infoCache().infos.constFind(key);
        if (it != infoCache().infos.constEnd())
            return *it;
    }
    // Loaded with the mutex released, so a slow read does not hold up other sessions and a load
    // that comes back to this cache does not deadlock. Two threads may load the same table; the
    // later insert stands. A load that throws leaves nothing cached.
    TableInfo info = load();
    QMutexLocker lock(&infoCache().mutex);
    infoCache().infos.insert(key, info);
    return info;
}

// Affects the whole process: sessions are not visited, but each finds its translations outdated by
// the generation number when it next looks one up.
void forgetTableInfo()
{
    translationGeneration.fetch_add(1, std::memory_order_acq_rel);
    forgetTranslations();
    forgetRecordsetStatements();
    {
        QMutexLocker lock(&infoCache().mutex);
        infoCache().infos.clear();
    }
    PgSession::forgetDeclaredNames();
}

namespace
{
struct IdleSession {
    std::shared_ptr<Session> session;
    qint64 since = 0; // when it was given back (ms of the steady clock)
};
struct Pool {
    QMutex mutex;
    // By SessionTarget::key(); within a list the session given back last stands at the end and is
    // handed out first.
    QHash<QString, std::vector<IdleSession>> idle;
    SessionOpener opener;
    int defaultTimeout = 0;
    qint64 idleLifetime = 30000;
    qint64 lastSweep = 0;
};
// The pool outlives every session it hands out: a handle let go while the process ends (a
// connection of the program's shared state torn down at exit) still finds it, whatever was
// torn down before. It is never destroyed; the program closes its sessions (clearSessionPool)
// before it ends.
Pool &pool()
{
    static Pool *const p = new Pool;
    return *p;
}
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// With the pool's mutex held: the sessions that stayed idle longer than the pool's lifetime,
// other than the one given back last for each catalogue, move to `closed` (closed by the
// caller once the mutex is let go). A burst of work that needed several sessions of a
// catalogue at once leaves one of them.
void sweepIdle(std::vector<std::shared_ptr<Session>> &closed)
{
    Pool &p = pool();
    const qint64 now = steadyMs();
    // At most one sweep a second, unless the lifetime is 0, when each call sweeps. No timer runs:
    // sweeps happen as sessions are taken and given back.
    if (p.idleLifetime > 0 && now - p.lastSweep < 1000)
        return;
    p.lastSweep = now;
    for (auto &list : p.idle) {
        if (list.size() < 2)
            continue;
        // Starts below the last entry, which is kept: with three sessions, indexes 1 and 0 are
        // looked at. Going backwards, an erase does not shift entries still to be visited.
        for (size_t i = list.size() - 1; i-- > 0;)
            if (now - list[i].since >= p.idleLifetime) {
                closed.push_back(std::move(list[i].session));
                list.erase(list.begin() + qsizetype(i));
            }
    }
}
} // namespace

std::shared_ptr<Session> openSession(const SessionTarget &target)
{
    SessionOpener opener;
    {
        QMutexLocker lock(&pool().mutex);
        // Copied under the mutex and called outside it, since opening a session may take long or
        // use the pool itself.
        opener = pool().opener;
    }
    if (opener)
        return opener(target);
    if (target.engine == EngineKind::PostgreSQL)
        return std::make_shared<PgSession>(target);
    return std::make_shared<SqliteSession>(target);
}

namespace
{
std::shared_ptr<Session> pooledSessionKeyed(const SessionTarget &target, const QString &key)
{
    std::shared_ptr<Session> session;
    {
        // Declared before the lock, so destroyed after it: the swept sessions close with the mutex
        // released.
        std::vector<std::shared_ptr<Session>> closed;
        QMutexLocker lock(&pool().mutex);
        auto &list = pool().idle[key];
        while (!list.empty() && !session) {
            session = std::move(list.back().session);
            list.pop_back();
            if (!session->alive())
                session.reset();
        }
        sweepIdle(closed);
    }
    if (session)
        session->resetLockTimeout();
    else
        session = openSession(target);
    // Set at each hand-out, since a reused session still carries its previous user's timeout.
    int timeout = target.commandTimeout;
    if (timeout <= 0) {
        QMutexLocker lock(&pool().mutex);
        timeout = pool().defaultTimeout;
    }
    session->setCommandTimeout(timeout);
    // The handle given out returns the session to the pool when the last user lets go, under
    // the name it carries then (a connection may have been named anew meanwhile).
    Session *raw = session.get();
    // The deleter deletes nothing itself: it owns the real pointer and moves it into the pool.
    // With a transaction open, a dead connection or four sessions already idle, the pointer stays
    // in the deleter and the session closes along with it.
    return std::shared_ptr<Session>(raw, [session, key, application = target.application](Session *) mutable {
        if (session->inTransaction() || !session->alive())
            return;
        const QString returned = session->target().application == application ? key : session->target().key();
        std::vector<std::shared_ptr<Session>> closed;
        QMutexLocker lock(&pool().mutex);
        auto &list = pool().idle[returned];
        if (list.size() < 4)
            list.push_back({std::move(session), steadyMs()});
        sweepIdle(closed);
    });
}
} // namespace

std::shared_ptr<Session> pooledSession(const QString &connectionString)
{
    // the engines ask for sessions of the same few connection strings over and over: each is
    // read once per thread (a bad one is read again, and refused, each time)
    struct Parsed {
        SessionTarget target;
        QString key;
    };
    // One per thread, so no mutex is needed.
    thread_local QHash<QString, Parsed> parsed;
    auto known = parsed.constFind(connectionString);
    if (known == parsed.cend()) {
        if (parsed.size() >= 64)
            parsed.clear();
        SessionTarget t = targetOf(connectionString);
        QString k = t.key();
        known = parsed.insert(connectionString, {std::move(t), std::move(k)});
    }
    return pooledSessionKeyed(known->target, known->key);
}

std::shared_ptr<Session> pooledSessionFor(const SessionTarget &target)
{
    return pooledSessionKeyed(target, target.key());
}

void relabelIdleSessions(const QString &application)
{
    const qsizetype at = application.lastIndexOf(u'@');
    // The host keeps its "@": for ANNA@PC7 it is "@PC7", which matches both "@PC7" and "BEA@PC7".
    // Without an "@" it is empty, and idle sessions of other names are all taken.
    const QString host = at < 0 ? QString() : application.mid(at);
    std::vector<std::shared_ptr<Session>> renamed;
    {
        QMutexLocker lock(&pool().mutex);
        for (auto &list : pool().idle) {
            for (auto s = list.begin(); s != list.end();) {
                const QString current = s->session->target().application;
                if (current != application && current.endsWith(host) && (host.isEmpty() || current.contains(u'@'))) {
                    renamed.push_back(std::move(s->session));
                    s = list.erase(s);
                } else {
                    ++s;
                }
            }
        }
    }
    std::vector<std::shared_ptr<Session>> kept;
    // Renamed outside the mutex; being off the lists, these sessions cannot be handed out
    // meanwhile. Sessions in use are not touched here: the deleter files them under the name they
    // carry when given back.
    for (std::shared_ptr<Session> &s : renamed) {
        try {
            s->relabel(application);
            kept.push_back(std::move(s));
        } catch (const DbException &) {
            // a session that cannot be named anew is closed: the next holder opens another
        }
    }
    QMutexLocker lock(&pool().mutex);
    for (std::shared_ptr<Session> &s : kept) {
        // The application is part of the key, so a renamed session belongs in another list. Its
        // idle time starts anew.
        auto &list = pool().idle[s->target().key()];
        if (list.size() < 4)
            list.push_back({std::move(s), steadyMs()});
    }
}

void setIdleSessionLifetime(int milliseconds)
{
    QMutexLocker lock(&pool().mutex);
    pool().idleLifetime = qMax(0, milliseconds);
    // Lets the next sweep apply the new lifetime without waiting out the current second.
    pool().lastSweep = 0;
}

void setDefaultCommandTimeout(int seconds)
{
    QMutexLocker lock(&pool().mutex);
    // Reaches a session when it is next handed out for a target without a timeout of its own;
    // handles already out keep theirs.
    pool().defaultTimeout = seconds;
}

namespace
{
std::atomic<int> engineLockWaitSeconds{defaultEngineLockWait};
} // namespace

void setEngineLockWait(int seconds)
{
    // Zero or a negative number brings the default back.
    engineLockWaitSeconds.store(seconds > 0 ? seconds : defaultEngineLockWait, std::memory_order_relaxed);
}

int engineLockWait()
{
    return engineLockWaitSeconds.load(std::memory_order_relaxed);
}

// Closes idle sessions alone. A handle still out puts its session back when let go, so handles
// have to be dropped first if nothing is to stay open.
void clearSessionPool()
{
    QMutexLocker lock(&pool().mutex);
    pool().idle.clear();
}

void setSessionOpener(SessionOpener opener)
{
    QMutexLocker lock(&pool().mutex);
    pool().opener = std::move(opener);
    // Idle sessions came from the previous opener; dropping them makes the next request go through
    // the new one.
    pool().idle.clear();
}

ColumnKinds Session::columnKinds()
{
    // The function holds a bare `this`, so it must not be used after the session is gone.
    return [this](const QString &catalogue, const QString &table, const QString &column) {
        try {
            const TableInfo info = tableInfo(catalogue, table);
            const qsizetype at = info.columns.indexOf(column, 0);
            qsizetype found = at;
            // Runs when the exact spelling was not found, and stops at the first name that matches
            // without regard to case.
            for (qsizetype i = 0; found < 0 && i < info.columns.size(); ++i)
                if (info.columns[i].compare(column, Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0 || found >= info.types.size())
                return ValueKind::Unknown;
            const int type = info.types[found];
            if (isTextType(type))
                return ValueKind::Text;
            if (isDateType(type))
                return ValueKind::Date;
            // Tested ahead of isNumericType, so these three types come out as Integer whatever
            // that wider test accepts.
            if (type == adInteger || type == adSmallInt || type == adTinyInt)
                return ValueKind::Integer;
            if (isNumericType(type))
                return ValueKind::Number;
        } catch (const DbException &) {
            // a table the statement names but the engine does not know: the statement fails on its own
        }
        return ValueKind::Unknown;
    };
}

} // namespace db
