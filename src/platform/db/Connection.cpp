/*
 * Gives callers an ADO-style connection over a shared session. Open turns the connection string
 * into a target and takes a session from the pool; the calls after it fetch that session through
 * session(), which throws when there is none. Most of them run inside guarded(), which keeps the
 * Errors collection in step with the last call. Row appends outlive the call that made them, so
 * they carry their own hold on the session and the collection.
 */
#include "platform/db/Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/Session.h"
#include "platform/db/SessionPool.h"

namespace db
{

namespace
{
const QString layerSource = QStringLiteral("Zavro Data Layer");
}

Connection::~Connection() = default;

// The result is open at once, without the pool, and calling Open on it throws 3705. The string is
// taken as given. With no `errors` it keeps the collection it was made with; otherwise its
// failures show up in the caller's.
std::shared_ptr<Connection> Connection::onSession(std::shared_ptr<Session> session, const QString &connectionString,
                                                  std::shared_ptr<Errors> errors)
{
    auto c = std::make_shared<Connection>();
    c->session_ = std::move(session);
    c->ConnectionString = connectionString;
    if (errors)
        c->errors_ = std::move(errors);
    return c;
}

// Changes the string as well as the live session, so a later Open without an argument uses the new
// name too.
void Connection::relabel(const QString &application)
{
    guarded([&] {
        db::ConnectionString cs = db::ConnectionString::parse(this->ConnectionString);
        cs.set(QStringLiteral("Application Name"), application);
        this->ConnectionString = cs.toString();
        session()->relabel(application);
        return 0;
    });
}

// Stays out of guarded(), so asking does not clear the failure that Errors holds from the call
// before.
std::optional<LockHolder> Connection::lockHolder()
{
    return session()->lockHolder();
}

void Connection::holdNumbering(const QString &table)
{
    guarded([&] {
        // "CAT.dbo.table" or "CAT..table" names another catalogue's table
        const QStringList parts = table.split(u'.');
        // split keeps empty parts, so "CAT.dbo.T" and "CAT..T" both give three parts and lead to
        // table T of CAT. A name such as "T" or "dbo.T" goes on whole, with an empty catalogue.
        if (parts.size() == 3)
            session()->holdNumbering(parts.first(), parts.last());
        else
            session()->holdNumbering(QString(), table);
        return 0;
    });
}

// Clears Errors before the work, so afterwards it holds nothing from earlier calls. A DbException
// is recorded and thrown on to the caller; other exceptions pass through unrecorded.
template <typename F> auto Connection::guarded(F &&f) -> decltype(f())
{
    errors_->Clear();
    try {
        return f();
    } catch (const DbException &e) {
        errors_->add(e.error());
        throw;
    }
}

void Connection::Open(const QString &connectionString)
{
    guarded([&] {
        if (session_)
            throw DbException(3705, QStringLiteral("Operation is not allowed when the object is open."), layerSource);
        if (!connectionString.isEmpty())
            ConnectionString = connectionString;
        // a password never stays in the string: the credential store holds it
        ConnectionString = withoutPassword(ConnectionString);
        SessionTarget target = targetOf(ConnectionString);
        target.connectTimeout = ConnectionTimeout;
        target.commandTimeout = CommandTimeout;
        // the catalogue's session of the pool: opened when none is idle, given back on Close
        session_ = pooledSessionFor(target);
        session_->setCommandTimeout(CommandTimeout);
        return 0;
    });
}

void Connection::Close()
{
    // The session may go on to another user, so an open transaction is undone first. A failing
    // rollback is swallowed, since Close has to let go of the session either way; RollbackTrans
    // reports such a failure.
    if (session_ && session_->inTransaction()) {
        try {
            session_->rollback();
        } catch (const DbException &) {
        }
    }
    session_.reset();
}

int Connection::State() const
{
    return session_ ? adStateOpen : adStateClosed;
}

// Returns a shared hold, not a reference, so the session lives on while the caller works with it.
std::shared_ptr<Session> Connection::session() const
{
    if (!session_)
        throw DbException(adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
                          layerSource);
    return session_;
}

QString Connection::catalogue() const
{
    return session_ ? session_->catalogue() : QString();
}

long long Connection::Execute(const QString &sql, const QVariantList &params)
{
    return guarded([&] {
        auto s = session();
        // Set again before each statement because CommandTimeout can be changed after Open.
        s->setCommandTimeout(CommandTimeout);
        return s->execute(sql, params).affected;
    });
}

namespace
{
// The session's append, kept alive with its session, reporting into the connection's errors.
class ConnectionRowsAppend final : public RowsAppend
{
public:
    ConnectionRowsAppend(std::shared_ptr<Session> session, std::unique_ptr<RowsAppend> rows,
                         std::shared_ptr<Errors> errors)
        : session_(std::move(session)), rows_(std::move(rows)), errors_(std::move(errors))
    {
    }
    void add(const QVariantList &row) override
    {
        reported([&] { rows_->add(row); });
    }
    void finish() override
    {
        reported([&] { rows_->finish(); });
    }

private:
    // add and finish run after appendRows has returned, out of guarded()'s reach, so failures are
    // recorded here. Unlike guarded() it does not clear Errors first.
    template <typename F> void reported(F &&f)
    {
        try {
            f();
        } catch (const DbException &e) {
            errors_->add(e.error());
            throw;
        }
    }
    // Declared before rows_ because members are destroyed in reverse order: the append must go
    // while its session still exists.
    std::shared_ptr<Session> session_;
    std::unique_ptr<RowsAppend> rows_;
    std::shared_ptr<Errors> errors_;
};
} // namespace

std::unique_ptr<RowsAppend> Connection::appendRows(const QString &table, const QStringList &columns)
{
    return guarded([&]() -> std::unique_ptr<RowsAppend> {
        auto s = session();
        s->setCommandTimeout(CommandTimeout);
        auto rows = s->appendRows(table, columns);
        return std::make_unique<ConnectionRowsAppend>(std::move(s), std::move(rows), errors_);
    });
}

RecordsetPtr Connection::OpenRecordset(const QString &sql, const QVariantList &params)
{
    // the recordset reports its failure into this connection's Errors collection
    auto rs = std::make_shared<Recordset>();
    rs->Open(sql, *this, adOpenKeyset, adLockOptimistic, params);
    return rs;
}

void Connection::BeginTrans()
{
    guarded([&] {
        session()->begin();
        return 0;
    });
}

void Connection::BeginEngineTrans()
{
    guarded([&] {
        session()->beginEngine();
        return 0;
    });
}

void Connection::CommitTrans()
{
    guarded([&] {
        session()->commit();
        return 0;
    });
}

void Connection::RollbackTrans()
{
    guarded([&] {
        session()->rollback();
        return 0;
    });
}

// A closed connection answers false here, where the transaction calls above throw.
bool Connection::inTransaction() const
{
    return session_ && session_->inTransaction();
}

} // namespace db
