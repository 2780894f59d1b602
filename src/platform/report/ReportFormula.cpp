/*
 * Parses and evaluates the formula language of the reports. tokenize() cuts the text into tokens,
 * Parser builds a tree of Formula::Node from them by recursive descent, and eval() walks the tree
 * for the record in a FormulaContext. The calls have an order: parse(), then bind() to give the
 * field nodes their columns, then computeAggregates() to store the aggregates' results in their
 * nodes, then evaluate(), which only reads the tree. Null stands for a missing value: it passes
 * through arithmetic, comparisons and the functions other than IsNull. Values of the wrong type
 * and unknown names throw ReportError.
 */
#include "platform/report/ReportFormula.h"

#include "platform/reportdefs/ReportError.h"
#include "platform/vb/Format.h"

#include <QDateTime>
#include <cmath>

namespace report
{

namespace
{

enum class Tok {
    End,
    Number,
    Text,
    Field,
    FormulaRef,
    ParamRef,
    Name,
    Op,
    LParen,
    RParen,
    Comma,
    Amp,
    Plus,
    Minus,
    Star,
    Slash
};

// "at" is the offset in the formula, from which the original wording is cut for messages and group
// keys. The text of names, fields and references is in upper case, that of a quoted text as
// written.
struct Token {
    Tok kind = Tok::End;
    QString text;
    double number = 0;
    qsizetype at = 0;
};

QString quoted(const QString &formula)
{
    return QStringLiteral(" [") + formula + u']';
}

// The list ends with an End token placed at the end of the text, so the parser can peek without a
// bounds check. Names, fields and references are turned to upper case here: the language ignores
// case, and the layout given to bind() and the formulas and parameters of the context must have
// upper-case keys.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.at = i;
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            bool ok = false;
            t.number = s.mid(i, j - i).toDouble(&ok);
            if (!ok)
                throw ReportError(QStringLiteral("Formula: bad number '%1'").arg(s.mid(i, j - i)) + quoted(s));
            t.kind = Tok::Number;
            i = j;
        } else if (c == u'\'' || c == u'"') {
            // There is no escape for a quote: the text ends at the next quote of the kind that
            // opened it, and the other kind may stand inside. formulaTextLiteral() writes its
            // literals to suit this rule.
            const qsizetype end = s.indexOf(c, i + 1);
            if (end < 0)
                throw ReportError(QStringLiteral("Formula: text without its closing %1").arg(c) + quoted(s));
            t.kind = Tok::Text;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == u'{') {
            const qsizetype end = s.indexOf(u'}', i + 1);
            if (end < 0)
                throw ReportError(QStringLiteral("Formula: '{' without its closing '}'") + quoted(s));
            const QString inner = s.mid(i + 1, end - i - 1).trimmed();
            if (inner.startsWith(u'@')) {
                t.kind = Tok::FormulaRef;
                t.text = inner.mid(1).trimmed().toUpper();
            } else if (inner.startsWith(u'?')) {
                t.kind = Tok::ParamRef;
                t.text = inner.mid(1).trimmed().toUpper();
            } else {
                // Only the first dot is looked at, and it needs something on both sides: "{t.}"
                // and "{.F}" are refused.
                const qsizetype dot = inner.indexOf(u'.');
                if (dot <= 0 || dot == inner.size() - 1)
                    throw ReportError(QStringLiteral("Formula: field '{%1}' is not {table.FIELD}").arg(inner) +
                                      quoted(s));
                t.kind = Tok::Field;
                t.text = inner.toUpper();
            }
            i = end + 1;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_'))
                ++j;
            t.kind = Tok::Name;
            t.text = s.mid(i, j - i).toUpper();
            i = j;
        } else if (c == u'<' || c == u'>' || c == u'=') {
            t.kind = Tok::Op;
            // The pairs are tried first, or "<=" would be read as "<" and a stray "=". An "="
            // takes no second character, so "=<" gives two operators and the parser refuses it.
            if (c != u'=' && i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) {
                t.text = s.mid(i, 2);
                i += 2;
            } else {
                t.text = QString(c);
                ++i;
            }
        } else {
            static const QHash<QChar, Tok> single = {{u'(', Tok::LParen}, {u')', Tok::RParen}, {u',', Tok::Comma},
                                                     {u'&', Tok::Amp},    {u'+', Tok::Plus},   {u'-', Tok::Minus},
                                                     {u'*', Tok::Star},   {u'/', Tok::Slash}};
            const auto it = single.constFind(c);
            if (it == single.constEnd())
                throw ReportError(QStringLiteral("Formula: '%1' is not part of the report language").arg(c) +
                                  quoted(s));
            t.kind = it.value();
            ++i;
        }
        out << t;
    }
    Token end;
    end.at = n;
    out << end;
    return out;
}

enum class Kind {
    Const,
    Field,
    FormulaRef,
    ParamRef,
    Not,
    And,
    Or,
    Compare,
    Concat,
    Arithmetic,
    Negate,
    If,
    Function,
    Aggregate,
    PageNumber,
    PageCount,
    PrintDate
};
enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };
enum class Fn {
    Date,
    IsNull,
    ToText,
    Left,
    Right,
    Mid,
    Len,
    Trim,
    UpperCase,
    Year,
    Month,
    Day,
    DateFromText,
    Sum,
    Count,
    Average,
    Minimum,
    Maximum
};

// The parser checks the number of arguments against minArgs and maxArgs. So the code that
// evaluates a call may use the first minArgs arguments without a test, but must look at the size
// before it uses an optional one.
struct FunctionInfo {
    Fn fn;
    const char *name; // as written in messages
    int minArgs;
    int maxArgs;
    bool aggregate;
};

const FunctionInfo *functionNamed(const QString &upper)
{
    // Nodes keep the pointer returned from this table, which is why the table is static.
    static const FunctionInfo table[] = {
        {Fn::Date, "Date", 3, 3, false},
        {Fn::IsNull, "IsNull", 1, 1, false},
        {Fn::ToText, "ToText", 1, 2, false},
        {Fn::Left, "Left", 2, 2, false},
        {Fn::Right, "Right", 2, 2, false},
        {Fn::Mid, "Mid", 2, 3, false},
        {Fn::Len, "Len", 1, 1, false},
        {Fn::Trim, "Trim", 1, 1, false},
        {Fn::UpperCase, "UpperCase", 1, 1, false},
        {Fn::Year, "Year", 1, 1, false},
        {Fn::Month, "Month", 1, 1, false},
        {Fn::Day, "Day", 1, 1, false},
        {Fn::DateFromText, "DateFromText", 1, 1, false},
        {Fn::Sum, "Sum", 1, 2, true},
        {Fn::Count, "Count", 1, 2, true},
        {Fn::Average, "Average", 1, 2, true},
        {Fn::Minimum, "Minimum", 1, 2, true},
        {Fn::Maximum, "Maximum", 1, 2, true},
    };
    for (const FunctionInfo &f : table)
        if (upper == QString::fromLatin1(f.name).toUpper())
            return &f;
    return nullptr;
}

} // namespace

// One node of the parsed tree; which members count depends on the kind. The tree owns its operands
// and, once computed, the results of its aggregates, so a formula holds the state of one run over
// the records.
struct Formula::Node {
    Kind kind = Kind::Const;
    QVariant value;
    QString name; // field, formula or parameter; the group key's text of an aggregate
    // Stays -1 until bindFields() sets it; a field that is not bound evaluates to null.
    int column = -1;
    Cmp cmp = Cmp::Eq;
    QChar op;                         // arithmetic: + - * /
    const FunctionInfo *fn = nullptr; // functions and aggregates
    // The operands in written order. An If holds its condition, the Then part and perhaps the Else
    // part. An aggregate holds its value formula and perhaps the group key; the key is not
    // evaluated, as its text in "name" does the matching.
    std::vector<std::unique_ptr<Node>> args;
    // an aggregate's values: one for the report, or one per record for a group
    std::vector<QVariant> aggregateValues;
    bool perRecord = false;
};

namespace
{

using NodePtr = std::unique_ptr<Formula::Node>;

NodePtr node(Kind k)
{
    auto n = std::make_unique<Formula::Node>();
    n->kind = k;
    return n;
}

// One method for each level of precedence, the weakest first: Or, And, Not, comparison, "&", "+"
// and "-", "*" and "/", unary minus, single values. Each takes its operands from the next stronger
// level. So "1 + 2 * 3 & 'x' = '7x'" makes 7, joins it to "7x" and then compares, which gives
// true.
class Parser
{
public:
    Parser(const QString &text) : text_(text), toks_(tokenize(text)) {}

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        // The text must be used up: "1 2" parses the 1 and fails at the 2 instead of dropping it.
        if (peek().kind != Tok::End)
            fail(QStringLiteral("'%1' was not expected").arg(describe(peek())));
        return n;
    }

private:
    const Token &peek() const { return toks_[pos_]; }
    // This may take the End token too, but the callers that can meet it there fail at once, so
    // peek() does not run past the list.
    Token take() { return toks_[pos_++]; }
    bool isName(const char *word) const { return peek().kind == Tok::Name && peek().text == QLatin1String(word); }
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Formula: ") + what + quoted(text_));
    }
    // The index comes from the address of t, so t must be an element of toks_ and not a copy. The
    // wording runs up to the start of the next token, which shows a quoted text with its quotes.
    QString describe(const Token &t) const
    {
        if (t.kind == Tok::End)
            return QStringLiteral("end of formula");
        const qsizetype index = &t - toks_.constData();
        const qsizetype next = index + 1 < toks_.size() ? toks_[index + 1].at : text_.size();
        return text_.mid(t.at, qMax<qsizetype>(1, next - t.at)).trimmed();
    }

    NodePtr binary(Kind k, NodePtr a, NodePtr b)
    {
        auto n = node(k);
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    NodePtr orExpr()
    {
        NodePtr n = andExpr();
        while (isName("OR")) {
            take();
            n = binary(Kind::Or, std::move(n), andExpr());
        }
        return n;
    }
    NodePtr andExpr()
    {
        NodePtr n = notExpr();
        while (isName("AND")) {
            take();
            n = binary(Kind::And, std::move(n), notExpr());
        }
        return n;
    }
    NodePtr notExpr()
    {
        // Not is weaker than a comparison: "Not {t.A} = 1" negates the whole comparison. The
        // operand is read by notExpr() itself, so Not may be repeated.
        if (isName("NOT")) {
            take();
            auto n = node(Kind::Not);
            n->args.push_back(notExpr());
            return n;
        }
        return compare();
    }
    NodePtr compare()
    {
        NodePtr n = concat();
        if (peek().kind == Tok::Op) {
            const QString op = take().text;
            auto c = binary(Kind::Compare, std::move(n), concat());
            c->cmp = op == u"="    ? Cmp::Eq
                     : op == u"<>" ? Cmp::Ne
                     : op == u"<"  ? Cmp::Lt
                     : op == u">"  ? Cmp::Gt
                     : op == u"<=" ? Cmp::Le
                                   : Cmp::Ge;
            // Comparisons do not chain: "1 < 2 < 3" is refused here, as its first result would be
            // a truth value and not a number.
            if (peek().kind == Tok::Op)
                fail(QStringLiteral("'%1' was not expected").arg(peek().text));
            return c;
        }
        return n;
    }
    NodePtr concat()
    {
        NodePtr n = additive();
        // Weaker than "+", so "'n' & 1 + 2" adds first and gives "n3".
        while (peek().kind == Tok::Amp) {
            take();
            n = binary(Kind::Concat, std::move(n), additive());
        }
        return n;
    }
    NodePtr arithmetic(QChar op, NodePtr a, NodePtr b)
    {
        NodePtr n = binary(Kind::Arithmetic, std::move(a), std::move(b));
        n->op = op;
        return n;
    }
    NodePtr additive()
    {
        NodePtr n = term();
        // The loop hangs the tree so far under the new node as its left operand, which makes equal
        // operators group from the left: 10 - 4 - 3 is (10 - 4) - 3 = 3, not 9.
        while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
            const QChar op = take().kind == Tok::Plus ? u'+' : u'-';
            n = arithmetic(op, std::move(n), term());
        }
        return n;
    }
    NodePtr term()
    {
        NodePtr n = unary();
        while (peek().kind == Tok::Star || peek().kind == Tok::Slash) {
            const QChar op = take().kind == Tok::Star ? u'*' : u'/';
            n = arithmetic(op, std::move(n), unary());
        }
        return n;
    }
    NodePtr unary()
    {
        if (peek().kind == Tok::Minus) {
            take();
            // The sign of a literal number goes straight into the constant; other operands get a
            // Negate node, which checks the type when it is evaluated.
            if (peek().kind == Tok::Number) {
                auto n = node(Kind::Const);
                n->value = -take().number;
                return n;
            }
            auto n = node(Kind::Negate);
            n->args.push_back(unary());
            return n;
        }
        return primary();
    }
    NodePtr ifExpr()
    {
        // Both branches are full expressions, so the last one reaches as far as it can: in "If c
        // Then 1 Else 2 + 3" the Else part is 5. In nested Ifs an Else belongs to the nearest If
        // that still lacks one.
        auto n = node(Kind::If);
        n->args.push_back(orExpr());
        if (!isName("THEN"))
            fail(QStringLiteral("If needs its Then"));
        take();
        n->args.push_back(orExpr());
        if (isName("ELSE")) {
            take();
            n->args.push_back(orExpr());
        }
        return n;
    }
    NodePtr call(const Token &name, const FunctionInfo &info)
    {
        if (take().kind != Tok::LParen)
            fail(QStringLiteral("%1 must be followed by '('").arg(QLatin1String(info.name)));
        auto n = node(info.aggregate ? Kind::Aggregate : Kind::Function);
        n->fn = &info;
        if (peek().kind != Tok::RParen) {
            for (;;) {
                const qsizetype from = peek().at;
                // The flag is set while the arguments of an aggregate are parsed and put back
                // after each one. Other functions pass on what they find, so an aggregate hidden
                // in Len() inside Sum() is noticed too.
                const bool inAggregate = inAggregate_;
                inAggregate_ = inAggregate_ || info.aggregate;
                n->args.push_back(orExpr());
                inAggregate_ = inAggregate;
                // The second argument names a group by its wording: the source text up to the next
                // token, without blanks and in upper case, so "{t.Bank} " becomes "{T.BANK}".
                // computeNode() looks it up among the group keys, which must be in the same form.
                if (info.aggregate && n->args.size() == 2)
                    n->name = normalisedFormula(text_.mid(from, peek().at - from));
                if (peek().kind != Tok::Comma)
                    break;
                take();
            }
        }
        if (take().kind != Tok::RParen)
            fail(QStringLiteral("')' is missing after the arguments of %1").arg(QLatin1String(info.name)));
        const int count = int(n->args.size());
        if (count < info.minArgs || count > info.maxArgs)
            fail(info.minArgs == info.maxArgs
                     ? QStringLiteral("%1 takes %2 argument(s)").arg(QLatin1String(info.name)).arg(info.minArgs)
                     : QStringLiteral("%1 takes %2 to %3 arguments")
                           .arg(QLatin1String(info.name))
                           .arg(info.minArgs)
                           .arg(info.maxArgs));
        // The flag again has its value from before the arguments, so it speaks of an enclosing
        // aggregate: Sum(Count({t.A})) fails at Count, while Sum({t.A}) / Count({t.A}) passes.
        if (info.aggregate && inAggregate_)
            fail(QStringLiteral("%1 cannot stand inside another aggregate").arg(QLatin1String(info.name)));
        Q_UNUSED(name);
        return n;
    }
    NodePtr primary()
    {
        // Kept because t is a copy, while describe() needs the element of the list itself.
        const qsizetype index = pos_;
        const Token t = take();
        switch (t.kind) {
        case Tok::Number: {
            auto n = node(Kind::Const);
            n->value = t.number;
            return n;
        }
        case Tok::Text: {
            auto n = node(Kind::Const);
            n->value = t.text;
            return n;
        }
        case Tok::Field: {
            auto n = node(Kind::Field);
            n->name = t.text;
            return n;
        }
        case Tok::FormulaRef: {
            auto n = node(Kind::FormulaRef);
            n->name = t.text;
            return n;
        }
        case Tok::ParamRef: {
            auto n = node(Kind::ParamRef);
            n->name = t.text;
            return n;
        }
        case Tok::LParen: {
            NodePtr n = orExpr();
            if (take().kind != Tok::RParen)
                fail(QStringLiteral("')' is missing"));
            return n;
        }
        case Tok::Name: {
            if (t.text == u"TRUE" || t.text == u"FALSE") {
                auto n = node(Kind::Const);
                n->value = t.text == u"TRUE";
                return n;
            }
            // The page and date names are plain words without brackets; only the names of the
            // function table go on to call().
            if (t.text == u"PAGENUMBER")
                return node(Kind::PageNumber);
            if (t.text == u"TOTALPAGECOUNT")
                return node(Kind::PageCount);
            if (t.text == u"PRINTDATE")
                return node(Kind::PrintDate);
            if (t.text == u"IF")
                return ifExpr();
            if (const FunctionInfo *info = functionNamed(t.text))
                return call(t, *info);
            // Words of the language that stand where a value is due, such as a stray Then or And,
            // end here as well.
            fail(QStringLiteral("'%1' is not part of the report language").arg(text_.mid(t.at, t.text.size())));
        }
        default:
            fail(QStringLiteral("'%1' was not expected").arg(describe(toks_[index])));
        }
    }

    QString text_;
    QList<Token> toks_;
    int pos_ = 0;
    bool inAggregate_ = false;
};

bool isNumber(const QVariant &v)
{
    return isNumberValue(v);
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Whatever is not null, number, date or truth value counts as text, so a value of some other type
// is treated as its string.
bool isText(const QVariant &v)
{
    return !v.isNull() && !isNumber(v) && !isDate(v) && v.typeId() != QMetaType::Bool;
}

QString typeName(const QVariant &v)
{
    if (isNumber(v))
        return QStringLiteral("number");
    if (isDate(v))
        return QStringLiteral("date");
    if (v.typeId() == QMetaType::Bool)
        return QStringLiteral("truth value");
    return QStringLiteral("text");
}

// -1, 0, 1; throws when the values cannot meet.
int compareValues(const QVariant &a, const QVariant &b, const QString &formula)
{
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Dates meet by day: the time of a date with time is dropped, so two moments of one day are
    // equal.
    if (isDate(a) && isDate(b)) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    if (isText(a) && isText(b)) {
        // Case counts here, and the order is that of the character codes: "B" comes before "a".
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Nothing is converted to make the two sides fit: the text "12" against the number 12 throws.
    throw ReportError(QStringLiteral("Formula: a %1 cannot be compared with a %2").arg(typeName(a), typeName(b)) +
                      quoted(formula));
}

// The default style is static so that the reference returned outlives the call when the context
// brings no style.
const ValueStyle &styleOf(const FormulaContext &c)
{
    static const ValueStyle italian;
    return c.style ? *c.style : italian;
}

// A value joined into a text: numbers with as many decimals as they need and no grouping,
// dates and flags as the report prints them.
QString joinedText(const QVariant &v, const ValueStyle &style)
{
    // A null joins as nothing, so "&" still gives a text when one side is missing, where "+" gives
    // null.
    if (v.isNull())
        return QString();
    if (isNumber(v))
        return numberText(v.toDouble(), -1, style, false);
    if (isDate(v))
        return dateText(v.toDate(), style);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? style.yes : style.no;
    return v.toString();
}

QVariant eval(const Formula::Node &n, const FormulaContext &c, const QString &text, int depth);

QVariant evalFormulaRef(const QString &name, const FormulaContext &c, const QString &text)
{
    if (!c.formulas || !c.formulas->contains(name))
        throw ReportError(QStringLiteral("Formula: the report has no formula field '%1'").arg(name) + quoted(text));
    // formula fields that refer to each other in a ring would never end
    static thread_local int nesting = 0;
    // The test comes before the count goes up, so 33 references may be nested and the next one
    // throws. The count is kept per thread, across all formulas.
    if (nesting > 32)
        throw ReportError(QStringLiteral("Formula: formula field '%1' refers to itself").arg(name));
    // The destructor lowers the count when the evaluation throws as well; otherwise one failed
    // formula would leave less depth to the later ones of the thread.
    struct Nesting {
        Nesting() { ++nesting; }
        ~Nesting() { --nesting; }
    } guard;
    // The other formula sees the same context and so the same record. Its own fields must be bound
    // and its aggregates computed beforehand, as this call only evaluates it.
    return c.formulas->value(name)->evaluate(c);
}

[[noreturn]] void wrongArgument(const FunctionInfo &f, const char *expected, const QVariant &got, const QString &text)
{
    throw ReportError(QStringLiteral("Formula: %1 takes %2, not a %3")
                          .arg(QLatin1String(f.name), QLatin1String(expected), typeName(got)) +
                      quoted(text));
}

QVariant arithmetic(QChar op, const QVariant &a, const QVariant &b, const QString &text)
{
    // A missing operand makes the result missing before the types are looked at, so null plus a
    // text is null and not an error.
    if (a.isNull() || b.isNull())
        return QVariant();
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        switch (op.unicode()) {
        case u'+':
            return x + y;
        case u'-':
            return x - y;
        case u'*':
            return x * y;
        default:
            // A division by zero gives null, not infinity, and so does what is computed from it by
            // arithmetic.
            return y == 0 ? QVariant() : QVariant(x / y);
        }
    }
    // Only whole days are added, rounded down: a date + 1.5 is the next day, a date + -0.5 the day
    // before.
    if (op == u'+' && isDate(a) && isNumber(b))
        return a.toDate().addDays(qint64(std::floor(b.toDouble())));
    if (op == u'+' && isNumber(a) && isDate(b))
        return b.toDate().addDays(qint64(std::floor(a.toDouble())));
    if (op == u'-' && isDate(a) && isNumber(b))
        return a.toDate().addDays(-qint64(std::floor(b.toDouble())));
    // The days from b to a: 10 March - 1 March is 9, and the other way round -9.
    if (op == u'-' && isDate(a) && isDate(b))
        return double(b.toDate().daysTo(a.toDate()));
    // "+" joins two texts only; a text and a number throw below, while "&" turns both sides into
    // text.
    if (op == u'+' && isText(a) && isText(b))
        return a.toString() + b.toString();
    throw ReportError(QStringLiteral("Formula: '%1' cannot join a %2 and a %3").arg(op).arg(typeName(a), typeName(b)) +
                      quoted(text));
}

QVariant function(const Formula::Node &n, const FormulaContext &c, const QString &text, int depth)
{
    const FunctionInfo &f = *n.fn;
    QVariantList a;
    a.reserve(qsizetype(n.args.size()));
    // All the arguments are evaluated before the function is looked at, so an error in any of them
    // is thrown whatever the function does with it.
    for (const auto &arg : n.args)
        a << eval(*arg, c, text, depth);
    // Has to come before the test for nulls below, which would otherwise answer null for the very
    // value IsNull asks about.
    if (f.fn == Fn::IsNull)
        return a[0].isNull();
    for (const QVariant &v : std::as_const(a))
        if (v.isNull())
            return QVariant();
    const auto needText = [&](int i) {
        if (!isText(a[i]))
            wrongArgument(f, "a text", a[i], text);
        return a[i].toString();
    };
    const auto needNumber = [&](int i) {
        if (!isNumber(a[i]))
            wrongArgument(f, "a number", a[i], text);
        return a[i].toDouble();
    };
    const auto needDate = [&](int i) {
        if (!isDate(a[i]))
            wrongArgument(f, "a date", a[i], text);
        return a[i].toDate();
    };
    // Rounded down and never below 0: QString's left(), right() and mid() take a negative length
    // as "everything", so Left('abc', -1) would give "abc" instead of an empty text.
    const auto count = [&](int i) { return qsizetype(qMax(0.0, std::floor(needNumber(i)))); };
    const ValueStyle &style = styleOf(c);
    switch (f.fn) {
    case Fn::Date: {
        const int y = int(needNumber(0)), m = int(needNumber(1)), d = int(needNumber(2));
        const QDate date(y, m, d);
        // Date() throws on numbers that make no day, such as Date(2023, 2, 30); DateFromText()
        // below answers null for a text it cannot read.
        if (!date.isValid())
            throw ReportError(QStringLiteral("Formula: Date(%1, %2, %3) is not a date").arg(y).arg(m).arg(d) +
                              quoted(text));
        return date;
    }
    case Fn::ToText:
        // Two decimals unless the second argument says otherwise, held between 0 and 6:
        // ToText({t.A}, 9) prints six. For a date the second argument is a format text instead, so
        // its type depends on the first.
        if (isNumber(a[0]))
            return numberText(a[0].toDouble(), a.size() > 1 ? int(qBound(0.0, needNumber(1), 6.0)) : 2, style);
        if (isDate(a[0])) {
            if (a.size() > 1)
                return vb::Format(a[0].toDate(), needText(1),
                                  style.monthFirst ? vb::Locale::us() : vb::Locale::italian());
            return dateText(a[0].toDate(), style);
        }
        return joinedText(a[0], style);
    case Fn::Left:
        return needText(0).left(count(1));
    case Fn::Right:
        return needText(0).right(count(1));
    case Fn::Mid: {
        const QString s = needText(0);
        // Positions count from 1 in the language and from 0 in QString, and a start below 1 is
        // taken as 1: Mid('ABCDE', 2, 3) starts at index 1 and gives "BCD".
        const qsizetype start = qMax<qsizetype>(1, qsizetype(std::floor(needNumber(1)))) - 1;
        return a.size() > 2 ? s.mid(start, count(2)) : s.mid(start);
    }
    case Fn::Len:
        return double(needText(0).size());
    case Fn::Trim:
        return needText(0).trimmed();
    case Fn::UpperCase:
        return needText(0).toUpper();
    case Fn::Year:
        return double(needDate(0).year());
    case Fn::Month:
        return double(needDate(0).month());
    case Fn::Day:
        return double(needDate(0).day());
    case Fn::DateFromText: {
        const QDate d = dateOfText(needText(0), style);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant eval(const Formula::Node &n, const FormulaContext &c, const QString &text, int depth)
{
    switch (n.kind) {
    case Kind::Const:
        return n.value;
    case Kind::Field: {
        // Outside a record, for instance in a context without a row, a field is null instead of an
        // error.
        if (!c.row || n.column < 0 || n.column >= c.row->size())
            return QVariant();
        const QVariant &v = (*c.row)[n.column];
        // The time is dropped as the field is read, so formulas work on whole days.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v;
    }
    case Kind::FormulaRef:
        return evalFormulaRef(n.name, c, text);
    case Kind::ParamRef:
        if (!c.parameters || !c.parameters->contains(n.name))
            throw ReportError(QStringLiteral("Formula: the report has no parameter '%1'").arg(n.name) + quoted(text));
        return c.parameters->value(n.name);
    case Kind::Not: {
        const QVariant v = eval(*n.args[0], c, text, depth);
        return v.isNull() ? QVariant() : QVariant(!v.toBool());
    }
    case Kind::And: {
        // Null means "unknown" here: false with null is false, true with null is null. A false
        // left side settles the result and the right side is not evaluated, so an error there does
        // not show.
        const QVariant a = eval(*n.args[0], c, text, depth);
        if (!a.isNull() && !a.toBool())
            return false;
        const QVariant b = eval(*n.args[1], c, text, depth);
        if (!b.isNull() && !b.toBool())
            return false;
        return a.isNull() || b.isNull() ? QVariant() : QVariant(true);
    }
    case Kind::Or: {
        // The mirror of And: one true side is enough even beside a null, false with null is null,
        // and a true left side leaves the right one unevaluated.
        const QVariant a = eval(*n.args[0], c, text, depth);
        if (!a.isNull() && a.toBool())
            return true;
        const QVariant b = eval(*n.args[1], c, text, depth);
        if (!b.isNull() && b.toBool())
            return true;
        return a.isNull() || b.isNull() ? QVariant() : QVariant(false);
    }
    case Kind::Compare: {
        const QVariant a = eval(*n.args[0], c, text, depth);
        const QVariant b = eval(*n.args[1], c, text, depth);
        // A comparison with a missing value is neither true nor false, not even null with null; a
        // test for missing values needs IsNull().
        if (a.isNull() || b.isNull())
            return QVariant();
        const int r = compareValues(a, b, text);
        switch (n.cmp) {
        case Cmp::Eq:
            return r == 0;
        case Cmp::Ne:
            return r != 0;
        case Cmp::Lt:
            return r < 0;
        case Cmp::Gt:
            return r > 0;
        case Cmp::Le:
            return r <= 0;
        case Cmp::Ge:
            return r >= 0;
        }
        return QVariant();
    }
    case Kind::Concat: {
        const ValueStyle &style = styleOf(c);
        return joinedText(eval(*n.args[0], c, text, depth), style) +
               joinedText(eval(*n.args[1], c, text, depth), style);
    }
    case Kind::Arithmetic:
        return arithmetic(n.op, eval(*n.args[0], c, text, depth), eval(*n.args[1], c, text, depth), text);
    case Kind::Negate: {
        const QVariant v = eval(*n.args[0], c, text, depth);
        if (v.isNull())
            return QVariant();
        if (!isNumber(v))
            throw ReportError(QStringLiteral("Formula: '-' cannot precede a %1").arg(typeName(v)) + quoted(text));
        return -v.toDouble();
    }
    case Kind::If: {
        const QVariant condition = eval(*n.args[0], c, text, depth);
        // An unknown condition takes the Else part, like a false one, and without an Else the
        // result is null. Only the branch chosen is evaluated, so the other may hold something
        // that would throw for this record.
        if (!condition.isNull() && condition.toBool())
            return eval(*n.args[1], c, text, depth);
        return n.args.size() > 2 ? eval(*n.args[2], c, text, depth) : QVariant();
    }
    case Kind::Function:
        return function(n, c, text, depth);
    case Kind::Aggregate:
        // The value was worked out by computeAggregates(); before that call the list is empty and
        // the result null. A report-wide aggregate has one value for every record, a group's is
        // looked up by the number of the current record.
        if (n.aggregateValues.empty())
            return QVariant();
        if (!n.perRecord)
            return n.aggregateValues.front();
        if (c.record < 0 || size_t(c.record) >= n.aggregateValues.size())
            return QVariant();
        return n.aggregateValues[size_t(c.record)];
    case Kind::PageNumber:
        return double(c.pageNumber);
    case Kind::PageCount:
        return double(c.totalPageCount);
    case Kind::PrintDate:
        return c.printDate;
    }
    return QVariant();
}

// One aggregate over records [from, to) of the scope.
QVariant aggregateOver(const Formula::Node &n, const AggregateScope &scope, int from, int to, const QString &text)
{
    // A copy, so that the row and the record can move through the range while the scope's own
    // context stays as it was; style, parameters and formulas come along with it.
    FormulaContext c = scope.context;
    const Fn fn = n.fn->fn;
    double sum = 0;
    int count = 0;
    QVariant best;
    for (int r = from; r < to; ++r) {
        c.row = &(*scope.rows)[r];
        c.record = r;
        const QVariant v = eval(*n.args[0], c, text, 0);
        // Nulls are passed over in every aggregate: the values 4, null and 8 have Count 2 and
        // Average 6.
        if (v.isNull())
            continue;
        ++count;
        if (fn == Fn::Sum || fn == Fn::Average) {
            if (!isNumber(v))
                wrongArgument(*n.fn, "numbers", v, text);
            sum += v.toDouble();
        } else if (fn == Fn::Minimum || fn == Fn::Maximum) {
            // The time is cut off before the comparison, so the value kept is a plain date.
            const QVariant value = v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : v;
            if (best.isNull() ||
                (fn == Fn::Minimum ? compareValues(value, best, text) < 0 : compareValues(value, best, text) > 0))
                best = value;
        }
    }
    // Without a value that is not null, Sum and Count give 0, while Average, Minimum and Maximum
    // give null.
    switch (fn) {
    case Fn::Sum:
        return sum;
    case Fn::Count:
        return double(count);
    case Fn::Average:
        return count == 0 ? QVariant() : QVariant(sum / count);
    default:
        return best;
    }
}

// Walks the whole tree, as aggregates may stand anywhere in it, and replaces the results of an
// earlier call. Field nodes must be bound by now, or the values read would all be null.
void computeNode(Formula::Node &n, const AggregateScope &scope, const QString &text)
{
    for (auto &a : n.args)
        computeNode(*a, scope, text);
    if (n.kind != Kind::Aggregate)
        return;
    const int rows = scope.rows ? int(scope.rows->size()) : 0;
    n.aggregateValues.clear();
    // With the value alone the aggregate runs over all the records and keeps one result, which
    // exists even when there are no records.
    if (n.args.size() < 2) {
        n.perRecord = false;
        n.aggregateValues.push_back(aggregateOver(n, scope, 0, rows, text));
        return;
    }
    // The position of the key among the group keys is also the index into groupStart, so the two
    // lists must run in the same order.
    const qsizetype level = scope.groupKeys.indexOf(n.name);
    if (level < 0)
        throw ReportError(
            QStringLiteral("Formula: %1 names a group the report does not have").arg(QLatin1String(n.fn->name)) +
            quoted(text));
    n.perRecord = true;
    n.aggregateValues.resize(size_t(rows));
    const std::vector<int> &starts = scope.groupStart[size_t(level)];
    // starts holds, for each record, the number of the first record of its group. With 0, 0, 0, 3,
    // 3 the first pass takes records 0 to 2 and the second 3 and 4. Each record gets a copy of its
    // group's result, so eval() needs no search for the group.
    for (int from = 0; from < rows;) {
        int to = from + 1;
        while (to < rows && starts[size_t(to)] == from)
            ++to;
        const QVariant v = aggregateOver(n, scope, from, to, text);
        for (int r = from; r < to; ++r)
            n.aggregateValues[size_t(r)] = v;
        from = to;
    }
}

// Looks at this tree only: a reference to another formula is a leaf, and the aggregates of that
// formula are not seen from here.
bool holdsAggregate(const Formula::Node &n)
{
    if (n.kind == Kind::Aggregate)
        return true;
    for (const auto &a : n.args)
        if (holdsAggregate(*a))
            return true;
    return false;
}

// Each field is listed once, in the order of its first appearance. The fields of a formula
// referred to are not followed; they come from that formula's own tree.
void collectFields(const Formula::Node &n, QStringList &out)
{
    if (n.kind == Kind::Field && !out.contains(n.name))
        out << n.name;
    for (const auto &a : n.args)
        collectFields(*a, out);
}

// The lookup is by the upper-case "TABLE.FIELD" made by tokenize(). The columns belong to one
// layout, so rows of another layout need a new bind().
void bindFields(Formula::Node &n, const QHash<QString, int> &layout, const QString &text)
{
    if (n.kind == Kind::Field) {
        const auto it = layout.constFind(n.name);
        if (it == layout.constEnd())
            throw ReportError(QStringLiteral("Formula: the report has no field {%1}").arg(n.name) + quoted(text));
        n.column = it.value();
    }
    for (auto &a : n.args)
        bindFields(*a, layout, text);
}

} // namespace

// Gives two spellings of a formula the same text, so that a group key can be compared as a string:
// "{t.Bank}" and "{ T.BANK }" both become "{T.BANK}". Blanks and case inside quoted texts go too,
// so the result serves for comparing and not for parsing.
QString normalisedFormula(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (!ch.isSpace())
            out += ch.toUpper();
    return out;
}

// Defined here, where Node is complete: the unique_ptr to the tree needs the full type to delete
// it, which the users of the header do not have.
Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(Formula &&) noexcept = default;
Formula &Formula::operator=(Formula &&) noexcept = default;

// A blank text is no error but a formula without a tree: it names no fields, evaluates to null and
// is not true. A caller for whom an empty condition means "all records" has to test for that
// itself.
Formula Formula::parse(const QString &text)
{
    Formula f;
    f.text_ = text;
    if (!text.trimmed().isEmpty())
        f.root_ = Parser(text).parseAll();
    return f;
}

QStringList Formula::fieldNames() const
{
    QStringList out;
    if (root_)
        collectFields(*root_, out);
    return out;
}

void Formula::bind(const QHash<QString, int> &layout)
{
    if (root_)
        bindFields(*root_, layout, text_);
}

// False for a formula that reaches an aggregate only through a reference such as {@TOTAL}; the
// formula referred to answers for itself.
bool Formula::hasAggregates() const
{
    return root_ && holdsAggregate(*root_);
}

// Must follow bind() and be called again when the records or their groups change, since the
// results stay in the nodes until the next call.
void Formula::computeAggregates(const AggregateScope &scope)
{
    if (root_ && holdsAggregate(*root_))
        computeNode(*root_, scope, text_);
}

QVariant Formula::evaluate(const FormulaContext &context) const
{
    return root_ ? eval(*root_, context, text_, 0) : QVariant();
}

// Unknown counts as false here, so a record whose condition comes out null is treated like one
// that fails it.
bool Formula::isTrue(const FormulaContext &context) const
{
    const QVariant v = evaluate(context);
    return !v.isNull() && v.toBool();
}

} // namespace report

// Writes a text as a literal that tokenize() reads back unchanged. The quote that does not occur
// in the text is chosen, since the language has no escape: L'Aquila goes between double quotes.
QString report::formulaTextLiteral(const QString &text)
{
    if (!text.contains(u'\''))
        return u'\'' + text + u'\'';
    if (!text.contains(u'"'))
        return u'"' + text + u'"';
    // both quotes: the pieces between apostrophes in apostrophes, joined with "'"
    QStringList pieces;
    // The text a'b"c gives ('a' + "'" + 'b"c'). The brackets around the whole keep it one value
    // when it is put beside a stronger operator or into a longer formula.
    for (const QString &piece : text.split(u'\''))
        pieces << u'\'' + piece + u'\'';
    return u'(' + pieces.join(QStringLiteral(" + \"'\" + ")) + u')';
}
