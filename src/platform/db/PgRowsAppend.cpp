// Rows written into one table on the server engine by the copy protocol: the rows travel as
// lines of text while the client makes the next ones, and the server stores them as they
// arrive, instead of waiting on a statement of bound values for every few hundred rows.
#include "platform/db/PgSession.h"
#include "platform/db/SqlTranslator.h"
#include "platform/db/ValueRules.h"

#include <QStringEncoder>
#include <cstdlib>
#include <libpq-fe.h>
#include <utility>

namespace db
{

namespace
{

// What the client library is handed at a time: large enough to cost few calls, small enough
// that the server starts storing rows while the client still makes them.
constexpr qsizetype copyChunk = 64 * 1024;

// Escapes, from `from` on, what `line` holds as a field of the copy's text format:
// backslash, tab, line feed and carriage return; everything else stays as it is. A NUL
// character is refused, as in a bound text.
void escapeCopyField(QByteArray &line, qsizetype from)
{
    qsizetype special = from;
    const qsizetype n = line.size();
    const char *p = line.constData();
    while (special < n) {
        const char ch = p[special];
        if (ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\0')
            break;
        ++special;
    }
    if (special == n)
        return;
    const QByteArray tail = line.mid(special);
    line.truncate(special);
    for (const char ch : tail) {
        switch (ch) {
        case '\\':
            line.append("\\\\", 2);
            break;
        case '\t':
            line.append("\\t", 2);
            break;
        case '\n':
            line.append("\\n", 2);
            break;
        case '\r':
            line.append("\\r", 2);
            break;
        case '\0':
            checkBoundText(QString(QChar(0)));
            break;
        default:
            line.append(ch);
        }
    }
}

} // namespace

class PgRowsAppend final : public StatementRowsAppend
{
public:
    PgRowsAppend(PgSession &session, const QString &table, const QStringList &columns)
        : StatementRowsAppend(session, table, columns), pg_(session)
    {
    }
    ~PgRowsAppend() override
    {
        // rows not finished are not written
        if (copyOpen())
            pg_.endCopy(false);
    }

    void add(const QVariantList &row) override
    {
        if (copyOpen()) {
            pg_.copyRow(row, columns_.size());
            return;
        }
        if (heldRows_ + 1 < rowsPerStatement_) {
            StatementRowsAppend::add(row);
            return;
        }
        // more rows than one statement takes: the rows held and the rest go by copy
        const QByteArray copy = copyStatement();
        if (copy.isEmpty()) {
            StatementRowsAppend::add(row);
            return;
        }
        copy_ = pg_.startCopy(copy, table_);
        const qsizetype width = columns_.size();
        for (qsizetype r = 0; r < heldRows_; ++r)
            pg_.copyRow(held_.mid(r * width, width), width);
        held_.clear();
        heldRows_ = 0;
        pg_.copyRow(row, width);
    }

    void finish() override
    {
        if (copyOpen())
            pg_.endCopy(true);
        StatementRowsAppend::finish();
    }

private:
    bool copyOpen() const { return pg_.copying_ && pg_.copyNumber_ == copy_; }

    // "COPY t (c1, …) FROM STDIN" with the table and columns as the statement that writes one
    // row names them; empty when that statement is not of the expected form.
    QByteArray copyStatement() const
    {
        QString marks;
        for (qsizetype c = 0; c < columns_.size(); ++c)
            marks += c == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        const QString insert = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") +
                               columns_.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks + u')';
        const Translation t = translateSql(insert, pg_.engine(), pg_.catalogue(), pg_.columnKinds());
        const QLatin1String into("INSERT INTO ");
        const qsizetype values = t.sql.indexOf(QLatin1String(") VALUES ("));
        if (!t.sql.startsWith(into, Qt::CaseInsensitive) || values < 0)
            return {};
        return ("COPY " + t.sql.mid(into.size(), values + 1 - into.size()) + QStringLiteral(" FROM STDIN")).toUtf8();
    }

    PgSession &pg_;
    int copy_ = -1;
};

std::unique_ptr<RowsAppend> PgSession::appendRows(const QString &table, const QStringList &columns)
{
    return std::make_unique<PgRowsAppend>(*this, table, columns);
}

int PgSession::startCopy(const QByteArray &copy, const QString &original)
{
    endOpenCopy(true);
    settleOthers();
    settle();
    throwWriteFailure();
    // as a statement runs (exec): the first of a transaction begins the server's, a later one
    // runs under the statement savepoint, so that its failure does not spoil the transaction
    const bool opens = transaction_ && !serverTransaction_;
    const bool guarded = transaction_ && serverTransaction_;
    // The copy lasts as long as the client takes to make its rows, not as long as one command
    // runs: the command time-out is lifted while it is open and set again at its end.
    const bool timed = commandTimeout_ > 0;
    const QByteArray sql = (opens     ? QByteArray("BEGIN; ")
                            : guarded ? QByteArray("SAVEPOINT zstmt; ")
                                      : QByteArray()) +
                           (timed ? QByteArray("SET statement_timeout = 0; ") : QByteArray()) + copy;
    PGresult *res = PQexec(conn_, sql.constData());
    if (PQresultStatus(res) != PGRES_COPY_IN) {
        undoStatement(opens, guarded);
        fail(res, original);
    }
    PQclear(res);
    if (opens)
        serverTransaction_ = true;
    copying_ = true;
    copyOpened_ = opens;
    copyGuarded_ = guarded;
    copyTimed_ = timed;
    copyOriginal_ = original;
    copyTable_ = tableRowsAreAddedTo(QString::fromUtf8(copy));
    copyBuffer_.clear();
    copyBuffer_.reserve(copyChunk + 4096);
    return ++copyNumber_;
}

void PgSession::appendCopyLine(const QVariantList &row, qsizetype width)
{
    static thread_local QStringEncoder toUtf8(QStringConverter::Utf8);
    for (qsizetype c = 0; c < width; ++c) {
        if (c > 0)
            copyBuffer_.append('\t');
        if (c >= row.size() || row[c].isNull() || !row[c].isValid()) {
            copyBuffer_.append("\\N", 2);
            continue;
        }
        const QVariant &v = row[c];
        const qsizetype from = copyBuffer_.size();
        if (v.typeId() == QMetaType::QString) {
            // the text's UTF-8 straight into the rows, without a copy of its own
            const QString &text = *static_cast<const QString *>(v.constData());
            copyBuffer_.resize(from + toUtf8.requiredSpace(text.size()));
            char *end = toUtf8.appendToBuffer(copyBuffer_.data() + from, text);
            copyBuffer_.truncate(end - copyBuffer_.constData());
        } else {
            copyBuffer_.append(pgValueText(v));
        }
        escapeCopyField(copyBuffer_, from);
    }
    copyBuffer_.append('\n');
}

void PgSession::copyRow(const QVariantList &row, qsizetype width)
{
    const qsizetype rowStart = copyBuffer_.size();
    try {
        appendCopyLine(row, width);
    } catch (...) {
        // a value refused leaves no part of its row behind
        copyBuffer_.truncate(rowStart);
        throw;
    }
    if (copyBuffer_.size() >= copyChunk) {
        const int sent = PQputCopyData(conn_, copyBuffer_.constData(), int(copyBuffer_.size()));
        copyBuffer_.truncate(0); // the room stays for the next rows
        if (sent != 1) {
            endCopy(false);
            fail(nullptr, copyOriginal_);
        }
    }
}

void PgSession::endCopy(bool keep)
{
    copying_ = false;
    bool sent = true;
    if (keep && !copyBuffer_.isEmpty())
        sent = PQputCopyData(conn_, copyBuffer_.constData(), int(copyBuffer_.size())) == 1;
    copyBuffer_ = QByteArray();
    PQputCopyEnd(conn_, keep && sent ? nullptr : "rows dropped");
    PGresult *res = PQgetResult(conn_);
    const bool written = res && PQresultStatus(res) == PGRES_COMMAND_OK;
    for (PGresult *more = PQgetResult(conn_); more; more = PQgetResult(conn_))
        PQclear(more);
    const QByteArray timeout = copyTimed_ ? statementTimeoutCommand() : QByteArray();
    if (written) {
        if (!copyTable_.isEmpty())
            noteAdded(copyTable_, qint64(strtoll(PQcmdTuples(res), nullptr, 10)));
        PQclear(res);
        const QByteArray after =
            copyGuarded_ ? "RELEASE SAVEPOINT zstmt" + (timeout.isEmpty() ? QByteArray() : "; " + timeout) : timeout;
        if (transaction_)
            transactionWrote_ = true;
        if (!after.isEmpty())
            simple(after.constData());
        return;
    }
    // nothing of the copy stays
    undoStatement(copyOpened_, copyGuarded_);
    if (!timeout.isEmpty() && alive())
        PQclear(PQexec(conn_, timeout.constData()));
    if (keep)
        fail(res, copyOriginal_);
    if (res)
        PQclear(res);
}

} // namespace db
