#include "platform/db/SqlTranslator.h"

#include "platform/db/CatalogueNames.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/DialectFunctions.h"
#include "platform/db/EngineCatalogue.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace db
{

namespace
{

enum class Tok { Space, Word, Quoted, String, Number, Param, Punct };

struct Token {
    Tok kind;
    QString text;
    QString upper() const { return text.toUpper(); }
    bool is(const char *word) const
    {
        return kind == Tok::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(QChar c) const { return kind == Tok::Punct && text.size() == 1 && text[0] == c; }
};

[[noreturn]] void refuse(const QString &construct, const QString &sql)
{
    throw DbException(adErrStatement,
                      QStringLiteral("Construct not supported by the data layer: %1\n[%2]").arg(construct, sql),
                      QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            out.push_back({Tok::Space, sql.mid(start, i - start)});
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            out.push_back({Tok::Space, QStringLiteral(" ")});
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // block comments nest, as on the original server; texts inside them are comment
            int level = 0;
            while (i < n) {
                if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                    ++level;
                    i += 2;
                } else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                    i += 2;
                    if (--level == 0)
                        break;
                } else {
                    ++i;
                }
            }
            if (level != 0)
                refuse(QStringLiteral("unterminated /* comment"), sql);
            out.push_back({Tok::Space, QStringLiteral(" ")});
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && sql[i + 1] == u'\'')) {
            if (c != u'\'')
                ++i; // N'…' is a plain text literal on both engines
            QString text = QStringLiteral("'");
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        text += QStringLiteral("''");
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += sql[i++];
            }
            if (!closed)
                refuse(QStringLiteral("unterminated text literal"), sql);
            text += u'\'';
            out.push_back({Tok::String, text});
        } else if (c == u'[') {
            const qsizetype close = sql.indexOf(u']', i);
            if (close < 0)
                refuse(QStringLiteral("unterminated [name]"), sql);
            out.push_back({Tok::Quoted, sql.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c == u'"') {
            // a quoted identifier, never a text
            const qsizetype close = sql.indexOf(u'"', i + 1);
            if (close < 0)
                refuse(QStringLiteral("unterminated \"name\""), sql);
            out.push_back({Tok::Quoted, sql.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E') && i + 1 < n &&
                (sql[i + 1].isDigit() ||
                 ((sql[i + 1] == u'-' || sql[i + 1] == u'+') && i + 2 < n && sql[i + 2].isDigit()))) {
                i += 2;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            out.push_back({Tok::Number, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            out.push_back({Tok::Word, sql.mid(start, i - start)});
        } else if (c == u'?') {
            ++i;
            out.push_back({Tok::Param, QStringLiteral("?")});
        } else {
            static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                            QStringLiteral("!="), QStringLiteral("||")};
            const QString pair = sql.mid(i, 2);
            if (two.contains(pair)) {
                i += 2;
                out.push_back({Tok::Punct, pair});
            } else {
                ++i;
                out.push_back({Tok::Punct, QString(c)});
            }
        }
    }
    return out;
}

// Constructs of the original dialect that have no translation: refused by name.
const QSet<QString> &refusedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("DATEADD"),  QStringLiteral("DATEDIFF"),        QStringLiteral("DATEPART"),
        QStringLiteral("DATENAME"), QStringLiteral("CHARINDEX"),       QStringLiteral("PATINDEX"),
        QStringLiteral("STUFF"),    QStringLiteral("REPLICATE"),       QStringLiteral("IIF"),
        QStringLiteral("NEWID"),    QStringLiteral("SCOPE_IDENTITY"),  QStringLiteral("@@IDENTITY"),
        QStringLiteral("@@SPID"),   QStringLiteral("@@ROWCOUNT"),      QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),  QStringLiteral("DECLARE"),         QStringLiteral("OUTPUT"),
        QStringLiteral("GO"),       QStringLiteral("IDENTITY_INSERT"), QStringLiteral("DB_ID"),
        QStringLiteral("DB_NAME"),  QStringLiteral("OBJECT_ID"),       QStringLiteral("USE"),
    };
    return words;
}

// The functions of the dialect a statement may call: each means on both engines what it meant
// on the original server (translated where the engine names it otherwise). Any other call is
// refused by name: an engine's own functions reach outside the data (other connections, the
// server's files, the engine's settings).
const QSet<QString> &allowedFunctions()
{
    static const QSet<QString> words = {
        QStringLiteral("SUBSTRING"), QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),   QStringLiteral("RTRIM"),
        QStringLiteral("LTRIM"),     QStringLiteral("UPPER"),   QStringLiteral("LOWER"),   QStringLiteral("CONCAT"),
        QStringLiteral("REPLACE"),   QStringLiteral("LEN"),     QStringLiteral("YEAR"),    QStringLiteral("MONTH"),
        QStringLiteral("DAY"),       QStringLiteral("COUNT"),   QStringLiteral("SUM"),     QStringLiteral("AVG"),
        QStringLiteral("MIN"),       QStringLiteral("MAX"),     QStringLiteral("ABS"),     QStringLiteral("ROUND"),
        QStringLiteral("FLOOR"),     QStringLiteral("CEILING"), QStringLiteral("SIGN"),    QStringLiteral("ISNULL"),
        QStringLiteral("COALESCE"),  QStringLiteral("NULLIF"),  QStringLiteral("GETDATE"), QStringLiteral("CAST"),
        QStringLiteral("CONVERT"),
    };
    return words;
}

// Type names, which take a size in parentheses (ALTER TABLE … ADD, CAST … AS).
const QSet<QString> &typeNames()
{
    static const QSet<QString> words = {
        QStringLiteral("VARCHAR"),   QStringLiteral("NVARCHAR"),  QStringLiteral("CHAR"),
        QStringLiteral("NCHAR"),     QStringLiteral("DECIMAL"),   QStringLiteral("NUMERIC"),
        QStringLiteral("FLOAT"),     QStringLiteral("VARBINARY"), QStringLiteral("BINARY"),
        QStringLiteral("DATETIME2"), QStringLiteral("TIME"),      QStringLiteral("DATETIMEOFFSET"),
    };
    return words;
}

// The engines' own catalogues and the data layer's own tables: no statement of the dialect
// reads or writes them.
bool isSystemName(const QString &name)
{
    const QString n = name.toLower();
    static const QStringList prefixes = {QStringLiteral("pg_"), QStringLiteral("sqlite_"), QStringLiteral("pragma_")};
    static const QSet<QString> names = {QStringLiteral("information_schema"), QStringLiteral("zundo"),
                                        QStringLiteral("zcommitted"), QStringLiteral("zrowversion"),
                                        QStringLiteral("zcolumns")};
    for (const QString &p : prefixes)
        if (n.startsWith(p))
            return true;
    return names.contains(n);
}

bool isAggregate(const Token &tk)
{
    static const QSet<QString> words = {QStringLiteral("COUNT"), QStringLiteral("COUNT_BIG"), QStringLiteral("SUM"),
                                        QStringLiteral("MIN"),   QStringLiteral("MAX"),       QStringLiteral("AVG"),
                                        QStringLiteral("STDEV"), QStringLiteral("VAR")};
    return words.contains(tk.upper());
}

const QSet<QString> &tableHints()
{
    static const QSet<QString> hints = {
        QStringLiteral("READPAST"),     QStringLiteral("NOLOCK"),         QStringLiteral("ROWLOCK"),
        QStringLiteral("UPDLOCK"),      QStringLiteral("HOLDLOCK"),       QStringLiteral("TABLOCK"),
        QStringLiteral("TABLOCKX"),     QStringLiteral("XLOCK"),          QStringLiteral("PAGLOCK"),
        QStringLiteral("NOWAIT"),       QStringLiteral("READCOMMITTED"),  QStringLiteral("READUNCOMMITTED"),
        QStringLiteral("SERIALIZABLE"), QStringLiteral("REPEATABLEREAD"),
    };
    return hints;
}

// Words after which a value cannot end: a "+" or "-" that follows one is a sign.
bool isKeyword(const Token &tk)
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),   QStringLiteral("WHERE"),  QStringLiteral("AND"),       QStringLiteral("OR"),
        QStringLiteral("NOT"),      QStringLiteral("ON"),     QStringLiteral("SET"),       QStringLiteral("THEN"),
        QStringLiteral("ELSE"),     QStringLiteral("WHEN"),   QStringLiteral("CASE"),      QStringLiteral("BY"),
        QStringLiteral("IN"),       QStringLiteral("IS"),     QStringLiteral("LIKE"),      QStringLiteral("BETWEEN"),
        QStringLiteral("AS"),       QStringLiteral("FROM"),   QStringLiteral("VALUES"),    QStringLiteral("HAVING"),
        QStringLiteral("DISTINCT"), QStringLiteral("TOP"),    QStringLiteral("ALL"),       QStringLiteral("EXISTS"),
        QStringLiteral("ESCAPE"),   QStringLiteral("RETURN"), QStringLiteral("UNION"),     QStringLiteral("JOIN"),
        QStringLiteral("INNER"),    QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),     QStringLiteral("OUTER"),
        QStringLiteral("CROSS"),    QStringLiteral("FULL"),   QStringLiteral("ORDER"),     QStringLiteral("GROUP"),
        QStringLiteral("WITH"),     QStringLiteral("INTO"),   QStringLiteral("UPDATE"),    QStringLiteral("DELETE"),
        QStringLiteral("INSERT"),   QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("ASC"),
        QStringLiteral("DESC"),     QStringLiteral("OFFSET"),
    };
    return tk.kind == Tok::Word && words.contains(tk.upper());
}

bool isComparison(const Token &tk)
{
    return tk.kind == Tok::Punct &&
           (tk.text == QLatin1String("=") || tk.text == QLatin1String("<>") || tk.text == QLatin1String("!=") ||
            tk.text == QLatin1String("<") || tk.text == QLatin1String(">") || tk.text == QLatin1String("<=") ||
            tk.text == QLatin1String(">="));
}

// A number written without a fraction or an exponent that the server reads as an int.
bool isIntLiteral(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok && v <= 2147483647;
}

bool isArithmetic(const Token &tk)
{
    return tk.kind == Tok::Punct && tk.text.size() == 1 && QStringLiteral("+-*/%").contains(tk.text[0]);
}

// The kind of a value a function of the dialect returns; nullopt: the kind of its first
// argument; Unknown for functions this list does not name.
std::optional<ValueKind> functionKind(const QString &upper)
{
    static const QSet<QString> text = {QStringLiteral("SUBSTRING"), QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),
                                       QStringLiteral("RTRIM"),     QStringLiteral("LTRIM"),  QStringLiteral("UPPER"),
                                       QStringLiteral("LOWER"),     QStringLiteral("CONCAT"), QStringLiteral("REPLACE"),
                                       QStringLiteral("STR")};
    static const QSet<QString> integer = {QStringLiteral("LEN"), QStringLiteral("YEAR"), QStringLiteral("MONTH"),
                                          QStringLiteral("DAY"), QStringLiteral("COUNT")};
    static const QSet<QString> number = {QStringLiteral("ABS"),     QStringLiteral("ROUND"), QStringLiteral("FLOOR"),
                                         QStringLiteral("CEILING"), QStringLiteral("SIGN"),  QStringLiteral("SUM"),
                                         QStringLiteral("AVG")};
    static const QSet<QString> first = {QStringLiteral("ISNULL"), QStringLiteral("COALESCE"), QStringLiteral("MIN"),
                                        QStringLiteral("MAX"), QStringLiteral("NULLIF")};
    if (text.contains(upper))
        return ValueKind::Text;
    if (integer.contains(upper))
        return ValueKind::Integer;
    if (number.contains(upper))
        return ValueKind::Number;
    if (upper == QLatin1String("GETDATE"))
        return ValueKind::Date;
    if (first.contains(upper))
        return std::nullopt;
    return ValueKind::Unknown;
}

ValueKind kindOfType(const QString &type)
{
    const QString t = type.toUpper();
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("SMALLDATETIME") ||
        t == QLatin1String("DATETIME2"))
        return ValueKind::Date;
    if (t == QLatin1String("VARCHAR") || t == QLatin1String("NVARCHAR") || t == QLatin1String("CHAR") ||
        t == QLatin1String("NCHAR"))
        return ValueKind::Text;
    if (t == QLatin1String("INT") || t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT") ||
        t == QLatin1String("TINYINT"))
        return ValueKind::Integer;
    return ValueKind::Number;
}

// A limit waiting for the end of its SELECT: the parenthesis depth of the SELECT, the
// limit, and where the SELECT starts in the output (a SELECT before UNION is wrapped).
struct PendingLimit {
    int depth;
    QString limit;
    int selectAt;
};

// An ORDER BY list being written: its depth and the last token of the current item.
struct OrderList {
    int depth;
    int lastToken = -1;
};

class Translator
{
public:
    Translator(const QString &sql, EngineKind engine, const QString &own, const ColumnKinds &kinds)
        : sql_(sql), engine_(engine), own_(own.toUpper()), kinds_(kinds), toks_(tokenize(sql))
    {
        outAt_.assign(toks_.size(), -1);
        // each value's number by its place in the statement as written, counted once: a
        // statement of thousands of values would otherwise recount them for every one
        paramOrdinals_.assign(toks_.size(), 0);
        for (int i = 0, n = 0; i < int(toks_.size()); ++i)
            if (toks_[size_t(i)].kind == Tok::Param)
                paramOrdinals_[size_t(i)] = ++n;
        outEnd_.assign(toks_.size(), -1);
    }

    Translation run()
    {
        Translation t;
        t.values = paramOrdinals_.empty() ? 0 : *std::max_element(paramOrdinals_.begin(), paramOrdinals_.end());
        collectNames(t);
        const int first = next(-1);
        if (first < 0) {
            t.noop = true;
            return t;
        }
        statementKind(first);
        if (toks_[first].is("SET") && lockTimeoutStatement(first, t))
            return t;
        t.returnsRows = toks_[first].is("SELECT") || toks_[first].is("WITH");
        checkCallsAndNames();
        collectQualifiers(t);
        collectCommonTables(first);
        collectScope();
        markDateTexts();
        markInsertedDates();
        markTrimmedTexts();
        markTextCollations();
        analyseBaseTable(first, t);
        if (toks_[first].is("SELECT"))
            filtersFrom_ = topLevelFrom(first);
        QString out;
        out.reserve(sql_.size() + 16);
        emitRange(0, int(toks_.size()), out, t, true);
        t.sql = out;
        return t;
    }

    // What the statement names, read without translating it (which needs the columns' kinds):
    // the first parts of its dotted names, the catalogues among them. Refuses what the
    // translation refuses by name (statement kinds, calls, the engines' catalogues).
    Translation reach()
    {
        Translation t;
        const int first = next(-1);
        if (first < 0)
            return t;
        statementKind(first);
        checkCallsAndNames();
        collectQualifiers(t);
        return t;
    }

private:
    [[noreturn]] void refuse(const QString &construct) const { db::refuse(construct, sql_); }

    int next(int i) const
    {
        for (int j = i + 1; j < int(toks_.size()); ++j)
            if (toks_[j].kind != Tok::Space)
                return j;
        return -1;
    }
    int previous(int i) const
    {
        for (int j = i - 1; j >= 0; --j)
            if (toks_[j].kind != Tok::Space)
                return j;
        return -1;
    }

    // The first token of the dotted name that ends at `i` (CAT.dbo.table, CAT..table).
    int nameStart(int i) const
    {
        int start = i;
        for (int dot = previous(start); dot >= 0 && toks_[size_t(dot)].isPunct(u'.');) {
            int before = previous(dot);
            if (before >= 0 && toks_[size_t(before)].isPunct(u'.'))
                before = previous(before);
            if (!isName(before))
                break;
            start = before;
            dot = previous(start);
        }
        return start;
    }

    // The statement kinds of the subset; transactions are the connection's, never a text's.
    void statementKind(int first) const
    {
        const Token &tk = toks_[first];
        if (tk.is("BEGIN") || tk.is("COMMIT") || tk.is("ROLLBACK") || tk.is("SAVE")) {
            const int second = next(first);
            refuse(tk.upper() +
                   (second >= 0 && toks_[second].kind == Tok::Word ? u' ' + toks_[second].upper() : QString()) +
                   QStringLiteral(" (transactions belong to the connection's calls)"));
        }
        const int second = next(first);
        const bool dropTable = (tk.is("DROP") || tk.is("ALTER")) && second >= 0 && toks_[second].is("TABLE");
        if (!(tk.is("SELECT") || tk.is("INSERT") || tk.is("UPDATE") || tk.is("DELETE") || tk.is("SET") ||
              tk.is("WITH") || dropTable))
            refuse(QStringLiteral("statement ") + tk.text.toUpper());
    }

    void collectNames(Translation &t) const
    {
        for (const Token &tk : toks_)
            if (tk.kind == Tok::Word || tk.kind == Tok::Quoted) {
                const QString low = tk.text.toLower();
                if (!t.names.contains(low))
                    t.names.insert(low, tk.text);
            } else if (tk.kind == Tok::String && tk.text.size() > 2) {
                // 'Alias' written as a text after AS names a column too
                const QString inner = tk.text.mid(1, tk.text.size() - 2);
                if (!inner.contains(u' ') && !t.names.contains(inner.toLower()))
                    t.names.insert(inner.toLower(), inner);
            }
    }

    // Calls of functions outside the dialect's list, the engines' catalogues and the engine's
    // own syntax for conversions are refused by name.
    void checkCallsAndNames() const
    {
        for (int i = 0; i < int(toks_.size()); ++i) {
            const Token &tk = toks_[size_t(i)];
            if (tk.isPunct(u':') && next(i) == i + 1 && toks_[size_t(i + 1)].isPunct(u':'))
                refuse(QStringLiteral("::"));
            if (tk.kind != Tok::Word && tk.kind != Tok::Quoted)
                continue;
            if (isSystemName(tk.text))
                refuse(QStringLiteral("system catalogue ") + tk.text);
            const int nx = next(i);
            if (nx < 0 || !toks_[size_t(nx)].isPunct(u'('))
                continue;
            const int pv = previous(i);
            // INSERT INTO table (columns …), the table also named by its catalogue
            // (CAT.dbo.table, CAT..table)
            const int into = previous(nameStart(i));
            if (into >= 0 && toks_[size_t(into)].is("INTO"))
                continue;
            // WITH name (columns …) AS (query): a common table's columns
            const int after = next(matchingParen(nx));
            if (after >= 0 && toks_[size_t(after)].is("AS") && next(after) >= 0 &&
                toks_[size_t(next(after))].isPunct(u'('))
                continue;
            const QString up = tk.upper();
            // ROW_NUMBER() OVER (…): the row's number in its partition, on both engines
            if (tk.kind == Tok::Word && up == QLatin1String("ROW_NUMBER") && pv >= 0 &&
                !toks_[size_t(pv)].isPunct(u'.')) {
                const int close = next(nx);
                const int over = close >= 0 ? next(close) : -1;
                if (close >= 0 && toks_[size_t(close)].isPunct(u')') && over >= 0 && toks_[size_t(over)].is("OVER") &&
                    next(over) >= 0 && toks_[size_t(next(over))].isPunct(u'('))
                    continue;
            }
            if (tk.kind == Tok::Word && up == QLatin1String("OVER") && pv >= 0 && toks_[size_t(pv)].isPunct(u')') &&
                previous(pv) >= 0 && toks_[size_t(previous(pv))].isPunct(u'(') && previous(previous(pv)) >= 0 &&
                toks_[size_t(previous(previous(pv)))].is("ROW_NUMBER"))
                continue;
            if (tk.kind == Tok::Word &&
                (refusedWords().contains(up) || isKeyword(tk) || typeNames().contains(up) ||
                 (allowedFunctions().contains(up) && !(pv >= 0 && toks_[size_t(pv)].isPunct(u'.')))))
                continue;
            refuse(QStringLiteral("function ") + tk.text);
        }
    }

    // The first part of every dotted name (a catalogue, a schema, a table or an alias).
    void collectQualifiers(Translation &t) const
    {
        for (int i = 0; i < int(toks_.size()); ++i) {
            if (!isName(i))
                continue;
            const int dot = next(i);
            const int before = previous(i);
            if (dot < 0 || !toks_[size_t(dot)].isPunct(u'.') || (before >= 0 && toks_[size_t(before)].isPunct(u'.')))
                continue;
            const QString part = toks_[size_t(i)].text.toUpper();
            if (part != own_ && !t.qualifiers.contains(part))
                t.qualifiers << part;
        }
    }

    // ---- the tables a statement names, for the kinds of its columns ----

    struct ScopeTable {
        QString alias;
        QString catalogue;
        QString table;
        int at = -1; // its name's token
    };

    bool isName(int i) const { return i >= 0 && (toks_[i].kind == Tok::Word || toks_[i].kind == Tok::Quoted); }

    // A table made by a SELECT in the FROM of another ("FROM (SELECT …) AS x") or named before
    // the statement ("WITH x [(columns)] AS (SELECT …)"): its alias and its columns by the names
    // they go by, each with the tokens of its expression; `star`: its SELECT reads "*" (or
    // "t.*"), whose columns are those of the tables it reads.
    struct DerivedColumn {
        QString name; // empty: an expression without a name
        int first, last;
    };
    struct DerivedTable {
        QString alias;
        QList<DerivedColumn> columns;
        bool star = false;
        int open = -1; // the parenthesis of its SELECT
    };

    // The items of the select list of the SELECT at `select` (after DISTINCT, ALL, TOP n, up to
    // the SELECT's own FROM, or to `close` for a SELECT without one).
    DerivedTable selectItems(int select, int close) const
    {
        DerivedTable d;
        int k = next(select);
        while (k >= 0 && (toks_[size_t(k)].is("DISTINCT") || toks_[size_t(k)].is("ALL")))
            k = next(k);
        if (k >= 0 && toks_[size_t(k)].is("TOP")) {
            k = next(k);
            k = k >= 0 && toks_[size_t(k)].isPunct(u'(') ? next(matchingParen(k)) : next(k);
        }
        int depth = 0, itemStart = k;
        QList<std::pair<int, int>> items;
        for (int j = k; j >= 0 && j < close; j = next(j)) {
            const Token &tk = toks_[size_t(j)];
            if (tk.isPunct(u'('))
                ++depth;
            else if (tk.isPunct(u')'))
                --depth;
            else if (depth == 0 && (tk.isPunct(u',') || tk.is("FROM") || tk.is("UNION") || tk.is("EXCEPT") ||
                                    tk.is("INTERSECT") || tk.is("ORDER"))) {
                items.append({itemStart, previous(j)});
                itemStart = -1;
                if (!tk.isPunct(u','))
                    break;
                itemStart = next(j);
            }
        }
        if (itemStart >= 0 && close >= 0)
            items.append({itemStart, previous(close)});
        for (const auto &[first, last] : items) {
            if (first < 0 || last < first)
                continue;
            if (toks_[size_t(last)].isPunct(u'*')) {
                d.star = true;
                continue;
            }
            const int before = previous(last);
            if (isName(last) && before >= first && toks_[size_t(before)].is("AS")) {
                d.columns.append({toks_[size_t(last)].text, first, previous(before)});
            } else if (isName(last) && (last == first || toks_[size_t(before)].isPunct(u'.'))) {
                d.columns.append({toks_[size_t(last)].text, first, last}); // a column by its own name
            } else if (isName(last) && !isKeyword(toks_[size_t(last)]) && !isArithmetic(toks_[size_t(before)]) &&
                       !toks_[size_t(before)].isPunct(u'.') && !toks_[size_t(before)].isPunct(u'(') &&
                       !toks_[size_t(before)].isPunct(u',')) {
                d.columns.append({toks_[size_t(last)].text, first, before}); // "expression alias"
            } else {
                d.columns.append({QString(), first, last});
            }
        }
        return d;
    }

    // The derived table whose SELECT opens at `open` (its parenthesis), when an alias follows.
    void collectDerived(int open)
    {
        const int select = next(open);
        const int close = matchingParen(open);
        if (select < 0 || !toks_[size_t(select)].is("SELECT") || close < 0)
            return;
        int a = next(close);
        if (a >= 0 && toks_[size_t(a)].is("AS"))
            a = next(a);
        if (!isName(a) || isKeyword(toks_[size_t(a)]))
            return;
        DerivedTable d = selectItems(select, close);
        d.alias = toks_[size_t(a)].text;
        d.open = open;
        derived_.push_back(d);
    }

    // The tables a statement names before its SELECT ("WITH x [(a, b)] AS (SELECT …), …"),
    // their columns renamed by the list that follows the name.
    void collectCommonTables(int first)
    {
        if (!toks_[size_t(first)].is("WITH"))
            return;
        for (int k = next(first); isName(k);) {
            int as = next(k);
            QStringList names;
            if (as >= 0 && toks_[size_t(as)].isPunct(u'(')) {
                const int close = matchingParen(as);
                for (int j = next(as); j >= 0 && j < close; j = next(j))
                    if (isName(j))
                        names << toks_[size_t(j)].text;
                as = next(close);
            }
            const int open = as >= 0 && toks_[size_t(as)].is("AS") ? next(as) : -1;
            if (open < 0 || !toks_[size_t(open)].isPunct(u'(') || next(open) < 0 ||
                !toks_[size_t(next(open))].is("SELECT"))
                return;
            const int close = matchingParen(open);
            DerivedTable d = selectItems(next(open), close);
            d.alias = toks_[size_t(k)].text;
            d.open = open;
            for (qsizetype c = 0; c < names.size() && c < d.columns.size(); ++c)
                d.columns[c].name = names[c];
            derived_.push_back(d);
            const int comma = next(close);
            if (comma < 0 || !toks_[size_t(comma)].isPunct(u','))
                return;
            k = next(comma);
        }
    }

    void collectScope()
    {
        // the innermost parenthesis around each token
        parenOf_.assign(toks_.size(), -1);
        std::vector<int> open;
        for (int i = 0; i < int(toks_.size()); ++i) {
            if (toks_[size_t(i)].isPunct(u')') && !open.empty())
                open.pop_back();
            parenOf_[size_t(i)] = open.empty() ? -1 : open.back();
            if (toks_[size_t(i)].isPunct(u'('))
                open.push_back(i);
        }
        for (int i = 0; i < int(toks_.size()); ++i) {
            const Token &tk = toks_[i];
            if (!(tk.is("FROM") || tk.is("JOIN") || tk.is("UPDATE") || tk.is("INTO")))
                continue;
            int k = next(i);
            if (k >= 0 && toks_[size_t(k)].isPunct(u'(') && (tk.is("FROM") || tk.is("JOIN")))
                collectDerived(k);
            while (isName(k)) {
                QStringList parts{toks_[k].text};
                int last = k;
                while (next(last) >= 0 && toks_[next(last)].isPunct(u'.')) {
                    int part = next(next(last));
                    if (part >= 0 && toks_[part].isPunct(u'.')) {
                        parts << QStringLiteral("dbo");
                        part = next(part);
                    }
                    if (!isName(part))
                        break;
                    parts << toks_[part].text;
                    last = part;
                }
                ScopeTable st;
                st.table = parts.last();
                st.at = k;
                if (parts.size() == 3 && parts[0].toUpper() != own_)
                    st.catalogue = parts[0].toUpper();
                int a = next(last);
                if (a >= 0 && toks_[a].is("AS"))
                    a = next(a);
                if (isName(a) && !isKeyword(toks_[a]) && !toks_[a].is("WITH")) {
                    st.alias = toks_[a].text;
                    last = a;
                }
                if (parts[0].compare(QLatin1String("sys"), Qt::CaseInsensitive) != 0)
                    scope_.push_back(st);
                const int comma = next(last);
                if (comma < 0 || !toks_[comma].isPunct(u',') || !tk.is("FROM"))
                    break;
                k = next(comma);
            }
        }
    }

    // The kind of `column` of the named table `st`, asked once per statement.
    ValueKind tableColumnKind(const ScopeTable &st, const QString &column)
    {
        const QString key = st.catalogue + u'.' + st.table.toLower() + u'.' + column.toLower();
        auto it = columnKinds_.constFind(key);
        if (it == columnKinds_.constEnd())
            it = columnKinds_.insert(key, kinds_(st.catalogue, st.table, column));
        return *it;
    }

    // Whether the parenthesis at `open` stands around the token `at`.
    bool encloses(int open, int at) const
    {
        for (int p = at >= 0 ? parenOf_[size_t(at)] : -1; p >= 0; p = parenOf_[size_t(p)])
            if (p == open)
                return true;
        return false;
    }
    // The parenthesis of the SELECT whose FROM names the token `at` (-1: the statement's own),
    // a parenthesised join passed over.
    int selectAround(int at) const
    {
        int p = at >= 0 ? parenOf_[size_t(at)] : -1;
        while (p >= 0 && !(next(p) >= 0 && toks_[size_t(next(p))].is("SELECT")))
            p = parenOf_[size_t(p)];
        return p;
    }

    // The SELECT whose FROM names the derived table `d` (-1: the statement's own, and a common
    // table's).
    int selectOf(const DerivedTable &d) const { return selectAround(d.open); }

    // The kind of `column` (of the table or alias `qualifier`) named at the token `at` (-1: a
    // place not known, every table of the statement in turn): the tables of the SELECT the
    // column stands in first, then those of each SELECT around it outward, as the server binds
    // a name. A table a SELECT in parentheses reads is thus seen only from within it, and a
    // derived table's columns only from outside its own SELECT.
    ValueKind columnKind(const QString &qualifier, const QString &column, int at = -1)
    {
        if (!kinds_)
            return ValueKind::Unknown;
        if (at < 0)
            return kindAmong(qualifier, column, std::nullopt, at);
        for (int select = selectAround(at);; select = selectAround(select)) {
            if (const ValueKind k = kindAmong(qualifier, column, select, at); k != ValueKind::Unknown)
                return k;
            if (select < 0)
                return ValueKind::Unknown;
        }
    }

    // The kind of `column` among the tables the FROM of the SELECT at `select` names (all the
    // statement's with no `select`): its named tables, then its derived and common tables, a
    // derived table's column by the kind of its expression or, for a "*", of the column of that
    // name among the tables of the derived table's own SELECT.
    ValueKind kindAmong(const QString &qualifier, const QString &column, std::optional<int> select, int at)
    {
        const auto named = [&](const QString &alias, const QString &table) {
            return qualifier.isEmpty() || qualifier.compare(alias, Qt::CaseInsensitive) == 0 ||
                   (!table.isEmpty() && qualifier.compare(table, Qt::CaseInsensitive) == 0);
        };
        for (const ScopeTable &st : scope_) {
            if (!named(st.alias, st.table) || (select && selectAround(st.at) != *select))
                continue;
            if (const ValueKind k = tableColumnKind(st, column); k != ValueKind::Unknown)
                return k;
        }
        if (derivedDepth_ >= 8)
            return ValueKind::Unknown;
        for (const DerivedTable &d : derived_) {
            if (!named(d.alias, QString()) || (select && selectOf(d) != *select) || encloses(d.open, at))
                continue;
            bool byName = false;
            ValueKind k = ValueKind::Unknown;
            ++derivedDepth_;
            for (const DerivedColumn &c : d.columns)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
                    byName = true;
                    k = expressionKind(c.first, c.last);
                    if (k != ValueKind::Unknown)
                        break;
                }
            if (d.star && !byName)
                k = kindAmong(QString(), column, d.open, -1);
            --derivedDepth_;
            if (k != ValueKind::Unknown)
                return k;
        }
        return ValueKind::Unknown;
    }

    // ---- operands and their kinds ----

    // Finds the token that closes the parenthesis opened at `open`.
    int matchingParen(int open) const
    {
        int depth = 0;
        for (int i = open; i < int(toks_.size()); ++i) {
            if (toks_[i].isPunct(u'('))
                ++depth;
            else if (toks_[i].isPunct(u')') && --depth == 0)
                return i;
        }
        refuse(QStringLiteral("unbalanced parenthesis"));
    }
    int matchingOpen(int close) const
    {
        int depth = 0;
        for (int i = close; i >= 0; --i) {
            if (toks_[i].isPunct(u')'))
                ++depth;
            else if (toks_[i].isPunct(u'(') && --depth == 0)
                return i;
        }
        refuse(QStringLiteral("unbalanced parenthesis"));
    }

    // The last token of the operand that starts at `first` (a value, a name, a call, CASE …
    // END or a parenthesised expression).
    int operandEnd(int first) const
    {
        if (first < 0)
            return first;
        int k = first;
        while (k >= 0) {
            if (toks_[k].is("CASE")) {
                int depth = 0;
                for (int j = k; j < int(toks_.size()); ++j) {
                    if (toks_[j].is("CASE"))
                        ++depth;
                    else if (toks_[j].is("END") && --depth == 0) {
                        k = j;
                        break;
                    }
                }
            } else if (toks_[k].isPunct(u'(')) {
                k = matchingParen(k);
            } else if (toks_[k].kind == Tok::Word && next(k) >= 0 && toks_[next(k)].isPunct(u'(')) {
                k = matchingParen(next(k));
            }
            const int dot = next(k);
            if (dot < 0 || !toks_[dot].isPunct(u'.') || next(dot) < 0)
                return k;
            k = next(dot);
        }
        return k;
    }

    // The first token of the operand that ends at `last`.
    int operandStart(int last) const
    {
        int k = last;
        while (k >= 0) {
            if (toks_[k].isPunct(u')')) {
                k = matchingOpen(k);
                const int fn = previous(k);
                if (fn >= 0 && toks_[fn].kind == Tok::Word &&
                    (!isKeyword(toks_[fn]) || toks_[fn].is("LEFT") || toks_[fn].is("RIGHT")))
                    k = fn;
            } else if (toks_[k].is("END")) {
                int depth = 0;
                for (int j = k; j >= 0; --j) {
                    if (toks_[j].is("END"))
                        ++depth;
                    else if (toks_[j].is("CASE") && --depth == 0) {
                        k = j;
                        break;
                    }
                }
            }
            const int dot = previous(k);
            if (dot < 0 || !toks_[dot].isPunct(u'.') || previous(dot) < 0)
                return k;
            k = previous(dot);
        }
        return k;
    }

    // A "+" or "-" at `i` joins two values (not a sign).
    bool binary(int i) const
    {
        const int p = previous(i);
        if (p < 0)
            return false;
        const Token &tk = toks_[p];
        if (tk.kind == Tok::Punct)
            return tk.isPunct(u')');
        if (tk.kind == Tok::Word)
            return !isKeyword(tk) || tk.is("END");
        return true;
    }

    ValueKind kindOf(int a, int b)
    {
        if (a < 0 || b < a)
            return ValueKind::Unknown;
        const Token &tk = toks_[a];
        if (a == b) {
            switch (tk.kind) {
            case Tok::String:
                return ValueKind::Text;
            case Tok::Number:
                return isIntLiteral(tk.text) ? ValueKind::Integer : ValueKind::Number;
            case Tok::Word:
                if (tk.is("NULL"))
                    return ValueKind::Null;
                return columnKind(QString(), tk.text, a);
            case Tok::Quoted:
                return columnKind(QString(), tk.text, a);
            default:
                return ValueKind::Unknown;
            }
        }
        if (tk.isPunct(u'(') && matchingParen(a) == b) {
            const int inner = next(a);
            if (inner >= 0 && toks_[inner].is("SELECT"))
                return subqueryKind(inner, b);
            return expressionKind(inner, previous(b));
        }
        if (tk.is("CASE") && operandEnd(a) == b)
            return caseKind(a, b);
        if (tk.kind == Tok::Word && next(a) >= 0 && toks_[next(a)].isPunct(u'(') && matchingParen(next(a)) == b) {
            const QString up = tk.upper();
            if (up == QLatin1String("CAST")) {
                for (int j = next(a); j < b; ++j)
                    if (toks_[j].is("AS") && next(j) < b)
                        return kindOfType(toks_[next(j)].text);
                return ValueKind::Unknown;
            }
            if (up == QLatin1String("CONVERT"))
                return kindOfType(toks_[next(next(a))].text);
            const std::optional<ValueKind> k = functionKind(up);
            if (k)
                return *k;
            const int arg = next(next(a));
            return kindOf(arg, operandEnd(arg));
        }
        // qualifier.column
        if (isName(b) && previous(b) >= 0 && toks_[previous(b)].isPunct(u'.'))
            return columnKind(toks_[previous(previous(b))].text, toks_[b].text, b);
        return ValueKind::Unknown;
    }

    // The kind of the value a SELECT in parentheses gives (its one column), from `select` to
    // its closing parenthesis.
    ValueKind subqueryKind(int select, int close)
    {
        const DerivedTable items = selectItems(select, close);
        if (items.star || items.columns.size() != 1 || derivedDepth_ >= 8)
            return ValueKind::Unknown;
        ++derivedDepth_;
        const ValueKind k = expressionKind(items.columns[0].first, items.columns[0].last);
        --derivedDepth_;
        return k;
    }

    // The kind of the results of CASE … END (from `caseAt` to `end`): the kind they all have,
    // NULLs and values of unknown kind aside; Unknown when they differ.
    ValueKind caseKind(int caseAt, int end)
    {
        QList<ValueKind> kinds;
        int depth = 0, result = -1;
        for (int j = next(caseAt); j >= 0 && j <= end; j = next(j)) {
            const Token &tk = toks_[size_t(j)];
            if (tk.isPunct(u'(')) {
                j = matchingParen(j);
            } else if (tk.is("CASE")) {
                ++depth;
            } else if (tk.is("END") && depth > 0) {
                --depth;
            } else if (depth == 0 && (tk.is("WHEN") || tk.is("ELSE") || tk.is("END"))) {
                if (result >= 0 && previous(j) >= result)
                    kinds << expressionKind(result, previous(j));
                result = tk.is("ELSE") ? next(j) : -1;
            } else if (depth == 0 && tk.is("THEN")) {
                result = next(j);
            }
        }
        kinds.removeAll(ValueKind::Unknown);
        kinds.removeAll(ValueKind::Null);
        if (kinds.isEmpty())
            return ValueKind::Unknown;
        if (std::all_of(kinds.cbegin(), kinds.cend(), isNumberKind))
            return kinds.contains(ValueKind::Number) ? ValueKind::Number : ValueKind::Integer;
        return std::all_of(kinds.cbegin(), kinds.cend(), [&](ValueKind k) { return k == kinds.first(); })
                   ? kinds.first()
                   : ValueKind::Unknown;
    }

    // The kind of an arithmetic expression over operands (Unknown for anything else).
    ValueKind expressionKind(int a, int b)
    {
        bool text = false, date = false, number = true, integer = true;
        int k = a;
        while (k >= 0 && k <= b) {
            if (toks_[k].isPunct(u'-') || toks_[k].isPunct(u'+'))
                k = next(k); // a sign
            const int e = operandEnd(k);
            if (e < 0 || e > b)
                return ValueKind::Unknown;
            const ValueKind kind = kindOf(k, e);
            text = text || kind == ValueKind::Text;
            date = date || kind == ValueKind::Date;
            number = number && (isNumberKind(kind) || kind == ValueKind::Null);
            integer = integer && kind == ValueKind::Integer;
            const int op = next(e);
            if (op < 0 || op > b)
                break;
            if (!isArithmetic(toks_[op]))
                return ValueKind::Unknown;
            k = next(op);
        }
        if (text)
            return ValueKind::Text;
        if (date)
            return ValueKind::Date;
        if (!number)
            return ValueKind::Unknown;
        return integer ? ValueKind::Integer : ValueKind::Number;
    }

    // A text written as a value of a date column (INSERT … VALUES) is read as a date too.
    void markInsertedDates()
    {
        int into = -1;
        for (int i = 0; i < int(toks_.size()) && into < 0; ++i)
            if (toks_[size_t(i)].is("INTO"))
                into = i;
        if (into < 0)
            return;
        int k = next(into);
        while (k >= 0 && !toks_[size_t(k)].isPunct(u'(') && !toks_[size_t(k)].is("VALUES"))
            k = next(k);
        if (k < 0 || !toks_[size_t(k)].isPunct(u'('))
            return;
        QList<ValueKind> columns;
        const int close = matchingParen(k);
        for (const auto &[a, b] : arguments(k, close)) {
            const int name = next(a - 1);
            columns << (isName(name) && next(name) == b ? columnKind(QString(), toks_[size_t(name)].text)
                                                        : ValueKind::Unknown);
        }
        const int values = next(close);
        if (values < 0 || !toks_[size_t(values)].is("VALUES"))
            return;
        for (int row = next(values); row >= 0 && toks_[size_t(row)].isPunct(u'(');) {
            const int end = matchingParen(row);
            int column = 0;
            for (const auto &[a, b] : arguments(row, end)) {
                const int value = next(a - 1);
                if (column < columns.size() && columns[column] == ValueKind::Date && readsAsDate(value) &&
                    next(value) == b)
                    dateTexts_.insert(value);
                ++column;
            }
            const int comma = next(end);
            row = comma >= 0 && toks_[size_t(comma)].isPunct(u',') ? next(comma) : -1;
        }
    }

    // The first tokens of the two bounds of the BETWEEN at `k` (-1 for one that is missing).
    std::pair<int, int> betweenBounds(int k) const
    {
        const int lo = next(k);
        const int conj = lo >= 0 ? next(expressionEnd(lo)) : -1;
        return {lo, conj >= 0 && toks_[size_t(conj)].is("AND") ? next(conj) : -1};
    }

    // The assignments of an UPDATE (from its SET to its WHERE or FROM), which compare nothing;
    // {-1, -1} for any other statement.
    std::pair<int, int> assignments() const
    {
        const int first = next(-1);
        if (first < 0 || !toks_[size_t(first)].is("UPDATE"))
            return {-1, -1};
        int depth = 0, setFrom = -1;
        for (int k = first; k < int(toks_.size()); ++k) {
            if (toks_[size_t(k)].isPunct(u'('))
                ++depth;
            else if (toks_[size_t(k)].isPunct(u')'))
                --depth;
            else if (depth == 0 && setFrom < 0 && toks_[size_t(k)].is("SET"))
                setFrom = k;
            else if (depth == 0 && setFrom >= 0 && (toks_[size_t(k)].is("WHERE") || toks_[size_t(k)].is("FROM")))
                return {setFrom, k};
        }
        return {setFrom, int(toks_.size())};
    }

    // On the server engine, texts and values compared with a text column lose their trailing
    // blanks, which the original server does not regard (the embedded engine's collation
    // does not regard them either). A text written in the statement loses them also where it is
    // compared with a value whose kind cannot be told: a number or a date is read from it alike.
    void markTrimmedTexts()
    {
        if (engine_ != EngineKind::PostgreSQL)
            return;
        const auto bare = [&](int i) {
            return i >= 0 && (toks_[size_t(i)].kind == Tok::String || toks_[size_t(i)].kind == Tok::Param) &&
                   operandEnd(i) == i;
        };
        const auto written = [&](int i) { return i >= 0 && toks_[size_t(i)].kind == Tok::String && bare(i); };
        // the value that ends the text made by the expression from `first` ("'a' + ?": the ?),
        // or the expression itself when it is one value; -1 for none
        const auto endOfText = [&](int first, bool onlyWritten) {
            const int last = first < 0 ? -1 : expressionEnd(first);
            if (!(onlyWritten ? written(last) : bare(last)))
                return -1;
            return last == first || expressionKind(first, last) == ValueKind::Text ? last : -1;
        };
        const auto [setFrom, setTo] = assignments();
        for (int k = 0; k < int(toks_.size()); ++k) {
            if (isComparison(toks_[size_t(k)])) {
                const int l = previous(k), r = next(k);
                if (l < 0 || r < 0)
                    continue;
                const int ls = expressionStart(l);
                const ValueKind lk = kindOf(operandStart(l), l), rk = expressionKind(r, expressionEnd(r));
                if (bare(r) && expressionEnd(r) == r && lk == ValueKind::Text) {
                    trimmedTexts_.insert(r);
                    // the stored text's trailing blanks are not regarded either: the texts
                    // equal to a value are those from it up to it followed by blanks
                    const QString &op = toks_[size_t(k)].text;
                    if ((setFrom < 0 || k < setFrom || k > setTo) && op != QLatin1String("<") &&
                        op != QLatin1String(">="))
                        paddedAt_.insert(k, r);
                } else if (lk == ValueKind::Text || lk == ValueKind::Unknown) {
                    if (const int end = endOfText(r, lk == ValueKind::Unknown); end >= 0)
                        trimmedTexts_.insert(end);
                }
                // the left one ends at `l`: trimmed where it is a text, or the value alone
                if ((ls == l || expressionKind(ls, l) == ValueKind::Text) &&
                    ((bare(l) && rk == ValueKind::Text) || (written(l) && rk == ValueKind::Unknown)))
                    trimmedTexts_.insert(l);
                continue;
            }
            const bool in = toks_[size_t(k)].is("IN"), between = toks_[size_t(k)].is("BETWEEN");
            if (!in && !between)
                continue;
            int l = previous(k);
            if (l >= 0 && toks_[size_t(l)].is("NOT"))
                l = previous(l);
            const ValueKind lk = l < 0 ? ValueKind::Null : kindOf(operandStart(l), l);
            if (lk != ValueKind::Text && lk != ValueKind::Unknown)
                continue;
            if (between) {
                // each bound without its trailing blanks (of a value of unknown kind, only a
                // written text's); a text column's range reaches the higher bound followed by
                // blanks
                const auto [lo, hi] = betweenBounds(k);
                for (const int v : {lo, hi})
                    if (const int end = endOfText(v, lk == ValueKind::Unknown); end >= 0)
                        trimmedTexts_.insert(end);
                if (lk == ValueKind::Text && bare(hi) && expressionEnd(hi) == hi)
                    suffixAt_.insert(hi, paddingOfStoredTexts);
                continue;
            }
            const int open = next(k);
            if (open < 0 || !toks_[size_t(open)].isPunct(u'('))
                continue;
            const int close = matchingParen(open);
            if (lk == ValueKind::Unknown) {
                // texts written in the list: without their trailing blanks
                for (const auto &[a, b] : arguments(open, close))
                    if (const int v = next(a - 1); written(v) && next(v) == b)
                        trimmedTexts_.insert(v);
                continue;
            }
            InList list{expressionStart(l), next(l), previous(k) != l, {}};
            for (const auto &[a, b] : arguments(open, close)) {
                const int v = next(a - 1);
                if (bare(v) && next(v) == b) {
                    trimmedTexts_.insert(v);
                    list.values << v;
                } else {
                    list.values.clear();
                    break;
                }
            }
            if (!list.values.isEmpty())
                inListsAt_.insert(close, list);
        }
    }

    // The server engine's comparison of a text with a value, its stored trailing blanks not
    // regarded (see markTrimmedTexts): the operator at `op` as written, the value's range made
    // after the value at `value`.
    static inline const QString paddingOfStoredTexts = QStringLiteral(" || repeat(' ', 4000)");
    QString renderedValue(int v) const
    {
        return toks_[size_t(v)].kind == Tok::String ? withoutTrailingBlanks(toks_[size_t(v)].text)
                                                    : QStringLiteral("rtrim(") + param(v) + u')';
    }
    QString paddedOperator(int op)
    {
        const QString &text = toks_[size_t(op)].text;
        const int value = paddedAt_.value(op);
        const bool equal = text == QLatin1String("="),
                   unequal = text == QLatin1String("<>") || text == QLatin1String("!=");
        if (!equal && !unequal) { // ">" and "<=": beyond, or up to, the value followed by blanks
            suffixAt_.insert(value, paddingOfStoredTexts);
            return text;
        }
        suffixAt_.insert(value, QStringLiteral(" AND ") + renderedValue(value) + paddingOfStoredTexts);
        return equal ? QStringLiteral("BETWEEN") : QStringLiteral("NOT BETWEEN");
    }
    // "x [NOT] IN (a, b …)" written out, at the list's closing parenthesis, as the ranges of
    // its values.
    struct InList {
        int operand; // the first token of the value compared
        int keyword; // NOT or IN after it
        bool negated;
        QList<int> values;
    };
    void rangesOfInList(const InList &list, QString &out) const
    {
        const int at = outAt_[size_t(list.operand)];
        const QString operand = out.mid(at, outAt_[size_t(list.keyword)] - at).trimmed();
        QStringList ranges;
        for (const int v : list.values) {
            const QString value = out.mid(outAt_[size_t(v)], outEnd_[size_t(v)] - outAt_[size_t(v)]);
            ranges << operand + QStringLiteral(" BETWEEN ") + value + QStringLiteral(" AND ") + value +
                          paddingOfStoredTexts;
        }
        out.truncate(at);
        out +=
            (list.negated ? QStringLiteral("NOT (") : QStringLiteral("(")) + ranges.join(QStringLiteral(" OR ")) + u')';
    }

    // The operand [first, last] is a SELECT in parentheses (a value read by a subquery).
    bool isScalarSelect(int first, int last) const
    {
        return first >= 0 && toks_[size_t(first)].isPunct(u'(') && matchingParen(first) == last && next(first) >= 0 &&
               toks_[size_t(next(first))].is("SELECT");
    }
    // The token at `i` is a text written in the statement or a bound value, alone.
    bool isSingleValue(int i) const
    {
        return i >= 0 && (toks_[size_t(i)].kind == Tok::String || toks_[size_t(i)].kind == Tok::Param) &&
               operandEnd(i) == i;
    }
    QString textCollationClause() const
    {
        return (engine_ == EngineKind::PostgreSQL ? QStringLiteral(" COLLATE public.") : QStringLiteral(" COLLATE ")) +
               QLatin1String(textCollation);
    }

    // Texts compare by the text collation (case and trailing blanks aside) whether or not their
    // kind is known. Columns carry it, and so do the texts the dialect's functions make (see
    // word) and "+" between texts (see punct). Here: a CASE whose results are texts (the
    // embedded engine's CASE drops its results' collation; the server's CASE of texts that are
    // no columns compares them exactly), on the embedded engine also one whose results' kind
    // cannot be told (a collation does not touch numbers); a text written in the statement
    // compared with another or with a bound value (the collation on the first; two bound
    // values are left as they are, their types unknown to the server engine). And on the
    // embedded engine, which compares by the collation of a column among the operands and by
    // none without one: a text or bound value compared with a value whose kind cannot be told,
    // a SELECT in parentheses compared with anything (its column's collation is dropped), and
    // what stands before IN when it is no column ("'rossi' IN (NOME, …)"), since IN compares by
    // that alone.
    void markTextCollations()
    {
        const bool sqlite = engine_ == EngineKind::SQLite;
        const QString collate = textCollationClause();
        for (int k = 0; k < int(toks_.size()); ++k)
            if (toks_[size_t(k)].is("CASE")) {
                const int end = operandEnd(k);
                const ValueKind kind = end > k && toks_[size_t(end)].is("END") ? caseKind(k, end) : ValueKind::Null;
                if (kind == ValueKind::Text || (sqlite && kind == ValueKind::Unknown))
                    suffixAt_.insert(end, collate);
            }
        const auto unknown = [&](int first, int last) { return expressionKind(first, last) == ValueKind::Unknown; };
        // a SELECT in parentheses that gives a text, or a value of unknown kind
        const auto collateSelect = [&](int first, int last) {
            if (isScalarSelect(first, last) &&
                (subqueryKind(next(first), last) == ValueKind::Text || unknown(first, last)))
                suffixAt_.insert(last, collate);
        };
        const auto [setFrom, setTo] = assignments();
        for (int k = 0; k < int(toks_.size()); ++k) {
            const Token &tk = toks_[size_t(k)];
            const bool in = tk.is("IN"), between = tk.is("BETWEEN");
            if ((!isComparison(tk) && !in && !between) || (k > setFrom && k < setTo))
                continue;
            int l = previous(k);
            if ((in || between) && l >= 0 && toks_[size_t(l)].is("NOT"))
                l = previous(l);
            const int r = next(k);
            if (l < 0 || r < 0)
                continue;
            // two values compared with each other: the first carries the collation, which the
            // server engine's range of the texts followed by blanks also reads
            if (!in && !between && isSingleValue(l) && operandStart(l) == l && expressionStart(l) == l &&
                isSingleValue(r) && expressionEnd(r) == r &&
                (toks_[size_t(l)].kind == Tok::String || toks_[size_t(r)].kind == Tok::String)) {
                suffixAt_.insert(l, collate);
                continue;
            }
            if (!sqlite)
                continue;
            const int ls = expressionStart(l);
            collateSelect(ls, l);
            if (in) {
                if (isSingleValue(l) || unknown(ls, l))
                    suffixAt_.insert(l, collate);
                continue;
            }
            const int re = expressionEnd(r);
            collateSelect(r, re);
            if (between) {
                const int hi = betweenBounds(k).second;
                if (unknown(ls, l))
                    for (const int v : {r, hi})
                        if (isSingleValue(v))
                            suffixAt_.insert(v, collate);
                if (hi >= 0)
                    collateSelect(hi, expressionEnd(hi));
                continue;
            }
            if (isSingleValue(r) && unknown(ls, l))
                suffixAt_.insert(r, collate);
            else if (isSingleValue(l) && unknown(r, re))
                suffixAt_.insert(l, collate);
        }
    }

    static QString withoutTrailingBlanks(const QString &literal)
    {
        qsizetype end = literal.size() - 1; // the closing quote
        while (end > 1 && literal[end - 1] == u' ')
            --end;
        return literal.left(end) + u'\'';
    }

    // Texts compared with a date are read as dates by the server's rule: marks them. On the
    // embedded engine, which keeps a date as its text, so are the values bound there (the
    // server engine reads a bound value as the type of what it is compared with).
    bool readsAsDate(int i) const
    {
        return i >= 0 && (toks_[size_t(i)].kind == Tok::String ||
                          (toks_[size_t(i)].kind == Tok::Param && engine_ == EngineKind::SQLite));
    }
    // A text written in the statement that the date rule reads as a date, compared with a value
    // whose kind cannot be told: the server read it as a date where the value was one, and
    // compared it as a text otherwise; one engine would read it as a date, the other compare
    // its text, so it is refused, naming it.
    void refuseDateTextOfUnknownComparison(int text, int first, int last) const
    {
        if (toks_[size_t(text)].kind != Tok::String)
            return;
        const QString &quoted = toks_[size_t(text)].text;
        if (!dateFromText(quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")), 0))
            return;
        refuse(QStringLiteral("comparison of the date text ") + quoted +
               QStringLiteral(" with a value whose kind cannot be told (") + operandText(first, last) + u')');
    }

    void markDateTexts()
    {
        const auto single = [&](int i) { return readsAsDate(i) && operandEnd(i) == i; };
        const auto [setFrom, setTo] = assignments();
        const auto assigning = [&, setFrom = setFrom, setTo = setTo](int k) { return k > setFrom && k < setTo; };
        for (int k = 0; k < int(toks_.size()); ++k) {
            if (isComparison(toks_[k])) {
                const int l = previous(k), r = next(k);
                if (l < 0 || r < 0)
                    continue;
                const int ls = operandStart(l), re = operandEnd(r);
                const ValueKind lk = kindOf(ls, l), rk = kindOf(r, re);
                if (single(r) && lk == ValueKind::Date)
                    dateTexts_.insert(r);
                if (single(l) && rk == ValueKind::Date)
                    dateTexts_.insert(l);
                if (!assigning(k)) {
                    if (lk == ValueKind::Unknown && r == re)
                        refuseDateTextOfUnknownComparison(r, ls, l);
                    if (rk == ValueKind::Unknown && l == ls)
                        refuseDateTextOfUnknownComparison(l, r, re);
                }
            } else if (toks_[k].is("BETWEEN") || toks_[k].is("IN")) {
                int l = previous(k);
                if (l >= 0 && toks_[l].is("NOT"))
                    l = previous(l);
                if (l < 0)
                    continue;
                const ValueKind lk = kindOf(operandStart(l), l);
                if (lk != ValueKind::Date && lk != ValueKind::Unknown)
                    continue;
                QList<int> values;
                if (toks_[k].is("BETWEEN")) {
                    const auto [lo, hi] = betweenBounds(k);
                    values << lo << hi;
                } else if (const int open = next(k); open >= 0 && toks_[size_t(open)].isPunct(u'(')) {
                    for (const auto &[a, b] : arguments(open, matchingParen(open)))
                        if (const int v = next(a - 1); v >= 0 && next(v) == b)
                            values << v;
                }
                for (const int v : values) {
                    if (v < 0 || !single(v))
                        continue;
                    if (lk == ValueKind::Date)
                        dateTexts_.insert(v);
                    else
                        refuseDateTextOfUnknownComparison(v, operandStart(l), l);
                }
            }
        }
    }

    // ---- output ----

    // Parameters are numbered by their place in the statement as written, so that a
    // limit moved to the end still binds the right value.
    QString param(int tokenIndex) const
    {
        return (engine_ == EngineKind::PostgreSQL ? QStringLiteral("$") : QStringLiteral("?")) +
               QString::number(paramOrdinals_[size_t(tokenIndex)]);
    }

    QString quoteName(const QString &name) const
    {
        QString n = name;
        n.replace(u'"', QStringLiteral("\"\""));
        return u'"' + (engine_ == EngineKind::PostgreSQL ? n.toLower() : n) + u'"';
    }

    static void chopBlanks(QString &out)
    {
        while (out.endsWith(u' ') || out.endsWith(u'\n') || out.endsWith(u'\r') || out.endsWith(u'\t') ||
               out.endsWith(u';'))
            out.chop(1);
    }

    static void flushLimits(std::vector<PendingLimit> &pending, int depth, QString &out)
    {
        while (!pending.empty() && pending.back().depth >= depth) {
            chopBlanks(out);
            out += QStringLiteral(" LIMIT ") + pending.back().limit;
            pending.pop_back();
        }
    }

    // The server sorts NULLs first in ascending order and last in descending order; the
    // server engine the other way round, so each of its ORDER BY items says it.
    void closeOrderItem(std::vector<OrderList> &orders, QString &out) const
    {
        OrderList &o = orders.back();
        if (engine_ != EngineKind::PostgreSQL || o.lastToken < 0)
            return;
        const bool desc = toks_[o.lastToken].is("DESC");
        out.insert(outEnd_[size_t(o.lastToken)], desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
        o.lastToken = -1;
    }

    // Writes tokens [from, to) translated into `out`; `whole`: the statement itself.
    void emitRange(int from, int to, QString &out, Translation &t, bool whole)
    {
        std::vector<PendingLimit> limits;
        std::vector<OrderList> orders;
        QSet<int> afterUnion; // depths at which a SELECT follows UNION
        int depth = 0;
        for (int i = from; i < to; ++i) {
            const Token &tk = toks_[i];
            if (whole && i == fromIndex_)
                t.selectListEnd = int(out.size());
            outAt_[size_t(i)] = int(out.size());
            const bool inOrder = !orders.empty() && orders.back().depth == depth;
            if (tk.kind == Tok::Word && (tk.is("UNION") || tk.is("EXCEPT") || tk.is("INTERSECT"))) {
                if (!limits.empty() && limits.back().depth == depth) {
                    // TOP binds to its own SELECT, not to the union
                    const PendingLimit l = limits.back();
                    limits.pop_back();
                    chopBlanks(out);
                    out.insert(l.selectAt, QStringLiteral("SELECT * FROM ("));
                    out += QStringLiteral(" LIMIT %1) AS ztop%2 ").arg(l.limit).arg(i);
                }
                afterUnion.insert(depth);
            }
            if (inOrder && (tk.isPunct(u',') || tk.isPunct(u')') || tk.is("OFFSET") || tk.is("FOR") || tk.is("UNION") ||
                            tk.is("OPTION"))) {
                closeOrderItem(orders, out);
                if (!tk.isPunct(u','))
                    orders.pop_back();
            }
            switch (tk.kind) {
            case Tok::Space:
            case Tok::Number:
                out += tk.text;
                break;
            case Tok::String:
                if (dateTexts_.contains(i))
                    out += QStringLiteral("zdate(") + tk.text + QStringLiteral(", 0)");
                else if (trimmedTexts_.contains(i))
                    out += withoutTrailingBlanks(tk.text);
                else
                    out += tk.text;
                break;
            case Tok::Param:
                if (dateTexts_.contains(i))
                    out += QStringLiteral("zdate(") + param(i) + QStringLiteral(", 0)");
                else
                    out += trimmedTexts_.contains(i) ? QStringLiteral("rtrim(") + param(i) + u')' : param(i);
                break;
            case Tok::Quoted:
                out += quoteName(tk.text);
                break;
            case Tok::Punct:
                if (tk.isPunct(u'(')) {
                    ++depth;
                    out += tk.text;
                } else if (tk.isPunct(u')')) {
                    flushLimits(limits, depth, out);
                    afterUnion.remove(depth);
                    --depth;
                    out += tk.text;
                } else if (tk.text == QLatin1String("||")) {
                    refuse(QStringLiteral("||"));
                } else if (paddedAt_.contains(i)) {
                    out += paddedOperator(i);
                } else {
                    i = punct(i, to, out, t);
                }
                break;
            case Tok::Word:
                if (tk.is("SELECT")) {
                    out += tk.text;
                    i = topClause(i, depth, out, limits, afterUnion.contains(depth));
                } else if (tk.is("ORDER") && next(i) >= 0 && toks_[next(i)].is("BY")) {
                    out += tk.text;
                    orders.push_back({depth});
                } else {
                    i = word(i, out, t);
                }
                break;
            }
            // what closes after the operand or call that ends here
            for (auto it = suffixAt_.constFind(i); it != suffixAt_.cend() && it.key() == i; ++it)
                out += it.value();
            outEnd_[size_t(i)] = int(out.size());
            if (const auto list = inListsAt_.constFind(i); list != inListsAt_.cend()) {
                rangesOfInList(*list, out);
                outEnd_[size_t(i)] = int(out.size());
            }
            if (!orders.empty() && orders.back().depth == depth && tk.kind != Tok::Space && !tk.isPunct(u',') &&
                !tk.isPunct(u';') && !tk.is("ORDER") && !tk.is("BY"))
                orders.back().lastToken = i;
        }
        while (!orders.empty()) {
            closeOrderItem(orders, out);
            orders.pop_back();
        }
        flushLimits(limits, 0, out);
    }

    // Renders tokens [from, to) through the translator (function arguments, operands).
    QString render(int from, int to, Translation &t)
    {
        QString out;
        emitRange(from, to, out, t, false);
        return out;
    }

    // Operators whose meaning depends on their operands.
    int punct(int i, int to, QString &out, Translation &t)
    {
        const Token &tk = toks_[i];
        const bool plus = tk.isPunct(u'+'), minus = tk.isPunct(u'-');
        if ((plus || minus) && binary(i)) {
            const int l = previous(i);
            const int ls = operandStart(l);
            const int r = next(i);
            const int re = operandEnd(r);
            if (r < 0 || re >= to)
                refuse(tk.text + QStringLiteral(" without a right operand"));
            const ValueKind lk = kindOf(ls, l), rk = kindOf(r, re);
            const bool lText = lk == ValueKind::Text, rText = rk == ValueKind::Text;
            if (lk == ValueKind::Date || rk == ValueKind::Date) {
                if (lk == ValueKind::Date && (isNumberKind(rk) || rk == ValueKind::Unknown)) {
                    if (outAt_[size_t(ls)] < 0)
                        refuse(QStringLiteral("date ") + tk.text + QStringLiteral(" days"));
                    addDays(outAt_[size_t(ls)], minus, render(r, re + 1, t), out);
                    return re;
                }
                refuse(QStringLiteral("date ") + tk.text + QStringLiteral(" value of another kind"));
            }
            if (plus) {
                const bool lNum = isNumberKind(lk), rNum = isNumberKind(rk);
                // a text added to a number converts to the number, as on the original server
                if (lText && rNum) {
                    numberOfTextOperand(ls, l, rk == ValueKind::Integer, out);
                    out += tk.text;
                    return i;
                }
                if (lNum && rText) {
                    out += tk.text + u' ';
                    const int at = int(out.size());
                    out += render(r, re + 1, t);
                    numberOfTextOperand(r, re, lk == ValueKind::Integer, out, at);
                    return re;
                }
                // a text that reads as a number added to a value whose kind is not known: the
                // original server added or joined them by that value's type
                const auto numberText = [&](int a, int b, ValueKind other) {
                    static const QRegularExpression number(QStringLiteral(R"(^'\s*[+-]?(\d+\.?\d*|\.\d+)\s*'$)"));
                    return a == b && other == ValueKind::Unknown && toks_[size_t(a)].kind == Tok::String &&
                           number.match(toks_[size_t(a)].text).hasMatch();
                };
                if (numberText(ls, l, rk) || numberText(r, re, lk))
                    refuse(QStringLiteral("+ between a text that reads as a number and a value of unknown kind (") +
                           operandText(ls, l) + QStringLiteral(" + ") + operandText(r, re) + u')');
                if (lText || rText) {
                    // the text made compares as the columns' texts do: the embedded engine's
                    // "||" drops the collation (the server engine derives it from the operands)
                    const int before = previous(ls);
                    if (engine_ == EngineKind::SQLite &&
                        !(before >= 0 && isArithmetic(toks_[size_t(before)]) && binary(before)))
                        suffixAt_.insert(expressionEnd(ls), textCollationClause());
                    out += QStringLiteral("||");
                    return i;
                }
                if (!lNum && !rNum && lk != ValueKind::Null && rk != ValueKind::Null)
                    refuse(QStringLiteral("+ between values of unknown kind (") + operandText(ls, l) +
                           QStringLiteral(" + ") + operandText(r, re) + u')');
            }
            checkIntChain(ls, out);
            out += tk.text;
            return i;
        }
        if (tk.isPunct(u'*') && binary(i))
            checkIntChain(operandStart(previous(i)), out);
        if ((tk.isPunct(u'/') || tk.isPunct(u'%')) && engine_ == EngineKind::SQLite) {
            // division by zero is an error, as on the original server
            const int r = next(i);
            const int re = operandEnd(r);
            if (r < 0 || re >= to)
                refuse(tk.text + QStringLiteral(" without a right operand"));
            out += tk.text + QStringLiteral(" zdivisor(") + render(r, re + 1, t) + u')';
            return re;
        }
        out += tk.text;
        return i;
    }

    // The operand [a, b], a text written in `out` from `at` (default: where its first token
    // was written) to its end, made the number it writes: a text literal is read now (a
    // fraction where an int is added is the server's conversion error, refused here); any
    // other text is converted where the statement runs.
    void numberOfTextOperand(int a, int b, bool toInt, QString &out, int at = -1)
    {
        if (at < 0)
            at = outAt_[size_t(a)];
        if (a == b && toks_[size_t(a)].kind == Tok::String) {
            const QString text = toks_[size_t(a)].text.mid(1, toks_[size_t(a)].text.size() - 2).trimmed();
            static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d+$)"));
            static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
            if (!(toInt ? whole : decimal).match(text).hasMatch())
                refuse(QStringLiteral("conversion of the text ") + toks_[size_t(a)].text +
                       (toInt ? QStringLiteral(" to an int") : QStringLiteral(" to a number")));
            out.truncate(at);
            out += u'(' + text + u')';
            return;
        }
        const QString operand = out.mid(at).trimmed();
        out.truncate(at);
        out += engine_ == EngineKind::PostgreSQL ? QStringLiteral("CAST(") + operand + QStringLiteral(" AS numeric)")
                                                 : QStringLiteral("znum(") + operand + u')';
    }

    // At the first operator of an operation between ints (+, - and * over int columns,
    // literals and functions), on the embedded engine, which computes in 64 bits: the whole
    // operation is checked to stay an int, as the server's int overflows.
    void checkIntChain(int first, QString &out)
    {
        if (engine_ != EngineKind::SQLite || first < 0)
            return;
        int start = first;
        const int before = previous(first);
        if (before >= 0 && isArithmetic(toks_[size_t(before)])) {
            if (binary(before))
                return;     // not the first operator: checked there
            start = before; // a sign belongs to the operation
        }
        int k = first, last = -1;
        while (k >= 0) {
            const int e = operandEnd(k);
            if (e < 0 || kindOf(k, e) != ValueKind::Integer)
                return;
            last = e;
            const int op = next(e);
            if (op < 0 || !(toks_[size_t(op)].isPunct(u'+') || toks_[size_t(op)].isPunct(u'-') ||
                            toks_[size_t(op)].isPunct(u'*')))
                break;
            k = next(op);
        }
        if (last < 0 || outAt_[size_t(start)] < 0)
            return;
        out.insert(outAt_[size_t(start)], QStringLiteral("zint32("));
        suffixAt_.insert(last, QStringLiteral(")"));
    }

    QString operandText(int a, int b) const
    {
        QString s;
        for (int j = a; j <= b && j >= 0; ++j)
            s += toks_[j].text;
        return s;
    }

    // The date at `at` in `out` (written up to its end) moved by a number of days.
    void addDays(int at, bool minus, const QString &days, QString &out) const
    {
        if (engine_ == EngineKind::SQLite) {
            out.insert(at, QStringLiteral("datetime("));
            out += QStringLiteral(", printf('%+.6f days', ") + (minus ? QStringLiteral("-(") : QStringLiteral("(")) +
                   days + QStringLiteral(")))");
        } else {
            out.insert(at, u'(');
            out += (minus ? QStringLiteral(" - (") : QStringLiteral(" + (")) + days +
                   QStringLiteral(") * interval '1 day')");
        }
    }

    // "SET LOCK_TIMEOUT n": the lock registry answers at once on the embedded engine; the
    // server engine takes it as its own lock time-out (0 there would mean "wait forever").
    bool lockTimeoutStatement(int first, Translation &t) const
    {
        const int a = next(first);
        if (a < 0 || !toks_[a].is("LOCK_TIMEOUT"))
            refuse(QStringLiteral("SET ") + (a < 0 ? QString() : toks_[a].text));
        int b = next(a);
        bool negative = false;
        if (b >= 0 && toks_[b].isPunct(u'-')) {
            negative = true;
            b = next(b);
        }
        if (b < 0 || toks_[b].kind != Tok::Number)
            refuse(QStringLiteral("SET LOCK_TIMEOUT without a number"));
        const long ms = toks_[b].text.toLong();
        if (engine_ == EngineKind::SQLite) {
            t.noop = true;
        } else {
            const long pgMs = negative ? 0 : (ms == 0 ? 1 : ms);
            t.sql = QStringLiteral("SET lock_timeout = %1").arg(pgMs);
        }
        return true;
    }

    // Finds a plain "SELECT … FROM table [alias] [WITH (…)] [WHERE …] [ORDER BY …]".
    void analyseBaseTable(int first, Translation &t)
    {
        if (!toks_[first].is("SELECT"))
            return;
        int depth = 0;
        int from = -1;
        // past WHERE or ORDER BY a comma separates sort columns or values, not tables
        bool pastTables = false;
        for (int i = first + 1; i < int(toks_.size()); ++i) {
            const Token &tk = toks_[i];
            if (tk.isPunct(u'('))
                ++depth;
            else if (tk.isPunct(u')'))
                --depth;
            else if (from < 0 && tk.kind == Tok::Word && isAggregate(tk) && next(i) >= 0 &&
                     toks_[next(i)].isPunct(u'('))
                return; // one row computed from many: nothing to write back
            else if (depth == 0 && tk.kind == Tok::Word) {
                if (tk.is("DISTINCT") || tk.is("GROUP") || tk.is("UNION") || tk.is("JOIN") || tk.is("HAVING") ||
                    tk.is("INTO") || tk.is("EXCEPT") || tk.is("INTERSECT"))
                    return;
                if (tk.is("FROM")) {
                    if (from >= 0)
                        return;
                    from = i;
                } else if (from >= 0 && (tk.is("WHERE") || tk.is("ORDER"))) {
                    pastTables = true;
                }
            } else if (depth == 0 && from >= 0 && !pastTables && tk.isPunct(u','))
                return;
        }
        if (from < 0)
            return;
        // the select list: "*" alone, or anything without aggregates at the top
        int j = next(first);
        if (j >= 0 && toks_[j].is("TOP")) {
            j = next(j);
            if (j >= 0 && toks_[j].isPunct(u'(')) {
                j = next(next(j));
                j = next(j);
            } else {
                j = next(j);
            }
        }
        t.selectStar = j >= 0 && toks_[j].isPunct(u'*') && next(j) == from;
        int k = next(from);
        if (k < 0 || (toks_[k].kind != Tok::Word && toks_[k].kind != Tok::Quoted))
            return;
        QStringList parts{toks_[k].text};
        int last = k;
        while (true) {
            const int dot = next(last);
            if (dot < 0 || !toks_[dot].isPunct(u'.'))
                break;
            int nameTok = next(dot);
            if (nameTok >= 0 && toks_[nameTok].isPunct(u'.')) { // CAT..table
                parts << QStringLiteral("dbo");
                nameTok = next(nameTok);
            }
            if (nameTok < 0 || (toks_[nameTok].kind != Tok::Word && toks_[nameTok].kind != Tok::Quoted))
                return;
            parts << toks_[nameTok].text;
            last = nameTok;
        }
        if (parts.size() == 3) {
            t.baseCatalogue = parts[0].toUpper() == own_ ? QString() : parts[0].toUpper();
            t.baseTable = parts[2];
        } else if (parts.size() == 1) {
            t.baseTable = parts[0];
        } else {
            return;
        }
        if (t.baseTable.compare(QLatin1String("sys"), Qt::CaseInsensitive) == 0 || parts[0].toLower() == "sys") {
            t.baseTable.clear();
            t.baseCatalogue.clear();
            return;
        }
        t.baseTableRef = t.baseCatalogue.isEmpty() ? t.baseTable : qualified(t.baseCatalogue, t.baseTable);
        fromIndex_ = from;
    }

    // The SELECT's own FROM (at the statement's depth), after which the statement filters and
    // sorts its rows; -1 when it has none, or when it groups or drops duplicates, where the
    // server asks the columns read and the groups or sorts to be the same expressions.
    int topLevelFrom(int first) const
    {
        for (int i = first; i >= 0; i = next(i))
            if (toks_[size_t(i)].is("GROUP") || toks_[size_t(i)].is("DISTINCT"))
                return -1;
        int depth = 0;
        for (int i = first; i >= 0; i = next(i)) {
            const Token &tk = toks_[size_t(i)];
            if (tk.isPunct(u'('))
                ++depth;
            else if (tk.isPunct(u')'))
                --depth;
            else if (depth == 0 && tk.is("FROM"))
                return i;
        }
        return -1;
    }

    QString qualified(const QString &catalogue, const QString &table) const
    {
        if (engine_ == EngineKind::PostgreSQL)
            return catalogue.toLower() + u'.' + table;
        return catalogue.toUpper() + u'.' + table;
    }

    int sysView(int sysTok, int viewTok, QString &out)
    {
        const QString view = toks_[viewTok].upper();
        if (view != QLatin1String("TABLES"))
            refuse(QStringLiteral("sys.") + toks_[viewTok].text);
        // a column of the view ("sys.tables.name") keeps its name on the derived table
        const int after = next(viewTok);
        if (after >= 0 && toks_[after].isPunct(u'.')) {
            out += QStringLiteral("sys_tables");
            return viewTok;
        }
        // the names compare as the columns' texts do
        out += QStringLiteral("(SELECT name") + textCollationClause() + QStringLiteral(" AS name, object_id FROM ") +
               tableListSelect(engine_) + QStringLiteral(" AS t) AS sys_tables");
        (void)sysTok;
        return viewTok;
    }

    int word(int i, QString &out, Translation &t)
    {
        const Token &tk = toks_[i];
        const QString up = tk.upper();
        const int nx = next(i);
        const bool call = nx >= 0 && toks_[nx].isPunct(u'(');

        if (refusedWords().contains(up))
            refuse(up);
        if (up == QLatin1String("TOP"))
            refuse(QStringLiteral("TOP outside a SELECT"));
        if (up == QLatin1String("NOT") && engine_ == EngineKind::PostgreSQL && nx >= 0 && toks_[nx].is("LIKE")) {
            notLike_.insert(nx);
            return i;
        }
        if (up == QLatin1String("LIKE") && engine_ == EngineKind::PostgreSQL)
            return like(i, out, t);
        if (up == QLatin1String("LIKE") && engine_ == EngineKind::SQLite) {
            const int ranged = likeRange(i, out, t);
            if (ranged >= 0)
                return ranged;
        }
        if (up == QLatin1String("WITH") && call) {
            const int close = matchingParen(nx);
            for (int j = nx + 1; j < close; ++j) {
                if (toks_[j].kind == Tok::Space || toks_[j].isPunct(u','))
                    continue;
                if (toks_[j].kind != Tok::Word || !tableHints().contains(toks_[j].upper()))
                    refuse(QStringLiteral("table hint ") + toks_[j].text);
                // skipping the rows others hold changes what a SELECT reads; a write that
                // meets a held row is refused with the lock conflict instead
                if (toks_[j].is("READPAST") && toks_[next(-1)].is("SELECT"))
                    refuse(QStringLiteral("table hint READPAST in a SELECT"));
            }
            return close; // the hint goes; locking is the lock registry's and the engine's
        }
        if (call) {
            // a text a function makes compares as the texts of the columns do (the server
            // engine derives it from the arguments itself)
            if (engine_ == EngineKind::SQLite && makesText(i))
                suffixAt_.insert(matchingParen(nx), QStringLiteral(" COLLATE ") + QLatin1String(textCollation));
            if (up == QLatin1String("ISNULL")) {
                out += engine_ == EngineKind::SQLite ? QStringLiteral("IFNULL") : QStringLiteral("COALESCE");
                return i;
            }
            if (up == QLatin1String("SUBSTRING")) {
                out += QStringLiteral("substr");
                return i;
            }
            if (up == QLatin1String("REPLACE")) {
                // the search text is found without regard to case, as the original server's
                // collation finds it (the engines' own replace regards case); the result
                // compares as the columns do
                const int close = matchingParen(nx);
                const auto args = arguments(nx, close);
                if (args.size() != 3)
                    refuse(QStringLiteral("REPLACE with other than three arguments"));
                if (engine_ == EngineKind::PostgreSQL) {
                    out += QStringLiteral("(public.zreplace(CAST(") +
                           render(args[0].first, args[0].second, t).trimmed() + QStringLiteral(" AS text), ") +
                           render(args[1].first, args[1].second, t).trimmed() + QStringLiteral(", ") +
                           render(args[2].first, args[2].second, t).trimmed() + QStringLiteral(") COLLATE public.") +
                           QLatin1String(textCollation) + u')';
                    return close;
                }
                out += QStringLiteral("zreplace");
                return i;
            }
            if (up == QLatin1String("ROUND") && engine_ == EngineKind::PostgreSQL) {
                // the server engine rounds decimals only: the value is rounded as a decimal,
                // half away from zero, whatever its column's kind
                const int close = matchingParen(nx);
                const auto args = arguments(nx, close);
                if (args.size() != 2)
                    refuse(QStringLiteral("ROUND with other than two arguments"));
                out += QStringLiteral("round(CAST(") + render(args[0].first, args[0].second, t).trimmed() +
                       QStringLiteral(" AS numeric), ") + render(args[1].first, args[1].second, t).trimmed() + u')';
                return close;
            }
            if (up == QLatin1String("LEN")) {
                // LEN ignores trailing blanks
                const int close = matchingParen(nx);
                out += QStringLiteral("length(rtrim(") + render(nx + 1, close, t) + QStringLiteral("))");
                return close;
            }
            if (up == QLatin1String("GETDATE")) {
                const int close = matchingParen(nx);
                out += engine_ == EngineKind::SQLite ? QStringLiteral("datetime('now','localtime')")
                                                     : QStringLiteral("LOCALTIMESTAMP(0)");
                return close;
            }
            if ((up == QLatin1String("LEFT") || up == QLatin1String("RIGHT")) && engine_ == EngineKind::SQLite)
                return leftRight(i, nx, up == QLatin1String("LEFT"), out, t);
            if (up == QLatin1String("CONVERT"))
                return convert(nx, out, t);
            if (up == QLatin1String("CAST"))
                return cast(nx, out, t);
            if (up == QLatin1String("YEAR") || up == QLatin1String("MONTH") || up == QLatin1String("DAY")) {
                const int close = matchingParen(nx);
                const QString digits = storedDatePart(i, nx, close, t);
                if (!digits.isEmpty()) {
                    out += digits;
                    return close;
                }
            }
        }
        // CAT.dbo.table, CAT..table and sys.tables
        const int dot = nx;
        if (dot >= 0 && toks_[dot].isPunct(u'.')) {
            const int second = next(dot);
            if (second >= 0 && (toks_[second].is("dbo") || toks_[second].isPunct(u'.'))) {
                const int dot2 = toks_[second].isPunct(u'.') ? second : next(second);
                const int name = next(dot2);
                if (dot2 >= 0 && toks_[dot2].isPunct(u'.') && isName(name)) {
                    const QString cat = tk.text.toUpper();
                    if (cat == own_) {
                        out += toks_[name].kind == Tok::Quoted ? quoteName(toks_[name].text) : toks_[name].text;
                    } else {
                        if (!t.catalogues.contains(cat))
                            t.catalogues << cat;
                        out += qualified(cat, toks_[name].kind == Tok::Quoted ? toks_[name].text.toLower()
                                                                              : toks_[name].text);
                    }
                    return name;
                }
            }
            if (up == QLatin1String("SYS") && second >= 0 && toks_[second].kind == Tok::Word)
                return sysView(i, second, out);
        }
        out += tk.text;
        return i;
    }

    // LIKE on the server engine: value and pattern folded to one case (by the columns'
    // collation, for every letter) and matched character by character, by the engine's own
    // LIKE; a pattern with […] classes by the dialect's rule (zlike_re: the pattern as a
    // regular expression). A pattern known only when the statement runs is looked at then.
    // On a text column, or RTRIM of one, the texts the pattern can match are also given as a
    // range of the folded column (zlike_low, zlike_high), which the column's folded index
    // serves; the range holds every text the pattern matches, so the match still decides.
    int like(int i, QString &out, Translation &t)
    {
        const bool negated = notLike_.contains(i);
        const int p = next(i);
        if (p < 0)
            refuse(QStringLiteral("LIKE without a pattern"));
        const int pe = expressionEnd(p);
        QString escape = QStringLiteral("''");
        bool escaped = false;
        int last = pe;
        const int e = next(pe);
        if (e >= 0 && toks_[size_t(e)].is("ESCAPE")) {
            const int ev = next(e);
            last = operandEnd(ev);
            escape = render(ev, last + 1, t).trimmed();
            escaped = true;
        }
        int before = previous(i);
        if (negated)
            before = previous(before);
        const int vs = before < 0 ? -1 : expressionStart(before);
        if (vs < 0 || outAt_[size_t(vs)] < 0)
            refuse(QStringLiteral("LIKE without a value"));
        const QString value = out.mid(outAt_[size_t(vs)]).trimmed();
        out.truncate(outAt_[size_t(vs)]);
        const auto folded = [](const QString &x) {
            return QStringLiteral("lower(CAST(") + x + QStringLiteral(" AS text) COLLATE public.") +
                   QLatin1String(textCollation) + QStringLiteral(") COLLATE \"C\"");
        };
        const QString pattern = render(p, pe + 1, t).trimmed();
        const QString v = folded(value), fp = folded(pattern), fe = QStringLiteral("lower(") + escape + u')';
        const bool literal = p == pe && toks_[size_t(p)].kind == Tok::String;
        const bool bound = p == pe && toks_[size_t(p)].kind == Tok::Param;
        // the column the value is: a text column, or RTRIM of one
        int cs = vs, ce = before;
        const bool trimmed = toks_[size_t(vs)].is("RTRIM") && next(vs) >= 0 && toks_[size_t(next(vs))].isPunct(u'(') &&
                             matchingParen(next(vs)) == before;
        if (trimmed) {
            cs = next(next(vs));
            ce = previous(before);
        }
        bool column = !negated && (literal || bound) && cs >= 0 && ce >= cs;
        for (int k = cs; column && k <= ce; k = next(k))
            column = k >= 0 && (isName(k) || toks_[size_t(k)].isPunct(u'.'));
        column = column && kindOf(cs, ce) == ValueKind::Text;
        const QString fc = column ? folded(render(cs, ce + 1, t).trimmed()) : QString();
        const auto range = [&](const QString &low, const QString &high) {
            return fc + QStringLiteral(" >= ") + low + QStringLiteral(" AND ") + fc + QStringLiteral(" < ") + high;
        };
        const QString rangeArgs = fp + QStringLiteral(", ") + fe;
        if (column && bound) {
            // Every use of the value is computed once, before the rows are read (a subquery of
            // its own): the plans made for one value and for any value are then costed alike, so
            // the server keeps one plan for the statement instead of planning each run. A
            // pattern that begins with a wildcard runs without the range (withoutIdleLikeRanges:
            // the table is read once, not the whole index); on a column (not RTRIM) searched
            // without ESCAPE, a pattern that is a beginning followed by "%" runs with the range
            // alone, which holds exactly the texts it matches (the marks "/*zmatch:N*/" …
            // "/*zmatch*/" around the match).
            const QString once = QStringLiteral("(SELECT ");
            const QString match = QStringLiteral("CASE WHEN (SELECT strpos(CAST(") + pattern +
                                  QStringLiteral(" AS text) COLLATE \"C\", '[')) = 0 THEN ") + v +
                                  QStringLiteral(" LIKE ") + once + QStringLiteral("like_escape(") + rangeArgs +
                                  QStringLiteral(")) ELSE ") + v + QStringLiteral(" ~ ") + once +
                                  QStringLiteral("public.zlike_re(") + rangeArgs + QStringLiteral(")) END");
            const QString ranged =
                range(once + QStringLiteral("public.zlike_low(") + rangeArgs + QStringLiteral("))"),
                      once + QStringLiteral("public.zlike_high(") + rangeArgs + QStringLiteral("))"));
            const int ordinal = paramOrdinals_[size_t(p)];
            const QString open = QStringLiteral("/*zlike:%1*/").arg(ordinal);
            if (!trimmed && !escaped)
                out += QStringLiteral("(/*zmatch:%1*/").arg(ordinal) + match + open +
                       QStringLiteral(" AND /*zmatch*/") + ranged + QStringLiteral("/*zlike*/)");
            else
                out += u'(' + match + open + QStringLiteral(" AND ") + ranged + QStringLiteral("/*zlike*/)");
            return last;
        }
        if (column && literal && !trimmed && !escaped) {
            // a written beginning followed by "%": the range alone, computed when planned
            const QString &q = toks_[size_t(p)].text;
            if (isPlainLikePrefix(q.mid(1, q.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")))) {
                out += u'(' +
                       range(QStringLiteral("public.zlike_low(") + rangeArgs + u')',
                             QStringLiteral("public.zlike_high(") + rangeArgs + u')') +
                       u')';
                return last;
            }
        }
        const QString plain = v + QStringLiteral(" LIKE ") + fp + QStringLiteral(" ESCAPE ") + fe;
        const QString classes = v + QStringLiteral(" ~ public.zlike_re(") + fp + QStringLiteral(", ") + fe + u')';
        QString match;
        if (literal)
            match = toks_[size_t(p)].text.contains(u'[') ? classes : plain;
        else
            match = QStringLiteral("CASE WHEN strpos(CAST(") + pattern +
                    QStringLiteral(" AS text) COLLATE \"C\", '[') = 0 THEN ") + plain + QStringLiteral(" ELSE ") +
                    classes + QStringLiteral(" END");
        // RTRIM of a text column: the column itself, blanks and all, also matches the pattern
        // followed by "%", which the index of the folded column serves (the folded column is
        // what the plain LIKE of a column reads, whose index the server finds by itself)
        if (column && literal && trimmed && !toks_[size_t(p)].text.contains(u'['))
            match = u'(' + match + QStringLiteral(") AND ") + fc + QStringLiteral(" LIKE ") + fp +
                    QStringLiteral(" || '%' ESCAPE ") + fe;
        out += (negated ? QStringLiteral("NOT (") : QStringLiteral("(")) + match + u')';
        return last;
    }

    // LIKE on the embedded engine is the data layer's own (the engine's folds ASCII letters
    // only), which no index serves. When the value is a text column, or RTRIM of one, and the
    // pattern a text or a bound value, the texts the pattern can match are also given as a
    // range of the column in the text collation, which the column's index serves: a search by
    // the beginning of a code or a name reads only the rows that begin with it. The range
    // holds every text the pattern matches, its last one included (likeRangeLast), so the LIKE
    // alone still decides; for a pattern that is a plain beginning followed by "%"
    // (isPlainLikePrefix), and for a whole text searched in RTRIM of a column (isWholeLikeText:
    // a code typed in full, the range then the texts equal to it), the range holds exactly the
    // texts it matches, and decides alone. A bound pattern's range is written between the
    // marks "/*zlike:N*/" and "/*zlike*/" (N: the value's number) and, without ESCAPE, its
    // match between "/*zmatch:N*/" (RTRIM: "/*zmatchrt:N*/") and "/*zmatch*/", for
    // withoutIdleLikeRanges. -1: no range.
    int likeRange(int i, QString &out, Translation &t)
    {
        const int before = previous(i);
        if (before < 0 || toks_[size_t(before)].is("NOT"))
            return -1;
        const int p = next(i);
        if (p < 0)
            return -1;
        const int pe = expressionEnd(p);
        const bool literal = p == pe && toks_[size_t(p)].kind == Tok::String;
        const bool bound = p == pe && toks_[size_t(p)].kind == Tok::Param;
        if (!literal && !bound)
            return -1;
        int last = pe;
        int escapeToken = -1;
        const int e = next(pe);
        if (e >= 0 && toks_[size_t(e)].is("ESCAPE")) {
            escapeToken = next(e);
            last = operandEnd(escapeToken);
            if (last != escapeToken || toks_[size_t(escapeToken)].kind != Tok::String)
                return -1;
        }
        // the column: a name (qualified or not), or RTRIM of one
        const int vs = expressionStart(before);
        if (vs < 0 || outAt_[size_t(vs)] < 0)
            return -1;
        int cs = vs, ce = before;
        const bool trimmed = toks_[size_t(vs)].is("RTRIM") && next(vs) >= 0 && toks_[size_t(next(vs))].isPunct(u'(') &&
                             matchingParen(next(vs)) == before;
        if (trimmed) {
            cs = next(next(vs));
            ce = previous(before);
        }
        for (int k = cs; k <= ce; k = next(k))
            if (k < 0 || !(isName(k) || toks_[size_t(k)].isPunct(u'.')))
                return -1;
        if (kindOf(cs, ce) != ValueKind::Text)
            return -1;
        const auto literalText = [&](int k) {
            const QString &q = toks_[size_t(k)].text;
            return q.mid(1, q.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        };
        const auto quotedText = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
        const int valueAt = outAt_[size_t(vs)];
        const QString value = out.mid(valueAt).trimmed();
        const QString column = render(cs, ce + 1, t).trimmed();
        const QString pattern = render(p, pe + 1, t).trimmed();
        const QString escape = escapeToken < 0 ? QString() : toks_[size_t(escapeToken)].text;
        QString low, high, open, close, matchOpen, matchClose;
        bool rangeAlone = false;
        if (literal) {
            const QString prefix = likePrefix(literalText(p), escapeToken < 0 ? QString() : literalText(escapeToken));
            if (prefix.isEmpty())
                return -1;
            low = quotedText(prefix);
            high = quotedText(likeRangeLast(literalText(p), escapeToken < 0 ? QString() : literalText(escapeToken)));
            rangeAlone =
                escape.isEmpty() && (isPlainLikePrefix(literalText(p)) || (trimmed && isWholeLikeText(literalText(p))));
        } else {
            const QString args = escape.isEmpty() ? pattern : pattern + QStringLiteral(", ") + escape;
            low = QStringLiteral("zlike_low(") + args + u')';
            high = QStringLiteral("zlike_high(") + args + u')';
            const int ordinal = paramOrdinals_[size_t(p)];
            open = QStringLiteral("/*zlike:%1*/").arg(ordinal);
            close = QStringLiteral("/*zlike*/");
            if (escape.isEmpty()) {
                matchOpen =
                    (trimmed ? QStringLiteral("/*zmatchrt:%1*/") : QStringLiteral("/*zmatch:%1*/")).arg(ordinal);
                matchClose = QStringLiteral("/*zmatch*/");
            }
        }
        const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
        const QString ranged = column + QStringLiteral(" >= ") + low + collate + QStringLiteral(" AND ") + column +
                               QStringLiteral(" <= ") + high + collate;
        out.truncate(valueAt);
        if (rangeAlone)
            out += u'(' + ranged + u')';
        else
            out += u'(' + matchOpen + value + QStringLiteral(" LIKE ") + pattern +
                   (escape.isEmpty() ? QString() : QStringLiteral(" ESCAPE ") + escape) + open +
                   QStringLiteral(" AND ") + matchClose + ranged + close + u')';
        return last;
    }

    // The first token of the expression whose last operand ends at `last`, and the last token
    // of the one that starts at `first`: operands joined by arithmetic.
    int expressionStart(int last) const
    {
        int k = operandStart(last);
        for (;;) {
            const int op = previous(k);
            if (op < 0 || !isArithmetic(toks_[size_t(op)]))
                return k;
            if (!binary(op))
                return op;
            k = operandStart(previous(op));
        }
    }
    int expressionEnd(int first) const
    {
        int k = first;
        if (isArithmetic(toks_[size_t(k)]) && next(k) >= 0)
            k = next(k); // a sign
        int end = operandEnd(k);
        for (;;) {
            const int op = next(end);
            if (op < 0 || !isArithmetic(toks_[size_t(op)]) || next(op) < 0)
                return end;
            end = operandEnd(next(op));
        }
    }

    // The call at `fn` makes a text (a text function, or ISNULL, COALESCE, NULLIF, MIN and MAX
    // of a text).
    bool makesText(int fn)
    {
        const QString up = toks_[size_t(fn)].upper();
        static const QSet<QString> text = {
            QStringLiteral("SUBSTRING"), QStringLiteral("RTRIM"),   QStringLiteral("LTRIM"), QStringLiteral("UPPER"),
            QStringLiteral("LOWER"),     QStringLiteral("REPLACE"), QStringLiteral("CONCAT")};
        static const QSet<QString> ofFirst = {QStringLiteral("ISNULL"), QStringLiteral("COALESCE"),
                                              QStringLiteral("NULLIF"), QStringLiteral("MIN"), QStringLiteral("MAX")};
        if (text.contains(up))
            return true;
        if (!ofFirst.contains(up))
            return false;
        const int arg = next(next(fn));
        return arg >= 0 && kindOf(arg, operandEnd(arg)) == ValueKind::Text;
    }

    QList<std::pair<int, int>> arguments(int open, int close) const
    {
        QList<std::pair<int, int>> args;
        int depth = 0;
        int start = open + 1;
        for (int j = open + 1; j < close; ++j) {
            if (toks_[j].isPunct(u'('))
                ++depth;
            else if (toks_[j].isPunct(u')'))
                --depth;
            else if (depth == 0 && toks_[j].isPunct(u',')) {
                args.append({start, j});
                start = j + 1;
            }
        }
        args.append({start, close});
        return args;
    }

    int leftRight(int fn, int open, bool left, QString &out, Translation &t)
    {
        const int close = matchingParen(open);
        const auto args = arguments(open, close);
        if (args.size() != 2)
            refuse(toks_[fn].upper() + QStringLiteral(" with other than two arguments"));
        const QString value = render(args[0].first, args[0].second, t);
        const QString count = render(args[1].first, args[1].second, t);
        if (left)
            out += QStringLiteral("substr(") + value + QStringLiteral(", 1, ") + count + u')';
        else
            out += QStringLiteral("substr(") + value + QStringLiteral(", max(length(") + value +
                   QStringLiteral(") - (") + count + QStringLiteral(") + 1, 1))");
        out += QStringLiteral(" COLLATE ") + QLatin1String(textCollation);
        return close;
    }

    // The tokens [first, last] of a column named at `at` (name, qualifier.name, in brackets or
    // not) among the significant tokens `ix`; -1 when no column stands there.
    int columnAt(const std::vector<int> &ix, size_t at) const
    {
        size_t k = at;
        while (k < ix.size() && (toks_[ix[k]].kind == Tok::Word || toks_[ix[k]].kind == Tok::Quoted)) {
            if (k + 1 < ix.size() && toks_[ix[k + 1]].isPunct(u'.'))
                k += 2;
            else
                return k + 1 < ix.size() && toks_[ix[k + 1]].isPunct(u'(') ? -1 : int(k);
        }
        return -1;
    }

    // The date of a text column in the engine's own expressions, for the ways the statements
    // turn a stored date text into a date: the column itself; its parts joined with slashes
    // (CONCAT(SUBSTRING(c, 1, 2), '/', SUBSTRING(c, 3, 2), '/', SUBSTRING(c, 5, 4)), or the same
    // with +); and the parts of a text kept with separators ("dd-mm-yy", as a masked date box
    // writes it) joined the same way, from characters 1, 4 and 7 (SUBSTRING(c, 7, 2) or
    // SUBSTRING(c, 7, 4) for the year). A stored text of six or eight digits, or, for the parts
    // of a text with separators, of three groups of two digits (the year of four where its part
    // takes four), is read by the engine, with the day, month and year where the one date rule
    // finds them for the style; anything else (blanks, separators in a text read whole, a day
    // the month lacks, no date) goes on to zdate, so the rule still decides it and raises its
    // error. Empty when the value is none of these forms, or the style is no number.
    //
    // `datePart` (the written name of YEAR, MONTH or DAY; empty for the date itself) asks for that
    // part of the date as a number instead, read from the digits where the engine reads the
    // date, so that a filter by month or year costs no date made for every row.
    QString columnDate(int v0, int v1, const QString &value, const QString &style, Translation &t,
                       const QString &datePart = QString())
    {
        bool styleNumber = false;
        const int styleValue = style.isEmpty() ? 0 : style.toInt(&styleNumber);
        if (!style.isEmpty() && !styleNumber)
            return {};
        std::vector<int> ix;
        for (int i = next(v0 - 1); i >= 0 && i < v1; i = next(i))
            ix.push_back(i);
        if (ix.empty())
            return {};
        // the column's tokens, the same column each time it is named
        int cFirst = -1, cLast = -1;
        QString key;
        const auto column = [&](size_t &k) {
            const int end = columnAt(ix, k);
            if (end < 0)
                return false;
            QString named;
            for (size_t j = k; j <= size_t(end); ++j)
                named += toks_[ix[j]].upper() + u' ';
            if (cFirst < 0) {
                cFirst = ix[k];
                cLast = ix[size_t(end)];
                key = named;
            } else if (named != key) {
                return false;
            }
            k = size_t(end) + 1;
            return true;
        };
        const auto word = [&](size_t &k, const char *text) {
            if (k >= ix.size() || toks_[ix[k]].upper() != QLatin1String(text))
                return false;
            ++k;
            return true;
        };
        const auto part = [&](size_t &k, const char *from, const char *length) {
            return word(k, "SUBSTRING") && word(k, "(") && column(k) && word(k, ",") && word(k, from) && word(k, ",") &&
                   word(k, length) && word(k, ")");
        };
        // 'd': day first, 'm': month first, 'y': year first (digits alone read by the style)
        const vb::DateOrder order = dateOrderOfStyle(styleValue);
        char layout = 0;
        size_t k = 0;
        bool concatForm = false; // CONCAT joins a NULL column's parts into "//", which the rule refuses
        bool joinedYearFirst = false;
        int groupedYear = 0; // the parts of a text with separators: the length of the year's part
        const bool columnForm = column(k) && k == ix.size();
        if (columnForm) {
            layout = order == vb::DateOrder::DayFirst ? 'd' : order == vb::DateOrder::MonthFirst ? 'm' : 'y';
        } else {
            // the three parts joined with slashes, the second and third from `second` and `third`
            const auto joinedFrom = [&](const char *second, const char *third, const char *yearLength) {
                cFirst = cLast = -1;
                k = 0;
                concatForm = word(k, "CONCAT");
                if (concatForm)
                    return word(k, "(") && part(k, "1", "2") && word(k, ",") && word(k, "'/'") && word(k, ",") &&
                           part(k, second, "2") && word(k, ",") && word(k, "'/'") && word(k, ",") &&
                           part(k, third, yearLength) && word(k, ")") && k == ix.size();
                return part(k, "1", "2") && word(k, "+") && word(k, "'/'") && word(k, "+") && part(k, second, "2") &&
                       word(k, "+") && word(k, "'/'") && word(k, "+") && part(k, third, yearLength) && k == ix.size();
            };
            bool joined = joinedFrom("3", "5", "4");
            if (!joined)
                groupedYear = joinedFrom("4", "7", "2") ? 2 : joinedFrom("4", "7", "4") ? 4 : 0;
            joined = joined || groupedYear > 0;
            // "ab/cd/ef": day first by a day-first style, else month first; year first
            // would read a year of two digits and a day of two or four: left to the rule
            if (joined && order != vb::DateOrder::YearFirst)
                layout = order == vb::DateOrder::DayFirst ? 'd' : 'm';
            joinedYearFirst = joined && order == vb::DateOrder::YearFirst;
        }
        // after the SELECT's FROM (a filter, a sort) the date is the text's key: what the rule
        // reads in it, or NULL where the rule finds no date (zdatekey), never an error; the
        // schema's date indexes hold this very expression, so the engine reads their range and
        // order, and an index never refuses a row whose text is no date
        const bool keyForm = filtersFrom_ >= 0 && v0 > filtersFrom_;
        if (cFirst < 0 || (!layout && !(joinedYearFirst && keyForm)))
            return {};
        if (kindOf(cFirst, cLast) != ValueKind::Text)
            return {};
        if (!layout) {
            // the joined parts read year first: the rule alone decides them
            const QString ruled = QStringLiteral("zdatekey(") + value + QStringLiteral(", %1)").arg(styleValue);
            return datePart.isEmpty() ? ruled : datePart + u'(' + ruled + u')';
        }
        const bool pg = engine_ == EngineKind::PostgreSQL;
        const QString c = pg ? u'(' + render(cFirst, cLast + 1, t).trimmed() + QStringLiteral(" COLLATE \"C\")")
                             : render(cFirst, cLast + 1, t).trimmed();
        const auto sub = [&](int from, int length) {
            return QStringLiteral("substr(%1, %2, %3)").arg(c).arg(from).arg(length);
        };
        // A form of the text the engine reads itself: where its day, month and year stand, the
        // year of four digits or two, and the test that the text has that form (the embedded
        // engine's GLOB, the server's pattern).
        struct Form {
            DigitPlaces p;
            bool fourDigitYear = false;
            QString glob, pattern;
        };
        QList<Form> forms;
        if (!groupedYear) {
            for (const bool eight : {true, false}) {
                const int length = eight ? 8 : 6;
                forms.append({digitPlaces(layout, eight), eight,
                              QStringLiteral("length(%1) = %2 AND %1 GLOB '%3'")
                                  .arg(c)
                                  .arg(length)
                                  .arg(QStringLiteral("[0-9]").repeated(length)),
                              QStringLiteral("^[0-9]{%1}$").arg(length)});
            }
        } else {
            // the groups from characters 1, 4 and 7, whatever stands between them; a year's part
            // of two characters reads two digits and ignores the rest of the text
            DigitPlaces p;
            p.d = layout == 'd' ? 1 : 4;
            p.m = layout == 'd' ? 4 : 1;
            p.y = 7;
            const QString pairs = QStringLiteral("[0-9][0-9]?[0-9][0-9]?[0-9][0-9]");
            if (groupedYear == 2) {
                forms.append({p, false, c + QStringLiteral(" GLOB '") + pairs + QStringLiteral("*'"),
                              QStringLiteral("^[0-9]{2}.[0-9]{2}.[0-9]{2}")});
            } else {
                forms.append({p, false, c + QStringLiteral(" GLOB '") + pairs + u'\'',
                              QStringLiteral("^[0-9]{2}.[0-9]{2}.[0-9]{2}$")});
                forms.append({p, true, c + QStringLiteral(" GLOB '") + pairs + QStringLiteral("[0-9][0-9]*'"),
                              QStringLiteral("^[0-9]{2}.[0-9]{2}.[0-9]{4}")});
            }
        }
        // the ISO date of a form
        const auto iso = [&](const Form &f) {
            const QString year =
                f.fourDigitYear
                    ? sub(f.p.y, 4)
                    : QStringLiteral("CASE WHEN %1 < '50' THEN '20' ELSE '19' END || %1").arg(sub(f.p.y, 2));
            return u'(' + year + QStringLiteral(" || '-' || ") + sub(f.p.m, 2) + QStringLiteral(" || '-' || ") +
                   sub(f.p.d, 2) + u')';
        };
        // the part asked for, a number read from the digits (empty: the date)
        const QString upperPart = datePart.toUpper();
        const auto partOf = [&](const Form &f) -> QString {
            const DigitPlaces &p = f.p;
            const QString type = pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
            if (upperPart == QLatin1String("MONTH"))
                return QStringLiteral("CAST(%1 AS %2)").arg(sub(p.m, 2), type);
            if (upperPart == QLatin1String("DAY"))
                return QStringLiteral("CAST(%1 AS %2)").arg(sub(p.d, 2), type);
            if (f.fourDigitYear)
                return QStringLiteral("CAST(%1 AS %2)").arg(sub(p.y, 4), type);
            return QStringLiteral("(CAST(%1 AS %2) + CASE WHEN %1 < '50' THEN 2000 ELSE 1900 END)")
                .arg(sub(p.y, 2), type);
        };
        QString fallback = (keyForm ? QStringLiteral("zdatekey(") : QStringLiteral("zdate(")) + value +
                           QStringLiteral(", %1)").arg(styleNumber ? styleValue : 0);
        if (!datePart.isEmpty())
            fallback = datePart + u'(' + fallback + u')';
        if (!pg) {
            // a day the month has: the digits compared as texts in their own order (month 01 to
            // 12, day 01 to 28, a year after 0000), and only a day after the 28th told by integer
            // arithmetic on them; no text is made, and no number read, for a row the date does
            // not serve
            const auto when = [&](const Form &f) {
                const DigitPlaces &p = f.p;
                const auto number = [&](int from, int length) {
                    return QStringLiteral("CAST(%1 AS INTEGER)").arg(sub(from, length));
                };
                const auto digits = [&](int from, int length) {
                    return sub(from, length) + QStringLiteral(" COLLATE BINARY");
                };
                const QString d = number(p.d, 2), m = number(p.m, 2), y = number(p.y, f.fourDigitYear ? 4 : 2);
                const QString leap =
                    f.fourDigitYear
                        ? QStringLiteral("(%1 %% 4 = 0 AND (%1 %% 100 <> 0 OR %1 %% 400 = 0))")
                              .arg(y)
                              .replace(QStringLiteral("%%"), QStringLiteral("%"))
                        : QStringLiteral("(%1 %% 4 = 0)").arg(y).replace(QStringLiteral("%%"), QStringLiteral("%"));
                const QString lastDay = QStringLiteral("CASE WHEN %1 = 2 THEN 28 + %2 ELSE 30 + (%1 + %1 / 8) %% 2 END")
                                            .arg(m, leap)
                                            .replace(QStringLiteral("%%"), QStringLiteral("%"));
                return QStringLiteral(" WHEN ") + f.glob + QStringLiteral(" AND ") + digits(p.m, 2) +
                       QStringLiteral(" BETWEEN '01' AND '12' AND (") + digits(p.d, 2) +
                       QStringLiteral(" BETWEEN '01' AND '28' OR ") + d + QStringLiteral(" BETWEEN 1 AND ") + lastDay +
                       u')' +
                       (f.fourDigitYear ? QStringLiteral(" AND ") + digits(p.y, 4) + QStringLiteral(" > '0000'")
                                        : QString()) +
                       QStringLiteral(" THEN ") +
                       (datePart.isEmpty() ? iso(f) + QStringLiteral(" || ' 00:00:00'") : partOf(f));
            };
            // a NULL column (the column itself, or its parts joined with +) is no date: the rule
            // is not asked
            QString arms;
            for (const Form &f : forms)
                arms += when(f);
            return QStringLiteral("CASE") + arms +
                   (concatForm ? QString() : QStringLiteral(" WHEN ") + c + QStringLiteral(" IS NULL THEN NULL")) +
                   QStringLiteral(" ELSE ") + fallback + QStringLiteral(" END");
        }
        if (keyForm && !groupedYear) {
            // the key through the server's function of the layout (zdatekey_d, _m, _y), which
            // the planner inlines into the same expressions: an index of a date keeps only the
            // call, and the rule reads the text itself, or its parts joined with slashes
            const QString dateKey = QStringLiteral("public.zdatekey_%1(%2, %3, %4)")
                                        .arg(QLatin1Char(layout))
                                        .arg(render(cFirst, cLast + 1, t).trimmed())
                                        .arg(styleNumber ? styleValue : 0)
                                        .arg(columnForm ? QStringLiteral("false") : QStringLiteral("true"));
            return datePart.isEmpty() ? dateKey : datePart + u'(' + dateKey + u')';
        }
        // PostgreSQL raises an error for a day the month lacks: the parts are checked first,
        // each step only on a text the previous one let through, and the month's last day
        // made only for a day after the 28th
        const auto when = [&](const Form &f) {
            const QString i = iso(f);
            const QString monthStart = QStringLiteral("CAST(substr(%1, 1, 8) || '01' AS date)").arg(i);
            return QStringLiteral(
                       " WHEN %1 ~ '%2' THEN CASE WHEN substr(%3, 6, 2) BETWEEN '01' AND '12' "
                       "AND substr(%3, 1, 4) > '0000' THEN CASE WHEN substr(%3, 9, 2) BETWEEN '01' AND '28' OR "
                       "substr(%3, 9, 2) BETWEEN '01' AND to_char(%4 + interval '1 month' - interval '1 day', "
                       "'DD') THEN %5 END END")
                .arg(c, f.pattern, i, monthStart,
                     datePart.isEmpty() ? QStringLiteral("CAST(%1 AS timestamp)").arg(i) : partOf(f));
        };
        QString arms;
        for (const Form &f : forms)
            arms += when(f);
        return QStringLiteral("coalesce(CASE") + arms + QStringLiteral(" END, ") + fallback + u')';
    }

    // YEAR, MONTH or DAY (the call `fn`, its parentheses `open` … `close`) of a stored date
    // text converted to a date (CONVERT(datetime, column or its joined parts, style)): the part
    // read from the column's digits (see columnDate). Empty for any other argument.
    QString storedDatePart(int fn, int open, int close, Translation &t)
    {
        const int convertAt = next(open);
        if (convertAt < 0 || !toks_[size_t(convertAt)].is("CONVERT"))
            return {};
        const int inner = next(convertAt);
        if (inner < 0 || !toks_[size_t(inner)].isPunct(u'(') || previous(close) != matchingParen(inner))
            return {};
        const auto args = arguments(inner, matchingParen(inner));
        const int type = next(inner);
        if (args.size() < 2 || args.size() > 3 || type < 0 ||
            !(toks_[size_t(type)].is("DATETIME") || toks_[size_t(type)].is("SMALLDATETIME")))
            return {};
        if (next(type) != previous(args[1].first))
            return {}; // a type with a size
        const QString style = args.size() == 3 ? render(args[2].first, args[2].second, t).trimmed() : QString();
        const QString value = render(args[1].first, args[1].second, t).trimmed();
        return columnDate(args[1].first, args[1].second, value, style, t, toks_[size_t(fn)].text);
    }

    // A value converted to a type of the dialect: `typeFirst` the type's first token, the
    // value tokens [v0, v1), the style (rendered; empty for none).
    QString converted(int typeFirst, int v0, int v1, const QString &style, const QString &name, Translation &t)
    {
        const QString type = toks_[typeFirst].upper();
        int size = -1, scale = 0;
        const int open = next(typeFirst);
        if (open >= 0 && toks_[open].isPunct(u'(')) {
            const auto args = arguments(open, matchingParen(open));
            size = toks_[next(args[0].first - 1)].text.toInt();
            if (args.size() > 1)
                scale = toks_[next(args[1].first - 1)].text.toInt();
        }
        const int ve = previous(v1);
        const ValueKind vk = kindOf(next(v0 - 1), ve);
        const QString value = render(v0, v1, t).trimmed();
        const bool pg = engine_ == EngineKind::PostgreSQL;
        if (type == QLatin1String("DATETIME") || type == QLatin1String("SMALLDATETIME") ||
            type == QLatin1String("DATE")) {
            if (isNumberKind(vk))
                refuse(name + QStringLiteral(" of a number"));
            QString d = vk == ValueKind::Date ? value : columnDate(v0, v1, value, style, t);
            if (d.isEmpty())
                d = QStringLiteral("zdate(") + value + QStringLiteral(", ") +
                    (style.isEmpty() ? QStringLiteral("0") : style) + u')';
            if (type == QLatin1String("DATE"))
                d = pg ? QStringLiteral("date_trunc('day', ") + d + u')'
                       : QStringLiteral("datetime(date(") + d + QStringLiteral("))");
            return d;
        }
        if (type == QLatin1String("VARCHAR") || type == QLatin1String("NVARCHAR") || type == QLatin1String("CHAR") ||
            type == QLatin1String("NCHAR")) {
            if (vk == ValueKind::Date || !style.isEmpty())
                refuse(name + (style.isEmpty() ? QStringLiteral(" of a date") : QStringLiteral(" with a style")));
            return QStringLiteral("substr(CAST(") + value +
                   (pg ? QStringLiteral(" AS text), 1, ") : QStringLiteral(" AS TEXT), 1, ")) +
                   QString::number(size < 0 ? 30 : size) + u')' +
                   (pg ? QString() : QStringLiteral(" COLLATE ") + QLatin1String(textCollation));
        }
        if (!style.isEmpty())
            refuse(name + QStringLiteral(" with a style"));
        if (type == QLatin1String("INT") || type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") ||
            type == QLatin1String("BIGINT") || type == QLatin1String("TINYINT")) {
            // The server cuts the decimals of a number (the server engine would round them),
            // reads a text only when it is a whole number (the embedded engine would take its
            // leading digits) and overflows outside the type.
            const int bits = type == QLatin1String("BIGINT")     ? 64
                             : type == QLatin1String("SMALLINT") ? 16
                             : type == QLatin1String("TINYINT")  ? 8
                                                                 : 32;
            if (!pg)
                return QStringLiteral("zint(") + value + QStringLiteral(", %1)").arg(bits);
            const QString pgType = bits == 64   ? QStringLiteral("bigint")
                                   : bits == 32 ? QStringLiteral("integer")
                                                : QStringLiteral("smallint");
            if (vk == ValueKind::Text)
                return QStringLiteral("CAST(") + value + QStringLiteral(" AS ") + pgType + u')';
            const int single = next(v0 - 1);
            const QString number = single == ve && toks_[size_t(single)].kind == Tok::Param
                                       ? QStringLiteral("CAST(") + value + QStringLiteral(" AS numeric)")
                                       : value;
            return QStringLiteral("CAST(trunc(") + number + QStringLiteral(") AS ") + pgType + u')';
        }
        if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL") || type == QLatin1String("MONEY"))
            return QStringLiteral("CAST(") + value +
                   (pg ? QStringLiteral(" AS double precision)") : QStringLiteral(" AS REAL)"));
        if (type == QLatin1String("DECIMAL") || type == QLatin1String("NUMERIC")) {
            if (pg)
                return QStringLiteral("CAST(") + value +
                       QStringLiteral(" AS numeric(%1,%2))").arg(size < 0 ? 18 : size).arg(scale);
            return QStringLiteral("round(CAST(") + value + QStringLiteral(" AS REAL), %1)").arg(scale);
        }
        refuse(name);
    }

    // CONVERT(type, value[, style])
    int convert(int open, QString &out, Translation &t)
    {
        const int close = matchingParen(open);
        const auto args = arguments(open, close);
        const int type = next(open);
        if (type < 0 || toks_[type].kind != Tok::Word || args.size() < 2 || args.size() > 3)
            refuse(QStringLiteral("CONVERT(") + (type < 0 ? QString() : toks_[type].text) + QStringLiteral(", …)"));
        const QString style = args.size() == 3 ? render(args[2].first, args[2].second, t).trimmed() : QString();
        out += converted(type, args[1].first, args[1].second, style, QStringLiteral("CONVERT(") + toks_[type].text, t);
        return close;
    }

    // CAST(value AS type)
    int cast(int open, QString &out, Translation &t)
    {
        const int close = matchingParen(open);
        int as = -1, depth = 0;
        for (int j = open + 1; j < close; ++j) {
            if (toks_[j].isPunct(u'('))
                ++depth;
            else if (toks_[j].isPunct(u')'))
                --depth;
            else if (depth == 0 && toks_[j].is("AS"))
                as = j;
        }
        const int type = next(as);
        if (as < 0 || type < 0 || toks_[type].kind != Tok::Word)
            refuse(QStringLiteral("CAST without a type"));
        out += converted(type, open + 1, as, QString(), QStringLiteral("CAST(… AS ") + toks_[type].text, t);
        return close;
    }

    // After SELECT: [DISTINCT|ALL] TOP(n) | TOP n; the limit moves to the end of the select.
    int topClause(int selectTok, int depth, QString &out, std::vector<PendingLimit> &limits, bool afterUnion)
    {
        const int selectAt = outAt_[size_t(selectTok)];
        int j = next(selectTok);
        QString between;
        if (j >= 0 && (toks_[j].is("DISTINCT") || toks_[j].is("ALL"))) {
            between = u' ' + toks_[j].text;
            j = next(j);
        }
        if (j < 0 || !toks_[j].is("TOP"))
            return selectTok;
        if (afterUnion)
            refuse(QStringLiteral("TOP in a SELECT after UNION"));
        int n = next(j);
        QString limit;
        int end = n;
        if (n >= 0 && toks_[n].isPunct(u'(')) {
            const int value = next(n);
            const int close = next(value);
            if (value < 0 || close < 0 || !toks_[close].isPunct(u')') ||
                (toks_[value].kind != Tok::Number && toks_[value].kind != Tok::Param))
                refuse(QStringLiteral("TOP with an expression"));
            limit = toks_[value].kind == Tok::Param ? param(value) : toks_[value].text;
            end = close;
        } else if (n >= 0 && (toks_[n].kind == Tok::Number || toks_[n].kind == Tok::Param)) {
            limit = toks_[n].kind == Tok::Param ? param(n) : toks_[n].text;
        } else {
            refuse(QStringLiteral("TOP without a number"));
        }
        const int after = next(end);
        if (after >= 0 && (toks_[after].is("PERCENT") || toks_[after].is("WITH")))
            refuse(QStringLiteral("TOP … ") + toks_[after].text.toUpper());
        if (limit.contains(u'.'))
            refuse(QStringLiteral("TOP with a fraction"));
        limits.push_back({depth, limit, selectAt});
        out += between;
        return end;
    }

    QString sql_;
    EngineKind engine_;
    QString own_;
    const ColumnKinds &kinds_;
    std::vector<Token> toks_;
    std::vector<int> paramOrdinals_;
    std::vector<int> outAt_;  // where each token's translation starts in its output
    std::vector<int> outEnd_; // and where it ends
    std::vector<ScopeTable> scope_;
    std::vector<DerivedTable> derived_;
    std::vector<int> parenOf_;     // the innermost parenthesis around each token (-1: none)
    QHash<int, int> paddedAt_;     // comparisons of texts, by operator: the value compared with
    QHash<int, InList> inListsAt_; // IN lists of texts, by closing parenthesis
    int derivedDepth_ = 0;         // derived columns looked up within each other
    QHash<QString, ValueKind> columnKinds_;
    QSet<int> dateTexts_;               // texts read as dates
    QSet<int> trimmedTexts_;            // texts and values compared without their trailing blanks
    QMultiHash<int, QString> suffixAt_; // written after the token of that index
    QSet<int> chainsAt_;                // first operands of int operations already checked
    QSet<int> notLike_;                 // LIKE tokens after NOT
    int fromIndex_ = -1;
    int filtersFrom_ = -1; // the SELECT's FROM: a stored date text after it is read by its key
};

QMutex cacheMutex;
QHash<QString, Translation> translationCache;

} // namespace

Translation translateSql(const QString &sql, EngineKind engine, const QString &ownCatalogue, const ColumnKinds &kinds)
{
    // a translation made without the columns' kinds (the catalogues a statement reaches, asked
    // before it runs) is kept apart: it never serves the statement that runs, whose comparisons
    // of texts and dates depend on the kinds
    const QString key =
        QString::number(int(engine)) + (kinds ? u'k' : u'-') + u'\x1f' + ownCatalogue.toUpper() + u'\x1f' + sql;
    {
        QMutexLocker lock(&cacheMutex);
        auto it = translationCache.constFind(key);
        if (it != translationCache.constEnd())
            return *it;
    }
    Translation t = Translator(sql, engine, ownCatalogue, kinds).run();
    QMutexLocker lock(&cacheMutex);
    if (translationCache.size() > 20000)
        translationCache.clear();
    translationCache.insert(key, t);
    return t;
}

QStringList otherCataloguesNamed(const QString &sql, EngineKind engine, const QString &ownCatalogue)
{
    const Translation t = Translator(sql, engine, ownCatalogue, {}).reach();
    QStringList out;
    for (const QString &name : t.catalogues + t.qualifiers)
        if (isProgramCatalogue(name) && name != ownCatalogue.toUpper() && !out.contains(name))
            out << name;
    return out;
}

void forgetTranslations()
{
    QMutexLocker lock(&cacheMutex);
    translationCache.clear();
}

} // namespace db
