#include "platform/db/PgSession.h"

#include "platform/db/CatalogueConnections.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/DialectFunctions.h"
#include "platform/db/RowData.h"
#include "platform/db/ValueRules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <utility>

namespace db
{

namespace
{

const QString engineSource = QStringLiteral("Zavro PostgreSQL Engine");
// The program's lock time-out: a lock another connection holds is refused at once.
const QByteArray programLockTimeout = QByteArrayLiteral("SET lock_timeout = 1");
// The mark of a transaction that waits on nobody (an engine transaction), sent with its
// beginning: a shared advisory lock of the transaction under a pair of keys of its own, which
// conflicts with nothing and which a transaction refused by it finds in the server's lock view
// (engineMarked, over the holder's process a.pid).
const char *const engineMarkCommand = "SELECT pg_advisory_xact_lock_shared(1518096981, 12)";
const QString engineMarked =
    QStringLiteral("EXISTS (SELECT 1 FROM zlk m WHERE m.pid = a.pid AND m.locktype = 'advisory' AND m.objsubid = 2 AND "
                   "m.granted AND m.classid::int8 = 1518096981 AND m.objid::int8 = 12)");
// How long one wait for a lock lasts on the server, before the holder is looked at again (a
// user may have taken the row meanwhile, or the engine lock wait run out).
constexpr qint64 lockWaitSlice = 250;

// The wait of an engine transaction for a lock, by what the holder is each time it is refused.
// A user's transaction refuses it at once, naming it, once it is seen twice with the request
// made once more in between (the holder is read with its mark in one picture of the server's
// locks, activityFinder). Any
// other holder is waited for on the server a slice at a time (the length of the next one),
// up to the engine lock wait; then the wait runs out, naming the holder last seen.
class LockWait
{
public:
    LockWait() { clock_.start(); }
    // 0: ask again at once; else the milliseconds of the next wait. Throws the refusal.
    qint64 next(const std::optional<LockHolder> &holder, std::optional<LockHolder> &known)
    {
        if (holder && !holder->waitsOnNobody) {
            if (++userSightings_ > 1) {
                known = holder;
                throw lockConflict(engineSource);
            }
            return 0;
        }
        userSightings_ = 0;
        const qint64 left = qint64(engineLockWait()) * 1000 - clock_.elapsed();
        if (left <= 0) {
            LockHolder ranOut = holder.value_or(LockHolder{});
            ranOut.waitedSeconds = int((clock_.elapsed() + 999) / 1000);
            known = ranOut;
            throw lockWaitRanOut(engineSource);
        }
        return std::min(left, lockWaitSlice);
    }

private:
    QElapsedTimer clock_;
    int userSightings_ = 0;
};

// Declared column names by their lower-case form, for every catalogue of a database:
// the server folds unquoted names to lower case, the system reads them as declared.
QMutex namesMutex;
QHash<QString, QHash<QString, QString>> namesByDatabase;
// Grows each time the names are forgotten: columns named before are named again.
QAtomicInt declaredNamesGeneration;

QHash<QString, QString> declaredNames(pg_conn *conn, const QString &dataSource)
{
    QMutex &mutex = namesMutex;
    QHash<QString, QHash<QString, QString>> &byDatabase = namesByDatabase;
    QMutexLocker lock(&mutex);
    auto it = byDatabase.constFind(dataSource);
    if (it != byDatabase.constEnd())
        return *it;
    QHash<QString, QString> names;
    PGresult *res = PQexec(conn, "SELECT lname, name FROM public.zcolumns");
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(res); ++i)
            names.insert(QString::fromUtf8(PQgetvalue(res, i, 0)), QString::fromUtf8(PQgetvalue(res, i, 1)));
        byDatabase.insert(dataSource, names);
        // columns named before these names were known are named again
        declaredNamesGeneration.fetchAndAddRelaxed(1);
    }
    PQclear(res);
    return names;
}

int typeOfOid(Oid oid, int typmod, int &size)
{
    size = 0;
    switch (oid) {
    case 16:
        return adBoolean;
    case 21:
        return adSmallInt;
    case 23:
        return adInteger;
    case 20:
        return adBigInt;
    case 700:
    case 701:
    case 1700:
        return adDouble;
    case 790:
        return adCurrency;
    case 1114:
    case 1184:
    case 1082:
        return adDBTimeStamp;
    case 17:
        return adLongVarBinary;
    case 1043:
    case 1042:
        size = typmod > 4 ? typmod - 4 : 0;
        return adVarWChar;
    case 25:
        return adLongVarWChar;
    default:
        return adVarWChar;
    }
}

// The digits of a date or timestamp as the server writes it ("yyyy-mm-dd", or
// "yyyy-mm-dd hh:mm:ss" and perhaps a fraction and an offset after the seconds, which are not
// read: values are kept to the second in the session's wall-clock time); -1 for any other
// form (a year beyond 9999, infinity), which the general parser reads.
qint64 timestampDigits(const char *v, int len)
{
    return RowData::dateDigits(v, len > 19 ? 19 : len);
}

// A number as the server writes it (digits, a sign, a fraction, an exponent, "NaN",
// "Infinity"), read without the C library's locale: the same value strtoll and strtod give.
qint64 integerOf(const char *v, int len)
{
    qint64 n = 0;
    std::from_chars(v, v + len, n);
    return n;
}
double doubleOf(const char *v, int len)
{
    double d = 0;
    if (std::from_chars(v, v + len, d).ec != std::errc())
        d = strtod(v, nullptr); // out of range: strtod's infinity or zero
    return d;
}

QVariant readValue(const PGresult *res, int row, int col, int type)
{
    if (PQgetisnull(res, row, col))
        return {};
    const char *v = PQgetvalue(res, row, col);
    const int len = PQgetlength(res, row, col);
    switch (type) {
    case adBoolean:
        return QVariant(v[0] == 't');
    case adSmallInt:
    case adInteger:
        return QVariant(int(integerOf(v, len)));
    case adBigInt:
        return QVariant(qlonglong(integerOf(v, len)));
    case adDouble:
    case adCurrency:
        return QVariant(doubleOf(v, len));
    case adDBTimeStamp: {
        const qint64 digits = timestampDigits(v, len);
        if (digits >= 0)
            return RowData::dateOfDigits(digits);
        const QString s = QString::fromLatin1(v, len);
        QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return dt;
    }
    case adLongVarBinary: {
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
        QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return b;
    }
    default:
        return QString::fromUtf8(v, len);
    }
}

// Reads one cell into compact rows: numbers, texts and dates as they are, anything else as
// readValue makes it.
void appendCell(RowData &rows, const PGresult *res, int row, int col, int type)
{
    if (PQgetisnull(res, row, col)) {
        rows.appendNull();
        return;
    }
    const char *v = PQgetvalue(res, row, col);
    const int len = PQgetlength(res, row, col);
    switch (type) {
    case adBoolean:
        rows.appendBool(v[0] == 't');
        return;
    case adSmallInt:
    case adInteger:
        rows.appendInt(int(integerOf(v, len)));
        return;
    case adBigInt:
        rows.appendLong(integerOf(v, len));
        return;
    case adDouble:
    case adCurrency:
        rows.appendDouble(doubleOf(v, len));
        return;
    case adDBTimeStamp: {
        const qint64 digits = timestampDigits(v, len);
        if (digits >= 0) {
            rows.appendDate(digits);
            return;
        }
        break;
    }
    case adVarWChar:
    case adLongVarWChar:
        rows.appendText(v, len);
        return;
    default:
        break;
    }
    rows.appendValue(readValue(res, row, col, type));
}

// the server's binary column type
constexpr unsigned int byteaType = 17;

// The server type of a value, for statements that leave a parameter's type open.
Oid paramType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return 20; // bigint
    case QMetaType::Double:
    case QMetaType::Float:
        return 701; // double precision
    case QMetaType::Bool:
        return 0;
    case QMetaType::QDateTime:
        return 1114; // timestamp
    case QMetaType::QDate:
        return 1082; // date
    default:
        return 25; // text
    }
}

// Where a word stands in a statement outside quotes and parentheses; -1 when it does not.
qsizetype topLevelWord(const QString &sql, const QString &word, qsizetype from = 0)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && (i == 0 || !sql[i - 1].isLetterOrNumber()) &&
                 QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
                 (i + word.size() >= sql.size() ||
                  !(sql[i + word.size()].isLetterOrNumber() || sql[i + word.size()] == u'_')))
            return i;
    }
    return -1;
}

// A statement that only reads (and may lock) rows: a SELECT that creates no table.
bool isPlainRead(const QString &sql)
{
    const QString text = sql.trimmed();
    return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
           topLevelWord(text, QStringLiteral("INTO")) < 0;
}

// A statement that may change the columns of a table (ALTER, CREATE, DROP, …): not a read, a
// row write or a transaction's command.
bool changesSchema(const QString &sql)
{
    const QString text = sql.trimmed();
    for (const char *word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "SET", "SAVEPOINT", "RELEASE", "ROLLBACK",
                             "BEGIN", "COMMIT", "LOCK", "VALUES", "SHOW"})
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return false;
    return true;
}

// Connections of this process that ended a transaction without waiting for the answer,
// with the thread that uses each.
QMutex unreadMutex;
QList<QPair<PgSession *, QThread *>> sessionsWithUnreadEnds;

void noteUnreadEnds(PgSession *session, bool unread)
{
    QMutexLocker lock(&unreadMutex);
    sessionsWithUnreadEnds.removeIf([&](const auto &p) { return p.first == session; });
    if (unread)
        sessionsWithUnreadEnds.append({session, QThread::currentThread()});
}

// The first answer of a round trip that failed (-1: none).
qsizetype firstFailure(const std::vector<PGresult *> &results)
{
    for (qsizetype i = 0; i < qsizetype(results.size()); ++i) {
        const auto st = results[size_t(i)] ? PQresultStatus(results[size_t(i)]) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            return i;
    }
    return -1;
}

// A double as its shortest text that reads back as the same number: the digits of the
// shortest round trip, written as a decimal or with an exponent, whichever is shorter (the
// decimal on a tie, padded with zeros past the digits), "0" for either zero, "inf", "-inf"
// and "nan". The same bytes as QByteArray::number(v, 'g', QLocale::FloatingPointShortest),
// made without its general formatter.
QByteArray shortestDoubleText(double v)
{
    if (std::isnan(v))
        return QByteArrayLiteral("nan");
    if (std::isinf(v))
        return v < 0 ? QByteArrayLiteral("-inf") : QByteArrayLiteral("inf");
    if (v == 0)
        return QByteArrayLiteral("0");
    // the shortest digits and their exponent, as d.ddde±x
    char scientific[32];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, v, std::chars_format::scientific).ptr;
    const char *p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int n = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[n++] = *p;
    const bool negativeExponent = p[1] == '-';
    int exponent = 0;
    std::from_chars(p + 2, end, exponent);
    if (negativeExponent)
        exponent = -exponent;
    const int point = exponent + 1; // digits before the decimal point
    const int decimalLength = point <= 0 ? 2 - point + n : (n > point ? n + 1 : point);
    const int exponentLength = n + (n > 1 ? 1 : 0) + 2 + (std::abs(exponent) < 100 ? 2 : 3);
    char out[48];
    int o = 0;
    if (negative)
        out[o++] = '-';
    if (decimalLength <= exponentLength) {
        if (point <= 0) {
            out[o++] = '0';
            out[o++] = '.';
            for (int i = 0; i < -point; ++i)
                out[o++] = '0';
            for (int i = 0; i < n; ++i)
                out[o++] = digits[i];
        } else {
            for (int i = 0; i < std::max(n, point); ++i) {
                if (i == point)
                    out[o++] = '.';
                out[o++] = i < n ? digits[i] : '0';
            }
        }
    } else {
        out[o++] = digits[0];
        if (n > 1) {
            out[o++] = '.';
            for (int i = 1; i < n; ++i)
                out[o++] = digits[i];
        }
        out[o++] = 'e';
        out[o++] = exponent < 0 ? '-' : '+';
        if (std::abs(exponent) < 10)
            out[o++] = '0';
        o = int(std::to_chars(out + o, out + sizeof out, std::abs(exponent)).ptr - out);
    }
    return QByteArray(out, o);
}

} // namespace

QByteArray pgValueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->toUtf8();
    case QMetaType::Int:
        return QByteArray::number(*static_cast<const int *>(v.constData()));
    case QMetaType::LongLong:
        return QByteArray::number(*static_cast<const qlonglong *>(v.constData()));
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Double:
        return shortestDoubleText(*static_cast<const double *>(v.constData()));
    case QMetaType::Float:
        return shortestDoubleText(v.toDouble());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

void PgSession::forgetDeclaredNames()
{
    QMutexLocker lock(&namesMutex);
    namesByDatabase.clear();
    declaredNamesGeneration.fetchAndAddRelaxed(1);
}

QList<QPair<QByteArray, QByteArray>> postgresKeywords(const QString &dataSource)
{
    QList<QPair<QByteArray, QByteArray>> out;
    char *err = nullptr;
    PQconninfoOption *opts = PQconninfoParse(dataSource.mid(3).trimmed().toUtf8().constData(), &err);
    if (!opts) {
        const QString msg = err ? QString::fromUtf8(err) : QStringLiteral("invalid connection keywords");
        PQfreemem(err);
        throw DbException(adErrGeneralFailure, QStringLiteral("Invalid server settings: %1").arg(msg), engineSource,
                          QStringLiteral("08001"));
    }
    for (PQconninfoOption *o = opts; o->keyword; ++o)
        if (o->val && *o->val && qstrcmp(o->keyword, "password") != 0)
            out.append(qMakePair(QByteArray(o->keyword), QByteArray(o->val)));
    PQconninfoFree(opts);
    return out;
}

PgSession::PgSession(const SessionTarget &target) : Session(target)
{
    auto kw = postgresKeywords(target.dataSource);
    if (!target.login.isEmpty())
        kw.append(qMakePair(QByteArray("user"), QByteArray(target.login.toUtf8())));
    const QString password = credential(target.dataSource, target.login);
    if (!password.isEmpty())
        kw.append(qMakePair(QByteArray("password"), QByteArray(password.toUtf8())));
    kw.append(qMakePair(QByteArray("application_name"),
                        programApplicationName(target.catalogue, target.application).toUtf8()));
    if (target.connectTimeout > 0)
        kw.append(qMakePair(QByteArray("connect_timeout"), QByteArray(QByteArray::number(target.connectTimeout))));
    kw.append(qMakePair(QByteArray("client_encoding"), QByteArray("UTF8")));
    std::vector<const char *> keys, values;
    for (const auto &p : kw) {
        keys.push_back(p.first.constData());
        values.push_back(p.second.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg =
            conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
        // whom and where libpq tried, from the server line, its environment and service file:
        // the login is libpq's default user when the installation names none
        const auto said = [](const char *value) { return value ? QString::fromUtf8(value) : QString(); };
        const QString user = conn_ ? said(PQuser(conn_)) : target.login;
        QString where;
        if (conn_) {
            const QString host = said(PQhost(conn_));
            where = QStringLiteral("database '%1' on %2, port %3")
                        .arg(said(PQdb(conn_)), host.isEmpty() ? QStringLiteral("the local socket") : host,
                             said(PQport(conn_)));
        }
        if (conn_)
            PQfinish(conn_);
        conn_ = nullptr;
        const bool login = msg.contains(QLatin1String("authentication failed")) ||
                           msg.contains(QLatin1String("no password supplied")) ||
                           (msg.contains(QLatin1String("role")) && msg.contains(QLatin1String("does not exist")));
        throw DbException(
            login ? adErrLoginFailed : adErrGeneralFailure,
            login
                ? QStringLiteral("Login failed for user '%1' (%2). %3")
                      .arg(user.isEmpty() ? target.login : user, where, msg)
                : QStringLiteral("The database server could not be reached (%1, user '%2'): %3").arg(where, user, msg),
            engineSource, login ? QStringLiteral("28000") : QStringLiteral("08001"),
            login ? 0 : nativeServerUnreachable);
    }
    // the server's notices ("already exists, skipping" of an installation run again) are
    // expected, not printed
    PQsetNoticeProcessor(
        conn_, [](void *, const char *) {}, nullptr);
    schema_ = target.catalogue.toLower();
    const QueryResult r = executeNative(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = $1"), {schema_});
    if (r.rowCount == 0) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Cannot open database \"%1\" requested by the login: it does not exist.")
                              .arg(target.catalogue),
                          engineSource, QStringLiteral("08001"));
    }
    // Every connection meets a lock held by another one with a refusal at once, as the
    // system's connections did with "SET LOCK_TIMEOUT 0" (0 would mean "wait" here).
    const QByteArray setup = "SET search_path TO \"" + schema_.toUtf8() + "\", public; " + programLockTimeout;
    simple(setup.constData());
    setCommandTimeout(target.commandTimeout);
    prepareCommands();
}

namespace
{
// The commands that travel with statements (transactions, savepoints), by the name under
// which each connection prepares them.
const std::pair<const char *, const char *> transactionCommands[] = {
    {"zbegin", "BEGIN"},
    {"zcommit", "COMMIT"},
    {"zrollback", "ROLLBACK"},
    {"zsave", "SAVEPOINT zstmt"},
    {"zrelease", "RELEASE SAVEPOINT zstmt"},
    {"zengine", engineMarkCommand},
};
} // namespace

void PgSession::prepareCommands()
{
    // prepared in one round trip; a command that could not be prepared is sent as text
    PQenterPipelineMode(conn_);
    for (const auto &[name, text] : transactionCommands)
        PQsendPrepare(conn_, name, text, 0, nullptr);
    PQpipelineSync(conn_);
    const std::vector<PGresult *> results = readPipeline(int(std::size(transactionCommands)));
    PQexitPipelineMode(conn_);
    for (size_t i = 0; i < results.size(); ++i) {
        if (results[i] && PQresultStatus(results[i]) == PGRES_COMMAND_OK)
            preparedCommands_.insert(QByteArray(transactionCommands[i].second),
                                     QByteArray(transactionCommands[i].first));
        if (results[i])
            PQclear(results[i]);
    }
}

int PgSession::sendCommand(const char *text)
{
    const auto it = preparedCommands_.constFind(QByteArray::fromRawData(text, qsizetype(qstrlen(text))));
    if (it != preparedCommands_.constEnd())
        return PQsendQueryPrepared(conn_, it->constData(), 0, nullptr, nullptr, nullptr, 0);
    return PQsendQueryParams(conn_, text, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

PgSession::~PgSession()
{
    // a read still in flight is answered first: its PendingRead outlives the session
    try {
        collectReadInFlight();
    } catch (...) {
    }
    endOpenCopy(false);
    // A connection that ends releases its row locks before it is gone: the ends of
    // transactions sent without waiting, and a transaction still open, are settled with the
    // server first, so that another connection asking for the rows at once is not refused by
    // a holder that has already closed.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
        try {
            if (serverTransaction_) {
                serverTransaction_ = false;
                endWithoutWaiting("ROLLBACK");
            }
            settle();
        } catch (const DbException &) {
        }
    }
    noteUnreadEnds(this, false);
    if (conn_)
        PQfinish(conn_);
}

bool PgSession::alive() const
{
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

int PgSession::backendPid() const
{
    return conn_ ? PQbackendPID(conn_) : 0;
}

void PgSession::fail(PGresult *res, const QString &sql)
{
    DbException e = failure(res, sql);
    // a refusal of this request: the holder is looked for by its rows
    if (e.error().nativeError == nativeLockConflict)
        writeRefusal_.reset();
    throw e;
}

DbException PgSession::failure(PGresult *res, const QString &sql)
{
    const QString state = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    QString msg = res ? QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (msg.isEmpty())
        msg = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    if (res)
        PQclear(res);
    if (state == QLatin1String("22001"))
        return textTooLong();
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002"))
        return damagedCatalogue(target_.catalogue, msg);
    long number = adErrStatement;
    long native = 0;
    if (!alive() || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01"))
        number = adErrGeneralFailure;
    else if (state == QLatin1String("57014"))
        number = adErrTimeout;
    else if (state == QLatin1String("55P03")) {
        // a lock another connection holds, refused at once (lock_timeout, NOWAIT); the
        // caller notes the rows it asked for, when it knows them
        number = adErrTimeout;
        native = nativeLockConflict;
        refused_ = RefusedRow{};
        knownHolder_.reset();
        noteRefusedStatement(sql, {});
    } else if (state.startsWith(QLatin1String("23")))
        number = adErrIntegrity;
    else if (state.startsWith(QLatin1String("28")))
        number = adErrLoginFailed;
    (void)sql;
    return DbException(number, msg, engineSource, state, native);
}

void PgSession::simple(const char *sql)
{
    collectReadInFlight();
    endOpenCopy(true);
    settleOthers();
    settle();
    throwWriteFailure();
    PGresult *res = PQexec(conn_, sql);
    const auto st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(res, QString::fromUtf8(sql));
    PQclear(res);
}

unsigned int PgSession::parameterType(Prepared &stmt, int index)
{
    if (!stmt.parameterTypesKnown) {
        settle();
        throwWriteFailure();
        PGresult *res = PQdescribePrepared(conn_, stmt.name.constData());
        if (PQresultStatus(res) == PGRES_COMMAND_OK) {
            stmt.parameterTypes.resize(size_t(PQnparams(res)));
            for (int i = 0; i < PQnparams(res); ++i)
                stmt.parameterTypes[size_t(i)] = PQparamtype(res, i);
        }
        PQclear(res);
        stmt.parameterTypesKnown = true;
    }
    return size_t(index) < stmt.parameterTypes.size() ? stmt.parameterTypes[size_t(index)] : 0;
}

QueryResult PgSession::exec(const QString &sql, const QVariantList &params, const QHash<QString, QString> *names,
                            RowData *rows)
{
    const bool withoutWaiting = std::exchange(sendWithoutWaiting_, false);
    // A statement that waits for its answer goes behind a read in flight inside the server's
    // transaction, in the same round trip: the read's answer is read first, then its own. Had
    // the read failed, nothing sent behind it ran: the read is undone and the statement runs
    // again on its own. Any other request reads the read's answer before it is sent.
    const bool behindRead = readInFlight_ && readInFlight_->guarded && transaction_ && serverTransaction_ &&
                            !withoutWaiting && std::none_of(params.cbegin(), params.cend(), [](const QVariant &v) {
                                return v.typeId() == QMetaType::QByteArray;
                            });
    if (!behindRead)
        collectReadInFlight();
    endOpenCopy(true);
    if (!alive())
        throw DbException(adErrGeneralFailure, QStringLiteral("The connection to the server was lost."), engineSource,
                          QStringLiteral("08006"));
    settleOthers();
    throwWriteFailure();
    // the statement for the values bound: a search's range or match left out where the value
    // makes it idle
    const QString statement = withoutIdleLikeRanges(sql, params);
    // a statement met for the first time is prepared in the round trip that runs it, unless a
    // byte array is bound to it (the types of its values are asked first)
    auto known = prepared_.find(statement);
    if (known == prepared_.end() && std::none_of(params.cbegin(), params.cend(),
                                                 [](const QVariant &v) { return v.typeId() == QMetaType::QByteArray; }))
        known = prepared_.insert(statement, newStatement(statement));
    Prepared &stmt = known != prepared_.end() ? *known : prepare(statement, params);
    const bool parse = !stmt.onServer;
    if (params.size() < stmt.parameters)
        throw DbException(
            adErrStatement,
            QStringLiteral("The statement expects %1 values, %2 given").arg(stmt.parameters).arg(params.size()),
            engineSource, QStringLiteral("07002"));
    // A read of no row (a record opened empty to add one) described on this connection since
    // the last change of any table's columns is answered with that description: the server
    // would return the same columns and no row. The transaction's first statement is then the
    // next one.
    if (stmt.readsNoRow && stmt.columnsRead && stmt.schemaChangesRead == schemaChanges_ &&
        stmt.tableInfoRead == tableInfoGeneration() && stmt.namesGeneration == declaredNamesGeneration.loadRelaxed() &&
        stmt.namedByStatement == (names != nullptr) && (!names || *names == stmt.columnNames)) {
        QueryResult r;
        r.columns = stmt.columns;
        if (rows)
            rows->setColumnCount(int(stmt.columns.size()));
        return r;
    }
    // values beyond those the statement takes are left out, as on the embedded engine
    const int nparams = stmt.parameters;
    BoundValues bound(nparams);
    bindValues(stmt, params, bound);
    // One round trip: the statement with what its transaction needs around it. The first
    // statement of a transaction begins the server's; a failure of it ends that again (the
    // connection's transaction stays open, as if the statement had not run). Every later one
    // runs under a savepoint that its failure rolls back to, so that a failed statement does
    // not spoil the transaction.
    const bool opens = transaction_ && !serverTransaction_;
    const bool guarded = transaction_ && serverTransaction_;
    // an engine transaction's beginning carries its mark
    const int marked = opens && engine_ ? 1 : 0;
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF)
        PQenterPipelineMode(conn_);
    const auto command = [&](const char *text) { sendCommand(text); };
    if (opens)
        command("BEGIN");
    if (marked)
        command(engineMarkCommand);
    if (guarded)
        command("SAVEPOINT zstmt");
    if (parse)
        PQsendPrepare(conn_, stmt.name.constData(), statement.toUtf8().constData(), 0, nullptr);
    const int sent = PQsendQueryPrepared(conn_, stmt.name.constData(), nparams, bound.values.data(),
                                         bound.lengths.data(), bound.formats.data(), 0);
    if (guarded)
        command("RELEASE SAVEPOINT zstmt");
    if (withoutWaiting && transaction_ && !parse && !stmt.plainRead && !stmt.setsLockTimeout && !rows) {
        // sent at once, so that the server writes while the program goes on; the answers are
        // read with the next request's
        sentWrites_.push_back(SentWrite{sql, params, opens, opens + marked + 2 * guarded + 1, ++writesSent_});
        // its rows are not told back: counted as one
        if (!stmt.growsTable.isEmpty())
            noteAdded(stmt.growsTable, 1);
        noteUnreadEnds(this, true);
        if (opens)
            serverTransaction_ = true;
        transactionWrote_ = true;
        if (sent != 1 || PQflush(conn_) != 0) {
            // the connection is broken: told now
            settle();
            throwWriteFailure();
        }
        return {};
    }
    PQpipelineSync(conn_);
    std::vector<PGresult *> results;
    if (behindRead) {
        if (!collectReadInFlight(opens + marked + 2 * guarded + parse + 1, &results))
            return exec(sql, params, names, rows);
    } else {
        results = readPipeline(opens + marked + 2 * guarded + parse + 1);
        PQexitPipelineMode(conn_);
    }
    // a write sent before failed: this statement did not run
    throwFailedWrite(results);
    // the first failure of the round trip is the statement's
    const qsizetype failed = firstFailure(results);
    const int before = opens + marked + guarded; // the answers before the statement's own
    PGresult *res = results[before + parse];
    if (failed >= 0) {
        PGresult *error = results[failed];
        for (qsizetype i = 0; i < qsizetype(results.size()); ++i)
            if (i != failed && results[i])
                PQclear(results[i]);
        // prepared when the failure came after it (noted before the undo, which forgets every
        // statement of a connection that was lost)
        stmt.onServer = stmt.onServer || (parse && failed > before);
        undoStatement(opens, guarded);
        // a value whose type the statement leaves open: prepared with the bound values' types
        if (parse && failed == before && error && qstrcmp(PQresultErrorField(error, PG_DIAG_SQLSTATE), "42P18") == 0) {
            PQclear(error);
            prepared_.remove(statement);
            prepare(statement, params);
            return exec(sql, params, names, rows);
        }
        // Refused while it was prepared: preparing locks no record, so what refused it was a
        // lock of a whole table held for a moment (the server's maintenance of its own
        // catalogues, another connection changing the table's columns). Prepared again,
        // waiting for that lock as a plain read waits, then run.
        if (parse && failed == before && error && qstrcmp(PQresultErrorField(error, PG_DIAG_SQLSTATE), "55P03") == 0 &&
            alive() && !lockTimeoutSet_) {
            PQclear(error);
            prepared_.remove(statement);
            preparePastTableLock(statement, params);
            return exec(sql, params, names, rows);
        }
        // a statement kept prepared from an earlier run whose tables changed their columns
        // since (a column added): the server refuses the plan it keeps for it. Nothing of it
        // ran and the undo above put the transaction back as it was before it, so it is
        // prepared again under a new name and run once more; a statement prepared in this
        // round trip is not tried again.
        if (!parse && failed == before && error && qstrcmp(PQresultErrorField(error, PG_DIAG_SQLSTATE), "0A000") == 0 &&
            alive()) {
            PQclear(error);
            ++schemaChanges_;
            const QByteArray stale = "DEALLOCATE " + stmt.name;
            prepared_.remove(statement);
            PQclear(PQexec(conn_, stale.constData()));
            return exec(sql, params, names, rows);
        }
        fail(error, sql);
    }
    for (qsizetype i = 0; i < qsizetype(results.size()); ++i)
        if (results[i] != res)
            PQclear(results[i]);
    stmt.onServer = true;
    if (opens)
        serverTransaction_ = true;
    if (transaction_ && !stmt.plainRead)
        transactionWrote_ = true;
    if (stmt.changesSchema) {
        ++schemaChanges_;
        // a table made anew starts empty: its rows are asked again
        growth_.clear();
    }
    if (stmt.setsLockTimeout)
        lockTimeoutSet_ = sql.trimmed() != QLatin1String(programLockTimeout);
    QueryResult result = resultOf(stmt, res, names, rows);
    if (!stmt.growsTable.isEmpty())
        noteAdded(stmt.growsTable, result.affected);
    if (growthDue_)
        keepPlansRight();
    return result;
}

void PgSession::bindValues(Prepared &stmt, const QVariantList &params, BoundValues &bound)
{
    for (int i = 0; i < stmt.parameters; ++i) {
        if (params[i].isNull() || !params[i].isValid()) {
            bound.values[i] = nullptr;
        } else if (params[i].typeId() == QMetaType::QByteArray && parameterType(stmt, i) == byteaType) {
            // the bytes as they are: as text a NUL would end them and other bytes be read as
            // characters
            bound.texts[i] = params[i].toByteArray();
            bound.values[i] = bound.texts[i].constData();
            bound.lengths[i] = int(bound.texts[i].size());
            bound.formats[i] = 1;
        } else {
            if (params[i].typeId() == QMetaType::QString)
                checkBoundText(*static_cast<const QString *>(params[i].constData()));
            bound.texts[i] = pgValueText(params[i]);
            bound.values[i] = bound.texts[i].constData();
        }
    }
}

QueryResult PgSession::resultOf(Prepared &stmt, PGresult *res, const QHash<QString, QString> *names, RowData *rows)
{
    QueryResult r;
    const int ncol = PQnfields(res);
    const int nrow = PQntuples(res);
    readColumns(stmt, res, names);
    r.columns = stmt.columns;
    const std::vector<int> &types = stmt.types;
    if (rows) {
        rows->setColumnCount(ncol);
        rows->reserve(nrow);
        for (int row = 0; row < nrow; ++row)
            for (int c = 0; c < ncol; ++c)
                appendCell(*rows, res, row, c, types[c]);
    } else {
        r.cells.reserve(qsizetype(nrow) * ncol);
        for (int row = 0; row < nrow; ++row)
            for (int c = 0; c < ncol; ++c)
                r.cells.push_back(readValue(res, row, c, types[c]));
    }
    r.rowCount = nrow;
    const char *affected = PQcmdTuples(res);
    r.affected = affected && *affected ? qlonglong(strtoll(affected, nullptr, 10)) : 0;
    PQclear(res);
    return r;
}

void PgSession::undoStatement(bool opened, bool guarded)
{
    if (!alive())
        prepared_.clear();
    else if (guarded)
        PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT zstmt; RELEASE SAVEPOINT zstmt"));
    else if (opened) {
        PQclear(PQexec(conn_, "ROLLBACK"));
        serverTransaction_ = false;
    }
}

void PgSession::readColumns(Prepared &stmt, PGresult *res, const QHash<QString, QString> *names)
{
    const int ncol = PQnfields(res);
    const int generation = declaredNamesGeneration.loadRelaxed();
    if (stmt.columnsRead && stmt.namesGeneration == generation && stmt.namedByStatement == (names != nullptr) &&
        (!names || *names == stmt.columnNames) && stmt.columns.size() == ncol) {
        bool same = true;
        for (int c = 0; c < ncol && same; ++c)
            same = PQftype(res, c) == stmt.columnTypes[size_t(c)] &&
                   PQfmod(res, c) == stmt.columnModifiers[size_t(c)] &&
                   qstrcmp(PQfname(res, c), stmt.rawNames[size_t(c)].constData()) == 0;
        if (same)
            return;
    }
    const QHash<QString, QString> declared =
        ncol > 0 ? declaredNames(conn_, target_.dataSource) : QHash<QString, QString>();
    stmt.columns.clear();
    stmt.types.assign(size_t(ncol), 0);
    stmt.columnTypes.assign(size_t(ncol), 0);
    stmt.columnModifiers.assign(size_t(ncol), 0);
    stmt.rawNames.assign(size_t(ncol), QByteArray());
    for (int c = 0; c < ncol; ++c) {
        ColumnInfo info;
        stmt.rawNames[size_t(c)] = QByteArray(PQfname(res, c));
        const QString raw = QString::fromUtf8(stmt.rawNames[size_t(c)]);
        info.name = raw;
        if (names && names->contains(raw))
            info.name = names->value(raw);
        else if (declared.contains(raw))
            info.name = declared.value(raw);
        stmt.columnTypes[size_t(c)] = PQftype(res, c);
        stmt.columnModifiers[size_t(c)] = PQfmod(res, c);
        info.type = typeOfOid(stmt.columnTypes[size_t(c)], stmt.columnModifiers[size_t(c)], info.definedSize);
        stmt.types[size_t(c)] = info.type;
        stmt.columns.append(info);
    }
    stmt.columnNames = names ? *names : QHash<QString, QString>();
    stmt.namedByStatement = names != nullptr;
    stmt.namesGeneration = generation;
    stmt.schemaChangesRead = schemaChanges_;
    stmt.tableInfoRead = tableInfoGeneration();
    stmt.columnsRead = true;
}

// A statement that failed to prepare: the savepoint of the transaction is rolled back to, then
// the error thrown.
void PgSession::failStatement(PGresult *res, const QString &sql)
{
    if (!alive())
        prepared_.clear();
    else if (serverTransaction_)
        PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT zstmt; RELEASE SAVEPOINT zstmt"));
    fail(res, sql);
}

namespace
{
// The highest $n of a statement outside its texts, quoted names and comments: the number of
// values it takes.
int placeholderCount(const QString &sql)
{
    int highest = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            for (++i; i < n && sql[i] != c; ++i) {
            }
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'$' && i + 1 < n && sql[i + 1].isDigit() && (i == 0 || !sql[i - 1].isLetterOrNumber())) {
            qsizetype j = i + 1;
            qint64 number = 0;
            while (j < n && sql[j].isDigit() && number <= maxStatementValues)
                number = number * 10 + sql[j++].digitValue();
            highest = int(qMax<qint64>(highest, number));
            i = j - 1;
        }
    }
    return highest;
}
} // namespace

PgSession::Prepared PgSession::newStatement(const QString &sql)
{
    const int values = placeholderCount(sql);
    if (values > maxStatementValues)
        throw tooManyValues(values, maxStatementValues, engineSource);
    Prepared p;
    p.name = "z" + QByteArray::number(++statementCount_);
    p.parameters = values;
    p.plainRead = isPlainRead(sql);
    p.readsNoRow = p.plainRead && sql.trimmed().endsWith(QLatin1String(" LIMIT 0"), Qt::CaseInsensitive);
    p.changesSchema = !p.plainRead && changesSchema(sql);
    p.setsLockTimeout = sql.trimmed().startsWith(QLatin1String("SET lock_timeout"), Qt::CaseInsensitive);
    if (!p.plainRead)
        p.growsTable = tableRowsAreAddedTo(sql);
    return p;
}

// The prepared statement of a text, prepared on first use with the number of values it takes
// (counted here: the server's description of a statement of many values is longer than the
// client library reads).
PgSession::Prepared &PgSession::prepare(const QString &sql, const QVariantList &params)
{
    auto it = prepared_.find(sql);
    if (it != prepared_.end())
        return *it;
    Prepared p = newStatement(sql);
    const int values = p.parameters;
    settle();
    // a failure inside the server's transaction must not spoil it
    if (serverTransaction_)
        simple("SAVEPOINT zstmt");
    const QByteArray text = sql.toUtf8();
    PGresult *res = PQprepare(conn_, p.name.constData(), text.constData(), 0, nullptr);
    if (PQresultStatus(res) != PGRES_COMMAND_OK && qstrcmp(PQresultErrorField(res, PG_DIAG_SQLSTATE), "42P18") == 0) {
        // a value whose type the statement leaves open (CONCAT(?, …)) takes the type of the
        // value bound to it
        PQclear(res);
        if (serverTransaction_)
            simple("ROLLBACK TO SAVEPOINT zstmt");
        std::vector<Oid> types(qMin<qsizetype>(params.size(), maxStatementValues));
        for (int i = 0; i < int(types.size()); ++i)
            types[i] = paramType(params[i]);
        res = PQprepare(conn_, p.name.constData(), text.constData(), int(types.size()), types.data());
        p.parameters = qMax(values, int(types.size()));
    }
    if (PQresultStatus(res) != PGRES_COMMAND_OK)
        failStatement(res, sql);
    PQclear(res);
    if (serverTransaction_)
        simple("RELEASE SAVEPOINT zstmt");
    p.onServer = true;
    return *prepared_.insert(sql, p);
}

bool PgSession::waitsForTableLocks(const QString &sql) const
{
    // a plain read that locks no row (no locking read inside it, no advisory lock)
    static const QRegularExpression rowLocking(QStringLiteral(R"(\bFOR\s+(?:UPDATE|SHARE|NO\s+KEY|KEY)\b|pg_advisory)"),
                                               QRegularExpression::CaseInsensitiveOption);
    return !lockTimeoutSet_ && isPlainRead(sql) && !rowLocking.match(sql).hasMatch();
}

template <typename Request> QueryResult PgSession::waitingUpTo(qint64 ms, Request &&request)
{
    if (ms <= 0)
        return request();
    simple(("SET lock_timeout = " + QByteArray::number(ms)).constData());
    try {
        QueryResult r = request();
        simple(programLockTimeout.constData());
        return r;
    } catch (const DbException &) {
        if (alive())
            simple(programLockTimeout.constData());
        throw;
    }
}

void PgSession::preparePastTableLock(const QString &statement, const QVariantList &params)
{
    LockWait wait;
    for (;;) {
        try {
            waitingUpTo(wait.next(std::nullopt, knownHolder_), [&] {
                prepare(statement, params);
                return QueryResult();
            });
            return;
        } catch (const DbException &e) {
            if (e.error().nativeError != nativeLockConflict)
                throw;
        }
    }
}

QueryResult PgSession::run(const Translation &t, const QVariantList &params, const QString &original)
{
    (void)original;
    return waitingForHolders(t.sql, params, [&](const QString &sql) { return exec(sql, params, &t.names); });
}

template <typename Run>
QueryResult PgSession::waitingForHolders(const QString &sql, const QVariantList &params, Run &&run)
{
    bool tableLock = false; // refused by a whole table's lock: nobody to name
    std::exception_ptr userRefusal;
    try {
        return run(sql);
    } catch (const DbException &e) {
        if (e.error().nativeError != nativeLockConflict)
            throw;
        // a write sent without waiting that failed is told by this request: not made again
        if (writeRefusal_)
            throw;
        // a plain read waits for no row: the lock of a whole table that refused it is waited
        // for as below, whoever holds it
        tableLock = waitsForTableLocks(sql);
        if (!tableLock) {
            // the condition's values too, which the failure itself does not carry
            noteRefusedStatement(sql, params);
            if (!engine_ || !transaction_)
                userRefusal = std::current_exception();
        }
    }
    if (userRefusal)
        return namingTheRowsHolder(sql, params, run, userRefusal);
    // An engine transaction refused by a lock: a user's transaction holding it refuses it at
    // once, naming it; another engine transaction's (or one that cannot be told) is waited for
    // on the server, a while at a time, up to the engine lock wait. A locking read waits too.
    QString waiting = sql;
    waiting.replace(QStringLiteral(" FOR UPDATE NOWAIT"), QStringLiteral(" FOR UPDATE"));
    const RefusedRow refused = refused_;
    LockWait wait;
    for (;;) {
        refused_ = refused;
        std::optional<LockHolder> holder;
        try {
            if (!tableLock)
                holder = lockHolder();
        } catch (const DbException &) {
            // without the holder query the wait goes on for whoever it is
        }
        const qint64 slice = wait.next(holder, knownHolder_);
        try {
            return waitingUpTo(slice, [&] { return run(slice > 0 ? waiting : sql); });
        } catch (const DbException &e) {
            if (e.error().nativeError != nativeLockConflict)
                throw;
        }
    }
}

namespace
{
// How many times a user's request refused by a row whose holder is no longer there is made again
// before the refusal is left to name whom lockHolder finds: the row changes hands between two
// connections' transactions in a moment, and each time it is held again its new holder's tag
// names it.
constexpr int rowHolderRetries = 10;
} // namespace

template <typename Run>
QueryResult PgSession::namingTheRowsHolder(const QString &sql, const QVariantList &params, Run &&run,
                                           std::exception_ptr refusal)
{
    for (int attempt = 0;; ++attempt) {
        const RefusedRow refused = refused_;
        // the rows the request was for, named by its condition (a statement over a whole table
        // is left to lockHolder, which looks once, when asked)
        const bool rowsNamed = !refused.tableRef.isEmpty() && !refused.condition.trimmed().isEmpty();
        std::optional<LockHolder> holder;
        if (rowsNamed) {
            try {
                holder = rowTagHolder();
            } catch (const DbException &) {
                // without the holder query the refusal names whom lockHolder finds later
            }
        }
        refused_ = refused;
        if (holder || !rowsNamed || attempt == rowHolderRetries) {
            knownHolder_ = holder;
            std::rethrow_exception(refusal);
        }
        try {
            return run(sql);
        } catch (const DbException &e) {
            if (e.error().nativeError != nativeLockConflict || writeRefusal_)
                throw;
            noteRefusedStatement(sql, params);
            refusal = std::current_exception();
        }
    }
}

void PgSession::noteRefusedStatement(const QString &sql, const QVariantList &params)
{
    QString text = sql.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    // the table a statement writes: DELETE FROM t, UPDATE t SET, INSERT INTO t, COPY t; a
    // copy's failure gives the table's own name
    static const QRegularExpression target(
        QStringLiteral(R"(^(?:DELETE\s+FROM|UPDATE|INSERT\s+INTO|COPY)\s+([^\s(]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral(R"(^[A-Za-z_][\w.\"]*$)"));
    QString tableRef;
    // a locking read: SELECT … FROM t WHERE … [ORDER BY …] [LIMIT …] FOR UPDATE [NOWAIT]
    bool lockingRead = false;
    if (const auto m = target.match(text); m.hasMatch()) {
        tableRef = m.captured(1);
    } else if (bare.match(text).hasMatch()) {
        tableRef = text;
    } else if (text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
        // the locking read inside the read that tags its rows (SELECT *, tag FROM (…) AS zlocked)
        const qsizetype outerFrom = topLevelWord(text, QStringLiteral("FROM"));
        if (outerFrom >= 0 && text.mid(outerFrom + 4).trimmed().startsWith(u'(') &&
            text.endsWith(QLatin1String(") AS zlocked"))) {
            const qsizetype open = text.indexOf(u'(', outerFrom);
            noteRefusedStatement(text.mid(open + 1, text.size() - open - 1 - qsizetype(qstrlen(") AS zlocked"))),
                                 params);
            return;
        }
        const qsizetype forUpdate = topLevelWord(text, QStringLiteral("FOR"));
        const qsizetype from = outerFrom;
        if (forUpdate < 0 || from < 0 || from > forUpdate)
            return;
        const QStringList words = text.mid(from + 4, forUpdate - from - 4).simplified().split(u' ');
        if (words.isEmpty() || !bare.match(words.first()).hasMatch())
            return;
        // a table read under another name is not looked up by its rows
        if (words.size() > 1 && words[1].compare(QLatin1String("WHERE"), Qt::CaseInsensitive) != 0 &&
            words[1].compare(QLatin1String("ORDER"), Qt::CaseInsensitive) != 0 &&
            words[1].compare(QLatin1String("LIMIT"), Qt::CaseInsensitive) != 0)
            return;
        tableRef = words.first();
        lockingRead = true;
        text = text.left(forUpdate).trimmed();
        for (const char *tail : {"LIMIT", "ORDER"})
            if (const qsizetype at = topLevelWord(text, QLatin1String(tail), from); at >= 0)
                text = text.left(at).trimmed();
    }
    if (tableRef.isEmpty())
        return;
    QStringList parts = QString(tableRef).remove(u'"').split(u'.');
    RefusedRow refused;
    refused.table = parts.takeLast();
    if (!parts.isEmpty() && parts.last().compare(schema_, Qt::CaseInsensitive) != 0)
        refused.catalogue = parts.last().toUpper();
    refused.tableRef = tableRef;
    const bool writesRows = lockingRead || text.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive) ||
                            text.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
    if (const qsizetype where = writesRows ? topLevelWord(text, QStringLiteral("WHERE")) : -1; where >= 0) {
        // the condition's placeholders follow those of the SET list: numbered again from 1
        QString condition = text.mid(where);
        static const QRegularExpression mark(QStringLiteral(R"(\$(\d+))"));
        int first = 0, last = 0;
        for (auto it = mark.globalMatch(condition); it.hasNext();) {
            const int n = it.next().captured(1).toInt();
            first = first == 0 ? n : std::min(first, n);
            last = std::max(last, n);
        }
        if (first > 0 && last > params.size()) {
            refused_ = refused;
            return;
        }
        QString renumbered;
        qsizetype at = 0;
        for (auto it = mark.globalMatch(condition); it.hasNext();) {
            const auto m = it.next();
            renumbered +=
                condition.mid(at, m.capturedStart() - at) + u'$' + QString::number(m.captured(1).toInt() - first + 1);
            at = m.capturedEnd();
        }
        renumbered += condition.mid(at);
        refused.condition = renumbered;
        if (first > 0)
            refused.conditionValues = params.mid(first - 1, last - first + 1);
    } else if (writesRows) {
        refused.condition = QStringLiteral(" ");
    }
    refused_ = refused;
}

QueryResult PgSession::runRows(const Translation &t, const QVariantList &params, const QString &original, RowData &rows)
{
    (void)original;
    return waitingForHolders(t.sql, params, [&](const QString &sql) {
        rows = RowData();
        return exec(sql, params, &t.names, &rows);
    });
}

QueryResult PgSession::executeNative(const QString &sql, const QVariantList &params)
{
    // the recordsets' writes by key come this way
    return waitingForHolders(sql, params, [&](const QString &statement) { return exec(statement, params, nullptr); });
}

std::shared_ptr<PendingRead> PgSession::runLater(const Translation &t, const QVariantList &params,
                                                 const QString &original)
{
    // one read in flight: another one is answered first
    collectReadInFlight();
    const QString statement = withoutIdleLikeRanges(t.sql, params);
    const auto known = prepared_.constFind(statement);
    const bool sendable = alive() && !copying_ && sentWrites_.empty() && !failedWrite_ && !writeFailure_ &&
                          known != prepared_.constEnd() && known->onServer && known->plainRead && !known->readsNoRow &&
                          !known->setsLockTimeout && params.size() >= known->parameters &&
                          std::none_of(params.cbegin(), params.cend(),
                                       [](const QVariant &v) { return v.typeId() == QMetaType::QByteArray; });
    if (!sendable) {
        // at once, as execute(): a failure of a write sent before it is thrown here, as by any
        // request; the read's own failure is kept for result()
        throwWriteFailure();
        const quint64 failedBefore = lastFailedWrite_;
        auto read = std::make_shared<PendingRead>();
        try {
            read->setRows(run(t, params, original));
        } catch (...) {
            if (lastFailedWrite_ != failedBefore)
                throw;
            read->setFailure(std::current_exception());
        }
        return read;
    }
    // What sibling connections sent without waiting is left to their next request: a plain
    // read waits on no lock they may have released, and sees none of their transactions'
    // writes before those commit (a commit that wrote is always waited for).
    Prepared &stmt = prepared_[statement];
    BoundValues bound(stmt.parameters);
    bindValues(stmt, params, bound);
    // as exec sends it, with its own sync point: the server runs it now; its answer waits
    const bool opens = transaction_ && !serverTransaction_;
    const bool guarded = transaction_ && serverTransaction_;
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF)
        PQenterPipelineMode(conn_);
    if (opens)
        sendCommand("BEGIN");
    if (guarded)
        sendCommand("SAVEPOINT zstmt");
    PQsendQueryPrepared(conn_, stmt.name.constData(), stmt.parameters, bound.values.data(), bound.lengths.data(),
                        bound.formats.data(), 0);
    if (guarded)
        sendCommand("RELEASE SAVEPOINT zstmt");
    PQpipelineSync(conn_);
    auto read = std::make_shared<PendingRead>();
    read->setWaitingOn(this);
    readInFlight_ = ReadInFlight{read.get(), t.sql, statement, params, t.names, opens, guarded};
    // a connection that cannot take it tells so when the answer is read
    PQflush(conn_);
    return read;
}

void PgSession::collect(PendingRead &read)
{
    if (readInFlight_ && readInFlight_->read == &read)
        collectReadInFlight();
}

bool PgSession::collectReadInFlight(int behind, std::vector<PGresult *> *behindResults)
{
    if (!readInFlight_)
        return true;
    const ReadInFlight f = std::move(*readInFlight_);
    readInFlight_.reset();
    PendingRead &read = *f.read;
    try {
        // nothing was sent before it without waiting but ends of transactions, read first;
        // then the round trip sent behind it, before the connection leaves the pipeline
        const std::vector<PGresult *> results = readPipeline(f.opened + 2 * f.guarded + 1);
        const qsizetype failed = firstFailure(results);
        if (behind >= 0) {
            *behindResults = readPipeline(behind);
            // behind a failed read, the transaction was spoilt: nothing of it ran
            if (failed >= 0) {
                for (PGresult *r : *behindResults)
                    if (r)
                        PQclear(r);
                behindResults->clear();
            }
        }
        PQexitPipelineMode(conn_);
        PGresult *res = results[size_t(f.opened + f.guarded)];
        if (failed >= 0) {
            PGresult *error = results[size_t(failed)];
            for (qsizetype i = 0; i < qsizetype(results.size()); ++i)
                if (i != failed && results[size_t(i)])
                    PQclear(results[size_t(i)]);
            undoStatement(f.opened, f.guarded);
            // a plan kept since its tables changed their columns: prepared again and run now
            if (failed == f.opened + f.guarded && error &&
                qstrcmp(PQresultErrorField(error, PG_DIAG_SQLSTATE), "0A000") == 0 && alive()) {
                PQclear(error);
                ++schemaChanges_;
                const QByteArray stale = "DEALLOCATE " + prepared_.value(f.statement).name;
                prepared_.remove(f.statement);
                PQclear(PQexec(conn_, stale.constData()));
                read.setRows(exec(f.sql, f.params, &f.names));
                return behind < 0;
            }
            DbException e = failure(error, f.sql);
            // refused by a whole table's lock: waited for as a read made at once waits for it
            if (e.error().nativeError == nativeLockConflict && alive() && waitsForTableLocks(f.sql)) {
                read.setRows(waitingForHolders(f.sql, f.params,
                                               [&](const QString &sql) { return exec(sql, f.params, &f.names); }));
                return behind < 0;
            }
            read.setFailure(std::make_exception_ptr(e));
            return behind < 0;
        }
        for (PGresult *r : results)
            if (r != res)
                PQclear(r);
        if (f.opened)
            serverTransaction_ = true;
        read.setRows(resultOf(prepared_[f.statement], res, &f.names, nullptr));
    } catch (...) {
        read.setFailure(std::current_exception());
    }
    return behind < 0 || !behindResults->empty();
}

void PgSession::executeWithoutWaiting(const QString &sql, const QVariantList &params)
{
    // the statement's translation and run as execute() makes them, its round trip left open
    sendWithoutWaiting_ = transaction_;
    try {
        execute(sql, params);
    } catch (...) {
        sendWithoutWaiting_ = false;
        throw;
    }
    sendWithoutWaiting_ = false;
}

TableInfo PgSession::tableInfo(const QString &catalogue, const QString &table)
{
    return cachedTableInfo(catalogue, table, [&] {
        const QString schema = catalogue.isEmpty() ? schema_ : catalogue.toLower();
        const QueryResult r = executeNative(
            QStringLiteral("SELECT a.attname::text, a.atttypid::int, a.atttypmod, a.attidentity::text, "
                           "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary "
                           "AND a.attnum = ANY (i.indkey)) "
                           "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                           "WHERE n.nspname = $1 AND c.relname = $2 ORDER BY a.attnum"),
            {schema, table.toLower()});
        TableInfo info;
        const QHash<QString, QString> declared = declaredNames(conn_, target_.dataSource);
        for (int i = 0; i < r.rowCount; ++i) {
            const QString raw = r.cells[i * 5].toString();
            const QString name = declared.value(raw, raw);
            int size = 0;
            info.columns << name;
            info.types << typeOfOid(Oid(r.cells[i * 5 + 1].toInt()), r.cells[i * 5 + 2].toInt(), size);
            if (!r.cells[i * 5 + 3].toString().trimmed().isEmpty())
                info.identity = name;
            if (r.cells[i * 5 + 4].toBool())
                info.key << name;
        }
        if (info.columns.isEmpty())
            throw DbException(adErrStatement, QStringLiteral("Invalid object name '%1'.").arg(table), engineSource,
                              QStringLiteral("42P01"));
        return info;
    });
}

namespace
{
// Who a row of pg_stat_activity is: the application name the data layer gives its
// connections (programApplicationName), else the server login and the client's address.
LockHolder holderOfActivity(const QString &database, const QueryResult &r)
{
    LockHolder holder;
    if (const auto program = readProgramApplicationName(r.cells[0].toString()))
        holder = holderFromApplication(database, program->application);
    else
        holder = LockHolder{database, r.cells[1].toString(), r.cells[2].toString()};
    holder.waitsOnNobody = r.cells.value(3).toBool();
    return holder;
}

// The server's lock view, read once for a whole question (zlk): each read of pg_locks is a
// picture of its own, so a holder and its engine mark looked for in two of them could be seen
// apart when the holder ends and begins again between them (a waiting engine transaction
// would then take another engine transaction for a user's and be refused).
const QString activityColumns =
    QStringLiteral(
        "a.application_name::text, a.usename::text, COALESCE(a.client_hostname, a.client_addr::text, ''), ") +
    engineMarked;
// A finder is activityFinder, its FROM and WHERE, and activityFinderEnd (a read as a whole, so
// that the session treats it as one).
// Only the locks of this database: the server may hold other installations, whose rows tag
// alike and whose tables (copied from one template) share the numbers of this one's.
const QString activityFinder =
    QStringLiteral("SELECT * FROM (WITH zlk AS MATERIALIZED (SELECT locktype, objsubid, granted, classid, objid, pid, "
                   "relation, mode FROM pg_locks WHERE database = (SELECT oid FROM pg_database WHERE datname = "
                   "current_database())) SELECT ") +
    activityColumns;
const QString activityFinderEnd = QStringLiteral(") zfound");

QString tableNameLiteral(const QString &table)
{
    QString name = table.toLower();
    name.replace(u'\'', QStringLiteral("''"));
    return u'\'' + name + u'\'';
}

// The 64-bit tag of a row: its table and key values as the server writes them.
QString rowTagHash(const QString &table, const QStringList &keyColumns)
{
    QStringList parts{tableNameLiteral(table)};
    for (const QString &k : keyColumns)
        parts << k + QStringLiteral("::text");
    return QStringLiteral("hashtextextended(concat_ws(chr(31), ") + parts.join(QStringLiteral(", ")) +
           QStringLiteral("), 0)");
}
} // namespace

QString PgSession::taggedTable(const QString &catalogue, const QString &table) const
{
    return (catalogue.isEmpty() ? schema_ : catalogue.toLower()) + u'.' + table.toLower();
}

QString PgSession::lockTagExpression(const QString &catalogue, const QString &table,
                                     const QStringList &keyColumns) const
{
    // Row locks taken inside the statement savepoints belong to subtransactions, which the
    // server's lock views do not name; a shared advisory lock of the transaction, tagged by
    // the row, does (it never conflicts with anything).
    return QStringLiteral("pg_advisory_xact_lock_shared(") + rowTagHash(taggedTable(catalogue, table), keyColumns) +
           u')';
}

QString PgSession::writeTagExpression(const QString &catalogue, const QString &table, const QStringList &keyColumns)
{
    // Each tag takes a place in the server's shared lock table, which holds a few thousand
    // for all connections together: once a transaction has tagged many rows of a table it
    // tags the table (another seed of the same hash), so that it can write any number of them.
    const QString tagged = taggedTable(catalogue, table);
    if (++taggedWrites_[tagged] <= rowClaimsBeforeTableClaim)
        return lockTagExpression(catalogue, table, keyColumns);
    return QStringLiteral("pg_advisory_xact_lock_shared(hashtextextended(") + tableNameLiteral(tagged) +
           QStringLiteral(", 1))");
}

void PgSession::relabel(const QString &application)
{
    Session::relabel(application);
    // the server's name of the connection, which names it as a holder (the long-lived
    // connections are relabelled at the login, outside any transaction of theirs)
    executeNative(QStringLiteral("SELECT set_config('application_name', $1, false)"),
                  {programApplicationName(target_.catalogue, application)});
}

std::optional<LockHolder> PgSession::rowTagHolder()
{
    if (refused_.tableRef.isEmpty())
        return std::nullopt;
    const QString database = refused_.catalogue.isEmpty() ? target_.catalogue : refused_.catalogue;
    // the server keeps one picture of its activity per transaction: a fresh one
    executeNative(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    // The row's holder: the transaction that tagged the row when it locked it.
    if (!refused_.keyColumns.isEmpty()) {
        QStringList where;
        for (int i = 0; i < refused_.keyColumns.size(); ++i)
            where << refused_.keyColumns[i] + QStringLiteral(" = $") + QString::number(i + 1);
        const QString sql =
            activityFinder +
            QStringLiteral(" FROM zlk l JOIN pg_stat_activity a ON a.pid = l.pid "
                           "WHERE l.locktype = 'advisory' AND l.objsubid = 1 AND l.granted "
                           "AND l.pid <> pg_backend_pid() AND ((l.classid::int8 << 32) | l.objid::int8) = (SELECT ") +
            rowTagHash(taggedTable(refused_.catalogue, refused_.table), refused_.keyColumns) +
            QStringLiteral(" FROM ") + refused_.tableRef + QStringLiteral(" WHERE ") +
            where.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1) ORDER BY l.pid LIMIT 1") +
            activityFinderEnd;
        for (const QVariantList &key : std::as_const(refused_.keys)) {
            if (key.size() != refused_.keyColumns.size())
                continue;
            const QueryResult r = executeNative(sql, key);
            if (r.rowCount > 0)
                return holderOfActivity(database, r);
        }
    }
    // A refused statement: the tags of the rows its condition reaches.
    if (refused_.keys.isEmpty() && !refused_.condition.isEmpty()) {
        QStringList keyColumns = tableInfo(refused_.catalogue, refused_.table).key;
        if (keyColumns.isEmpty())
            keyColumns << rowIdColumn();
        const QueryResult r = executeNative(
            activityFinder +
                QStringLiteral(" FROM zlk l JOIN pg_stat_activity a ON a.pid = l.pid "
                               "WHERE l.locktype = 'advisory' AND l.objsubid = 1 AND l.granted "
                               "AND l.pid <> pg_backend_pid() AND ((l.classid::int8 << 32) | l.objid::int8) IN "
                               "(SELECT ") +
                rowTagHash(taggedTable(refused_.catalogue, refused_.table), keyColumns) + QStringLiteral(" FROM ") +
                refused_.tableRef + u' ' + refused_.condition + QStringLiteral(") ORDER BY l.pid LIMIT 1") +
                activityFinderEnd,
            refused_.conditionValues);
        if (r.rowCount > 0)
            return holderOfActivity(database, r);
    }
    return std::nullopt;
}

std::optional<LockHolder> PgSession::lockHolder()
{
    // the holder a wait for the lock met, or the holder of the rows named at the refusal
    if (knownHolder_)
        return knownHolder_;
    // a refused write sent without waiting names its own rows, whatever the request that
    // threw its refusal noted
    if (writeRefusal_) {
        refused_ = std::move(*writeRefusal_);
        writeRefusal_.reset();
    }
    // the rows' own holder, else the table's
    if (std::optional<LockHolder> holder = rowTagHolder())
        return holder;
    const QString database = refused_.catalogue.isEmpty() ? target_.catalogue : refused_.catalogue;
    // The table's tag, of a transaction that wrote many rows of it, names the holder only when
    // no third connection holds the table in a mode that locks rows: else it could be a
    // bystander.
    if (!refused_.tableRef.isEmpty()) {
        const QueryResult r =
            executeNative(activityFinder +
                              QStringLiteral(" FROM zlk l JOIN pg_stat_activity a ON a.pid = l.pid "
                                             "WHERE l.locktype = 'advisory' AND l.objsubid = 1 AND l.granted "
                                             "AND l.pid <> pg_backend_pid() "
                                             "AND ((l.classid::int8 << 32) | l.objid::int8) = hashtextextended($1, 1) "
                                             "AND NOT EXISTS (SELECT 1 FROM zlk o WHERE o.locktype = 'relation' "
                                             "AND o.relation = to_regclass($2::text) AND o.pid <> l.pid "
                                             "AND o.pid <> pg_backend_pid() AND o.mode <> 'AccessShareLock') LIMIT 2") +
                              activityFinderEnd,
                          {taggedTable(refused_.catalogue, refused_.table), refused_.tableRef});
        if (r.rowCount == 1)
            return holderOfActivity(database, r);
    }
    // A row is held by a transaction that keeps a lock of its table in a mode that locks rows
    // (a locking read, a write) until it ends: when only one other connection keeps such a
    // lock, it is the holder, however it took the row (a statement's write tags nothing).
    // With several, another connection holding some row of the table need not be the one that
    // holds this row, so nobody is named.
    if (!refused_.tableRef.isEmpty()) {
        const QueryResult r = executeNative(
            activityFinder +
                QStringLiteral(" FROM pg_stat_activity a WHERE a.pid IN (SELECT o.pid FROM zlk o "
                               "WHERE o.locktype = 'relation' AND o.relation = to_regclass($1::text) AND o.granted "
                               "AND o.pid <> pg_backend_pid() AND o.mode <> 'AccessShareLock') LIMIT 2") +
                activityFinderEnd,
            {refused_.tableRef});
        if (r.rowCount == 1)
            return holderOfActivity(database, r);
    }
    return std::nullopt;
}

QString PgSession::lockingRead(const QString &sql) const
{
    QString out = sql.trimmed();
    while (out.endsWith(u';'))
        out.chop(1);
    return out + QStringLiteral(" FOR UPDATE NOWAIT");
}

QueryResult PgSession::executeSkippingLocked(const Translation &t, const QVariantList &params, const QString &original)
{
    // The rows the statement would change, less those another connection holds (SKIP
    // LOCKED), are the rows it changes.
    QString sql = t.sql.trimmed();
    while (sql.endsWith(u';'))
        sql.chop(1);
    const qsizetype where = topLevelWord(sql, QStringLiteral("WHERE"));
    const QString head = where < 0 ? sql : sql.left(where).trimmed();
    const QString condition = where < 0 ? QString() : sql.mid(where);
    QString table;
    if (head.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive)) {
        const qsizetype from = topLevelWord(head, QStringLiteral("FROM"));
        table = from < 0 ? QString() : head.mid(from + 4).trimmed();
    } else if (head.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) {
        const qsizetype set = topLevelWord(head, QStringLiteral("SET"));
        table = set < 0 ? QString() : head.mid(6, set - 6).trimmed();
    }
    if (table.isEmpty() || table.contains(u' '))
        return run(t, params, original);
    Translation skipping = t;
    skipping.sql = head + QStringLiteral(" WHERE ctid = ANY (ARRAY(SELECT ctid FROM ") + table + u' ' + condition +
                   QStringLiteral(" FOR UPDATE SKIP LOCKED))");
    return run(skipping, params, original);
}

bool PgSession::tableLocked(const QString &catalogue, const QString &table)
{
    const QueryResult r = executeNative(
        QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation JOIN pg_namespace n "
                       "ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relname = $2 AND l.pid <> "
                       "pg_backend_pid() AND l.mode <> 'AccessShareLock' AND l.database = (SELECT oid FROM "
                       "pg_database WHERE datname = current_database())"),
        {(catalogue.isEmpty() ? schema_ : catalogue.toLower()), table.toLower()});
    return r.rowCount > 0 && r.cells[0].toLongLong() > 0;
}

void PgSession::begin()
{
    endOpenCopy(true);
    if (transaction_)
        throw DbException(adErrStatement, QStringLiteral("A transaction is already open on this connection."),
                          engineSource, QStringLiteral("25000"));
    // the server's transaction begins with the first statement (exec)
    transaction_ = true;
    serverTransaction_ = false;
    transactionWrote_ = false;
    engine_ = false;
    knownHolder_.reset();
    taggedWrites_.clear();
}

void PgSession::beginEngine()
{
    begin();
    engine_ = true;
}

void PgSession::holdNumbering(const QString &catalogue, const QString &table)
{
    if (!transaction_)
        return;
    // the numbering's lock: an advisory lock of the transaction named by the table, whose
    // holder the server's lock view tells
    const QString schema = catalogue.isEmpty() ? schema_ : catalogue.toLower();
    const QString name = QStringLiteral("znumbering") + QChar(31) + schema + u'.' + table.toLower();
    const QString finder =
        activityFinder +
        QStringLiteral(" FROM zlk l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND "
                       "l.objsubid = 1 AND l.granted AND l.pid <> pg_backend_pid() AND ((l.classid::int8 << 32) | "
                       "l.objid::int8) = hashtextextended($1, 0) LIMIT 1") +
        activityFinderEnd;
    LockWait wait;
    for (qint64 timeout = 0;;) {
        try {
            waitingUpTo(timeout, [&] {
                return exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))"), {name}, nullptr);
            });
            break;
        } catch (const DbException &e) {
            if (e.error().nativeError != nativeLockConflict)
                throw;
        }
        // held by another transaction: a user's refuses this one at once, another engine
        // transaction's is waited for
        const QueryResult r = executeNative(finder, {name});
        std::optional<LockHolder> holder;
        if (r.rowCount > 0)
            holder = holderOfActivity(catalogue.isEmpty() ? target_.catalogue : catalogue.toUpper(), r);
        if (!engine_) {
            knownHolder_ = holder;
            throw lockConflict(engineSource);
        }
        timeout = wait.next(holder, knownHolder_);
    }
    // the table's identity goes on from its highest row: a number a rollback gave back is
    // taken again
    const TableInfo info = tableInfo(catalogue, table);
    if (!info.identity.isEmpty()) {
        const QString qualified = schema + u'.' + table.toLower();
        executeNative(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), COALESCE((SELECT MAX(%1) FROM %2), "
                                     "0) + 1, false)")
                          .arg(info.identity.toLower(), qualified),
                      {qualified, info.identity.toLower()});
    }
}

void PgSession::commit()
{
    commitTransaction();
    // the statistics of the tables that grew in it are taken now, outside any transaction
    if (growthDue_ || !analysesDue_.isEmpty() || !staleStatements_.isEmpty())
        keepPlansRight();
}

void PgSession::commitTransaction()
{
    if (!transaction_)
        throw DbException(adErrStatement, QStringLiteral("No transaction is open on this connection."), engineSource,
                          QStringLiteral("25000"));
    collectReadInFlight();
    // rows still being copied are part of what is committed; their failure fails the commit
    endOpenCopy(true);
    // so are the writes sent without waiting: the COMMIT goes after them in the round trip that
    // reads their answers. A failure among them stops it (the server skips what follows a
    // failure up to the sync point) and is thrown, the transaction still open as it was before
    // that write.
    if (!sentWrites_.empty() && serverTransaction_ && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) {
        settleOthers();
        sendCommand("COMMIT");
        PQpipelineSync(conn_);
        const std::vector<PGresult *> results = readPipeline(1);
        PQexitPipelineMode(conn_);
        throwFailedWrite(results);
        transaction_ = false;
        serverTransaction_ = false;
        PGresult *res = results.front();
        if (!res || PQresultStatus(res) != PGRES_COMMAND_OK)
            fail(res, QStringLiteral("COMMIT"));
        PQclear(res);
        return;
    }
    if (!sentWrites_.empty())
        settle();
    throwWriteFailure();
    transaction_ = false;
    if (!serverTransaction_)
        return; // nothing was sent in it
    serverTransaction_ = false;
    // what changed data is committed when the server says so; row locks alone are released
    // by a commit that nothing can make fail (were the connection lost, the server would
    // end the transaction all the same)
    if (transactionWrote_)
        simple("COMMIT");
    else
        endWithoutWaiting("COMMIT");
}

void PgSession::rollback()
{
    if (!transaction_)
        throw DbException(adErrStatement, QStringLiteral("No transaction is open on this connection."), engineSource,
                          QStringLiteral("25000"));
    collectReadInFlight();
    endOpenCopy(false);
    // the writes sent without waiting are undone with the rest
    if (!sentWrites_.empty())
        settle();
    writeFailure_.reset();
    transaction_ = false;
    if (!serverTransaction_)
        return;
    serverTransaction_ = false;
    // a rollback cannot lose anything: should it not arrive, the server rolls back when the
    // connection ends
    endWithoutWaiting("ROLLBACK");
}

void PgSession::endWithoutWaiting(const char *command)
{
    collectReadInFlight();
    // the writes sent without waiting are answered first (an end goes after every write)
    if (!sentWrites_.empty())
        settle();
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF)
        PQenterPipelineMode(conn_);
    // sent at once, so that the server ends the transaction now; its answer comes with the
    // next statement's round trip, under the same sync point
    if (sendCommand(command) == 1 && PQflush(conn_) == 0) {
        ++unreadEnds_;
        noteUnreadEnds(this, true);
    } else {
        // the connection is broken: the server ends the transaction with it
        ++unreadEnds_;
        settle();
    }
}

std::vector<PGresult *> PgSession::readPipeline(int queries)
{
    // the answers to the ends of transactions sent earlier come first, then the writes'
    const int ends = std::exchange(unreadEnds_, 0);
    const std::vector<SentWrite> writes = std::exchange(sentWrites_, {});
    if (ends > 0 || !writes.empty())
        noteUnreadEnds(this, false);
    int answers = 0;
    for (const SentWrite &write : writes)
        answers += write.answers;
    const int total = ends + answers + queries;
    std::vector<PGresult *> all(size_t(total), nullptr);
    int index = 0;
    int nulls = 0;
    for (;;) {
        PGresult *res = PQgetResult(conn_);
        if (!res) {
            // the end of one statement's results
            if (index < total && all[size_t(index)])
                ++index;
            else if (!alive() || ++nulls > total + 4)
                break;
            continue;
        }
        if (PQresultStatus(res) == PGRES_PIPELINE_SYNC) {
            PQclear(res);
            break;
        }
        if (index < total && !all[size_t(index)])
            all[size_t(index)] = res;
        else
            PQclear(res);
    }
    // an end that failed has ended its transaction all the same (nothing it held is kept)
    for (int i = 0; i < ends; ++i)
        if (all[size_t(i)])
            PQclear(all[size_t(i)]);
    // the first write that failed is kept with its answer; what was sent after it did not run
    size_t at = size_t(ends);
    for (const SentWrite &write : writes) {
        for (int k = 0; k < write.answers; ++k, ++at) {
            PGresult *answer = all[at];
            const auto status = answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR;
            if (!failedWrite_ && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                failedWrite_.emplace(write, answer);
            else if (answer)
                PQclear(answer);
        }
    }
    return std::vector<PGresult *>(all.begin() + ends + answers, all.end());
}

void PgSession::undoFailedWrite()
{
    if (!failedWrite_)
        return;
    auto [write, answer] = std::move(*failedWrite_);
    failedWrite_.reset();
    lastFailedWrite_ = write.number;
    undoStatement(write.opened, !write.opened);
    DbException e = failure(answer, write.sql);
    if (e.error().nativeError == nativeLockConflict) {
        noteRefusedStatement(write.sql, write.params);
        writeRefusal_ = refused_;
    }
    writeFailure_ = std::move(e);
}

void PgSession::throwFailedWrite(const std::vector<PGresult *> &results)
{
    if (!failedWrite_)
        return;
    for (PGresult *r : results)
        if (r)
            PQclear(r);
    undoFailedWrite();
    throwWriteFailure();
}

void PgSession::throwWriteFailure()
{
    if (!writeFailure_)
        return;
    DbException e = std::move(*writeFailure_);
    writeFailure_.reset();
    throw e;
}

void PgSession::settle()
{
    collectReadInFlight();
    if (!conn_ || PQpipelineStatus(conn_) == PQ_PIPELINE_OFF)
        return;
    if (unreadEnds_ > 0 || !sentWrites_.empty()) {
        PQpipelineSync(conn_);
        readPipeline(0);
    }
    PQexitPipelineMode(conn_);
    undoFailedWrite();
}

void PgSession::settleOthers()
{
    QList<PgSession *> others;
    {
        QMutexLocker lock(&unreadMutex);
        for (const auto &p : std::as_const(sessionsWithUnreadEnds))
            if (p.first != this && p.second == QThread::currentThread())
                others << p.first;
    }
    for (PgSession *other : std::as_const(others))
        other->settle();
}

QByteArray PgSession::statementTimeoutCommand() const
{
    return "SET statement_timeout = " + QByteArray::number(qMax(0, commandTimeout_) * 1000);
}

void PgSession::resetLockTimeout()
{
    if (!lockTimeoutSet_ || !conn_)
        return;
    simple(programLockTimeout.constData());
    lockTimeoutSet_ = false;
}

void PgSession::setCommandTimeout(int seconds)
{
    if (seconds == commandTimeout_ || !conn_)
        return;
    commandTimeout_ = seconds;
    simple(statementTimeoutCommand().constData());
}

} // namespace db
