#include "platform/db/SqliteSession.h"
#include "platform/db/WriteGroupKeeper.h"

#include "platform/db/UserWait.h"

#include "platform/db/CommittedRows.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/DialectFunctions.h"
#include "platform/db/HostPaths.h"
#include "platform/db/RowData.h"
#include "platform/db/UndoLog.h"
#include "platform/db/ValueRules.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
// the system library is built with the pre-update hook (its session extension needs it);
// the undo log reads the rows before each change through it
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK
#endif
#include <sqlite3.h>

namespace db
{

namespace
{

const QString engineSource = QStringLiteral("Zavro SQLite Engine");

// A value of the engine as the data layer holds it (the undo log's rows).
QVariant valueOf(sqlite3_value *v);

// The engine transactions of this process that hold the writer of a file, by file, with the
// thread they run on (the engine's write transaction takes the writer of every file of its
// connection, also of those it only reads). Another connection of the same thread that writes
// such a file cannot wait for its end (the thread would wait on itself), and one that reads a
// file the transaction wrote expects to see its rows, as it sees an edit transaction's: that
// transaction becomes an edit transaction first. A read of a file it did not write waits on
// nobody (readers never wait for the writer) and finds the file as committed, which is what
// the transaction holds of it: it stays an engine transaction.
struct EngineWriter {
    SqliteSession *session;
    std::thread::id thread;
};
std::mutex engineWritersMutex;
QMultiHash<QString, EngineWriter> engineWriters;
std::atomic<int> engineWriterCount{0};

// An edit transaction's group of writes commits at the latest this long after its first write,
// or after this many writes: other workstations read its rows that much later at most.
constexpr int writeGroupMilliseconds = 5;
constexpr int writeGroupStatements = 1000;

// A transaction the engine ended by itself, or whose writes a failed commit lost.
DbException rolledBackAfterError()
{
    return DbException(adErrGeneralFailure,
                       QStringLiteral("The transaction was rolled back after an error: nothing of it was kept."),
                       QStringLiteral("Zavro SQLite Engine"), QStringLiteral("40000"));
}

// Each write of an engine transaction that can be refused runs in a savepoint, whose journal
// of the pages it changed the engine keeps in memory up to 64 KiB and past that in a
// temporary file it creates, writes and removes for every transaction: the twelve movements
// of a contract, with their indexes, pass that. The engine reads this setting before it first
// starts, so it is given while the program loads: a statement's journal up to 128 KiB stays in
// memory (freed when its savepoint ends), a larger one still goes to a file. (The system's
// engine fails to move a journal of more than 128 KiB from memory to its file.)
constexpr int statementJournalInMemory = 128 * 1024;
[[maybe_unused]] const bool statementJournalSet = [] {
    return sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, statementJournalInMemory) == SQLITE_OK;
}();
// The engine's count of the memory it holds is read by nothing in the program: kept off, each of
// the engine's allocations (several a bound text or a row) goes without the count's lock.
[[maybe_unused]] const bool memoryCountOff = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();

// Prepares a statement the connection keeps for its life; on failure none is kept.
int prepareKept(sqlite3 *db, sqlite3_stmt *&stmt, const QByteArray &sql)
{
    const int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    return rc;
}

// A name quoted for a statement.
QString quoted(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// The data type of a column from its declared type.
ColumnInfo typeFromDecl(const char *decl)
{
    ColumnInfo c;
    const QString d = QString::fromLatin1(decl ? decl : "").toUpper();
    static const QRegularExpression size(QStringLiteral("\\((\\d+)"));
    const auto m = size.match(d);
    if (m.hasMatch())
        c.definedSize = m.captured(1).toInt();
    if (d.isEmpty())
        c.type = adEmpty; // an expression: typed by its first value
    else if (d.startsWith(QLatin1String("INTEGER")) || d == QLatin1String("INT"))
        c.type = adInteger;
    else if (d.startsWith(QLatin1String("SMALLINT")))
        c.type = adSmallInt;
    else if (d.startsWith(QLatin1String("TINYINT")))
        c.type = adTinyInt;
    else if (d.startsWith(QLatin1String("BIGINT")) || d.startsWith(QLatin1String("ROWVERSION")))
        c.type = adBigInt;
    else if (d.startsWith(QLatin1String("REAL")) || d.startsWith(QLatin1String("FLOAT")) ||
             d.startsWith(QLatin1String("DOUBLE")) || d.startsWith(QLatin1String("DECIMAL")) ||
             d.startsWith(QLatin1String("NUMERIC")))
        c.type = adDouble;
    else if (d.startsWith(QLatin1String("MONEY")))
        c.type = adCurrency;
    else if (d.startsWith(QLatin1String("BIT")))
        c.type = adBoolean;
    else if (d.startsWith(QLatin1String("DATETIME")) || d.startsWith(QLatin1String("DATE")))
        c.type = adDBTimeStamp;
    else if (d.startsWith(QLatin1String("BLOB")) || d.startsWith(QLatin1String("VARBINARY")) ||
             d.startsWith(QLatin1String("IMAGE")))
        c.type = adLongVarBinary;
    else if (d.startsWith(QLatin1String("NTEXT")) || d.startsWith(QLatin1String("TEXT")))
        c.type = adLongVarWChar;
    else
        c.type = adVarWChar;
    return c;
}

// The same with the column's name; the declared types a session meets are few, each read once.
ColumnInfo columnFromDecl(const char *name, const char *decl)
{
    thread_local QHash<QByteArray, ColumnInfo> known;
    const char *const text = decl ? decl : "";
    auto it = known.constFind(QByteArray::fromRawData(text, qsizetype(qstrlen(text))));
    if (it == known.constEnd())
        it = known.insert(QByteArray(text), typeFromDecl(decl));
    ColumnInfo c = *it;
    c.name = QString::fromUtf8(name);
    return c;
}

// The type of an expression column from a value: integers, reals, blobs and texts, and
// dates, which the engine writes as "yyyy-mm-dd hh:mm:ss" texts (GETDATE(), CONVERT(datetime,
// …), MAX of a date column).
int typeOfValue(sqlite3_stmt *stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return adInteger;
    case SQLITE_FLOAT:
        return adDouble;
    case SQLITE_BLOB:
        return adLongVarBinary;
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        static const char shape[] = "0000-00-00 00:00:00";
        if (n != int(sizeof shape) - 1)
            return adVarWChar;
        for (int i = 0; i < n; ++i)
            if (shape[i] == '0' ? !(p[i] >= '0' && p[i] <= '9') : p[i] != shape[i])
                return adVarWChar;
        return adDBTimeStamp;
    }
    }
}

QVariant readCell(sqlite3_stmt *stmt, int col, int type)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
        switch (type) {
        case adInteger:
        case adSmallInt:
        case adTinyInt:
            return QVariant(int(v));
        case adDouble:
        case adCurrency:
        case adSingle:
            return QVariant(double(v));
        case adBoolean:
            return QVariant(v != 0);
        default:
            return QVariant(qlonglong(v));
        }
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col));
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        if (type == adDBTimeStamp) {
            // the engine's own form first, without the general parser
            const qint64 digits = RowData::dateDigits(p, n);
            if (digits >= 0)
                return RowData::dateOfDigits(digits);
        }
        const QString s = QString::fromUtf8(p, n);
        if (type == adDBTimeStamp) {
            QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid())
                dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (dt.isValid())
                return dt;
        } else if (type == adInteger || type == adSmallInt || type == adBigInt || type == adDouble ||
                   type == adCurrency) {
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (ok)
                return type == adDouble || type == adCurrency ? QVariant(d) : QVariant(qlonglong(d));
        }
        return s;
    }
    }
}

// Reads one cell into compact rows: numbers, texts and dates as they are, anything else as
// readCell makes it. The column's value is asked of the statement once and read from there (each
// column call checks the statement again).
void appendCell(RowData &rows, sqlite3_stmt *stmt, int col, int type)
{
    sqlite3_value *const value = sqlite3_column_value(stmt, col);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        rows.appendNull();
        return;
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        switch (type) {
        case adInteger:
        case adSmallInt:
        case adTinyInt:
            rows.appendInt(int(v));
            return;
        case adDouble:
        case adCurrency:
        case adSingle:
            rows.appendDouble(double(v));
            return;
        case adBoolean:
            rows.appendBool(v != 0);
            return;
        default:
            rows.appendLong(v);
            return;
        }
    }
    case SQLITE_FLOAT:
        rows.appendDouble(sqlite3_value_double(value));
        return;
    case SQLITE_TEXT:
        if (type == adDBTimeStamp) {
            const qint64 digits = RowData::dateDigits(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                                      sqlite3_value_bytes(value));
            if (digits >= 0) {
                rows.appendDate(digits);
                return;
            }
        } else if (!isNumericType(type)) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
            rows.appendText(p, sqlite3_value_bytes(value));
            return;
        }
        break;
    default:
        break;
    }
    rows.appendValue(readCell(stmt, col, type));
}

// A text bound as UTF-8 written straight into a buffer the engine takes over (no copy of a
// copy).
void bindText(sqlite3_stmt *stmt, int index, QStringView text)
{
    // at most three bytes a UTF-16 unit
    const sqlite3_uint64 space = sqlite3_uint64(text.size()) * 3 + 1;
    char *buffer = static_cast<char *>(sqlite3_malloc64(space));
    // a text of ASCII characters (codes, numbers, dates) is its own UTF-8, copied as it stands
    const char16_t *chars = text.utf16();
    qsizetype i = 0;
    if (buffer)
        for (; i < text.size() && chars[i] < 0x80; ++i)
            buffer[i] = char(chars[i]);
    char *end = buffer + i;
    if (buffer && i < text.size()) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        if (const auto needed = sqlite3_uint64(encoder.requiredSpace(text.size())) + 1; needed > space) {
            char *grown = static_cast<char *>(sqlite3_realloc64(buffer, needed));
            if (!grown)
                sqlite3_free(buffer);
            buffer = grown;
        }
        end = buffer ? encoder.appendToBuffer(buffer, text) : nullptr;
    }
    if (!buffer) {
        sqlite3_bind_null(stmt, index);
        throw std::bad_alloc();
    }
    sqlite3_bind_text64(stmt, index, buffer, sqlite3_uint64(end - buffer), sqlite3_free, SQLITE_UTF8);
}

// A date and time as stored ("yyyy-MM-dd hh:mm:ss"), written without a format pattern.
void bindDateTime(sqlite3_stmt *stmt, int index, const QDate &date, const QTime &time)
{
    if (date.year() < 1 || date.year() > 9999 || !time.isValid()) {
        // the stored form as the format pattern writes it
        const QByteArray text =
            (date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("hh:mm:ss"))).toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    // "yyyy-MM-dd hh:mm:ss", each part's digits written in place
    char text[20] = "0000-00-00 00:00:00";
    const auto put = [&text](int at, int width, int value) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, 4, date.year());
    put(5, 2, date.month());
    put(8, 2, date.day());
    put(11, 2, time.hour());
    put(14, 2, time.minute());
    put(17, 2, time.second());
    sqlite3_bind_text(stmt, index, text, 19, SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
        sqlite3_bind_int64(stmt, index, *static_cast<const int *>(v.constData()));
        break;
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong *>(v.constData()));
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, *static_cast<const double *>(v.constData()));
        break;
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case QMetaType::QDateTime: {
        const QDateTime &dt = *static_cast<const QDateTime *>(v.constData());
        if (!dt.isValid()) {
            sqlite3_bind_text(stmt, index, "", 0, SQLITE_STATIC);
            break;
        }
        bindDateTime(stmt, index, dt.date(), dt.time());
        break;
    }
    case QMetaType::QDate: {
        const QDate &d = *static_cast<const QDate *>(v.constData());
        if (!d.isValid()) {
            sqlite3_bind_text(stmt, index, " 00:00:00", -1, SQLITE_STATIC);
            break;
        }
        bindDateTime(stmt, index, d, QTime(0, 0));
        break;
    }
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(v.constData());
        checkBoundText(text);
        bindText(stmt, index, text);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString text = v.toString();
        checkBoundText(text);
        const QByteArray s = text.toUtf8();
        sqlite3_bind_text(stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// A text already in the stored form "yyyy-MM-dd hh:mm:ss" holding a valid date and time:
// every style reads a four-digit first group as year, month, day, so the date is the text
// itself, written again the same way.
bool isStoredDateTimeText(const unsigned char *p, int n)
{
    if (n != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':')
        return false;
    int v[6] = {0, 0, 0, 0, 0, 0};
    const int starts[6] = {0, 5, 8, 11, 14, 17};
    for (int f = 0; f < 6; ++f) {
        const int end = f == 0 ? 4 : starts[f] + 2;
        for (int i = starts[f]; i < end; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            v[f] = v[f] * 10 + (p[i] - '0');
        }
    }
    return QDate::isValid(v[0], v[1], v[2]) && QTime::isValid(v[3], v[4], v[5]);
}

void zdateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *raw = sqlite3_value_text(argv[0]);
    if (raw && isStoredDateTimeText(raw, sqlite3_value_bytes(argv[0]))) {
        sqlite3_result_text(ctx, reinterpret_cast<const char *>(raw), 19, SQLITE_TRANSIENT);
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const int style = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const auto dt = dateFromText(text, style);
    if (!dt) {
        sqlite3_result_error(ctx, "Conversion failed when converting date from character string.", -1);
        return;
    }
    const QByteArray out = dt->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void concatFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QByteArray out;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            out += reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// A class [abc], [a-c] or [^…] of a LIKE pattern at p[at] ('['): the index after its
// closing ']' when it matches c, 0 when it does not; -1 when no ']' closes it (a plain '[').
template <typename Ch> qsizetype likeClass(const Ch *p, qsizetype pn, qsizetype at, Ch c)
{
    qsizetype i = at + 1;
    const bool negated = i < pn && p[i] == Ch('^');
    if (negated)
        ++i;
    const qsizetype first = i;
    bool found = false;
    for (; i < pn; ++i) {
        if (p[i] == Ch(']') && i > first)
            return (found != negated) ? i + 1 : 0;
        if (i + 2 < pn && p[i + 1] == Ch('-') && p[i + 2] != Ch(']')) {
            found = found || (c >= p[i] && c <= p[i + 2]);
            i += 2;
        } else {
            found = found || c == p[i];
        }
    }
    return -1;
}

// Matches a LIKE pattern already folded to one case: % any run of characters, _ one
// character, [classes] one character of (or, with ^, not of) the class, the escape
// character (when there is one) makes the next one literal.
template <typename Ch> bool likeFolded(const Ch *p, qsizetype pn, const Ch *s, qsizetype sn, std::optional<Ch> escape)
{
    qsizetype pi = 0, si = 0, starP = -1, starS = 0;
    while (si < sn) {
        if (pi < pn) {
            const Ch c = p[pi];
            const qsizetype classEnd = c == Ch('[') ? likeClass(p, pn, pi, s[si]) : -1;
            if (escape && c == *escape && pi + 1 < pn) {
                if (p[pi + 1] == s[si]) {
                    pi += 2;
                    ++si;
                    continue;
                }
            } else if (classEnd > 0) {
                pi = classEnd;
                ++si;
                continue;
            } else if (classEnd == 0) {
                // no match here
            } else if (c == Ch('%')) {
                starP = ++pi;
                starS = si;
                continue;
            } else if (c == Ch('_') || c == s[si]) {
                ++pi;
                ++si;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP;
        si = ++starS;
    }
    while (pi < pn && p[pi] == Ch('%'))
        ++pi;
    return pi == pn;
}

bool isAscii(const unsigned char *t, int n)
{
    for (int i = 0; i < n; ++i)
        if (t[i] >= 0x80)
            return false;
    return true;
}

// LIKE not regarding case for every letter, as on the original server (the engine's own
// LIKE folds only ASCII letters): like(pattern, value[, escape]).
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const auto *pattern = sqlite3_value_text(argv[0]);
    const int pn = sqlite3_value_bytes(argv[0]);
    const auto *value = sqlite3_value_text(argv[1]);
    const int vn = sqlite3_value_bytes(argv[1]);
    QString escapeText;
    if (argc > 2) {
        escapeText =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]))
                .toCaseFolded();
        if (escapeText.toUcs4().size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    bool match;
    if (isAscii(pattern, pn) && isAscii(value, vn) && (escapeText.isEmpty() || escapeText[0].unicode() < 0x80)) {
        QVarLengthArray<char, 256> p(pn), v(vn);
        // ASCII letters folded in place (the C library's tolower is a call per character)
        const auto fold = [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); };
        for (int i = 0; i < pn; ++i)
            p[i] = fold(pattern[i]);
        for (int i = 0; i < vn; ++i)
            v[i] = fold(value[i]);
        match =
            likeFolded<char>(p.data(), pn, v.data(), vn,
                             escapeText.isEmpty() ? std::nullopt : std::optional<char>(char(escapeText[0].unicode())));
    } else {
        const QList<uint> p = QString::fromUtf8(reinterpret_cast<const char *>(pattern), pn).toCaseFolded().toUcs4();
        const QList<uint> v = QString::fromUtf8(reinterpret_cast<const char *>(value), vn).toCaseFolded().toUcs4();
        match =
            likeFolded<uint>(p.constData(), p.size(), v.constData(), v.size(),
                             escapeText.isEmpty() ? std::nullopt : std::optional<uint>(escapeText.toUcs4().first()));
    }
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// MONTH, YEAR and DAY of a date (text "yyyy-mm-dd…" as the engine stores dates).
void datePartFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const intptr_t part = reinterpret_cast<intptr_t>(sqlite3_user_data(ctx));
    // the engine's own form read digit by digit, anything else by the general parser
    const qint64 digits = RowData::dateDigits(p, qMin(sqlite3_value_bytes(argv[0]), 10));
    if (digits >= 0) {
        const qint64 day = digits / 1000000000; // yyyyMMdd
        sqlite3_result_int(ctx, int(part == 0 ? day / 10000 : part == 1 ? day / 100 % 100 : day % 100));
        return;
    }
    const QDate d = QDate::fromString(QString::fromUtf8(p).left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        sqlite3_result_error(ctx, "Conversion failed when converting date from character string.", -1);
        return;
    }
    sqlite3_result_int(ctx, part == 0 ? d.year() : part == 1 ? d.month() : d.day());
}

} // namespace

void SqliteSession::registerFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "zdate", 2, flags, nullptr, zdateFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "zdate", 1, flags, nullptr, zdateFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "concat", -1, flags, nullptr, concatFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "year", 1, flags, reinterpret_cast<void *>(intptr_t(0)), datePartFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "month", 1, flags, reinterpret_cast<void *>(intptr_t(1)), datePartFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "day", 1, flags, reinterpret_cast<void *>(intptr_t(2)), datePartFunction, nullptr,
                               nullptr, nullptr);
    registerDialectFunctions(db);
}

SqliteSession::SqliteSession(const SessionTarget &target) : Session(target)
{
    hostFile_ = hostPath(target.storedFile);
    if (!QFileInfo(hostFile_).isFile())
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Cannot open database \"%1\" requested by the login: file \"%2\" not found.")
                              .arg(target.catalogue, target.storedFile),
                          engineSource, QStringLiteral("08001"));
    // an empty file is no catalogue (the engine would take it for a new, empty database and
    // write one there)
    if (QFileInfo(hostFile_).size() == 0 && QFileInfo(hostFile_ + QStringLiteral("-wal")).size() == 0)
        throw damagedCatalogue(target.storedFile, QStringLiteral("the file is empty"));
    const int rc =
        sqlite3_open_v2(hostFile_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("Cannot open database \"%1\": %2").arg(target.catalogue, msg), engineSource,
                          QStringLiteral("08001"));
    }
    // a file's writer held by another connection's transaction is waited for as long as an
    // engine transaction waits for a row, the wait marked in the lock registry
    sqlite3_busy_handler(db_, &SqliteSession::waitForWriter, this);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    checkReadable();
    registerFunctions(db_);
    sqlite3_progress_handler(
        db_, 4000,
        [](void *self) -> int {
            auto *s = static_cast<SqliteSession *>(self);
            return s->commandTimeout_ > 0 && s->clock_.isValid() && s->clock_.elapsed() > s->commandTimeout_ * 1000LL;
        },
        this);
    commandTimeout_ = target.commandTimeout;
    sqlite3_preupdate_hook(db_, &SqliteSession::preupdate, this);
    sqlite3_set_authorizer(db_, &SqliteSession::authorize, this);
    recoverDeadTransactions(QStringLiteral("main"));
    // listed among the catalogue's connections from now on; a registry that cannot be
    // written (a read-only folder) leaves the connection unlisted, as it leaves it unlocked
    try {
        lockFile({}).announce();
    } catch (const DbException &) {
    }
}

SqliteSession::~SqliteSession()
{
    // a transaction left open ends as if rolled back; should that fail, the next connection
    // to open the catalogue undoes it (its owner mark goes with the registry files)
    const std::lock_guard<std::recursive_mutex> use(use_);
    if (logicalTransaction_) {
        try {
            rollback();
        } catch (const std::exception &) {
        }
    }
    if (std::exchange(grouped_, false))
        WriteGroupKeeper::closed(this);
    lockFiles_.clear(); // closing the registry files drops this session's row locks
    for (sqlite3_stmt *s : std::as_const(statements_))
        sqlite3_finalize(s);
    for (sqlite3_stmt *s : std::as_const(versionStatements_))
        sqlite3_finalize(s);
    for (sqlite3_stmt *s : controls_)
        sqlite3_finalize(s);
    for (const UndoLogRead &read : std::as_const(undoLogReads_)) {
        sqlite3_finalize(read.owners);
        sqlite3_finalize(read.tablesCount);
    }
    if (db_) {
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

DbException SqliteSession::failure(int rc) const
{
    const int base = rc & 0xff;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    if (base == SQLITE_CONSTRAINT && isLengthCheckFailure(msg))
        return textTooLong();
    if (base == SQLITE_NOTADB || base == SQLITE_CORRUPT)
        return damagedCatalogue(target_.storedFile, msg);
    long number = adErrStatement;
    QString state = QStringLiteral("42000");
    switch (base) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        number = adErrGeneralFailure;
        state = QStringLiteral("08S01");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_INTERRUPT:
        number = adErrTimeout;
        state = QStringLiteral("HYT00");
        break;
    case SQLITE_CONSTRAINT:
        number = adErrIntegrity;
        state = QStringLiteral("23000");
        break;
    default:
        break;
    }
    return DbException(number, msg, engineSource, state, rc);
}

void SqliteSession::fail(int rc, const QString &sql)
{
    (void)sql;
    throw failure(rc);
}

void SqliteSession::attach(const QString &catalogue)
{
    if (attached_.contains(catalogue) || catalogue == target_.catalogue)
        return;
    const std::lock_guard<std::recursive_mutex> use(use_);
    // nor inside the group's
    endWriteGroup();
    // the engine attaches a file only outside a write transaction of its own
    if (engineWriting_)
        demoteEngineTransaction();
    const QString stored = catalogueFile(catalogue, target_.storedFile);
    const QString file = hostPath(stored);
    if (!QFileInfo(file).isFile())
        throw DbException(adErrStatement,
                          QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                              .arg(catalogue),
                          engineSource, QStringLiteral("42000"));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(catalogue).toUtf8();
    int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray f = file.toUtf8();
        sqlite3_bind_text(stmt, 1, f.constData(), int(f.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        fail(rc, QString::fromUtf8(sql));
    // The attached file commits as the connection's own does: a transaction is final once the
    // engine's log has it, and survives the program killed (across files too, see
    // commitEngineAcrossFiles); only a loss of power may take the last ones back.
    sqlite3_exec(db_, QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(quoted(catalogue)).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
    attached_ << catalogue;
    attachedFiles_ << file;
    recoverDeadTransactions(catalogue);
}

sqlite3_stmt *SqliteSession::prepare(const QString &sql, const QString &original)
{
    auto it = statements_.constFind(sql);
    if (it != statements_.constEnd())
        return *it;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    // the tables the statement writes are named to the authorizer while it is prepared
    collectingTargets_ = true;
    targetsUnknown_ = false;
    collectedTargets_.clear();
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    collectingTargets_ = false;
    if (rc != SQLITE_OK) {
        // the engine numbers at most this many values in one statement
        const int most = sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        if (qstrcmp(sqlite3_errmsg(db_), "too many SQL variables") == 0)
            throw tooManyValues(sql.count(u'?'), most, engineSource);
        fail(rc, original);
    }
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt);
        throw DbException(adErrStatement, QStringLiteral("Only one statement can be run at a time: %1").arg(original),
                          engineSource, QStringLiteral("42000"));
    }
    if (statements_.size() > 200 && running_ == 0) {
        for (sqlite3_stmt *s : std::as_const(statements_))
            sqlite3_finalize(s);
        statements_.clear();
        writeTargets_.clear();
        shapes_.clear();
    }
    statements_.insert(sql, stmt);
    if (!targetsUnknown_ && !collectedTargets_.isEmpty())
        writeTargets_.insert(stmt, collectedTargets_);
    return stmt;
}

const SqliteSession::StatementShape &SqliteSession::shapeOf(sqlite3_stmt *stmt)
{
    const int preparation = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    StatementShape &shape = shapes_[stmt];
    if (shape.preparation == preparation)
        return shape;
    const int ncol = sqlite3_column_count(stmt);
    shape.preparation = preparation;
    shape.columns.clear();
    shape.columns.reserve(ncol);
    shape.types.assign(size_t(ncol), 0);
    shape.untyped = 0;
    for (int c = 0; c < ncol; ++c) {
        shape.columns.append(columnFromDecl(sqlite3_column_name(stmt, c), sqlite3_column_decltype(stmt, c)));
        shape.types[size_t(c)] = shape.columns[c].type;
        shape.untyped += shape.columns[c].type == adEmpty;
    }
    shape.rowWrite = isRowWrite(stmt);
    return shape;
}

QueryResult SqliteSession::step(sqlite3_stmt *stmt, const QVariantList &params, const QString &original, RowData *rows)
{
    const std::lock_guard<std::recursive_mutex> use(use_);
    struct Reset {
        sqlite3_stmt *s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};
    const StatementShape &shape = shapeOf(stmt);
    const bool rowWrite = shape.rowWrite;
    // another session's engine transaction may hold a file's writer (this one's own is no matter)
    if (engineWriterCount.load(std::memory_order_relaxed) > (engineWriting_ ? 1 : 0) && running_ == 0) {
        // a plain read (no write of any kind, rows to give) reaches only the files it reads
        const bool read = !rowWrite && sqlite3_stmt_readonly(stmt) && !shape.columns.isEmpty();
        demoteSameThreadWriters(read);
    }
    // another session of this thread keeps a group open: it commits, so that this statement
    // reads its rows and a write does not wait for its own thread
    if (running_ == 0 && WriteGroupKeeper::open() > (grouped_ ? 1 : 0))
        endThreadWriteGroups(this);
    // A write of an edit transaction joins the group its earlier writes opened, while the
    // group may take it; any other statement ends the group first, but a read of its files,
    // which sees the group's rows as they are.
    const bool groupable = rowWrite && logicalTransaction_ && !engineTransaction_ && running_ == 0;
    if (grouped_ && running_ == 0) {
        const bool keep = (groupable || (!rowWrite && sqlite3_stmt_readonly(stmt))) && groupGoesOn(groupable);
        if (!keep)
            endWriteGroup();
    }
    if (groupLost_ && groupable)
        throw rolledBackAfterError();
    // a read outside a group of its own shows what other connections' groups wrote so far
    if (!rowWrite && running_ == 0 && !grouped_ && sqlite3_stmt_readonly(stmt))
        waitForOtherGroups();
    // the files an engine transaction writes, as the statement names them (a write otherwise
    // than of rows, a table made, names none: every file of the transaction counts as written)
    if (engineTransaction_ && !sqlite3_stmt_readonly(stmt))
        noteEngineTargets(stmt, rowWrite);
    // statements run inside this one (keys, undo log) must not drop it from the cache
    ++running_;
    freshVersions_.clear();
    struct Running {
        int &depth;
        ~Running() { --depth; }
    } running{running_};

    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected > params.size())
        throw DbException(adErrStatement,
                          QStringLiteral("The statement expects %1 values, %2 given").arg(expected).arg(params.size()),
                          engineSource, QStringLiteral("07002"));
    for (int i = 0; i < expected; ++i)
        bindValue(stmt, i + 1, params.at(i));

    // Every write of rows runs in a short write transaction of its own, also inside a
    // transaction of the connection: the rows it changed are settled against the lock
    // registry before it commits (settleChanges), and a transaction's changes go to its undo
    // log in the same write transaction. So the file's write lock is never held while a user
    // works, and what a transaction wrote can always be undone.
    // A statement the caller asked for, outside any write of the file: what a transaction of a
    // connection gone left is put back before the statement reads it.
    const bool outermost = running_ == 1 && sqlite3_get_autocommit(db_);
    if (!rowWrite && outermost && ownerDiedSinceRead())
        recoverAllDeadTransactions();
    // the same for a read inside the group, whose write transaction holds the files as they are
    else if (!rowWrite && running_ == 1 && grouped_ && ownerDiedSinceRead())
        recoverAllDeadTransactions(true);

    int ncol = int(shape.columns.size());
    // A write of an engine transaction runs in the transaction's write transaction, inside a
    // savepoint of its own, so that a write refused after it ran (a row held by another
    // connection) leaves the transaction as it was before it. A write to tables the transaction
    // holds whole cannot be refused, nor can a connection that dies since have changed a row of
    // them (it held none when they were claimed, and the check after that write found no dead
    // one): it needs no savepoint, as the engine's own statement journal takes back a statement
    // that fails midway.
    const bool engineWrite = rowWrite && engineTransaction_;
    const bool ownSavepoint = engineWrite && (skipHeld_ || !writesHeldTablesOnly(stmt));
    if (engineWrite && !engineWriting_)
        beginEngineWrite();
    else if (engineWrite && sqlite3_get_autocommit(db_))
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("The transaction was rolled back after an error: nothing of it was kept."),
                          engineSource, QStringLiteral("40000"));
    for (int attempt = 0;; ++attempt) {
        const bool shortWrite = rowWrite && sqlite3_get_autocommit(db_);
        // the write joins the open group, inside a savepoint of its own: refused, it is taken
        // back alone and the group's earlier writes stay
        const bool joined = groupable && grouped_ && !shortWrite;
        const bool statementSavepoint = ownSavepoint || joined;
        if (statementSavepoint) {
            const int rc = control(Control::Savepoint);
            if (rc != SQLITE_OK)
                fail(rc, QStringLiteral("SAVEPOINT zstatement"));
        }
        struct Savepoint {
            SqliteSession *session;
            bool open;
            // a write that did not end well is taken back, the transaction goes on
            ~Savepoint()
            {
                if (open) {
                    sqlite3_exec(session->db_, "ROLLBACK TO zstatement", nullptr, nullptr, nullptr);
                    sqlite3_exec(session->db_, "RELEASE zstatement", nullptr, nullptr, nullptr);
                }
            }
        } savepoint{this, statementSavepoint};
        if (shortWrite) {
            const int rc = control(Control::BeginImmediate);
            if (rc == SQLITE_BUSY) {
                // the file's writer still busy after the wait: another connection's engine
                // transaction, which the registry names, holds the rows; refused as a wait for
                // it that ran out, naming it
                std::optional<LockHolder> holder;
                if (lockFile({}).otherTransactionOpen(holder) && holder) {
                    holder->waitedSeconds = engineLockWait();
                    lastHolder_ = holder;
                    throw lockWaitRanOut(engineSource);
                }
            }
            if (rc != SQLITE_OK)
                fail(rc, original);
            // rows a dead transaction changed are put back before the statement writes over them
            try {
                recoverAllDeadTransactions(true);
            } catch (const DbException &) {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } else if (joined) {
            // the same inside the group: the group holds the writer, so only a transaction whose
            // connection died since can have left rows to put back
            recoverAllDeadTransactions(true);
        }
        changes_.clear();
        undoBuffers_.clear();
        startCounting();
        // a write whose rows go to the caller's row store is not made again
        keepEveryRow_ = !((shortWrite || joined) && (ncol == 0 || !rows) && attempt == 0);
        watching_ = rowWrite;
        struct Unwatch {
            bool &watching;
            ~Unwatch() { watching = false; }
        } unwatch{watching_};

        QueryResult r;
        // expression columns (no declared type) are typed by their first value that is not
        // NULL: this run's own types then
        int untyped = 0;
        std::vector<int> ownTypes;
        const int *types = nullptr;
        const auto takeShape = [&] {
            ncol = int(shape.columns.size());
            r.columns = shape.columns;
            untyped = shape.untyped;
            ownTypes.clear();
            if (untyped > 0)
                ownTypes = shape.types;
            types = untyped > 0 ? ownTypes.data() : shape.types.data();
            if (rows)
                rows->setColumnCount(ncol);
            else if (ncol > 0)
                r.cells.reserve(ncol); // a row's worth at once (most reads of the engines are of one row)
        };
        takeShape();
        clock_.start();
        int rc = sqlite3_step(stmt);
        // the engine prepared the statement again in its first step (the tables it reads
        // changed since it was prepared): its columns are described anew before its rows are read
        if (sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0) != shape.preparation) {
            shapeOf(stmt);
            takeShape();
        }
        // The first step read the files as they are now: a transaction whose connection is gone
        // found in the undo log then is put back, and the statement read again.
        if (!rowWrite && outermost && (rc == SQLITE_ROW || rc == SQLITE_DONE) && attempt == 0 && deadOwnerSinceRead()) {
            clock_.invalidate();
            sqlite3_reset(stmt);
            recoverAllDeadTransactions();
            continue;
        }
        for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
            if (untyped > 0)
                for (int c = 0; c < ncol; ++c)
                    if (r.columns[c].type == adEmpty && sqlite3_column_type(stmt, c) != SQLITE_NULL) {
                        r.columns[c].type = typeOfValue(stmt, c);
                        ownTypes[size_t(c)] = r.columns[c].type == adInteger ? adBigInt : r.columns[c].type;
                        --untyped;
                    }
            if (rows)
                for (int c = 0; c < ncol; ++c)
                    appendCell(*rows, stmt, c, types[c]);
            else
                for (int c = 0; c < ncol; ++c)
                    r.cells.push_back(readCell(stmt, c, types[c]));
            ++r.rowCount;
        }
        clock_.invalidate();
        stopWantingWriter();
        const long long changed = sqlite3_changes64(db_);
        watching_ = false;
        // a write made again starts from nothing: its result is made afresh on each attempt,
        // but rows already handed to the caller's row store cannot be taken back
        const bool retryable = ncol == 0 || !rows;
        if (rowWrite) {
            sqlite3_reset(stmt);
            long long putBack = 0;
            bool ownerDied = false;
            try {
                // a row of a table whose rows were not kept, taken by another connection since
                // the table was asked: the write is undone and made again keeping them, so that
                // each is checked
                const bool unkeptTaken = (shortWrite || joined) && rc == SQLITE_DONE && unkeptTableTakenSince();
                if (rc == SQLITE_DONE && !unkeptTaken)
                    putBack = settleChanges();
                changes_.clear();
                // a holder of a row written that died after the check above: its changes are
                // not undone yet, so the write is undone and made again once they are
                ownerDied = (shortWrite || joined) && rc == SQLITE_DONE && (unkeptTaken || ownerDiedSinceRead());
            } catch (...) {
                changes_.clear();
                // a write with no savepoint of its own that is refused all the same (a table
                // its statement did not name when prepared) cannot be taken back alone: the
                // engine transaction ends, nothing of it kept
                if (shortWrite || (engineWrite && !ownSavepoint))
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            // the same in an engine transaction, whose write transaction undoes the dead
            // transaction's rows itself before the write is made again
            if (ownSavepoint && rc == SQLITE_DONE && ownerDiedSinceRead()) {
                sqlite3_exec(db_, "ROLLBACK TO zstatement", nullptr, nullptr, nullptr);
                recoverAllDeadTransactions(true);
                if (retryable && attempt < 2) {
                    sqlite3_exec(db_, "RELEASE zstatement", nullptr, nullptr, nullptr);
                    savepoint.open = false;
                    continue;
                }
                lastHolder_.reset();
                throw lockConflict(engineSource);
            }
            if (ownerDied) {
                if (joined) {
                    sqlite3_exec(db_, "ROLLBACK TO zstatement", nullptr, nullptr, nullptr);
                    sqlite3_exec(db_, "RELEASE zstatement", nullptr, nullptr, nullptr);
                    savepoint.open = false;
                } else {
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                }
                if (retryable && attempt < 2)
                    continue;
                lastHolder_.reset();
                throw lockConflict(engineSource);
            }
            // the first write of an edit transaction's group keeps the write transaction open
            // for the writes that follow, unless another connection waits for the writer
            const bool opensGroup = shortWrite && groupable && rc == SQLITE_DONE && !writerWanted();
            if (opensGroup) {
                try {
                    markGroup(true);
                } catch (const DbException &) {
                    markGroup(false);
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                    throw;
                }
                grouped_ = true;
                groupStatements_ = 1;
                groupClock_.start();
                WriteGroupKeeper::opened(this, writeGroupMilliseconds);
            } else if (joined && rc == SQLITE_DONE) {
                ++groupStatements_;
            }
            if (shortWrite && !opensGroup) {
                if (rc == SQLITE_DONE) {
                    rc = control(Control::Commit);
                    if (rc == SQLITE_OK)
                        rc = SQLITE_DONE;
                }
                if (rc != SQLITE_DONE) {
                    const DbException e = failure(rc);
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                    throw e;
                }
                // the undo logs were read under the write lock: as current as the files now
                noteFilesRead();
            }
            if (rc != SQLITE_DONE)
                fail(rc, original);
            if (statementSavepoint) {
                const int released = control(Control::Release);
                if (released != SQLITE_OK)
                    fail(released, QStringLiteral("RELEASE zstatement"));
                savepoint.open = false;
            }
            if (untyped > 0)
                for (auto &c : r.columns)
                    if (c.type == adEmpty)
                        c.type = adVarWChar;
            r.affected = ncol == 0 ? changed - putBack : 0;
            return r;
        }
        if (rc != SQLITE_DONE)
            fail(rc, original);
        if (untyped > 0)
            for (auto &c : r.columns)
                if (c.type == adEmpty)
                    c.type = adVarWChar;
        r.affected = ncol == 0 ? changed : 0;
        return r;
    }
}

template <typename F> auto SqliteSession::waitingForHolders(F &&attempt) -> decltype(attempt())
{
    if (running_ > 0 || !waitsOnNobody_)
        return attempt();
    QElapsedTimer waited;
    bool askedAgain = false;
    for (int pause = 1;; pause = std::min(pause * 2, 5)) {
        try {
            return attempt();
        } catch (const DbException &e) {
            // a row held by another transaction that waits on nobody: the statement (undone)
            // is made again once that transaction has ended
            const bool refused = e.error().nativeError == nativeLockConflict && waitsOnNobody_ && lastHolder_ &&
                                 lastHolder_->waitedSeconds == 0 && logicalTransaction_;
            if (!refused)
                throw;
            // a holder found unmarked may have ended its transaction between the refusal and
            // the question about it: the statement is made once more at once, and refused
            // when its holder is seen unmarked again
            if (!lastHolder_->waitsOnNobody) {
                if (std::exchange(askedAgain, true))
                    throw;
                continue;
            }
            askedAgain = false;
            if (!waited.isValid())
                waited.start();
            if (waited.elapsed() >= qint64(engineLockWait()) * 1000) {
                lastHolder_->waitedSeconds = int((waited.elapsed() + 999) / 1000);
                throw lockWaitRanOut(engineSource);
            }
            // the holder may need the file's writer to end: a transaction holding it lets it go
            if (engineWriting_)
                demoteEngineTransaction();
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
    }
}

QueryResult SqliteSession::run(const Translation &t, const QVariantList &params, const QString &original)
{
    const std::lock_guard<std::recursive_mutex> use(use_);
    for (const QString &cat : t.catalogues)
        attach(cat);
    return waitingForHolders(
        [&] { return step(prepare(withoutIdleLikeRanges(t.sql, params), original), params, original); });
}

QueryResult SqliteSession::runRows(const Translation &t, const QVariantList &params, const QString &original,
                                   RowData &rows)
{
    const std::lock_guard<std::recursive_mutex> use(use_);
    for (const QString &cat : t.catalogues)
        attach(cat);
    return step(prepare(withoutIdleLikeRanges(t.sql, params), original), params, original, &rows);
}

QueryResult SqliteSession::executeNative(const QString &sql, const QVariantList &params)
{
    const std::lock_guard<std::recursive_mutex> use(use_);
    return step(prepare(sql, sql), params, sql);
}

TableInfo SqliteSession::tableInfo(const QString &catalogue, const QString &table)
{
    return cachedTableInfo(catalogue, table, [&] {
        const QString cat =
            catalogue.isEmpty() || catalogue.toUpper() == target_.catalogue ? QString() : catalogue.toUpper();
        if (!cat.isEmpty())
            attach(cat);
        const QString schema = cat.isEmpty() ? QStringLiteral("main") : cat;
        QString t = table;
        t.replace(u'"', QStringLiteral("\"\""));
        const QueryResult r = executeNative(
            QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?) ORDER BY cid"), {table, schema});
        TableInfo info;
        QList<QPair<int, QString>> pk;
        for (int i = 0; i < r.rowCount; ++i) {
            const QString name = r.cells[i * 3].toString();
            const QString type = r.cells[i * 3 + 1].toString();
            const int pkIndex = r.cells[i * 3 + 2].toInt();
            info.columns << name;
            info.types << columnFromDecl(name.toUtf8().constData(), type.toUtf8().constData()).type;
            if (pkIndex > 0)
                pk.append({pkIndex, name});
            if (pkIndex > 0 && type.toUpper() == QLatin1String("INTEGER"))
                info.identity = name;
        }
        std::sort(pk.begin(), pk.end());
        for (const auto &p : pk)
            info.key << p.second;
        if (info.key.size() != 1)
            info.identity.clear();
        if (info.columns.isEmpty())
            throw DbException(adErrStatement, QStringLiteral("Invalid object name '%1'.").arg(table), engineSource,
                              QStringLiteral("42S02"));
        return info;
    });
}

void SqliteSession::begin()
{
    if (logicalTransaction_)
        throw DbException(adErrStatement, QStringLiteral("A transaction is already open on this connection."),
                          engineSource, QStringLiteral("25000"));
    // what a connection gone left half-written is undone before this one locks or writes a
    // row of it (claimRows, step)
    logicalTransaction_ = true;
    keyPositions_.clear(); // read again per transaction: a table may have changed since
    lastSchema_.clear();
}

void SqliteSession::beginEngine()
{
    begin();
    engineTransaction_ = true;
    setWaitsOnNobody(true);
}

namespace
{
// The sessions whose transactions wait on nobody, with their threads (markThreadWaitingOnUser).
std::mutex waitingOnNobodyMutex;
std::vector<std::pair<SqliteSession *, std::thread::id>> waitingOnNobody;
// The registry's name of the numbering of tables (holdNumbering): a row per table.
const QString numberingRows = QStringLiteral("znumbering");
} // namespace

void SqliteSession::setWaitsOnNobody(bool on)
{
    if (on == waitsOnNobody_)
        return;
    waitsOnNobody_ = on;
    {
        std::lock_guard<std::mutex> guard(waitingOnNobodyMutex);
        if (on)
            waitingOnNobody.emplace_back(this, std::this_thread::get_id());
        else
            std::erase_if(waitingOnNobody, [this](const auto &entry) { return entry.first == this; });
    }
    if (!on)
        for (const auto &f : std::as_const(lockFiles_))
            f->markWaitsOnNobody(false);
}

void SqliteSession::markThreadWaitingOnUser()
{
    std::vector<SqliteSession *> sessions;
    {
        std::lock_guard<std::mutex> guard(waitingOnNobodyMutex);
        for (const auto &[session, thread] : waitingOnNobody)
            if (thread == std::this_thread::get_id())
                sessions.push_back(session);
    }
    for (SqliteSession *session : sessions)
        session->setWaitsOnNobody(false);
}

bool SqliteSession::waitForLock(RowLockFile &file, quint64 offset, std::optional<LockHolder> &holder)
{
    if (!waitsOnNobody_ || running_ > 0 || !holder)
        return false;
    // A holder found unmarked may be a transaction that ended between the refusal and the
    // question about it (it lets its rows go, then its mark): the row is asked for once more
    // at once, and refused only when the holder is seen unmarked again, holding it still. So
    // a user's transaction is refused at once, and an engine transaction's end, met at any
    // moment of the wait, is never taken for one.
    bool unmarkedSeen = false;
    QElapsedTimer waited;
    for (int pause = 1;;) {
        if (holder && !holder->waitsOnNobody) {
            if (std::exchange(unmarkedSeen, true))
                return false;
        } else {
            unmarkedSeen = false;
            if (!waited.isValid()) {
                // the holder may need the file's writer to end: a transaction holding it lets it go
                if (engineWriting_)
                    demoteEngineTransaction();
                waited.start();
            }
            if (waited.elapsed() >= qint64(engineLockWait()) * 1000) {
                holder->waitedSeconds = int((waited.elapsed() + 999) / 1000);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            pause = std::min(pause * 2, 5);
        }
        std::optional<LockHolder> now;
        if (file.lock(offset, now, true))
            return true;
        if (now)
            holder = now;
    }
}

void SqliteSession::holdNumbering(const QString &catalogue, const QString &table)
{
    if (!logicalTransaction_)
        return;
    const std::lock_guard<std::recursive_mutex> use(use_);
    const QString cat =
        catalogue.isEmpty() || catalogue.compare(target_.catalogue, Qt::CaseInsensitive) == 0 ? QString() : catalogue;
    if (!cat.isEmpty())
        attach(cat.toUpper());
    // An engine transaction takes the file's writer first, then the numbering: the numbers it
    // reads are those the last writer committed, and a transaction that holds a numbering
    // holds the writer too, so that it never waits for a numbering that one waiting for its
    // writer holds.
    if (engineTransaction_ && !engineWriting_)
        beginEngineWrite();
    claimRows(cat, numberingRows, {{table.toLower()}}, RowClaim::Lock);
}

void SqliteSession::beginEngineWrite()
{
    // Taken at the first write, not at the start: what the transaction reads before it writes
    // holds no one up. The file's writer is held from here to the end, which an engine
    // transaction reaches without waiting on a user. What transactions of connections gone
    // left is put back first, in a write of its own, so that the files as committed are the
    // rows as they were before this transaction (demoteEngineTransaction reads them): asked
    // under the writer, which sees the files as they are; should one be found, the writer is
    // let go, the rows put back, and the writer taken again.
    const auto begin = [this] {
        const int rc = control(Control::BeginImmediate);
        if (rc == SQLITE_BUSY) {
            // another connection's transaction kept a file's writer for the whole wait: refused
            // naming it, when the registry tells who
            std::optional<LockHolder> holder;
            for (qsizetype i = -1; i < attached_.size() && !holder; ++i)
                lockFile(i < 0 ? QString() : attached_[i]).otherTransactionOpen(holder);
            if (holder) {
                holder->waitedSeconds = engineLockWait();
                lastHolder_ = holder;
                throw lockWaitRanOut(engineSource);
            }
        }
        if (rc != SQLITE_OK)
            fail(rc, QStringLiteral("BEGIN IMMEDIATE"));
    };
    begin();
    try {
        bool dead = deadOwnerIn(QStringLiteral("main"));
        for (qsizetype i = 0; i < attached_.size() && !dead; ++i)
            dead = deadOwnerIn(attached_[i]);
        if (dead) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            recoverAllDeadTransactions();
            begin();
            // a connection that died in the meantime
            recoverAllDeadTransactions(true);
        }
    } catch (const DbException &) {
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    engineWriting_ = true;
    // a writer kept waiting by this transaction finds it named, as one that waits on nobody
    if (waitsOnNobody_)
        for (qsizetype i = -1; i < attached_.size(); ++i)
            lockFile(i < 0 ? QString() : attached_[i]).markWaitsOnNobody(true);
    std::lock_guard<std::mutex> guard(engineWritersMutex);
    for (const QString &file : QStringList{hostFile_} + attachedFiles_)
        engineWriters.insert(file, {this, std::this_thread::get_id()});
    ++engineWriterCount;
}

void SqliteSession::demoteThreadWriters()
{
    if (engineWriterCount.load(std::memory_order_relaxed) == 0)
        return;
    std::vector<SqliteSession *> holders;
    {
        std::lock_guard<std::mutex> guard(engineWritersMutex);
        for (const EngineWriter &w : std::as_const(engineWriters))
            if (w.thread == std::this_thread::get_id() &&
                std::find(holders.begin(), holders.end(), w.session) == holders.end())
                holders.push_back(w.session);
    }
    for (SqliteSession *holder : holders)
        if (holder->running_ == 0)
            holder->demoteEngineTransaction();
}

void beforeWaitingOnUser()
{
    SqliteSession::endThreadWriteGroups();
    SqliteSession::demoteThreadWriters();
    SqliteSession::markThreadWaitingOnUser();
}

void SqliteSession::demoteSameThreadWriters(bool reading)
{
    std::vector<SqliteSession *> holders;
    {
        std::lock_guard<std::mutex> guard(engineWritersMutex);
        for (const QString &file : QStringList{hostFile_} + attachedFiles_)
            for (auto it = engineWriters.constFind(file); it != engineWriters.cend() && it.key() == file; ++it)
                // the holder runs on this thread: asked what it wrote without a lock of its own
                if (it->session != this && it->thread == std::this_thread::get_id() &&
                    (!reading || it->session->engineWrote(file)) &&
                    std::find(holders.begin(), holders.end(), it->session) == holders.end())
                    holders.push_back(it->session);
    }
    for (SqliteSession *holder : holders)
        if (holder->running_ == 0) // between its statements
            holder->demoteEngineTransaction();
}

void SqliteSession::noteEngineTargets(sqlite3_stmt *stmt, bool rowWrite)
{
    const auto it = rowWrite ? writeTargets_.constFind(stmt) : writeTargets_.cend();
    if (it == writeTargets_.cend()) {
        engineWroteUntold_ = true;
        return;
    }
    for (const QString &place : *it) {
        const QStringView schema = QStringView(place).left(place.indexOf(u'\x1f'));
        if (std::none_of(engineWroteSchemas_.cbegin(), engineWroteSchemas_.cend(),
                         [&](const QString &known) { return schema.compare(known, Qt::CaseInsensitive) == 0; }))
            engineWroteSchemas_ << schema.toString();
    }
}

bool SqliteSession::engineWrote(const QString &file) const
{
    if (engineWroteUntold_)
        return true;
    for (const QString &schema : engineWroteSchemas_) {
        if (schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0) {
            if (file == hostFile_)
                return true;
            continue;
        }
        for (qsizetype i = 0; i < attached_.size(); ++i)
            if (attachedFiles_[i] == file && attached_[i].compare(schema, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

std::vector<SqliteSession::RowChange> SqliteSession::rowsBeforeEngineTransaction(const QString &exceptSchema)
{
    // each change with the row as it was before the transaction; a row the transaction itself
    // inserted has nothing to give back but its removal, which its insert's undo does
    std::vector<RowChange> changes;
    changes.reserve(engineChanges_.size());
    bool readsRows = false;
    for (const EngineChange &e : engineChanges_)
        readsRows = readsRows || (e.op != SQLITE_INSERT && (exceptSchema.isEmpty() || e.schema != exceptSchema));
    // the files as last committed: as they were when this transaction took the writer
    if (readsRows) {
        if (!committedRows_)
            committedRows_ = std::make_unique<CommittedRows>(hostFile_);
        QList<std::pair<QString, QString>> others;
        for (qsizetype i = 0; i < attached_.size(); ++i)
            others.append({attached_[i], attachedFiles_[i]});
        committedRows_->begin(others);
    }
    struct End {
        CommittedRows *rows;
        ~End()
        {
            if (rows)
                rows->end();
        }
    } end{readsRows ? committedRows_.get() : nullptr};
    for (const EngineChange &e : engineChanges_) {
        if (!exceptSchema.isEmpty() && e.schema == exceptSchema)
            continue;
        RowChange c;
        c.schema = e.schema;
        c.table = e.table;
        c.op = e.op;
        c.oldRowid = e.oldRowid;
        c.newRowid = e.newRowid;
        if (e.op != SQLITE_INSERT) {
            sqlite3_stmt *read = committedRows_->rowRead(e.schema, e.table);
            sqlite3_bind_int64(read, 1, e.oldRowid);
            if (sqlite3_step(read) != SQLITE_ROW)
                continue;
            for (int i = 0; i < sqlite3_column_count(read); ++i)
                c.oldValues << valueOf(sqlite3_column_value(read, i));
        }
        changes.push_back(std::move(c));
    }
    return changes;
}

void SqliteSession::demoteEngineTransaction()
{
    if (!engineWriting_)
        return;
    // the rows it inserted unseen are seen once its writes are committed: they are locked
    // first, and a refusal ends the transaction as a failed write would
    for (auto it = lockFiles_.cbegin(); it != lockFiles_.cend(); ++it) {
        std::optional<LockHolder> holder;
        if (!(*it)->lockUnseen(holder)) {
            if (holder && holder->database.isEmpty())
                holder->database = it.key();
            rollback();
            lastHolder_ = holder;
            throw lockConflict(engineSource);
        }
    }
    insertedTables_.clear();
    const std::vector<RowChange> changes = rowsBeforeEngineTransaction();
    try {
        keepUndo(changes);
    } catch (const DbException &) {
        rollback();
        throw;
    }
    // the undo rows and the owner mark are in place: the writes are the edit transaction's,
    // committed to the files as they are (not as a transaction decided across files, whose
    // commit would drop the undo rows just written)
    engineTransaction_ = false;
    engineSchemas_.clear();
    endEngineWrite(true);
}

void SqliteSession::endEngineWrite(bool commit)
{
    const bool writing = std::exchange(engineWriting_, false);
    if (writing) {
        std::lock_guard<std::mutex> guard(engineWritersMutex);
        for (auto it = engineWriters.begin(); it != engineWriters.end();)
            it = it->session == this ? engineWriters.erase(it) : std::next(it);
        --engineWriterCount;
    }
    engineTransaction_ = false;
    struct Forget {
        SqliteSession *session;
        ~Forget()
        {
            session->engineChanges_.clear();
            session->engineChanges_.shrink_to_fit();
            session->engineSchemas_.clear();
            session->engineWroteSchemas_.clear();
            session->engineWroteUntold_ = false;
        }
    } forget{this};
    if (!writing)
        return;
    if (sqlite3_get_autocommit(db_)) {
        // the engine ended the transaction itself (a statement interrupted by the command
        // time-out, a full disk): nothing of it was kept
        if (commit)
            throw DbException(adErrGeneralFailure,
                              QStringLiteral("The transaction was rolled back after an error: nothing of it was kept."),
                              engineSource, QStringLiteral("40000"));
        return;
    }
    if (!commit) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    if (engineSchemas_.size() > 1) {
        commitEngineAcrossFiles();
        return;
    }
    const int rc = control(Control::Commit);
    if (rc != SQLITE_OK) {
        const DbException e = failure(rc);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw e;
    }
    noteFilesRead();
}

void SqliteSession::commit()
{
    if (!logicalTransaction_)
        throw DbException(adErrStatement, QStringLiteral("No transaction is open on this connection."), engineSource,
                          QStringLiteral("25000"));
    if (engineTransaction_) {
        // the engine's own commit; should it fail, nothing of the transaction is kept
        struct End {
            SqliteSession *session;
            ~End()
            {
                session->logicalTransaction_ = false;
                session->releaseRowLocks();
            }
        } end{this};
        endEngineWrite(true);
        return;
    }
    // the group's writes are committed first: a transaction that lost some cannot commit, and
    // what it kept is undone
    const std::lock_guard<std::recursive_mutex> use(use_);
    bool lost = std::exchange(groupLost_, false);
    if (!lost) {
        try {
            endWriteGroup();
        } catch (const DbException &) {
            lost = true;
            groupLost_ = false;
        }
    }
    if (lost) {
        rollback();
        throw rolledBackAfterError();
    }
    // the writes are in the files already: dropping the undo log makes them final
    if (undoSchemas_.size() == 1) {
        inShortWrite([&] {
            runRaw(QStringLiteral("DELETE FROM %1.zundo WHERE owner = ?").arg(quoted(undoSchemas_.first())),
                   {qint64(owner_)});
        });
    } else if (undoSchemas_.size() > 1) {
        commitAcrossFiles();
    }
    logicalTransaction_ = false;
    releaseRowLocks();
}

// A write transaction of the engine is atomic within each file only: a transaction that wrote
// to several catalogue files is decided by one record, written in the first file it wrote to
// (its undo rows in the other files name that file). Once the record is in, the transaction
// is committed: the undo rows go, in each file, and then the record. A process that dies on
// the way leaves undo rows whose record says committed: whoever finds them drops them instead
// of writing them back (undoTransaction).
void SqliteSession::commitAcrossFiles()
{
    const QString decision = quoted(undoSchemas_.first());
    struct Synchronous {
        sqlite3 *db;
        // each step is on disk before the next one begins, also should the machine lose power
        Synchronous(sqlite3 *d) : db(d) { sqlite3_exec(db, "PRAGMA main.synchronous=FULL", nullptr, nullptr, nullptr); }
        ~Synchronous() { sqlite3_exec(db, "PRAGMA main.synchronous=NORMAL", nullptr, nullptr, nullptr); }
    } synchronous{db_};
    inShortWrite([&] {
        runRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.zcommitted (owner INTEGER NOT NULL PRIMARY KEY)")
                   .arg(decision));
        runRaw(QStringLiteral("INSERT INTO %1.zcommitted (owner) VALUES (?)").arg(decision), {qint64(owner_)});
    });
    // committed: what is left to do, a connection that meets the undo rows finishes
    try {
        inShortWrite([&] {
            for (const QString &schema : std::as_const(undoSchemas_))
                runRaw(QStringLiteral("DELETE FROM %1.zundo WHERE owner = ?").arg(quoted(schema)), {qint64(owner_)});
        });
        inShortWrite([&] {
            runRaw(QStringLiteral("DELETE FROM %1.zcommitted WHERE owner = ?").arg(decision), {qint64(owner_)});
        });
    } catch (const DbException &) {
    }
}

// The engine commits a write transaction over several files one file after another, in the
// order of the connection's databases (its own file first, then the attached ones as they were
// attached), each file at once: a process that dies in between leaves the first files
// committed and the others not. So the last file written holds the transaction's decision,
// written in the transaction itself, and every other file it wrote gets, in the same
// transaction, the undo rows of what it changed there (the rows as they were, read from the
// files as last committed), naming that file. A process that dies before the last file's
// commit leaves undo rows without a decision, which whoever meets them writes back; once the
// last file is in, the transaction is committed, and its undo rows and decision are dropped.
void SqliteSession::commitEngineAcrossFiles()
{
    QString decision;
    for (int i = 0; const char *name = sqlite3_db_name(db_, i); ++i)
        for (const QString &written : std::as_const(engineSchemas_))
            if (written.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                decision = written;
    try {
        const std::vector<RowChange> changes = rowsBeforeEngineTransaction(decision);
        if (owner_ == 0)
            owner_ = QRandomGenerator::system()->generate64() >> 2 | 1;
        lockFile(catalogueOfSchema(decision)).lockOwner(owner_);
        undoSchemas_ = QStringList{decision};
        keepUndo(changes);
        // the owner is the record's row number: one page written per record, no index beside it
        // (a file whose table an earlier program made keeps it as it is)
        runRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.zcommitted (owner INTEGER NOT NULL PRIMARY KEY)")
                   .arg(quoted(decision)));
        runRaw(QStringLiteral("INSERT INTO %1.zcommitted (owner) VALUES (?)").arg(quoted(decision)), {qint64(owner_)});
    } catch (const DbException &) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    const int rc = control(Control::Commit);
    if (rc != SQLITE_OK) {
        const DbException e = failure(rc);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw e;
    }
    noteFilesRead();
    // Committed: what is left to do, a connection that meets the undo rows finishes. One write
    // transaction drops the undo rows and then the decision, as the engine commits the files
    // in the same order as above (the decision's file last): a process that dies in between
    // leaves a decision without undo rows, which changes nothing. When no other connection
    // wrote to the files since the commit, the undo logs as read then are still current after
    // it (else the next statement reads them again).
    try {
        bool unchanged = false;
        inShortWrite([&] {
            unchanged = filesUnchangedSinceRead();
            for (const QString &schema : std::as_const(undoSchemas_))
                if (schema != decision)
                    runRaw(QStringLiteral("DELETE FROM %1.zundo WHERE owner = ?").arg(quoted(schema)),
                           {qint64(owner_)});
            runRaw(QStringLiteral("DELETE FROM %1.zcommitted WHERE owner = ?").arg(quoted(decision)), {qint64(owner_)});
        });
        if (unchanged)
            noteFilesRead();
    } catch (const DbException &) {
    }
}

void SqliteSession::rollback()
{
    if (!logicalTransaction_)
        throw DbException(adErrStatement, QStringLiteral("No transaction is open on this connection."), engineSource,
                          QStringLiteral("25000"));
    if (engineTransaction_) {
        endEngineWrite(false);
        logicalTransaction_ = false;
        releaseRowLocks();
        return;
    }
    // the group's writes are committed first, with their undo rows, and then undone with the
    // rest (a group the engine ended itself left nothing of its writes to undo)
    const std::lock_guard<std::recursive_mutex> use(use_);
    groupLost_ = false;
    try {
        endWriteGroup();
    } catch (const DbException &) {
        groupLost_ = false;
    }
    // each catalogue written to gets its rows back, newest change first; the locks stay until
    // every one of them is back
    if (!undoSchemas_.isEmpty())
        inShortWrite([&] {
            for (const QString &schema : std::as_const(undoSchemas_))
                undoTransaction(schema, owner_, false);
        });
    logicalTransaction_ = false;
    releaseRowLocks();
}

RowLockFile &SqliteSession::lockFile(const QString &catalogue)
{
    const QString cat = catalogue.isEmpty() ? target_.catalogue : catalogue.toUpper();
    auto it = lockFiles_.find(cat);
    if (it == lockFiles_.end()) {
        const QString file = cat == target_.catalogue ? hostFile_ : hostPath(catalogueFile(cat, target_.storedFile));
        it = lockFiles_.insert(cat, std::make_shared<RowLockFile>(file, cat, target_.application));
    }
    return **it;
}

void SqliteSession::releaseRowLocks()
{
    // the transaction's rows left the undo logs with its end
    if (owner_ != 0)
        for (UndoOwners &known : undoOwners_)
            known.owners.removeAll(owner_);
    for (const auto &f : std::as_const(lockFiles_)) {
        f->unlockAll();
        if (owner_ != 0)
            f->unlockOwner(owner_);
    }
    owner_ = 0;
    undoSequence_ = 0;
    undoSchemas_.clear();
    wholeTables_.clear();
    insertedTables_.clear();
    lastSchema_.clear(); // the next change looks its table up again
    // unmarked once its rows are free: a request its rows refused until now never finds it
    // holding them unmarked, as if a user held them
    setWaitsOnNobody(false);
}

int SqliteSession::heldRowLocks() const
{
    int n = 0;
    for (const auto &f : std::as_const(lockFiles_))
        n += f->heldCount();
    return n;
}

void SqliteSession::claimRows(const QString &catalogue, const QString &table, const QList<QVariantList> &keys,
                              RowClaim claim)
{
    if (keys.isEmpty())
        return;
    const std::lock_guard<std::recursive_mutex> use(use_);
    RowLockFile &file = lockFile(catalogue);
    const auto database = [&] { return catalogue.isEmpty() ? target_.catalogue : catalogue.toUpper(); };
    std::optional<LockHolder> holder;
    const auto refuse = [&]() -> DbException {
        if (holder && holder->database.isEmpty())
            holder->database = database();
        lastHolder_ = holder;
        return holder && holder->waitedSeconds > 0 ? lockWaitRanOut(engineSource) : lockConflict(engineSource);
    };
    if (claim == RowClaim::Check || !logicalTransaction_) {
        for (const QVariantList &key : keys)
            if (!file.isFree(rowLockOffset(table, key), holder))
                throw refuse();
        return;
    }
    if (waitsOnNobody_)
        file.markWaitsOnNobody(true);
    // all of them or none: the rows taken by this call go again when one is refused
    QVarLengthArray<quint64, 4> taken;
    for (const QVariantList &key : keys) {
        const quint64 offset = rowLockOffset(table, key);
        if (file.holds(offset))
            continue;
        if (!file.lock(offset, holder, true) && !waitForLock(file, offset, holder)) {
            for (const quint64 t : std::as_const(taken))
                file.unlock(t);
            throw refuse();
        }
        taken.append(offset);
    }
    // A row is now held here: a transaction that changed it and died since is put back before
    // the row is read for the lock (a write's claims come after the check it made before it
    // ran, inside its own write transaction).
    // Inside a group of writes, which holds the files' writer, only a transaction whose
    // connection died since the group began can have left such rows: put back in the group.
    const bool inGroup = running_ == 0 && groupAlive();
    if (claim == RowClaim::Lock && (sqlite3_get_autocommit(db_) || inGroup)) {
        try {
            const QString name = database();
            if (!inGroup)
                recoverDeadTransactions(name == target_.catalogue ? QStringLiteral("main") : name);
            else if (ownerDiedSinceRead())
                recoverAllDeadTransactions(true);
        } catch (const DbException &) {
            for (const quint64 t : std::as_const(taken))
                file.unlock(t);
            throw;
        }
    }
}

bool SqliteSession::tableLocked(const QString &catalogue, const QString &table)
{
    const std::lock_guard<std::recursive_mutex> use(use_);
    std::optional<LockHolder> holder;
    return !lockFile(catalogue).isFree(tableLockOffset(table), holder, tableLockSpan);
}

qint64 SqliteSession::schemaVersion(const QString &schema)
{
    // The engine's own count per file, which moves with every commit of another connection,
    // read on a statement of its own: outside a write its step reads the file as it is now.
    // It reads no rows, so what a transaction of a connection gone left needs no putting back
    // first (the statement that reads the rows does that, and a repair moves the version).
    sqlite3_stmt *&stmt = versionStatements_[schema];
    if (!stmt) {
        const QByteArray sql = QStringLiteral("PRAGMA %1.data_version").arg(quoted(schema)).toUtf8();
        if (prepareKept(db_, stmt, sql) != SQLITE_OK)
            return -2;
    }
    const int rc = sqlite3_step(stmt);
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -2;
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc, QStringLiteral("PRAGMA data_version"));
    return version;
}

QList<quint64> SqliteSession::undoLogOwners(const QString &schema)
{
    UndoLogRead &read = undoLogReads_[schema];
    // the count of changes to the file's tables (kept in its header): a file found without an
    // undo log has none as long as it stays
    const auto tablesCount = [&]() -> qint64 {
        if (!read.tablesCount) {
            const QByteArray sql = QStringLiteral("PRAGMA %1.schema_version").arg(quoted(schema)).toUtf8();
            if (const int rc = prepareKept(db_, read.tablesCount, sql); rc != SQLITE_OK)
                fail(rc, QString::fromUtf8(sql));
        }
        const int rc = sqlite3_step(read.tablesCount);
        const qint64 count = rc == SQLITE_ROW ? sqlite3_column_int64(read.tablesCount, 0) : -1;
        sqlite3_reset(read.tablesCount);
        if (rc != SQLITE_ROW)
            fail(rc, QStringLiteral("PRAGMA schema_version"));
        return count;
    };
    for (int attempt = 0;; ++attempt) {
        if (!read.owners) {
            if (read.absentAt >= 0 && read.absentAt == tablesCount())
                return {};
            const QByteArray sql = QStringLiteral("SELECT owner FROM %1.zundo").arg(quoted(schema)).toUtf8();
            if (const int rc = prepareKept(db_, read.owners, sql); rc != SQLITE_OK) {
                // no undo log in the file (none was ever written there)
                if (qstrncmp(sqlite3_errmsg(db_), "no such table", 13) != 0)
                    fail(rc, QString::fromUtf8(sql));
                read.absentAt = tablesCount();
                return {};
            }
            read.absentAt = -1;
        }
        QList<quint64> owners;
        int rc;
        while ((rc = sqlite3_step(read.owners)) == SQLITE_ROW) {
            const auto owner = quint64(sqlite3_column_int64(read.owners, 0));
            if (!owners.contains(owner))
                owners << owner;
        }
        sqlite3_reset(read.owners);
        if (rc == SQLITE_DONE)
            return owners;
        // the file changed under the statement (its undo log gone with a file put back from
        // a copy): prepared again once
        sqlite3_finalize(read.owners);
        read.owners = nullptr;
        if (attempt > 0)
            fail(rc, QStringLiteral("SELECT owner FROM zundo"));
    }
}

std::optional<qint64> SqliteSession::dataVersion()
{
    const std::lock_guard<std::recursive_mutex> use(use_);
    // versions read just after a lock was taken, with no statement since, serve as read now
    const QHash<QString, qint64> fresh = std::exchange(freshVersions_, {});
    qint64 version = repairs_;
    QStringList schemas{QStringLiteral("main")};
    schemas += attached_;
    for (const QString &schema : std::as_const(schemas)) {
        const auto it = fresh.constFind(schema);
        version = version * 1000003 + (it != fresh.cend() ? *it : schemaVersion(schema));
    }
    return version;
}

// ---------------------------------------------------------------- changes of rows, undo log

namespace
{

QVariant valueOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return {};
    }
}

// Tables of the engine and of the data layer that hold no records of the system.
bool isInternalTable(const char *table)
{
    return qstrncmp(table, "sqlite_", 7) == 0 || qstrcmp(table, "zundo") == 0 || qstrcmp(table, "zrowversion") == 0 ||
           qstrcmp(table, "zcommitted") == 0;
}

} // namespace

bool SqliteSession::isRowWrite(sqlite3_stmt *stmt)
{
    if (sqlite3_stmt_readonly(stmt))
        return false;
    const char *sql = sqlite3_sql(stmt);
    while (sql && *sql && std::isspace(static_cast<unsigned char>(*sql)))
        ++sql;
    for (const char *word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"})
        if (sqlite3_strnicmp(sql, word, int(qstrlen(word))) == 0)
            return true;
    return false;
}

int SqliteSession::authorize(void *self, int action, const char *table, const char *, const char *schema, const char *)
{
    auto *s = static_cast<SqliteSession *>(self);
    if (!s->collectingTargets_ || (action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE))
        return SQLITE_OK;
    if (!table || !schema) {
        s->targetsUnknown_ = true;
        return SQLITE_OK;
    }
    if (qstrcmp(schema, "temp") == 0 || isInternalTable(table))
        return SQLITE_OK;
    const QString place = QString::fromUtf8(schema) + u'\x1f' + QString::fromUtf8(table);
    if (!s->collectedTargets_.contains(place))
        s->collectedTargets_ << place;
    return SQLITE_OK;
}

bool SqliteSession::writesHeldTablesOnly(sqlite3_stmt *stmt) const
{
    if (wholeTables_.isEmpty())
        return false;
    const auto it = writeTargets_.constFind(stmt);
    if (it == writeTargets_.cend())
        return false;
    for (const QString &place : *it)
        if (!wholeTables_.contains(place))
            return false;
    return true;
}

void SqliteSession::preupdate(void *self, sqlite3 *db, int op, const char *schema, const char *table, qint64 oldRowid,
                              qint64 newRowid)
{
    auto *s = static_cast<SqliteSession *>(self);
    if (!s->watching_ || qstrcmp(schema, "temp") == 0 || isInternalTable(table))
        return;
    RowChange c;
    // the names of the last table written, shared by its rows, and its key columns once known
    const bool switched =
        qstrcmp(schema, s->lastSchema_.constData()) != 0 || qstrcmp(table, s->lastTable_.constData()) != 0;
    if (switched) {
        s->lastSchema_ = schema;
        s->lastTable_ = table;
        s->lastSchemaName_ = QString::fromUtf8(schema);
        s->lastTableName_ = QString::fromUtf8(table);
        const QString place = s->lastSchemaName_ + u'.' + s->lastTableName_;
        auto known = s->keyPositions_.constFind(place);
        if (known == s->keyPositions_.cend() && s->logicalTransaction_) {
            // the table's description as the cache has it already (no statement may run here)
            if (const std::optional<TableInfo> info =
                    s->cachedTableInfoOnly(s->catalogueOfSchema(s->lastSchemaName_), s->lastTableName_))
                known = s->keyPositions_.insert(place, keyPositionsOf(*info));
        }
        s->lastKeyPositions_ = known != s->keyPositions_.cend() ? std::optional<QList<int>>(*known) : std::nullopt;
        s->lastWhole_ = s->logicalTransaction_ && !s->wholeTables_.isEmpty() &&
                        s->wholeTables_.contains(s->lastSchemaName_ + u'\x1f' + s->lastTableName_);
    }
    // Inside a transaction, a statement that changes more rows of a table than the registry
    // claims one by one claims the table whole at once: its further rows need no key and no
    // claim of their own. Refused (another connection holds a row of it), its rows are claimed
    // one by one when the statement is settled, and the refusal names the holder there.
    if (s->logicalTransaction_ && !s->skipHeld_ && !s->lastWhole_)
        s->countRow(switched);
    else if (!s->logicalTransaction_ && !s->skipHeld_ && !s->keepRowOutsideTransaction(switched))
        return;
    c.schema = s->lastSchemaName_;
    c.table = s->lastTableName_;
    c.op = op;
    c.oldRowid = oldRowid;
    c.newRowid = newRowid;
    const int n = sqlite3_preupdate_count(db);
    sqlite3_value *v = nullptr;
    const auto keyValues = [&](const QList<int> &positions, bool before) {
        QVariantList out;
        out.reserve(positions.size());
        for (const int at : positions) {
            const int rc = at < 0   ? SQLITE_ERROR
                           : before ? sqlite3_preupdate_old(db, at, &v)
                                    : sqlite3_preupdate_new(db, at, &v);
            out << (rc == SQLITE_OK && v ? valueOf(v) : QVariant());
        }
        return out;
    };
    // An edit transaction's change writes its undo record (the row before, straight from the
    // engine's values) to the statement's undo log; what the lock registry needs of it is kept
    // below: nothing for a table held whole, else its key.
    const bool logged = s->logicalTransaction_ && !s->engineTransaction_ && !s->skipHeld_;
    if (logged) {
        s->logUndo(db, op, oldRowid, newRowid);
        if (s->lastWhole_)
            return;
        c.logged = true;
    }
    // Inside a transaction, once the table's key is known, a change keeps what the lock
    // registry needs of it: the key alone (an inserted row is undone by its row number).
    // Reading past held rows keeps whole rows, to put them back.
    if (s->logicalTransaction_ && !s->skipHeld_ && s->lastWhole_) {
        c.whole = true;
        // an engine transaction keeps the row numbers alone (to become an edit transaction)
        if (s->engineTransaction_) {
            c.keyOnly = true;
            s->changes_.push_back(std::move(c));
            return;
        }
    }
    if (s->logicalTransaction_ && !s->skipHeld_ && s->lastKeyPositions_) {
        const QList<int> &positions = *s->lastKeyPositions_;
        if (s->engineTransaction_ || logged) {
            c.keyOnly = true;
            if (op != SQLITE_INSERT)
                c.oldValues = keyValues(positions, true);
            if (op != SQLITE_DELETE)
                c.newValues = keyValues(positions, false);
            s->changes_.push_back(std::move(c));
            return;
        }
    }
    if (op != SQLITE_INSERT)
        for (int i = 0; i < n; ++i)
            c.oldValues << (sqlite3_preupdate_old(db, i, &v) == SQLITE_OK && v ? valueOf(v) : QVariant());
    if (op != SQLITE_DELETE)
        for (int i = 0; i < n; ++i)
            c.newValues << (sqlite3_preupdate_new(db, i, &v) == SQLITE_OK && v ? valueOf(v) : QVariant());
    s->changes_.push_back(std::move(c));
}

void SqliteSession::logUndo(sqlite3 *db, int op, qint64 oldRowid, qint64 newRowid)
{
    UndoBuffer *buffer = nullptr;
    for (UndoBuffer &b : undoBuffers_)
        if (b.schema == lastSchemaName_)
            buffer = &b;
    if (!buffer) {
        buffer = &undoBuffers_.emplace_back();
        buffer->schema = lastSchemaName_;
        undolog::Writer::start(buffer->log);
    }
    const int n = op == SQLITE_INSERT ? 0 : sqlite3_preupdate_count(db);
    undolog::Writer::change(buffer->log, buffer->lastTable, op, lastTable_.constData(), oldRowid, newRowid, n);
    sqlite3_value *v = nullptr;
    for (int i = 0; i < n; ++i)
        undolog::Writer::value(buffer->log, sqlite3_preupdate_old(db, i, &v) == SQLITE_OK ? v : nullptr);
}

void SqliteSession::startCounting()
{
    statementTables_.clear();
    lastStatementTable_ = -1;
}

SqliteSession::StatementTable &SqliteSession::statementTable(bool switched)
{
    if (switched || lastStatementTable_ < 0) {
        lastStatementTable_ = -1;
        for (size_t i = 0; i < statementTables_.size(); ++i)
            if (statementTables_[i].schema == lastSchema_ && statementTables_[i].table == lastTable_) {
                lastStatementTable_ = int(i);
                break;
            }
        if (lastStatementTable_ < 0) {
            statementTables_.push_back({lastSchema_, lastTable_});
            lastStatementTable_ = int(statementTables_.size() - 1);
        }
    }
    return statementTables_[size_t(lastStatementTable_)];
}

void SqliteSession::countRow(bool switched)
{
    const bool lookedUp = switched || lastStatementTable_ < 0;
    StatementTable &counted = statementTable(switched);
    if (lookedUp) {
        lastWhole_ = lastWhole_ || counted.claimedWhole;
        if (lastWhole_)
            return;
    }
    if (++counted.rows < rowClaimsBeforeTableClaim || counted.tried)
        return;
    counted.tried = true;
    // no exception may leave the engine's hook: a registry that cannot be asked here fails
    // the statement when its rows are claimed one by one
    try {
        if (lockFile(catalogueOfSchema(lastSchemaName_)).claimWholeTable(tableLockOffset(lastTableName_))) {
            counted.claimedWhole = true;
            lastWhole_ = true;
        }
    } catch (...) {
    }
}

bool SqliteSession::keepRowOutsideTransaction(bool switched)
{
    if (keepEveryRow_)
        return true;
    StatementTable &t = statementTable(switched);
    if (t.othersOut)
        return false;
    if (++t.rows < rowClaimsBeforeTableClaim || t.tried)
        return true;
    t.tried = true;
    // no exception may leave the engine's hook: a registry that cannot be asked here is asked
    // for each kept row after the statement
    try {
        if (tableLocked(catalogueOfSchema(lastSchemaName_), lastTableName_))
            return true;
    } catch (...) {
        return true;
    }
    t.othersOut = true;
    std::erase_if(changes_,
                  [this](const RowChange &c) { return c.table == lastTableName_ && c.schema == lastSchemaName_; });
    return false;
}

bool SqliteSession::unkeptTableTakenSince()
{
    for (const StatementTable &t : statementTables_)
        if (t.othersOut && tableLocked(catalogueOfSchema(QString::fromUtf8(t.schema)), QString::fromUtf8(t.table)))
            return true;
    return false;
}

QString SqliteSession::catalogueOfSchema(const QString &schema) const
{
    return schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ? QString() : schema.toUpper();
}

// The keys of the rows a change touched, as the lock registry names them: the table's key
// columns, or the row number for a table without a key. An update that moves a row to
// another key touches both.
QList<int> SqliteSession::keyPositionsOf(const TableInfo &info)
{
    QList<int> positions;
    for (const QString &k : info.key)
        positions << (k.compare(info.identity, Qt::CaseInsensitive) == 0 ? -1 : int(info.columns.indexOf(k)));
    return positions;
}

QList<QVariantList> SqliteSession::keysOf(const RowChange &change)
{
    // the descriptions of the tables written, kept for their next rows
    if (keysInfoGeneration_ != tableInfoGeneration()) {
        keysInfos_.clear();
        keysInfoGeneration_ = tableInfoGeneration();
    }
    const auto described = [&](const KeysInfo &k) { return k.table == change.table && k.schema == change.schema; };
    if (lastKeysInfo_ >= keysInfos_.size() || !described(keysInfos_[lastKeysInfo_])) {
        const auto it = std::find_if(keysInfos_.cbegin(), keysInfos_.cend(), described);
        if (it != keysInfos_.cend()) {
            lastKeysInfo_ = size_t(it - keysInfos_.cbegin());
        } else {
            TableInfo info = tableInfo(catalogueOfSchema(change.schema), change.table);
            if (keysInfos_.size() >= 32)
                keysInfos_.clear();
            keysInfos_.push_back({change.schema, change.table, std::move(info)});
            lastKeysInfo_ = keysInfos_.size() - 1;
        }
    }
    const TableInfo &info = keysInfos_[lastKeysInfo_].info;
    if (logicalTransaction_ && !change.keyOnly && !change.newKeyOnly) {
        // from now on the transaction's changes of the table carry its key alone where they
        // need no more
        const QString place = change.schema + u'.' + change.table;
        if (!keyPositions_.contains(place)) {
            keyPositions_.insert(place, keyPositionsOf(info));
            lastSchema_.clear(); // the next change looks its table's key up again
        }
    }
    const auto keyOf = [&](const QVariantList &values, qint64 rowid, bool keyOnly) {
        if (info.key.isEmpty())
            return QVariantList{qlonglong(rowid)};
        QVariantList key;
        for (qsizetype n = 0; n < info.key.size(); ++n) {
            const QString &k = info.key[n];
            if (k.compare(info.identity, Qt::CaseInsensitive) == 0) {
                key << qlonglong(rowid);
                continue;
            }
            const qsizetype i = keyOnly ? n : info.columns.indexOf(k);
            key << (i >= 0 && i < values.size() ? values[i] : QVariant());
        }
        return key;
    };
    QList<QVariantList> keys;
    if (change.op != SQLITE_INSERT)
        keys << keyOf(change.oldValues, change.oldRowid, change.keyOnly);
    if (change.op != SQLITE_DELETE) {
        const QVariantList k = keyOf(change.newValues, change.newRowid, change.keyOnly || change.newKeyOnly);
        if (keys.isEmpty() || keys.first() != k)
            keys << k;
    }
    return keys;
}

bool SqliteSession::holdInsertedUnseen(const QString &catalogue, const QString &table, const QVariantList &key)
{
    // While the engine transaction holds the writer, no other connection sees the rows it
    // inserts, nor writes: a lock another connection takes meanwhile is on a row it read as
    // committed, whose key no inserted row can carry. So where no other connection held a row
    // of the table when the transaction first inserted into it (a row it deleted and may put
    // back, whose key a new row could take), the rows inserted there need no lock of their own
    // until they are seen (demoteEngineTransaction locks them). The transaction's first lock
    // in the file is taken all the same: it names the transaction to a writer kept waiting.
    RowLockFile &file = lockFile(catalogue);
    if (!file.holdsAnyLock())
        return false;
    // asked once for the whole file; where another connection holds a row of it, once per table
    const auto entry = [&](quint64 tableOffset, bool fileOut) -> InsertedTable & {
        const auto it = std::find_if(insertedTables_.begin(), insertedTables_.end(),
                                     [&](const InsertedTable &t) { return t.file == &file && t.table == tableOffset; });
        if (it != insertedTables_.end())
            return *it;
        std::optional<LockHolder> holder;
        const bool out =
            tableOffset == 0 ? file.noRowsOfOthers() : fileOut || file.isFree(tableOffset, holder, tableLockSpan);
        return insertedTables_.emplace_back(InsertedTable{&file, tableOffset, out});
    };
    const quint64 tableOffset = tableLockOffset(table);
    const bool fileOut = entry(0, false).othersOut;
    InsertedTable &t = entry(tableOffset, fileOut);
    if (!t.othersOut)
        return false;
    file.holdUnseen(rowLockOffset(table, key));
    // as rows claimed one by one: past the registry's threshold (and at each doubling) the table
    // is claimed whole, so that the transaction's further statements on it need no savepoint
    // and its rows no key (settleChanges takes it among the tables held whole)
    if (++t.rows >= rowClaimsBeforeTableClaim && (t.rows & (t.rows - 1)) == 0)
        file.claimWholeTable(tableOffset);
    return true;
}

int SqliteSession::settleChanges()
{
    // Statements run while the changes are settled (keys, undo log) must not touch them; the
    // vector goes back afterwards with its capacity, for the next statement's changes.
    std::vector<RowChange> changes;
    changes.swap(changes_);
    struct GiveBack {
        std::vector<RowChange> &changes, &to;
        ~GiveBack()
        {
            changes.clear();
            if (to.empty())
                to.swap(changes);
        }
    } giveBack{changes, changes_};
    // the statement's undo log, likewise
    std::vector<UndoBuffer> logged;
    logged.swap(undoBuffers_);
    // the tables whose rows this statement claimed: held whole now, perhaps
    std::vector<std::pair<QString, QString>> claimed;
    for (const StatementTable &t : statementTables_)
        if (t.claimedWhole)
            claimed.emplace_back(QString::fromUtf8(t.schema), QString::fromUtf8(t.table));
    if (changes.empty() && logged.empty())
        return 0;
    std::vector<RowChange> skipped;
    QHash<QString, bool> tableFree; // outside a transaction: no other connection holds a row of it
    for (RowChange &c : changes) {
        if (c.whole)
            continue;
        const QString catalogue = catalogueOfSchema(c.schema);
        const QList<QVariantList> keys = keysOf(c);
        if (skipHeld_) {
            // read past: a row another connection holds is put back as it was
            RowLockFile &file = lockFile(catalogue);
            bool held = false;
            std::optional<LockHolder> holder;
            for (const QVariantList &key : keys)
                held = held || !file.isFree(rowLockOffset(c.table, key), holder);
            if (held) {
                skipped.push_back(std::move(c));
                c.op = 0; // left out of the changes kept
                continue;
            }
        } else if (!logicalTransaction_) {
            const QString place = c.schema + u'.' + c.table;
            auto it = tableFree.find(place);
            if (it == tableFree.end())
                it = tableFree.insert(place, !tableLocked(catalogue, c.table));
            if (*it)
                continue;
        }
        if (c.op != SQLITE_INSERT || !engineWriting_ || keys.size() != 1 ||
            !holdInsertedUnseen(catalogue, c.table, keys.first()))
            claimRows(catalogue, c.table, keys, logicalTransaction_ ? RowClaim::Write : RowClaim::Check);
        if (logicalTransaction_ &&
            (claimed.empty() || claimed.back().first != c.schema || claimed.back().second != c.table))
            claimed.emplace_back(c.schema, c.table);
    }
    // the changes kept: all of them but those put back
    if (!skipped.empty())
        std::erase_if(changes, [](const RowChange &c) { return c.op == 0; });
    const std::vector<RowChange> &kept = changes;
    for (const auto &[schema, table] : claimed) {
        const QString place = schema + u'\x1f' + table;
        if (!wholeTables_.contains(place) && lockFile(catalogueOfSchema(schema)).holdsTable(tableLockOffset(table))) {
            wholeTables_.insert(place);
            lastSchema_.clear(); // the next change looks its table up again
        }
    }
    if (!skipped.empty()) {
        QHash<QString, std::vector<RowChange>> bySchema;
        for (RowChange &c : skipped)
            bySchema[c.schema].push_back(std::move(c));
        for (auto it = bySchema.cbegin(); it != bySchema.cend(); ++it)
            restore(it.key(), it.value());
    }
    if (logicalTransaction_ && !engineTransaction_ && (!kept.empty() || !logged.empty()))
        keepUndo(kept, std::move(logged));
    if (engineTransaction_) {
        const QString *lastSchema = nullptr;
        for (const RowChange &c : kept) {
            if ((!lastSchema || *lastSchema != c.schema) && !engineSchemas_.contains(c.schema))
                engineSchemas_ << c.schema;
            lastSchema = &c.schema;
            engineChanges_.push_back({c.schema, c.table, c.op, c.oldRowid, c.newRowid});
        }
    }
    return int(skipped.size());
}

int SqliteSession::control(Control which)
{
    static const char *const texts[] = {"BEGIN IMMEDIATE", "COMMIT", "SAVEPOINT zstatement", "RELEASE zstatement"};
    // the writer of every file of this connection is taken: another session's engine
    // transaction of this thread that holds one lets it go first (a read did not ask it to)
    if (which == Control::BeginImmediate && engineWriterCount.load(std::memory_order_relaxed) > 0 && !engineWriting_)
        demoteSameThreadWriters(false);
    // nor does a group of another session of this thread keep it
    if (which == Control::BeginImmediate && WriteGroupKeeper::open() > 0)
        endThreadWriteGroups(this);
    const std::lock_guard<std::recursive_mutex> use(use_);
    sqlite3_stmt *&stmt = controls_[int(which)];
    if (!stmt) {
        if (const int rc = prepareKept(db_, stmt, QByteArray(texts[int(which)])); rc != SQLITE_OK)
            return rc;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    stopWantingWriter();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void SqliteSession::runRaw(const QString &sql, const QVariantList &params)
{
    runBound(sql, [&](sqlite3_stmt *stmt) {
        for (int i = 0; i < params.size() && i < sqlite3_bind_parameter_count(stmt); ++i)
            bindValue(stmt, i + 1, params.at(i));
    });
}

void SqliteSession::restore(const QString &schema, const std::vector<RowChange> &changes)
{
    QByteArray log;
    undolog::Writer::start(log);
    QByteArray lastTable;
    for (const RowChange &c : changes) {
        const int columns = c.op == SQLITE_INSERT ? 0 : int(c.oldValues.size());
        undolog::Writer::change(log, lastTable, c.op, c.table.toUtf8().constData(), c.oldRowid, c.newRowid, columns);
        for (int i = 0; i < columns; ++i)
            undolog::Writer::value(log, c.oldValues[i]);
    }
    restoreLogged(schema, log);
}

void SqliteSession::restoreLogged(const QString &schema, const QByteArray &log)
{
    const bool watching = watching_;
    watching_ = false;
    struct Rewatch {
        bool &flag;
        bool value;
        ~Rewatch() { flag = value; }
    } rewatch{watching_, watching};
    undolog::Reader reader(log);
    std::vector<undolog::Change> changes;
    while (!reader.atEnd())
        changes.push_back(reader.next());
    if (!reader.ok())
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("The undo log of database %1 is damaged.").arg(catalogueNameOfSchema(schema)),
                          engineSource, QStringLiteral("08S01"));
    const QString s = quoted(schema);
    // the statement that puts back the rows of the last table met, kind of change and width
    QString lastTable, sql;
    int lastOp = 0, lastColumns = -1, skip = -1, count = 0;
    for (auto c = changes.crbegin(); c != changes.crend(); ++c) {
        const QString table = s + u'.' + quoted(c->table);
        if (c->op == SQLITE_INSERT) {
            runRaw(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {qlonglong(c->newRowid)});
            continue;
        }
        if (c->table != lastTable || c->op != lastOp || c->columns != lastColumns) {
            lastTable = c->table;
            lastOp = c->op;
            lastColumns = c->columns;
            const TableInfo info = tableInfo(catalogueOfSchema(schema), c->table);
            count = std::min(int(info.columns.size()), c->columns);
            skip = -1;
            QStringList columns;
            for (int i = 0; i < count; ++i) {
                if (info.columns[i].compare(info.identity, Qt::CaseInsensitive) == 0)
                    skip = i; // the row number itself
                else
                    columns << quoted(info.columns[i]);
            }
            if (c->op == SQLITE_DELETE) {
                QStringList marks(columns.size() + 1, QStringLiteral("?"));
                sql =
                    QStringLiteral("INSERT INTO %1 (rowid%2) VALUES (%3)")
                        .arg(table,
                             columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", ")));
            } else {
                QStringList sets{QStringLiteral("rowid = ?")};
                for (const QString &col : std::as_const(columns))
                    sets << col + QStringLiteral(" = ?");
                sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", ")));
            }
        }
        // the values are bound straight from the log
        runBound(sql, [&](sqlite3_stmt *stmt) {
            sqlite3_bind_int64(stmt, 1, c->oldRowid);
            undolog::Reader::bind(stmt, *c, count, 2, skip);
            if (c->op == SQLITE_UPDATE)
                sqlite3_bind_int64(stmt, sqlite3_bind_parameter_count(stmt), c->newRowid);
        });
    }
}

void SqliteSession::runBound(const QString &sql, const std::function<void(sqlite3_stmt *)> &bind)
{
    sqlite3_stmt *stmt = prepare(sql, sql);
    // ready for its next run, its values dropped, however this one ends
    const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt *)> reset(stmt, [](sqlite3_stmt *s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    });
    bind(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
}

namespace
{

// The undo row (number 0) of a transaction that wrote to several files, in every file but the
// first: this text and the catalogue that holds its decision.
const QByteArray decisionMark = QByteArrayLiteral("decided in:");

} // namespace

void SqliteSession::keepUndo(const std::vector<RowChange> &changes, std::vector<UndoBuffer> logged)
{
    // the changes the engine's hook did not log (rows read past put back, an engine
    // transaction's rows as they were before it) join the log of their schema
    for (const RowChange &c : changes) {
        if (c.logged)
            continue;
        auto b = std::find_if(logged.begin(), logged.end(), [&](const UndoBuffer &u) { return u.schema == c.schema; });
        if (b == logged.end()) {
            b = logged.insert(logged.end(), UndoBuffer{c.schema, {}, {}});
            undolog::Writer::start(b->log);
        }
        const int columns = c.op == SQLITE_INSERT ? 0 : int(c.oldValues.size());
        undolog::Writer::change(b->log, b->lastTable, c.op, c.table.toUtf8().constData(), c.oldRowid, c.newRowid,
                                columns);
        for (int i = 0; i < columns; ++i)
            undolog::Writer::value(b->log, c.oldValues[i]);
    }
    if (owner_ == 0)
        owner_ = QRandomGenerator::system()->generate64() >> 2 | 1;
    for (const UndoBuffer &b : logged) {
        const QString &schema = b.schema;
        const QString s = quoted(schema);
        const QString place = hostFile_ + u'\x1f' + schema;
        if (!undoTableReady_.contains(place)) {
            runRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.zundo (owner BIGINT NOT NULL, seq INTEGER NOT NULL, "
                                  "changes BLOB NOT NULL)")
                       .arg(s));
            undoTableReady_.insert(place);
        }
        if (!undoSchemas_.contains(schema)) {
            // marked open before its first undo row can be read by anyone
            lockFile(catalogueOfSchema(schema)).lockOwner(owner_);
            // a second file written to: its undo rows name the file that will hold the
            // transaction's decision (commitAcrossFiles)
            if (!undoSchemas_.isEmpty())
                runRaw(QStringLiteral("INSERT INTO %1.zundo (owner, seq, changes) VALUES (?, 0, ?)").arg(s),
                       {qint64(owner_), decisionMark + catalogueNameOfSchema(undoSchemas_.first()).toUtf8()});
            undoSchemas_ << schema;
        }
        // the statement's log as it stands, not copied
        runBound(QStringLiteral("INSERT INTO %1.zundo (owner, seq, changes) VALUES (?, ?, ?)").arg(s),
                 [&](sqlite3_stmt *stmt) {
                     sqlite3_bind_int64(stmt, 1, qint64(owner_));
                     sqlite3_bind_int(stmt, 2, ++undoSequence_);
                     sqlite3_bind_blob(stmt, 3, b.log.constData(), int(b.log.size()), SQLITE_STATIC);
                 });
    }
}

void SqliteSession::undoTransaction(const QString &schema, quint64 owner, bool mayBeCommitted)
{
    const QString s = quoted(schema);
    if (mayBeCommitted && transactionCommitted(schema, owner)) {
        // the rest of a commit: the undo rows go, the rows stay as written
        runRaw(QStringLiteral("DELETE FROM %1.zundo WHERE owner = ?").arg(s), {qint64(owner)});
        return;
    }
    // newest statement first, one undo row read at a time
    const QueryResult r =
        executeNative(QStringLiteral("SELECT rowid FROM %1.zundo WHERE owner = ? AND seq > 0 ORDER BY seq DESC").arg(s),
                      {qint64(owner)});
    for (int i = 0; i < r.rowCount; ++i) {
        const QueryResult row =
            executeNative(QStringLiteral("SELECT changes FROM %1.zundo WHERE rowid = ?").arg(s), {r.cells[i]});
        QByteArray log = row.rowCount > 0 ? row.cells[0].toByteArray() : QByteArray();
        // a log an earlier program left (a connection gone before the upgrade)
        if (!undolog::isCurrentForm(log))
            log = undolog::fromEarlierForm(log);
        restoreLogged(schema, log);
    }
    runRaw(QStringLiteral("DELETE FROM %1.zundo WHERE owner = ?").arg(s), {qint64(owner)});
}

QString SqliteSession::catalogueNameOfSchema(const QString &schema) const
{
    const QString catalogue = catalogueOfSchema(schema);
    return catalogue.isEmpty() ? target_.catalogue : catalogue;
}

bool SqliteSession::transactionCommitted(const QString &schema, quint64 owner)
{
    // the catalogue that holds the decision: the one the undo rows name, else their own
    const QueryResult mark =
        executeNative(QStringLiteral("SELECT changes FROM %1.zundo WHERE owner = ? AND seq = 0").arg(quoted(schema)),
                      {qint64(owner)});
    QString decision = catalogueNameOfSchema(schema);
    if (mark.rowCount > 0) {
        const QByteArray text = mark.cells[0].toByteArray();
        if (!text.startsWith(decisionMark))
            throw DbException(adErrGeneralFailure,
                              QStringLiteral("The undo log of database %1 is damaged.").arg(decision), engineSource,
                              QStringLiteral("08S01"));
        decision = QString::fromUtf8(text.mid(decisionMark.size())).toUpper();
    }
    // a catalogue this connection has open: read there, in the write under way
    QString local;
    if (decision == target_.catalogue)
        local = QStringLiteral("main");
    else if (attached_.contains(decision))
        local = decision;
    if (!local.isEmpty()) {
        const QString l = quoted(local);
        if (executeNative(
                QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = 'zcommitted'").arg(l))
                .rowCount == 0)
            return false;
        return executeNative(QStringLiteral("SELECT 1 FROM %1.zcommitted WHERE owner = ?").arg(l), {qint64(owner)})
                   .rowCount > 0;
    }
    // another catalogue's file, read on a connection of its own
    const QString file = hostPath(catalogueFile(decision, target_.storedFile));
    if (!QFileInfo(file).isFile())
        return false;
    sqlite3 *other = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        const DbException e(
            adErrGeneralFailure,
            QStringLiteral("Cannot read database \"%1\": %2").arg(decision, QString::fromUtf8(sqlite3_errmsg(other))),
            engineSource, QStringLiteral("08S01"));
        sqlite3_close_v2(other);
        throw e;
    }
    struct Close {
        sqlite3 *db;
        ~Close() { sqlite3_close_v2(db); }
    } close{other};
    sqlite3_busy_timeout(other, 5000);
    registerFunctions(other);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(other, "SELECT 1 FROM zcommitted WHERE owner = ?", -1, &stmt, nullptr) != SQLITE_OK)
        return false; // no decision was ever written there
    sqlite3_bind_int64(stmt, 1, qint64(owner));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DbException(
            adErrGeneralFailure,
            QStringLiteral("Cannot read database \"%1\": %2").arg(decision, QString::fromUtf8(sqlite3_errmsg(other))),
            engineSource, QStringLiteral("08S01"));
    return rc == SQLITE_ROW;
}

bool SqliteSession::deadOwnerIn(const QString &schema)
{
    const qint64 version = schemaVersion(schema);
    UndoOwners &known = undoOwners_[schema];
    if (known.version != version) {
        known.owners = undoLogOwners(schema);
        known.version = version;
    }
    freshVersions_.insert(schema, version);
    if (known.owners.isEmpty())
        return false;
    const RowLockFile &file = lockFile(catalogueOfSchema(schema));
    for (const quint64 owner : std::as_const(known.owners))
        if (owner != owner_ && !file.ownerAlive(owner))
            return true;
    return false;
}

bool SqliteSession::ownerDiedSinceRead()
{
    for (auto it = undoOwners_.cbegin(); it != undoOwners_.cend(); ++it) {
        if (it->owners.isEmpty())
            continue;
        const RowLockFile &file = lockFile(catalogueOfSchema(it.key()));
        for (const quint64 owner : it->owners)
            if (owner != owner_ && !file.ownerAlive(owner))
                return true;
    }
    return false;
}

void SqliteSession::recoverDeadTransactions(const QString &schema, bool insideWrite)
{
    if (!deadOwnerIn(schema))
        return;
    const QString s = quoted(schema);
    RowLockFile &file = lockFile(catalogueOfSchema(schema));
    QList<quint64> undone;
    const auto undoDead = [&] {
        // read again under the write lock: another connection may have undone them already
        undone.clear();
        const QueryResult r = executeNative(QStringLiteral("SELECT DISTINCT owner FROM %1.zundo").arg(s));
        for (int i = 0; i < r.rowCount; ++i) {
            const quint64 owner = quint64(r.cells[i].toLongLong());
            if (owner != owner_ && !file.ownerAlive(owner)) {
                undoTransaction(schema, owner, true);
                undone << owner;
            }
        }
    };
    if (insideWrite)
        undoDead();
    else
        inShortWrite(undoDead);
    // gone from the log for good (inside a write that fails, the log is read again next time)
    UndoOwners &known = undoOwners_[schema];
    for (const quint64 owner : std::as_const(undone))
        known.owners.removeAll(owner);
    known.version = -1; // read the log again next time
    ++repairs_;
}

bool SqliteSession::deadOwnerSinceRead()
{
    QStringList schemas{QStringLiteral("main")};
    schemas += attached_;
    bool dead = false;
    for (const QString &schema : std::as_const(schemas)) {
        const qint64 version = fileVersion(schema);
        UndoOwners &known = undoOwners_[schema];
        if (version == known.fileVersion)
            continue;
        // another connection wrote to the file since: its undo log is read again
        known.owners = undoLogOwners(schema);
        known.fileVersion = version;
        known.version = -1;
        if (known.owners.isEmpty())
            continue;
        const RowLockFile &file = lockFile(catalogueOfSchema(schema));
        for (const quint64 owner : std::as_const(known.owners))
            dead = dead || (owner != owner_ && !file.ownerAlive(owner));
    }
    return dead;
}

void SqliteSession::noteFilesRead()
{
    undoOwners_[QStringLiteral("main")].fileVersion = fileVersion(QStringLiteral("main"));
    for (const QString &schema : std::as_const(attached_))
        undoOwners_[schema].fileVersion = fileVersion(schema);
}

bool SqliteSession::filesUnchangedSinceRead()
{
    const auto unchanged = [this](const QString &schema) {
        const auto it = undoOwners_.constFind(schema);
        return it != undoOwners_.cend() && it->fileVersion >= 0 && it->fileVersion == fileVersion(schema);
    };
    if (!unchanged(QStringLiteral("main")))
        return false;
    for (const QString &schema : std::as_const(attached_))
        if (!unchanged(schema))
            return false;
    return true;
}

qint64 SqliteSession::fileVersion(const QString &schema) const
{
    // the engine's count of changes to the file, by any connection, as of its last read
    unsigned int version = 0;
    if (sqlite3_file_control(db_, schema.toUtf8().constData(), SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return -2;
    return version;
}

void SqliteSession::recoverAllDeadTransactions(bool insideWrite)
{
    recoverDeadTransactions(QStringLiteral("main"), insideWrite);
    for (const QString &cat : std::as_const(attached_))
        recoverDeadTransactions(cat, insideWrite);
}

bool SqliteSession::groupAlive()
{
    if (!grouped_)
        return false;
    if (!sqlite3_get_autocommit(db_))
        return true;
    // the engine ended the write transaction itself: the group's writes are gone
    grouped_ = false;
    groupLost_ = true;
    WriteGroupKeeper::closed(this);
    markGroup(false);
    return false;
}

bool SqliteSession::writerWanted()
{
    try {
        for (qsizetype i = -1; i < attached_.size(); ++i)
            if (lockFile(i < 0 ? QString() : attached_[i]).writerWanted())
                return true;
    } catch (const DbException &) {
        return true; // a registry that cannot be read: the writer is let go, as when wanted
    }
    return false;
}

bool SqliteSession::groupGoesOn(bool write)
{
    if (!groupAlive())
        return false;
    if (groupClock_.elapsed() >= writeGroupMilliseconds || (write && groupStatements_ >= writeGroupStatements))
        return false;
    return !writerWanted();
}

void SqliteSession::endWriteGroup()
{
    // another thread's request may find the group while the keeper commits it
    const std::lock_guard<std::recursive_mutex> use(use_);
    if (!grouped_)
        return;
    if (!groupAlive())
        throw rolledBackAfterError();
    grouped_ = false;
    WriteGroupKeeper::closed(this);
    const int rc = control(Control::Commit);
    if (rc != SQLITE_OK) {
        const DbException e = failure(rc);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        groupLost_ = true;
        markGroup(false);
        throw e;
    }
    // readers waiting for the group read it committed
    markGroup(false);
    // the undo logs were read under the write lock: as current as the files now
    noteFilesRead();
}

void SqliteSession::endThreadWriteGroups(const SqliteSession *except)
{
    for (SqliteSession *session : WriteGroupKeeper::ofThisThread(except)) {
        if (session->running_ > 0)
            continue;
        // a commit that fails loses the group, which that session's next request reports
        try {
            session->endWriteGroup();
        } catch (const DbException &) {
        }
    }
}

int SqliteSession::waitForWriter(void *self, int count)
{
    auto *s = static_cast<SqliteSession *>(self);
    static thread_local QElapsedTimer waited;
    if (count == 0) {
        waited.start();
        // a transaction that keeps the writer across its statements lets it go for this one
        try {
            for (qsizetype i = -1; i < s->attached_.size(); ++i)
                s->lockFile(i < 0 ? QString() : s->attached_[i]).markWantsWriter(true);
            s->wantsWriter_ = true;
        } catch (const DbException &) {
        }
    }
    if (waited.elapsed() >= qint64(engineLockWait()) * 1000)
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(count < 20 ? 500 : 2000));
    return 1;
}

void SqliteSession::markGroup(bool open)
{
    if (open) {
        for (qsizetype i = -1; i < attached_.size(); ++i)
            lockFile(i < 0 ? QString() : attached_[i]).markGroupOpen(true);
        return;
    }
    for (const auto &f : std::as_const(lockFiles_))
        f->markGroupOpen(false);
}

void SqliteSession::waitForOtherGroups()
{
    const auto open = [this] {
        try {
            for (qsizetype i = -1; i < attached_.size(); ++i)
                if (lockFile(i < 0 ? QString() : attached_[i]).groupOpenElsewhere())
                    return true;
        } catch (const DbException &) {
        }
        return false;
    };
    // a group of this thread (one whose statement is running) would never end meanwhile
    if (!open() || !WriteGroupKeeper::ofThisThread(this).empty())
        return;
    QElapsedTimer waited;
    waited.start();
    try {
        for (qsizetype i = -1; i < attached_.size(); ++i)
            lockFile(i < 0 ? QString() : attached_[i]).markWantsWriter(true);
        wantsWriter_ = true;
    } catch (const DbException &) {
    }
    do
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    while (open() && waited.elapsed() < qint64(engineLockWait()) * 1000);
    stopWantingWriter();
}

void SqliteSession::stopWantingWriter()
{
    if (!std::exchange(wantsWriter_, false))
        return;
    for (const auto &f : std::as_const(lockFiles_))
        f->markWantsWriter(false);
}

// Runs `body` in one short write transaction of the file: committed when it ends, rolled back
// when it throws or the commit fails.
void SqliteSession::inShortWrite(const std::function<void()> &body)
{
    int rc = control(Control::BeginImmediate);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        body();
    } catch (const DbException &) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    rc = control(Control::Commit);
    if (rc != SQLITE_OK) {
        const DbException e = failure(rc);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw e;
    }
}

QueryResult SqliteSession::executeSkippingLocked(const Translation &t, const QVariantList &params,
                                                 const QString &original)
{
    skipHeld_ = true;
    struct Back {
        bool &flag;
        ~Back() { flag = false; }
    } back{skipHeld_};
    return run(t, params, original);
}

void SqliteSession::relabel(const QString &application)
{
    Session::relabel(application);
    for (const std::shared_ptr<RowLockFile> &file : std::as_const(lockFiles_))
        file->relabel(application);
}

} // namespace db
