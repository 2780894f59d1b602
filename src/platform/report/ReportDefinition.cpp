#include "platform/report/ReportDefinition.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QRegularExpression>

namespace report
{

namespace
{

// Splits off the first word of `rest`; a word in double quotes may hold blanks.
QString takeWord(QString &rest)
{
    rest = rest.trimmed();
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        if (end > 0) {
            const QString word = rest.mid(1, end - 1);
            rest = rest.mid(end + 1).trimmed();
            return word;
        }
    }
    const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString word = blank < 0 ? rest : rest.left(blank);
    rest = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    return word;
}

bool isName(const QString &s)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(s).hasMatch();
}

} // namespace

ReportDefinition ReportDefinition::parse(const QString &text, const QString &source)
{
    ReportDefinition d;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString rest = lines[i].trimmed();
        if (rest.isEmpty() || rest.startsWith(u'#'))
            continue;
        const QString line = rest;
        auto fail = [&](const QString &why) -> ReportError {
            return ReportError(QStringLiteral("%1, line %2: %3 [%4]").arg(source).arg(i + 1).arg(why, line));
        };
        auto number = [&](const QString &word) {
            bool ok = false;
            const double v = word.toDouble(&ok);
            if (!ok || v < 0)
                throw fail(QStringLiteral("'%1' is not a length").arg(word));
            return v;
        };
        auto alignOf = [&](const QString &word) {
            const QString w = word.toLower();
            if (w == u"left")
                return Align::Left;
            if (w == u"center")
                return Align::Center;
            if (w == u"right")
                return Align::Right;
            throw fail(QStringLiteral("'%1' is not left, center or right").arg(word));
        };
        auto tableField = [&](const QString &word) {
            const QStringList parts = word.split(u'.');
            if (parts.size() != 2 || !isName(parts[0]) || !isName(parts[1]))
                throw fail(QStringLiteral("'%1' is not TABLE.FIELD").arg(word));
            return word;
        };
        const QString keyword = takeWord(rest).toLower();
        if (keyword == u"paper") {
            d.paper = takeWord(rest);
            const QString orientation = takeWord(rest).toLower();
            if (orientation != u"portrait" && orientation != u"landscape")
                throw fail(QStringLiteral("the orientation must be portrait or landscape"));
            d.landscape = orientation == u"landscape";
            static const QStringList papers = {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter"),
                                               QStringLiteral("Legal")};
            if (!papers.contains(d.paper))
                throw fail(QStringLiteral("the paper must be A4, A3, Letter or Legal"));
        } else if (keyword == u"margins") {
            d.marginLeft = number(takeWord(rest));
            d.marginTop = number(takeWord(rest));
            d.marginRight = number(takeWord(rest));
            d.marginBottom = number(takeWord(rest));
        } else if (keyword == u"font") {
            d.fontFamily = takeWord(rest);
            d.fontSize = number(takeWord(rest));
            if (d.fontSize < 4)
                throw fail(QStringLiteral("the font size must be at least 4"));
        } else if (keyword == u"table") {
            TableDefinition t;
            t.name = takeWord(rest);
            t.catalogue = takeWord(rest);
            t.location = takeWord(rest);
            if (!isName(t.name) || !isName(t.catalogue) || !isName(t.location))
                throw fail(QStringLiteral("a table needs its name, its database and its database table"));
            d.tables << t;
        } else if (keyword == u"link") {
            const QString from = tableField(takeWord(rest));
            if (takeWord(rest) != u"=")
                throw fail(QStringLiteral("a link is TABLE.FIELD = TABLE.FIELD"));
            const QString to = tableField(takeWord(rest));
            const QString table = from.section(u'.', 0, 0);
            bool found = false;
            for (TableDefinition &t : d.tables)
                if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
                    t.linkField = from.section(u'.', 1);
                    t.linkTo = to;
                    found = true;
                }
            if (!found)
                throw fail(QStringLiteral("the link names a table the report does not have"));
        } else if (keyword == u"formula" || keyword == u"parameter") {
            const QString name = takeWord(rest);
            if (!isName(name))
                throw fail(QStringLiteral("'%1' is not a name").arg(name));
            (keyword == u"formula" ? d.formulas : d.parameters) << qMakePair(name, rest);
        } else if (keyword == u"selection") {
            d.selection = rest;
        } else if (keyword == u"sort") {
            d.sorts << tableField(takeWord(rest));
        } else if (keyword == u"group") {
            d.groups << rest;
        } else if (keyword == u"title") {
            d.title = rest;
        } else if (keyword == u"header" || keyword == u"footer") {
            BandItem item;
            item.align = alignOf(takeWord(rest));
            item.expression = rest;
            (keyword == u"header" ? d.header : d.footer) << item;
        } else if (keyword == u"totals") {
            d.totalsCaption = rest.size() >= 2 && rest.startsWith(u'\'') && rest.endsWith(u'\'')
                                  ? rest.mid(1, rest.size() - 2)
                                  : rest;
        } else if (keyword == u"column") {
            ColumnDefinition c;
            c.width = number(takeWord(rest));
            c.align = alignOf(takeWord(rest));
            while (!rest.startsWith(u'\'')) {
                const QString option = takeWord(rest).toLower();
                if (option == u"total") {
                    c.total = true;
                } else if (option == u"decimals") {
                    bool ok = false;
                    c.decimals = takeWord(rest).toInt(&ok);
                    if (!ok || c.decimals < 0 || c.decimals > 6)
                        throw fail(QStringLiteral("decimals must be 0 to 6"));
                } else {
                    throw fail(QStringLiteral("a column needs its heading in apostrophes"));
                }
            }
            const qsizetype end = rest.indexOf(u'\'', 1);
            if (end < 0)
                throw fail(QStringLiteral("the heading has no closing apostrophe"));
            c.heading = rest.mid(1, end - 1);
            c.expression = rest.mid(end + 1).trimmed();
            if (c.expression.isEmpty())
                throw fail(QStringLiteral("a column needs what it shows"));
            d.columns << c;
        } else {
            throw fail(QStringLiteral("'%1' is not a keyword of report definitions").arg(keyword));
        }
        if (!rest.isEmpty() && (keyword == u"paper" || keyword == u"margins" || keyword == u"font" ||
                                keyword == u"table" || keyword == u"link" || keyword == u"sort"))
            throw fail(QStringLiteral("'%1' was not expected").arg(rest));
    }
    if (d.tables.isEmpty())
        throw ReportError(QStringLiteral("%1: the report has no table").arg(source));
    if (d.columns.isEmpty())
        throw ReportError(QStringLiteral("%1: the report has no column").arg(source));
    return d;
}

ReportDefinition ReportDefinition::load(const QString &hostFile)
{
    QFile f(hostFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ReportError(QStringLiteral("Cannot read the report %1: %2").arg(hostFile, f.errorString()));
    return parse(QString::fromUtf8(f.readAll()), hostFile);
}

} // namespace report
