#include "platform/report/ReportFormula.h"

#include "platform/report/ReportError.h"

#include <QDateTime>
#include <cmath>

namespace report
{

namespace
{

enum class Tok { End, Number, Text, Field, FormulaRef, ParamRef, Name, Op, LParen, RParen, Comma, Amp, Minus };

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
            if (c != u'=' && i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) {
                t.text = s.mid(i, 2);
                i += 2;
            } else {
                t.text = QString(c);
                ++i;
            }
        } else if (c == u'(') {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == u')') {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == u',') {
            t.kind = Tok::Comma;
            ++i;
        } else if (c == u'&') {
            t.kind = Tok::Amp;
            ++i;
        } else if (c == u'-') {
            t.kind = Tok::Minus;
            ++i;
        } else {
            throw ReportError(QStringLiteral("Formula: '%1' is not part of the report language").arg(c) + quoted(s));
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
    If,
    Date,
    PageNumber,
    PageCount,
    PrintDate
};
enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };

} // namespace

struct Formula::Node {
    Kind kind = Kind::Const;
    QVariant value;
    QString name; // field, formula or parameter
    int column = -1;
    Cmp cmp = Cmp::Eq;
    std::vector<std::unique_ptr<Node>> args;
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

class Parser
{
public:
    Parser(const QString &text) : text_(text), toks_(tokenize(text)) {}

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        if (peek().kind != Tok::End)
            fail(QStringLiteral("'%1' was not expected").arg(describe(peek())));
        return n;
    }

private:
    const Token &peek() const { return toks_[pos_]; }
    Token take() { return toks_[pos_++]; }
    bool isName(const char *word) const { return peek().kind == Tok::Name && peek().text == QLatin1String(word); }
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Formula: ") + what + quoted(text_));
    }
    QString describe(const Token &t) const
    {
        if (t.kind == Tok::End)
            return QStringLiteral("end of formula");
        return text_.mid(t.at, qMax<qsizetype>(1, (pos_ + 1 < toks_.size() ? toks_[pos_ + 1].at : text_.size()) - t.at))
            .trimmed();
    }

    void expectWord(const char *word)
    {
        if (!isName(word))
            fail(QStringLiteral("'%1' is missing").arg(QString::fromLatin1(word).toLower()));
        take();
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
                     : op == u">=" ? Cmp::Ge
                                   : (fail(op), Cmp::Eq);
            if (peek().kind == Tok::Op)
                fail(QStringLiteral("'%1' was not expected").arg(peek().text));
            return c;
        }
        return n;
    }
    NodePtr concat()
    {
        NodePtr n = primary();
        while (peek().kind == Tok::Amp) {
            take();
            n = binary(Kind::Concat, std::move(n), primary());
        }
        return n;
    }
    NodePtr primary()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::Number: {
            auto n = node(Kind::Const);
            n->value = t.number;
            return n;
        }
        case Tok::Minus: {
            if (peek().kind != Tok::Number)
                fail(QStringLiteral("'-' must precede a number"));
            auto n = node(Kind::Const);
            n->value = -take().number;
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
            if (t.text == u"IF") {
                // If condition Then value Else value: a value chosen by the record
                auto n = node(Kind::If);
                n->args.push_back(orExpr());
                expectWord("THEN");
                n->args.push_back(orExpr());
                expectWord("ELSE");
                n->args.push_back(orExpr());
                return n;
            }
            if (t.text == u"TRUE" || t.text == u"FALSE") {
                auto n = node(Kind::Const);
                n->value = t.text == u"TRUE";
                return n;
            }
            if (t.text == u"PAGENUMBER")
                return node(Kind::PageNumber);
            if (t.text == u"TOTALPAGECOUNT")
                return node(Kind::PageCount);
            if (t.text == u"PRINTDATE")
                return node(Kind::PrintDate);
            if (t.text == u"DATE") {
                if (take().kind != Tok::LParen)
                    fail(QStringLiteral("Date must be followed by '('"));
                auto n = node(Kind::Date);
                for (int k = 0; k < 3; ++k) {
                    n->args.push_back(concat());
                    const Tok sep = take().kind;
                    if (sep != (k < 2 ? Tok::Comma : Tok::RParen))
                        fail(QStringLiteral("Date takes year, month and day"));
                }
                return n;
            }
            fail(QStringLiteral("'%1' is not part of the report language").arg(text_.mid(t.at, t.text.size())));
        }
        default:
            fail(QStringLiteral("'%1' was not expected").arg(describe(t)));
        }
    }

    QString text_;
    QList<Token> toks_;
    int pos_ = 0;
};

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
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
    if (isDate(a) && isDate(b)) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    const bool aText = !isNumber(a) && !isDate(a) && a.typeId() != QMetaType::Bool;
    const bool bText = !isNumber(b) && !isDate(b) && b.typeId() != QMetaType::Bool;
    if (aText && bText) {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    throw ReportError(QStringLiteral("Formula: a %1 cannot be compared with a %2").arg(typeName(a), typeName(b)) +
                      quoted(formula));
}

QVariant eval(const Formula::Node &n, const FormulaContext &c, const QString &text, int depth);

QVariant evalFormulaRef(const QString &name, const FormulaContext &c, const QString &text, int depth)
{
    if (!c.formulas || !c.formulas->contains(name))
        throw ReportError(QStringLiteral("Formula: the report has no formula field '%1'").arg(name) + quoted(text));
    if (depth > 32)
        throw ReportError(QStringLiteral("Formula: formula field '%1' refers to itself").arg(name));
    return c.formulas->value(name)->evaluate(c);
}

QVariant eval(const Formula::Node &n, const FormulaContext &c, const QString &text, int depth)
{
    switch (n.kind) {
    case Kind::Const:
        return n.value;
    case Kind::Field: {
        if (!c.row || n.column < 0 || n.column >= c.row->size())
            return QVariant();
        const QVariant &v = (*c.row)[n.column];
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v;
    }
    case Kind::FormulaRef:
        return evalFormulaRef(n.name, c, text, depth + 1);
    case Kind::ParamRef:
        if (!c.parameters || !c.parameters->contains(n.name))
            throw ReportError(QStringLiteral("Formula: the report has no parameter '%1'").arg(n.name) + quoted(text));
        return c.parameters->value(n.name);
    case Kind::If: {
        // a Null condition is not true: the Else value
        const QVariant condition = eval(*n.args[0], c, text, depth);
        return eval(*n.args[!condition.isNull() && condition.toBool() ? 1 : 2], c, text, depth);
    }
    case Kind::Not: {
        const QVariant v = eval(*n.args[0], c, text, depth);
        return v.isNull() ? QVariant() : QVariant(!v.toBool());
    }
    case Kind::And: {
        const QVariant a = eval(*n.args[0], c, text, depth);
        if (!a.isNull() && !a.toBool())
            return false;
        const QVariant b = eval(*n.args[1], c, text, depth);
        if (!b.isNull() && !b.toBool())
            return false;
        return a.isNull() || b.isNull() ? QVariant() : QVariant(true);
    }
    case Kind::Or: {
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
        NumberStyle plain;
        return displayText(eval(*n.args[0], c, text, depth), -1, plain) +
               displayText(eval(*n.args[1], c, text, depth), -1, plain);
    }
    case Kind::Date: {
        int parts[3];
        for (int k = 0; k < 3; ++k) {
            const QVariant v = eval(*n.args[size_t(k)], c, text, depth);
            if (!isNumber(v))
                throw ReportError(QStringLiteral("Formula: Date takes numbers") + quoted(text));
            parts[k] = int(v.toDouble());
        }
        const QDate d(parts[0], parts[1], parts[2]);
        if (!d.isValid())
            throw ReportError(
                QStringLiteral("Formula: Date(%1, %2, %3) is not a date").arg(parts[0]).arg(parts[1]).arg(parts[2]) +
                quoted(text));
        return d;
    }
    case Kind::PageNumber:
        return double(c.pageNumber);
    case Kind::PageCount:
        return double(c.totalPageCount);
    case Kind::PrintDate:
        return c.printDate;
    }
    return QVariant();
}

void collectFields(const Formula::Node &n, QStringList &out)
{
    if (n.kind == Kind::Field && !out.contains(n.name))
        out << n.name;
    for (const auto &a : n.args)
        collectFields(*a, out);
}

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

Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(Formula &&) noexcept = default;
Formula &Formula::operator=(Formula &&) noexcept = default;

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

QVariant Formula::evaluate(const FormulaContext &context) const
{
    return root_ ? eval(*root_, context, text_, 0) : QVariant();
}

bool Formula::isTrue(const FormulaContext &context) const
{
    const QVariant v = evaluate(context);
    return !v.isNull() && v.toBool();
}

QString displayText(const QVariant &value, int decimals, const NumberStyle &style)
{
    if (value.isNull())
        return QString();
    if (isNumber(value)) {
        const double v = value.toDouble();
        QString digits;
        if (decimals < 0) {
            digits = QString::number(v, 'f', 6);
            if (digits.contains(u'.')) {
                while (digits.endsWith(u'0'))
                    digits.chop(1);
                if (digits.endsWith(u'.'))
                    digits.chop(1);
            }
            if (digits == u"-0")
                digits = QStringLiteral("0");
            digits.replace(u'.', style.decimalPoint);
            return digits;
        }
        digits = QString::number(std::fabs(v), 'f', decimals);
        const qsizetype dot = digits.indexOf(u'.');
        QString whole = dot < 0 ? digits : digits.left(dot);
        const QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
        for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
            whole.insert(k, style.thousands);
        QString out = whole;
        if (!fraction.isEmpty())
            out += style.decimalPoint + fraction;
        const bool zero = digits.count(u'0') + (dot < 0 ? 0 : 1) == digits.size();
        return v < 0 && !zero ? u'-' + out : out;
    }
    if (isDate(value))
        return value.toDate().toString(style.monthFirst ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace report
