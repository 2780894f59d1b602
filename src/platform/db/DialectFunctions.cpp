#include "platform/db/DialectFunctions.h"

#include "platform/db/DateText.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace db
{

namespace
{

// zdivisor(x): x, or the server's error when x is zero.
void divisorFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) ||
        (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0)) {
        sqlite3_result_error(ctx, "Divide by zero error encountered.", -1);
        return;
    }
    sqlite3_result_value(ctx, v);
}

// zdatekey(text, style): the date the one date rule reads in a stored text, as the engine
// stores dates, or NULL where the rule finds none. It never raises an error: the schema's
// date indexes hold it, and a row whose text is no date is stored all the same.
void dateKeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const auto date = dateFromText(text, sqlite3_value_int(argv[1]));
    if (!date) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = date->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// The text of a value for an error message, as the server quotes it.
QByteArray valueText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QByteArray(p, sqlite3_value_bytes(v)) : QByteArray();
}

void conversionError(sqlite3_context *ctx, sqlite3_value *v, const char *type)
{
    const QByteArray text =
        "Conversion failed when converting the varchar value '" + valueText(v) + "' to data type " + type + ".";
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

void overflowError(sqlite3_context *ctx, const char *type)
{
    const QByteArray text = QByteArray("Arithmetic overflow error converting expression to data type ") + type + ".";
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

// A text read as the server reads a number: blanks around, a sign, digits and, unless a whole
// number is asked for, a fraction. Empty when it is not such a number.
std::optional<double> numberOfText(QByteArray text, bool whole)
{
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && !point && !whole)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

const char *intTypeName(int bits)
{
    switch (bits) {
    case 8:
        return "tinyint";
    case 16:
        return "smallint";
    case 64:
        return "bigint";
    default:
        return "int";
    }
}

bool fitsInt(double v, int bits)
{
    switch (bits) {
    case 8:
        return v >= 0 && v <= 255;
    case 16:
        return v >= -32768 && v <= 32767;
    case 64:
        return v >= -9223372036854775808.0 && v < 9223372036854775808.0;
    default:
        return v >= -2147483648.0 && v <= 2147483647.0;
    }
}

// zint(x, bits): x converted to an integer of the server's type of that many bits, as CAST
// and CONVERT do there: decimals cut, a text must be a whole number, a value outside the type
// an overflow.
void intFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int bits = sqlite3_value_int(argv[1]);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_value_int64(v);
        if (!fitsInt(double(n), bits))
            return overflowError(ctx, intTypeName(bits));
        sqlite3_result_int64(ctx, n);
        return;
    }
    case SQLITE_FLOAT: {
        const double d = std::trunc(sqlite3_value_double(v));
        if (!fitsInt(d, bits))
            return overflowError(ctx, intTypeName(bits));
        sqlite3_result_int64(ctx, sqlite3_int64(d));
        return;
    }
    default: {
        const std::optional<double> d = numberOfText(valueText(v), true);
        if (!d)
            return conversionError(ctx, v, intTypeName(bits));
        if (!fitsInt(*d, bits))
            return overflowError(ctx, intTypeName(bits));
        sqlite3_result_int64(ctx, sqlite3_int64(*d));
        return;
    }
    }
}

// zint32(x): the result of an operation between ints, which must stay an int.
void int32Function(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_INTEGER && !fitsInt(double(sqlite3_value_int64(v)), 32))
        return overflowError(ctx, "int");
    sqlite3_result_value(ctx, v);
}

// znum(x): a text that takes part in arithmetic, converted to the number it writes (the
// server converts the text to the other operand's type); numbers as they are.
void numberFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL || type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const std::optional<double> d = numberOfText(valueText(v), false);
    if (!d)
        return conversionError(ctx, v, "numeric");
    if (*d == std::trunc(*d) && fitsInt(*d, 64))
        sqlite3_result_int64(ctx, sqlite3_int64(*d));
    else
        sqlite3_result_double(ctx, *d);
}

// The comparison of texts of the server's default collation: without regard to case (for
// every letter) or to trailing blanks. Texts are compared by their case-folded characters.
int compareTexts(void *, int an, const void *a, int bn, const void *b)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    while (an > 0 && x[an - 1] == ' ')
        --an;
    while (bn > 0 && y[bn - 1] == ' ')
        --bn;
    // ASCII as far as both go, folded byte by byte
    int i = 0;
    const int common = an < bn ? an : bn;
    for (; i < common; ++i) {
        const unsigned char c = x[i], d = y[i];
        if ((c | d) >= 0x80)
            break;
        const int fc = c >= 'A' && c <= 'Z' ? c + 32 : c;
        const int fd = d >= 'A' && d <= 'Z' ? d + 32 : d;
        if (fc != fd)
            return fc < fd ? -1 : 1;
    }
    if (i == common && (i == an || x[i] < 0x80) && (i == bn || y[i] < 0x80))
        return an == bn ? 0 : (an < bn ? -1 : 1);
    // the last code point (the end of a LIKE range) is above every folded character but itself
    const auto isLast = [](const unsigned char *t, int n) {
        return n >= 4 && t[0] == 0xF4 && t[1] == 0x8F && t[2] == 0xBF && t[3] == 0xBF;
    };
    const bool xLast = isLast(x + i, an - i), yLast = isLast(y + i, bn - i);
    if (xLast != yLast)
        return xLast ? 1 : -1;
    // the rest by its case-folded characters, from the start of the character it stopped in
    while (i > 0 && (x[i] & 0xC0) == 0x80)
        --i;
    const QList<uint> p = QString::fromUtf8(reinterpret_cast<const char *>(x + i), an - i).toCaseFolded().toUcs4();
    const QList<uint> q = QString::fromUtf8(reinterpret_cast<const char *>(y + i), bn - i).toCaseFolded().toUcs4();
    const qsizetype n = qMin(p.size(), q.size());
    for (qsizetype k = 0; k < n; ++k)
        if (p[k] != q[k])
            return p[k] < q[k] ? -1 : 1;
    return p.size() == q.size() ? 0 : (p.size() < q.size() ? -1 : 1);
}

// zlike_low(pattern[, escape]) and zlike_high(pattern[, escape]): the first and the last text
// of the range that holds every value the pattern matches (see likePrefix, likeRangeLast);
// NULL with a NULL argument.
void likeRangeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const bool high = sqlite3_user_data(ctx) != nullptr;
    // without an escape, ASCII up to the first wildcard or class: its bytes, letters folded
    if (argc == 1) {
        const auto *p = sqlite3_value_text(argv[0]);
        const int pn = sqlite3_value_bytes(argv[0]);
        int n = 0;
        while (n < pn && p[n] < 0x80 && p[n] != '%' && p[n] != '_' && p[n] != '[')
            ++n;
        if (n == pn || p[n] < 0x80) {
            // after a beginning that a wildcard ends, the last code point (see likeRangeLast)
            const bool last = high && n < pn;
            QVarLengthArray<char, 256> out(n + (last ? 4 : 0));
            for (int i = 0; i < n; ++i)
                out[i] = char(p[i] >= 'A' && p[i] <= 'Z' ? p[i] + 32 : p[i]);
            if (last)
                memcpy(out.data() + n, "\xF4\x8F\xBF\xBF", 4);
            sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
            return;
        }
    }
    const auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])),
                                 sqlite3_value_bytes(argv[i]));
    };
    const QString pattern = text(0), escape = argc > 1 ? text(1) : QString();
    const QString bound = high ? likeRangeLast(pattern, escape) : likePrefix(pattern, escape);
    const QByteArray utf8 = bound.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A bound LIKE pattern whose range holds every text: it begins with a wildcard or a class
// (an escape is not looked at, so an escaped one counts as one too: its range is merely left out).
bool beginsWithWildcard(const QVariant &pattern)
{
    if (pattern.isNull())
        return false;
    const QString text = pattern.toString();
    return text.isEmpty() || text[0] == u'%' || text[0] == u'_' || text[0] == u'[';
}

} // namespace

QString likePrefix(const QString &pattern, const QString &escape)
{
    // ASCII up to the first wildcard or class, without an escape: the letters folded in place
    if (escape.isEmpty()) {
        qsizetype n = 0;
        for (; n < pattern.size(); ++n) {
            const char16_t c = pattern[n].unicode();
            if (c >= 0x80 || c == u'%' || c == u'_' || c == u'[')
                break;
        }
        if (n == pattern.size() || pattern[n].unicode() < 0x80) {
            QString prefix = pattern.left(n);
            for (QChar &c : prefix)
                if (c >= u'A' && c <= u'Z')
                    c = QChar(c.unicode() + 32);
            return prefix;
        }
    }
    const QList<uint> p = pattern.toCaseFolded().toUcs4();
    const QList<uint> e = escape.toCaseFolded().toUcs4();
    const bool escaping = e.size() == 1;
    const uint esc = escaping ? e.first() : 0;
    QList<uint> prefix;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const uint c = p[i];
        if (escaping && c == esc && i + 1 < p.size()) {
            prefix << p[++i];
            continue;
        }
        if (c == '%' || c == '_' || c == '[')
            break;
        prefix << c;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(prefix.constData()), prefix.size());
}

QString likeRangeEnd(const QString &prefix)
{
    return prefix + QString::fromUcs4(U"\U0010FFFF", 1);
}

QString likeRangeLast(const QString &pattern, const QString &escape)
{
    const QString prefix = likePrefix(pattern, escape);
    bool wildcard = false;
    if (escape.isEmpty()) {
        wildcard =
            std::any_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c == u'%' || c == u'_' || c == u'['; });
    } else {
        const QList<uint> p = pattern.toCaseFolded().toUcs4();
        const QList<uint> e = escape.toCaseFolded().toUcs4();
        for (qsizetype i = 0; i < p.size() && !wildcard; ++i) {
            if (e.size() == 1 && p[i] == e.first() && i + 1 < p.size())
                ++i;
            else
                wildcard = p[i] == '%' || p[i] == '_' || p[i] == '[';
        }
    }
    return wildcard ? likeRangeEnd(prefix) : prefix;
}

bool isWholeLikeText(const QString &pattern)
{
    return !pattern.isEmpty() && !pattern.endsWith(u' ') &&
           std::none_of(pattern.cbegin(), pattern.cend(), [](QChar c) { return c == u'%' || c == u'_' || c == u'['; });
}

bool isPlainLikePrefix(const QString &pattern)
{
    qsizetype n = 0;
    while (n < pattern.size() && pattern[n] != u'%') {
        if (pattern[n] == u'_' || pattern[n] == u'[')
            return false;
        ++n;
    }
    if (n == 0 || n == pattern.size() || pattern[n - 1] == u' ')
        return false;
    for (qsizetype k = n; k < pattern.size(); ++k)
        if (pattern[k] != u'%')
            return false;
    return true;
}

namespace
{
// `sql` without every span from `open` to the next `close`, both included.
void removeSpans(QString &sql, const QString &open, const QString &close)
{
    for (qsizetype at = sql.indexOf(open); at >= 0; at = sql.indexOf(open, at)) {
        const qsizetype end = sql.indexOf(close, at);
        if (end < 0)
            break;
        sql.remove(at, end + close.size() - at);
    }
}

// What a bound value chooses of its statement's form (withoutIdleLikeRanges).
enum class LikeChoice : quint8 {
    None,         // NULL or a number: the statement as it is
    Wildcard,     // a text that begins with a wildcard: no range
    Beginning,    // a plain beginning: the range alone
    WholeText,    // a whole text: the range alone in RTRIM of a column
    OtherPattern, // any other text: the range and the match
};

LikeChoice likeChoice(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return LikeChoice::None;
    default:
        break;
    }
    if (value.isNull())
        return LikeChoice::None;
    if (beginsWithWildcard(value))
        return LikeChoice::Wildcard;
    const QString text = value.toString();
    if (isPlainLikePrefix(text))
        return LikeChoice::Beginning;
    return isWholeLikeText(text) ? LikeChoice::WholeText : LikeChoice::OtherPattern;
}

// The statement's form for what its values choose, worked out.
QString likeForm(const QString &sql, const QVariantList &params)
{
    if (!sql.contains(QLatin1String("/*zlike:")))
        return sql;
    const bool matches = sql.contains(QLatin1String("/*zmatch"));
    QString out = sql;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const LikeChoice choice = likeChoice(params[i]);
        if (choice == LikeChoice::None || choice == LikeChoice::OtherPattern)
            continue;
        const QString n = QString::number(i + 1);
        const QString matchOfTrimmed = QStringLiteral("/*zmatchrt:") + n + QStringLiteral("*/"),
                      matchEnd = QStringLiteral("/*zmatch*/");
        if (choice == LikeChoice::Wildcard) {
            removeSpans(out, QStringLiteral("/*zlike:") + n + QStringLiteral("*/"), QStringLiteral("/*zlike*/"));
        } else if (matches) {
            if (choice == LikeChoice::Beginning)
                removeSpans(out, QStringLiteral("/*zmatch:") + n + QStringLiteral("*/"), matchEnd);
            removeSpans(out, matchOfTrimmed, matchEnd);
        }
    }
    return out;
}
} // namespace

QString withoutIdleLikeRanges(const QString &sql, const QVariantList &params)
{
    // A list runs its statement at each keystroke: the forms worked out last are kept, by the
    // statement and what each of its values chooses (three bits a value). Numbers alone leave
    // the statement as it is without a look through its text.
    constexpr qsizetype mostValues = 21;
    if (params.size() > mostValues)
        return likeForm(sql, params);
    quint64 choice = 0;
    for (qsizetype i = 0; i < params.size(); ++i)
        choice |= quint64(likeChoice(params[i])) << (3 * i);
    if (choice == 0)
        return sql;
    struct Kept {
        QString sql;
        quint64 choice = 0;
        QString form;
    };
    thread_local std::array<Kept, 16> kept;
    thread_local size_t nextKept = 0;
    for (const Kept &k : kept)
        if (k.choice == choice && k.sql == sql)
            return k.form;
    Kept &k = kept[nextKept++ % kept.size()];
    k = {sql, choice, likeForm(sql, params)};
    return k.form;
}

// zreplace(text, search, replacement): REPLACE as the original server's default collation
// makes it, finding the search text without regard to case (for every letter); NULL with a
// NULL argument, the text as it is for an empty search.
void replaceFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QString search =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]));
    const QString replacement =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]));
    QString out;
    if (search.isEmpty()) {
        out = text;
    } else {
        out.reserve(text.size());
        qsizetype from = 0;
        for (qsizetype at; (at = text.indexOf(search, from, Qt::CaseInsensitive)) >= 0; from = at + search.size()) {
            out += QStringView(text).mid(from, at - from);
            out += replacement;
        }
        out += QStringView(text).mid(from);
    }
    const QByteArray bytes = out.toUtf8();
    sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void registerDialectFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "zdivisor", 1, flags, nullptr, divisorFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "zint", 2, flags, nullptr, intFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "zint32", 1, flags, nullptr, int32Function, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "znum", 1, flags, nullptr, numberFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "zdatekey", 2, flags, nullptr, dateKeyFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "zreplace", 3, flags, nullptr, replaceFunction, nullptr, nullptr, nullptr);
    static int high = 1;
    for (int args = 1; args <= 2; ++args) {
        sqlite3_create_function_v2(db, "zlike_low", args, flags, nullptr, likeRangeFunction, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, "zlike_high", args, flags, &high, likeRangeFunction, nullptr, nullptr, nullptr);
    }
    sqlite3_create_collation_v2(db, textCollation, SQLITE_UTF8, nullptr, compareTexts, nullptr);
    // "ABC" is a name, never a text
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
}

QString postgresDialectFunctions()
{
    // zlike_re reads the pattern once, character by character (an array of them), with the
    // place of the next ']' known for each: its work grows with the pattern's length alone.
    // zlike_low and zlike_high give the range of folded texts that holds every text a folded
    // pattern matches, as likePrefix and likeRangeEnd do on the embedded engine: the characters
    // before the first wildcard or class, an escaped one as itself (an escape as the last
    // character stands for itself, as in zlike_re). Without an escape zlike_low is one
    // expression, which the server writes into the statement in place of the call.
    return QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION public.zlike_re(p text, esc text DEFAULT '') RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  pat text COLLATE "C" := p; e text COLLATE "C" := esc;
  ch text[] COLLATE "C"; n integer; closes integer[]; i integer; j integer; s integer; c text COLLATE "C";
  neg boolean; parts text[] COLLATE "C" := ARRAY['^']; cls text COLLATE "C";
BEGIN
  IF pat IS NULL OR e IS NULL THEN RETURN NULL; END IF;
  IF length(e) > 1 THEN
    RAISE EXCEPTION 'ESCAPE expression must be a single character' USING ERRCODE = '22019';
  END IF;
  ch := regexp_split_to_array(pat, '');
  n := coalesce(array_length(ch, 1), 0);
  closes := array_fill(n + 1, ARRAY[n + 1]);
  FOR k IN REVERSE n..1 LOOP
    closes[k] := CASE WHEN ch[k] = ']' THEN k ELSE closes[k + 1] END;
  END LOOP;
  i := 1;
  WHILE i <= n LOOP
    c := ch[i];
    IF e <> '' AND c = e AND i < n THEN
      i := i + 1; c := ch[i];
      parts := array_append(parts, CASE WHEN c ~ '^[[:alnum:] ]$' THEN c ELSE '\' || c END);
    ELSIF c = '%' THEN parts := array_append(parts, '.*');
    ELSIF c = '_' THEN parts := array_append(parts, '.');
    ELSIF c = '[' THEN
      neg := i < n AND ch[i + 1] = '^';
      s := i + CASE WHEN neg THEN 2 ELSE 1 END;
      j := CASE WHEN s < n THEN closes[s + 1] ELSE n + 1 END;
      IF j > n THEN
        parts := array_append(parts, '\[');
      ELSE
        cls := array_to_string(ch[s:j - 1], '');
        cls := replace(replace(replace(cls, '\', '\\'), '[', '\['), '^', '\^');
        parts := array_append(parts, '[' || CASE WHEN neg THEN '^' ELSE '' END || cls || ']');
        i := j;
      END IF;
    ELSE
      parts := array_append(parts, CASE WHEN c ~ '^[[:alnum:] ]$' THEN c ELSE '\' || c END);
    END IF;
    i := i + 1;
  END LOOP;
  RETURN array_to_string(parts, '') || '$';
END
$f$;
CREATE OR REPLACE FUNCTION public.zlike_low_escaped(p text, esc text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT AS $f$
DECLARE
  pat text COLLATE "C" := p; e text COLLATE "C" := esc; res text COLLATE "C" := '';
  n integer := length(p); i integer := 1; c text COLLATE "C";
BEGIN
  WHILE i <= n LOOP
    c := substr(pat, i, 1);
    IF c = e AND i < n THEN
      i := i + 1; res := res || substr(pat, i, 1);
    ELSIF c = '%' OR c = '_' OR c = '[' THEN
      EXIT;
    ELSE
      res := res || c;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN res;
END
$f$;
CREATE OR REPLACE FUNCTION public.zlike_low(p text, esc text DEFAULT '') RETURNS text
LANGUAGE sql IMMUTABLE AS $f$
SELECT CASE WHEN esc = '' THEN substring(p COLLATE "C" FROM '^[^%_[]*') ELSE public.zlike_low_escaped(p, esc) END
$f$;
CREATE OR REPLACE FUNCTION public.zlike_high(p text, esc text DEFAULT '') RETURNS text
LANGUAGE sql IMMUTABLE AS $f$ SELECT public.zlike_low(p, esc) || chr(1114111) $f$;
CREATE OR REPLACE FUNCTION public.zdate(d timestamp, style integer) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ SELECT d $f$;
CREATE OR REPLACE FUNCTION public.zreplace_ci(s text, f text, r text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
  ls text := lower(s COLLATE public.zci);
  lf text := lower(f COLLATE public.zci);
  n integer := length(f);
  p integer;
  done text := '';
BEGIN
  IF length(ls) <> length(s) OR length(lf) <> n THEN
    RETURN replace(s COLLATE "C", f COLLATE "C", r);
  END IF;
  LOOP
    p := strpos(ls COLLATE "C", lf COLLATE "C");
    EXIT WHEN p = 0;
    done := done || substr(s, 1, p - 1) || r;
    s := substr(s, p + n);
    ls := substr(ls, p + n);
  END LOOP;
  RETURN done || s;
END
$f$;
CREATE OR REPLACE FUNCTION public.zreplace(s text, f text, r text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN f = '' THEN s
            WHEN lower(f COLLATE public.zci) COLLATE "C" = upper(f COLLATE public.zci) COLLATE "C"
            THEN replace(s COLLATE "C", f COLLATE "C", r)
            ELSE public.zreplace_ci(s, f, r) END
$f$;
)SQL");
}

} // namespace db
