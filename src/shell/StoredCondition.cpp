/*
 * Checks that an SQL condition keeps to a small grammar and names only the columns and tables the
 * caller lists. It evaluates nothing: the answer is the first problem as text, or an empty text
 * when the condition is accepted. tokenize cuts the text into tokens and closes the list with an
 * End token; ConditionReader then walks that list with pos_, one method for each level from OR
 * down to a single value. A method that refuses returns false and leaves the reason in problem_;
 * only predicate goes back to try a second reading.
 */
#include "shell/StoredCondition.h"

#include <QList>

#include <algorithm>

namespace
{

enum class TokenKind { Word, Number, Text, Symbol, End };

// A token built without values is the End marker that closes the list.
struct Token {
    TokenKind kind = TokenKind::End;
    QString text; // words upper-cased; symbols as written
};

// These are compared exactly with upper-cased words, so a new entry must be in capitals.
const QStringList functions = {QStringLiteral("ISNULL"), QStringLiteral("LEN"),    QStringLiteral("SUBSTRING"),
                               QStringLiteral("RTRIM"),  QStringLiteral("LTRIM"),  QStringLiteral("UPPER"),
                               QStringLiteral("LOWER"),  QStringLiteral("CONCAT"), QStringLiteral("YEAR"),
                               QStringLiteral("MONTH"),  QStringLiteral("DAY")};
// An operator added here must also be produced by tokenize, which lists the two-character ones by
// itself.
const QStringList comparisons = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
                                 QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
const QStringList arithmetic = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
                                QStringLiteral("%")};

// A digit can continue a name but not start one, except inside brackets.
bool wordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool wordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Splits the text into tokens; a character outside the accepted ones is a problem.
QString tokenize(const QString &text, QList<Token> &tokens)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Must come before the word branch, which would read the N as a column name. Only the N is
        // skipped; the next pass reads the quoted text.
        if ((c == u'N' || c == u'n') && i + 1 < n && text.at(i + 1) == u'\'') {
            ++i; // N'…' is a text like '…'
            continue;
        }
        if (c == u'\'') {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == u'\'') {
                    // Two quotes in a row stand for one quote inside the text: 'it''s' gives it's
                    // and does not end at the second quote.
                    if (i + 1 < n && text.at(i + 1) == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                return QStringLiteral("a quoted text is not closed");
            tokens << Token{TokenKind::Text, value};
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && text.at(i + 1).isDigit())) {
            const qsizetype start = i;
            bool point = false;
            // One decimal point at most: 1.2.3 becomes the numbers 1.2 and .3, which the reader
            // then refuses because no operator joins them.
            while (i < n && (text.at(i).isDigit() || (text.at(i) == u'.' && !point))) {
                point = point || text.at(i) == u'.';
                ++i;
            }
            // 10A is refused here; otherwise it would pass as the number 10 followed by a word A.
            if (i < n && wordPart(text.at(i)))
                return QStringLiteral("a number runs into a word");
            tokens << Token{TokenKind::Number, text.mid(start, i - start)};
            continue;
        }
        if (c == u'[') {
            const qsizetype close = text.indexOf(u']', i);
            if (close < 0)
                return QStringLiteral("a bracketed name is not closed");
            const QString name = text.mid(i + 1, close - i - 1);
            // Brackets allow no more than a plain name would: a space or a sign between them is
            // refused, as is an empty pair.
            if (name.isEmpty() || !std::all_of(name.cbegin(), name.cend(), wordPart))
                return QStringLiteral("a bracketed name is not a column name");
            // The brackets are dropped, so [Codice] and CODICE give the same token.
            tokens << Token{TokenKind::Word, name.toUpper()};
            i = close + 1;
            continue;
        }
        if (wordStart(c)) {
            const qsizetype start = i;
            while (i < n && wordPart(text.at(i)))
                ++i;
            tokens << Token{TokenKind::Word, text.mid(start, i - start).toUpper()};
            continue;
        }
        // Two minus signs together are refused even as arithmetic: 1--2 fails while 1 - -2 passes.
        // Inside a quoted text they are allowed, because the quote branch has already taken them.
        if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-')
            return QStringLiteral("comments are not allowed");
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*')
            return QStringLiteral("comments are not allowed");
        // The two-character operators are tried first; otherwise <= would become < and =, and the
        // reader would find = where it expects a value.
        const QString two = text.mid(i, 2);
        if (two == QLatin1String("<>") || two == QLatin1String("!=") || two == QLatin1String("<=") ||
            two == QLatin1String(">=")) {
            tokens << Token{TokenKind::Symbol, two};
            i += 2;
            continue;
        }
        // The point is accepted for names such as table.column. A character not listed, such as a
        // semicolon, ends the check with a problem.
        if (QStringLiteral("=<>+-*/%(),.").contains(c)) {
            tokens << Token{TokenKind::Symbol, QString(c)};
            ++i;
            continue;
        }
        return QStringLiteral("the character '%1' is not allowed").arg(c);
    }
    tokens << Token{};
    return {};
}

// A recursive-descent reader of the accepted grammar; the first problem stops it.
class ConditionReader
{
public:
    // The token list must end with the End token, as tokenize leaves it: peek relies on there
    // being a last token.
    ConditionReader(const QList<Token> &tokens, const QStringList &columns, const QStringList &tables)
        : tokens_(tokens), columns_(columns), tables_(tables)
    {
    }

    QString read(bool whereClause)
    {
        if (whereClause && !acceptWord(QStringLiteral("WHERE")))
            return QStringLiteral("the text must begin with WHERE");
        if (!orExpression())
            return problem_;
        // Whatever is left after a whole condition is refused: in A = 1 ORDER BY A the reader
        // stops at ORDER. Without this test the rest would go unchecked.
        if (peek().kind != TokenKind::End)
            return problem_.isEmpty() ? QStringLiteral("more than one condition") : problem_;
        return {};
    }

private:
    // A look past the end gives the End token, so the methods need no length test of their own.
    const Token &peek(int ahead = 0) const { return tokens_.at(qMin(pos_ + ahead, tokens_.size() - 1)); }
    bool isWord(const QString &word, int ahead = 0) const
    {
        return peek(ahead).kind == TokenKind::Word && peek(ahead).text == word;
    }
    bool isSymbol(const QString &symbol, int ahead = 0) const
    {
        return peek(ahead).kind == TokenKind::Symbol && peek(ahead).text == symbol;
    }
    bool acceptWord(const QString &word)
    {
        if (!isWord(word))
            return false;
        ++pos_;
        return true;
    }
    bool acceptSymbol(const QString &symbol)
    {
        if (!isSymbol(symbol))
            return false;
        ++pos_;
        return true;
    }
    // Returns false so that a rule can be written as "accept or fail" in one expression. The first
    // reason is kept.
    bool fail(const QString &problem)
    {
        if (problem_.isEmpty())
            problem_ = problem;
        return false;
    }

    // AND is read one level below, so A = 1 OR B = 2 AND C = 3 groups as A = 1 OR (B = 2 AND C =
    // 3).
    bool orExpression()
    {
        if (!andExpression())
            return false;
        while (acceptWord(QStringLiteral("OR")))
            if (!andExpression())
                return false;
        return true;
    }

    bool andExpression()
    {
        if (!notExpression())
            return false;
        while (acceptWord(QStringLiteral("AND")))
            if (!notExpression())
                return false;
        return true;
    }

    // Calls itself, so NOT may be repeated: NOT NOT A = 1 is accepted.
    bool notExpression()
    {
        if (acceptWord(QStringLiteral("NOT")))
            return notExpression();
        return predicate();
    }

    // A parenthesised condition, or a comparison (whose first value may itself begin with a
    // parenthesis): the first reading that takes the whole parenthesis and is not followed
    // by an operator of a value wins.
    bool predicate()
    {
        if (isSymbol(QStringLiteral("("))) {
            // Position and problem are saved because the first reading may fail on good text. In
            // (A + 1) * 2 > 3 it reads A + 1, finds no comparison before the closing parenthesis
            // and fails; both are then restored, and comparison() reads the parenthesis as part of
            // a value.
            const int start = pos_;
            const QString problem = problem_;
            ++pos_;
            if (orExpression() && acceptSymbol(QStringLiteral(")")) && !continuesValue())
                return true;
            pos_ = start;
            problem_ = problem;
        }
        return comparison();
    }

    // Looks ahead without moving pos_. AND, OR, a closing parenthesis and the end do not continue
    // a value, so a condition in parentheses may stand before them.
    bool continuesValue() const
    {
        const Token &t = peek();
        if (t.kind == TokenKind::Symbol)
            return comparisons.contains(t.text) || arithmetic.contains(t.text);
        return t.kind == TokenKind::Word && (t.text == QLatin1String("LIKE") || t.text == QLatin1String("IS") ||
                                             t.text == QLatin1String("IN") || t.text == QLatin1String("BETWEEN") ||
                                             (t.text == QLatin1String("NOT") && peek(1).kind == TokenKind::Word));
    }

    bool comparison()
    {
        if (!value())
            return false;
        // Takes one comparison only: in A = 1 = 2 the second sign is left over, and read() refuses
        // it.
        if (peek().kind == TokenKind::Symbol && comparisons.contains(peek().text)) {
            ++pos_;
            return value();
        }
        if (acceptWord(QStringLiteral("IS"))) {
            acceptWord(QStringLiteral("NOT"));
            return acceptWord(QStringLiteral("NULL")) || fail(QStringLiteral("IS must be followed by NULL"));
        }
        // This NOT stands after the value, as in A NOT IN (1, 2); one in front of a condition has
        // been taken by notExpression. It is remembered only to choose the message below.
        const bool negated = acceptWord(QStringLiteral("NOT"));
        if (acceptWord(QStringLiteral("LIKE")))
            return value();
        // The AND between the two limits is taken here, so andExpression does not see it as a
        // link: in A BETWEEN 1 AND 5 AND B = 2 only the second AND joins two conditions.
        if (acceptWord(QStringLiteral("BETWEEN")))
            return value() && (acceptWord(QStringLiteral("AND")) || fail(QStringLiteral("BETWEEN needs AND"))) &&
                   value();
        if (acceptWord(QStringLiteral("IN"))) {
            if (!acceptSymbol(QStringLiteral("(")))
                return fail(QStringLiteral("IN needs a list of values"));
            // At least one value is needed: IN () fails because the closing parenthesis is not a
            // value. The entries are values, so a SELECT here is read as a column name and refused
            // unless the table has such a column.
            do {
                if (!value())
                    return false;
            } while (acceptSymbol(QStringLiteral(",")));
            return acceptSymbol(QStringLiteral(")")) || fail(QStringLiteral("the list of IN is not closed"));
        }
        return fail(negated ? QStringLiteral("NOT must be followed by LIKE, IN or BETWEEN")
                            : QStringLiteral("a value is not compared with anything"));
    }

    // Reads the operators from left to right without ranking * above +, since only the form is
    // checked and nothing is calculated.
    bool value()
    {
        if (!term())
            return false;
        while (peek().kind == TokenKind::Symbol && arithmetic.contains(peek().text)) {
            ++pos_;
            if (!term())
                return false;
        }
        return true;
    }

    bool term()
    {
        const Token t = peek();
        // A sign may stand before any term, another sign included, so - -5 is accepted.
        if (t.kind == TokenKind::Symbol && (t.text == QLatin1String("-") || t.text == QLatin1String("+"))) {
            ++pos_;
            return term();
        }
        if (t.kind == TokenKind::Number || t.kind == TokenKind::Text) {
            ++pos_;
            return true;
        }
        // This parenthesis holds a value, not a condition; conditions in parentheses are the first
        // reading of predicate().
        if (t.kind == TokenKind::Symbol && t.text == QLatin1String("(")) {
            ++pos_;
            return value() &&
                   (acceptSymbol(QStringLiteral(")")) || fail(QStringLiteral("a parenthesis is not closed")));
        }
        if (t.kind != TokenKind::Word)
            return fail(t.kind == TokenKind::End ? QStringLiteral("the condition ends too early")
                                                 : QStringLiteral("'%1' is not a value").arg(t.text));
        ++pos_;
        // A word directly before a parenthesis is a function call, even if a column has the same
        // name, so it must be in the list of functions. Each argument is a whole value, which lets
        // calls be nested: LEN(RTRIM(A)).
        if (isSymbol(QStringLiteral("("))) {
            if (!functions.contains(t.text))
                return fail(QStringLiteral("the function %1 is not allowed").arg(t.text));
            ++pos_;
            if (acceptSymbol(QStringLiteral(")")))
                return true;
            do {
                if (!value())
                    return false;
            } while (acceptSymbol(QStringLiteral(",")));
            return acceptSymbol(QStringLiteral(")")) || fail(QStringLiteral("a function's arguments are not closed"));
        }
        QString column = t.text;
        // With a table in front, the table is checked first, and the word after the point then
        // goes through the same column check as a plain name.
        if (acceptSymbol(QStringLiteral("."))) {
            if (!tables_.contains(t.text, Qt::CaseInsensitive))
                return fail(QStringLiteral("%1 is not the filtered table").arg(t.text));
            if (peek().kind != TokenKind::Word)
                return fail(QStringLiteral("a table name must be followed by a column"));
            column = peek().text;
            ++pos_;
        }
        // Any other word ends up here as a column name, keywords included: A = NULL is refused
        // unless a column is called NULL, while A IS NULL passes through comparison().
        if (!columns_.contains(column, Qt::CaseInsensitive))
            return fail(QStringLiteral("%1 is not a column of the table").arg(column));
        return true;
    }

    QList<Token> tokens_;
    QStringList columns_;
    QStringList tables_;
    int pos_ = 0;
    QString problem_;
};

} // namespace

// Reading starts only when the whole text could be cut into tokens, so a forbidden character at
// the end is reported before a grammar problem at the beginning.
QString storedConditionProblem(const QString &text, const QStringList &columns, const QStringList &tables,
                               bool whereClause)
{
    QList<Token> tokens;
    const QString problem = tokenize(text, tokens);
    if (!problem.isEmpty())
        return problem;
    // A single token is the End marker alone: the text was empty or only spaces. A lone WHERE gets
    // past this test and is refused by the reader as ending too early.
    if (tokens.size() == 1)
        return QStringLiteral("the condition is empty");
    return ConditionReader(tokens, columns, tables).read(whereClause);
}
