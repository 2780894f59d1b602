#include "platform/db/SqlTranslator.h"

#include "platform/db/DbError.h"

#include <QMutex>
#include <QSet>
#include <vector>

namespace db {

namespace {

enum class Tok { Space, Word, Quoted, String, Number, Param, Punct };

struct Token {
    Tok kind;
    QString text;
    QString upper() const { return text.toUpper(); }
    bool is(const char *word) const { return kind == Tok::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
    bool isPunct(QChar c) const { return kind == Tok::Punct && text.size() == 1 && text[0] == c; }
};

[[noreturn]] void refuse(const QString &construct, const QString &sql)
{
    throw DbException(adErrStatement,
                      QStringLiteral("Construct not supported by the data layer: %1\n[%2]").arg(construct, sql),
                      QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
}

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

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
            const qsizetype close = sql.indexOf(u'"', i + 1);
            if (close < 0)
                refuse(QStringLiteral("unterminated \"name\""), sql);
            out.push_back({Tok::Quoted, sql.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E') && i + 1 < n &&
                (sql[i + 1].isDigit() || ((sql[i + 1] == u'-' || sql[i + 1] == u'+') && i + 2 < n && sql[i + 2].isDigit()))) {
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
        QStringLiteral("DATEADD"),  QStringLiteral("DATEDIFF"),       QStringLiteral("DATEPART"),
        QStringLiteral("DATENAME"), QStringLiteral("CHARINDEX"),      QStringLiteral("PATINDEX"),
        QStringLiteral("STUFF"),    QStringLiteral("REPLICATE"),      QStringLiteral("IIF"),
        QStringLiteral("NEWID"),    QStringLiteral("SCOPE_IDENTITY"), QStringLiteral("@@IDENTITY"),
        QStringLiteral("@@SPID"),   QStringLiteral("@@ROWCOUNT"),     QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),  QStringLiteral("DECLARE"),        QStringLiteral("OUTPUT"),
        QStringLiteral("GO"),       QStringLiteral("IDENTITY_INSERT"), QStringLiteral("DB_ID"),
        QStringLiteral("DB_NAME"),  QStringLiteral("OBJECT_ID"),      QStringLiteral("USE"),
    };
    return words;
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
        QStringLiteral("READPAST"), QStringLiteral("NOLOCK"),   QStringLiteral("ROWLOCK"), QStringLiteral("UPDLOCK"),
        QStringLiteral("HOLDLOCK"), QStringLiteral("TABLOCK"),  QStringLiteral("TABLOCKX"), QStringLiteral("XLOCK"),
        QStringLiteral("PAGLOCK"),  QStringLiteral("NOWAIT"),   QStringLiteral("READCOMMITTED"),
        QStringLiteral("READUNCOMMITTED"), QStringLiteral("SERIALIZABLE"), QStringLiteral("REPEATABLEREAD"),
    };
    return hints;
}

class Translator {
public:
    Translator(const QString &sql, EngineKind engine, const QString &own)
        : sql_(sql), engine_(engine), own_(own.toUpper()), toks_(tokenize(sql))
    {
    }

    Translation run()
    {
        Translation t;
        collectNames(t);
        const int first = next(-1);
        if (first < 0) {
            t.noop = true;
            return t;
        }
        if (toks_[first].is("SET") && lockTimeoutStatement(first, t))
            return t;
        t.returnsRows = toks_[first].is("SELECT") || toks_[first].is("WITH");
        analyseBaseTable(first, t);

        QString out;
        out.reserve(sql_.size() + 16);
        // LIMIT clauses waiting for the end of their SELECT, by parenthesis depth.
        std::vector<std::pair<int, QString>> pendingLimits;
        int depth = 0;
        const int n = int(toks_.size());
        for (int i = 0; i < n; ++i) {
            const Token &tk = toks_[i];
            if (i == fromIndex_)
                t.selectListEnd = int(out.size());
            switch (tk.kind) {
            case Tok::Space:
            case Tok::Number:
            case Tok::String:
                out += tk.text;
                break;
            case Tok::Param:
                out += param(i);
                break;
            case Tok::Quoted:
                out += quoteName(tk.text);
                break;
            case Tok::Punct:
                if (tk.isPunct(u'(')) {
                    ++depth;
                } else if (tk.isPunct(u')')) {
                    flushLimits(pendingLimits, depth, out);
                    --depth;
                } else if (tk.text == QLatin1String("||")) {
                    refuse(QStringLiteral("||"), sql_);
                }
                out += tk.text;
                break;
            case Tok::Word:
                i = word(i, depth, out, t, pendingLimits);
                break;
            }
            endOfToken(i, out);
        }
        flushLimits(pendingLimits, 0, out);
        t.sql = out;
        return t;
    }

private:
    int next(int i) const
    {
        for (int j = i + 1; j < int(toks_.size()); ++j)
            if (toks_[j].kind != Tok::Space)
                return j;
        return -1;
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

    // Parameters are numbered by their place in the statement as written, so that a
    // limit moved to the end still binds the right value.
    QString param(int tokenIndex) const
    {
        int n = 0;
        for (int j = 0; j <= tokenIndex; ++j)
            if (toks_[j].kind == Tok::Param)
                ++n;
        return (engine_ == EngineKind::PostgreSQL ? QStringLiteral("$") : QStringLiteral("?")) + QString::number(n);
    }

    QString quoteName(const QString &name) const
    {
        QString n = name;
        n.replace(u'"', QStringLiteral("\"\""));
        return u'"' + (engine_ == EngineKind::PostgreSQL ? n.toLower() : n) + u'"';
    }

    static void flushLimits(std::vector<std::pair<int, QString>> &pending, int depth, QString &out)
    {
        while (!pending.empty() && pending.back().first >= depth) {
            while (out.endsWith(u' ') || out.endsWith(u'\n') || out.endsWith(u'\r') || out.endsWith(u'\t') ||
                   out.endsWith(u';'))
                out.chop(1);
            out += QStringLiteral(" LIMIT ") + pending.back().second;
            pending.pop_back();
        }
    }

    // "SET LOCK_TIMEOUT n": the lock registry answers at once on the embedded engine; the
    // server engine takes it as its own lock time-out (0 there would mean "wait forever").
    bool lockTimeoutStatement(int first, Translation &t) const
    {
        const int a = next(first);
        if (a < 0 || !toks_[a].is("LOCK_TIMEOUT"))
            refuse(QStringLiteral("SET ") + (a < 0 ? QString() : toks_[a].text), sql_);
        int b = next(a);
        bool negative = false;
        if (b >= 0 && toks_[b].isPunct(u'-')) {
            negative = true;
            b = next(b);
        }
        if (b < 0 || toks_[b].kind != Tok::Number)
            refuse(QStringLiteral("SET LOCK_TIMEOUT without a number"), sql_);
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
        for (int i = first + 1; i < int(toks_.size()); ++i) {
            const Token &tk = toks_[i];
            if (tk.isPunct(u'('))
                ++depth;
            else if (tk.isPunct(u')'))
                --depth;
            else if (from < 0 && tk.kind == Tok::Word && isAggregate(tk) && next(i) >= 0 && toks_[next(i)].isPunct(u'('))
                return; // one row computed from many: nothing to write back
            else if (depth == 0 && tk.kind == Tok::Word) {
                if (tk.is("DISTINCT") || tk.is("GROUP") || tk.is("UNION") || tk.is("JOIN") || tk.is("HAVING") ||
                    tk.is("INTO") || tk.is("EXCEPT") || tk.is("INTERSECT"))
                    return;
                if (tk.is("FROM")) {
                    if (from >= 0)
                        return;
                    from = i;
                }
            } else if (depth == 0 && from >= 0 && tk.isPunct(u','))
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

    QString qualified(const QString &catalogue, const QString &table) const
    {
        if (engine_ == EngineKind::PostgreSQL)
            return catalogue.toLower() + u'.' + table;
        return catalogue.toUpper() + u'.' + table;
    }

    // The last token of the operand that starts at `first` (a value, a name, a call or a
    // parenthesised expression); -1 when there is none.
    int operandEnd(int first) const
    {
        int k = first;
        while (k >= 0) {
            if (toks_[k].isPunct(u'(')) {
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

    void endOfToken(int i, QString &out) const
    {
        if (noEscapeAfter_.contains(i))
            out += QStringLiteral(" ESCAPE ''");
    }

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
        refuse(QStringLiteral("unbalanced parenthesis"), sql_);
    }

    // Renders tokens [from, to) through the translator (used for function arguments).
    QString render(int from, int to, Translation &t)
    {
        QString out;
        std::vector<std::pair<int, QString>> limits;
        int depth = 0;
        for (int i = from; i < to; ++i) {
            const Token &tk = toks_[i];
            if (tk.kind == Tok::Word) {
                i = word(i, depth, out, t, limits);
                endOfToken(i, out);
                continue;
            }
            if (tk.kind == Tok::Quoted)
                out += quoteName(tk.text);
            else if (tk.kind == Tok::Param)
                out += param(i);
            else
                out += tk.text;
            if (tk.isPunct(u'('))
                ++depth;
            else if (tk.isPunct(u')'))
                --depth;
            endOfToken(i, out);
        }
        return out;
    }

    int word(int i, int depth, QString &out, Translation &t, std::vector<std::pair<int, QString>> &limits)
    {
        const Token &tk = toks_[i];
        const QString up = tk.upper();
        const int nx = next(i);
        const bool call = nx >= 0 && toks_[nx].isPunct(u'(');

        if (refusedWords().contains(up))
            refuse(up, sql_);
        if (up == QLatin1String("SELECT")) {
            out += tk.text;
            return topClause(i, depth, out, limits);
        }
        if (up == QLatin1String("TOP"))
            refuse(QStringLiteral("TOP outside a SELECT"), sql_);
        if (up == QLatin1String("LIKE") && engine_ == EngineKind::PostgreSQL) {
            // text searches do not regard case, as on the original server; and, as there,
            // a pattern has no escape character unless the statement names one (the
            // server's default escape is the backslash, common in stored paths)
            out += QStringLiteral("ILIKE");
            const int end = operandEnd(nx);
            const int after = next(end);
            if (end >= 0 && (after < 0 || !toks_[after].is("ESCAPE")))
                noEscapeAfter_.insert(end);
            return i;
        }
        if (up == QLatin1String("WITH") && call) {
            const int close = matchingParen(nx);
            for (int j = nx + 1; j < close; ++j) {
                if (toks_[j].kind == Tok::Space || toks_[j].isPunct(u','))
                    continue;
                if (toks_[j].kind != Tok::Word || !tableHints().contains(toks_[j].upper()))
                    refuse(QStringLiteral("table hint ") + toks_[j].text, sql_);
            }
            return close; // the hint goes; locking is the lock registry's and the engine's
        }
        if (call) {
            if (up == QLatin1String("ISNULL")) {
                out += engine_ == EngineKind::SQLite ? QStringLiteral("IFNULL") : QStringLiteral("COALESCE");
                return i;
            }
            if (up == QLatin1String("SUBSTRING")) {
                out += QStringLiteral("substr");
                return i;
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
            if (up == QLatin1String("CONVERT"))
                return convert(i, nx, out, t);
        }
        // CAT.dbo.table, CAT..table and sys.tables
        const int dot = nx;
        if (dot >= 0 && toks_[dot].isPunct(u'.')) {
            const int second = next(dot);
            if (second >= 0 && (toks_[second].is("dbo") || toks_[second].isPunct(u'.'))) {
                const int dot2 = toks_[second].isPunct(u'.') ? second : next(second);
                const int name = next(dot2);
                if (dot2 >= 0 && toks_[dot2].isPunct(u'.') && name >= 0 &&
                    (toks_[name].kind == Tok::Word || toks_[name].kind == Tok::Quoted)) {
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
            if (up == QLatin1String("SYS") && second >= 0 && toks_[second].kind == Tok::Word) {
                return sysView(i, second, out);
            }
        }
        out += tk.text;
        return i;
    }

    int sysView(int sysTok, int viewTok, QString &out)
    {
        const QString view = toks_[viewTok].upper();
        if (view != QLatin1String("TABLES"))
            refuse(QStringLiteral("sys.") + toks_[viewTok].text, sql_);
        // a column of the view ("sys.tables.name") keeps its name on the derived table
        const int after = next(viewTok);
        if (after >= 0 && toks_[after].isPunct(u'.')) {
            out += QStringLiteral("sys_tables");
            return viewTok;
        }
        if (engine_ == EngineKind::SQLite)
            out += QStringLiteral("(SELECT name, name AS object_id FROM sqlite_master WHERE type = 'table' AND name NOT "
                                  "LIKE 'sqlite%' AND name <> 'zrowversion') AS sys_tables");
        else // names as declared, not as the server folded them
            out += QStringLiteral("(SELECT coalesce(z.name, c.relname::text) AS name, c.oid AS object_id FROM pg_class c "
                                  "LEFT JOIN public.zcolumns z ON z.lname = c.relname::text WHERE c.relkind = 'r' AND "
                                  "c.relnamespace = current_schema()::regnamespace) AS sys_tables");
        (void)sysTok;
        return viewTok;
    }

    // CONVERT(datetime, text[, style]) → the date-text function of the data layer.
    int convert(int word, int open, QString &out, Translation &t)
    {
        const int close = matchingParen(open);
        const int type = next(open);
        if (type < 0 || !toks_[type].is("datetime"))
            refuse(QStringLiteral("CONVERT(") + (type < 0 ? QString() : toks_[type].text) + QStringLiteral(", …)"), sql_);
        int comma = next(type);
        if (comma < 0 || !toks_[comma].isPunct(u','))
            refuse(QStringLiteral("CONVERT(datetime) without a value"), sql_);
        // split the rest at the top-level comma
        int depth = 0;
        int split = -1;
        for (int j = comma + 1; j < close; ++j) {
            if (toks_[j].isPunct(u'('))
                ++depth;
            else if (toks_[j].isPunct(u')'))
                --depth;
            else if (depth == 0 && toks_[j].isPunct(u','))
                split = j;
        }
        const QString value = render(comma + 1, split < 0 ? close : split, t);
        const QString style = split < 0 ? QStringLiteral("0") : render(split + 1, close, t).trimmed();
        out += QStringLiteral("zdate(") + value + QStringLiteral(", ") + style + u')';
        (void)word;
        return close;
    }

    // After SELECT: [DISTINCT|ALL] TOP(n) | TOP n; the limit moves to the end of the select.
    int topClause(int selectTok, int depth, QString &out, std::vector<std::pair<int, QString>> &limits)
    {
        int j = next(selectTok);
        QString between;
        if (j >= 0 && (toks_[j].is("DISTINCT") || toks_[j].is("ALL"))) {
            between = u' ' + toks_[j].text;
            j = next(j);
        }
        if (j < 0 || !toks_[j].is("TOP"))
            return selectTok;
        int n = next(j);
        QString limit;
        int end = n;
        if (n >= 0 && toks_[n].isPunct(u'(')) {
            const int value = next(n);
            const int close = next(value);
            if (value < 0 || close < 0 || !toks_[close].isPunct(u')') ||
                (toks_[value].kind != Tok::Number && toks_[value].kind != Tok::Param))
                refuse(QStringLiteral("TOP with an expression"), sql_);
            limit = toks_[value].kind == Tok::Param ? param(value) : toks_[value].text;
            end = close;
        } else if (n >= 0 && (toks_[n].kind == Tok::Number || toks_[n].kind == Tok::Param)) {
            limit = toks_[n].kind == Tok::Param ? param(n) : toks_[n].text;
        } else {
            refuse(QStringLiteral("TOP without a number"), sql_);
        }
        const int after = next(end);
        if (after >= 0 && (toks_[after].is("PERCENT") || toks_[after].is("WITH")))
            refuse(QStringLiteral("TOP … ") + toks_[after].text.toUpper(), sql_);
        if (limit.contains(u'.'))
            refuse(QStringLiteral("TOP with a fraction"), sql_);
        limits.emplace_back(depth, limit);
        out += between;
        return end;
    }

    QString sql_;
    EngineKind engine_;
    QString own_;
    std::vector<Token> toks_;
    int fromIndex_ = -1;
    QSet<int> noEscapeAfter_; // tokens after which a LIKE pattern ends
};

} // namespace

Translation translateSql(const QString &sql, EngineKind engine, const QString &ownCatalogue)
{
    static QMutex mutex;
    static QHash<QString, Translation> cache;
    const QString key = QString::number(int(engine)) + u'\x1f' + ownCatalogue.toUpper() + u'\x1f' + sql;
    {
        QMutexLocker lock(&mutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    Translation t = Translator(sql, engine, ownCatalogue).run();
    QMutexLocker lock(&mutex);
    if (cache.size() > 20000)
        cache.clear();
    cache.insert(key, t);
    return t;
}

} // namespace db
