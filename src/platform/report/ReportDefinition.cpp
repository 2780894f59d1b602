/*
 * Reads a report definition from text, one keyword per line, into tables, links, formulas, bands
 * and columns. The keyword is split off and the words after it are taken from `rest` one by one,
 * so the order of the calls is the order of the words. Formulas are parsed only to check them and
 * are stored as text. The first error ends the reading with a ReportError that names the source
 * and, for an error within a line, the line. After the last line come the checks on the whole
 * report: a table, a column, and columns that fit the page.
 */
#include "platform/report/ReportDefinition.h"

#include "platform/report/ReportFormula.h"
#include "platform/reportdefs/ReportError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <utility>

namespace report
{

namespace
{

// Splits off the first word of `rest`; a word in double quotes may hold blanks.
QString takeWord(QString &rest)
{
    rest = rest.trimmed();
    if (rest.startsWith(u'"')) {
        // Without a closing mark the word ends at the first blank instead and keeps its opening
        // mark. The input "Liberation Sans" 9 gives the word Liberation Sans and leaves 9.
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

// Splits off a text in apostrophes or double quotes at the start of `rest`; nothing when
// `rest` does not start with one or the text has no closing mark.
std::optional<QString> takeQuoted(QString &rest)
{
    if (rest.isEmpty() || (rest[0] != u'\'' && rest[0] != u'"'))
        return std::nullopt;
    // The text ends at the next mark of the same kind, so an apostrophe can stand within double
    // quotes. `rest` changes only on success.
    const qsizetype end = rest.indexOf(rest[0], 1);
    if (end < 0)
        return std::nullopt;
    const QString text = rest.mid(1, end - 1);
    rest = rest.mid(end + 1).trimmed();
    return text;
}

// The position of the first `mark` of `text` that stands outside texts in quotes, or -1.
qsizetype indexOutsideTexts(const QString &text, QChar mark)
{
    // The mark that opened the current text, null outside of one. In {T.A} & '|' | {T.B} the first
    // bar is skipped and the second is found.
    QChar open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!open.isNull()) {
            if (c == open)
                open = QChar();
        } else if (c == u'\'' || c == u'"') {
            open = c;
        } else if (c == mark) {
            return i;
        }
    }
    return -1;
}

// Writes a length for messages with at most two decimals: 12.50 becomes 12.5, and 520.00 becomes
// 520, because the point stops the loop before it reaches the zeros of the whole number.
QString lengthText(double points)
{
    QString text = QString::number(std::round(points * 100) / 100, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Letters, digits and underscores, not starting with a digit. A name therefore holds no dot, which
// lets TABLE.FIELD split into exactly two parts.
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
    // Blank lines and comments are skipped but still counted, so the numbers in messages match the
    // text.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString rest = lines[i].trimmed();
        if (rest.isEmpty() || rest.startsWith(u'#'))
            continue;
        // Kept whole for messages, since `rest` shrinks as its words are taken.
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
        // A formula of the line must be in the report language; one that groups or selects
        // records cannot hold an aggregate, which is computed on the records so chosen.
        enum Use { Shows, Chooses };
        // Returns the text unchanged; Report parses it again when it lays out the records.
        auto formula = [&](const QString &expression, Use use = Shows) {
            try {
                const Formula f = Formula::parse(expression);
                if (use == Chooses && f.hasAggregates())
                    throw fail(QStringLiteral("an aggregate cannot select, sort or group the records"));
            } catch (const ReportError &e) {
                // The aggregate error above comes from fail() and already names its line, so it
                // passes on unchanged; an error of the parser gets the source and line added.
                if (e.description().contains(QStringLiteral(", line ")))
                    throw;
                throw fail(e.description());
            }
            return expression;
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
            // Paper names are matched exactly, case included, because paperSize() compares them
            // the same way and takes other names as A4.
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
            // For B.ID = A.ID the table B gets the link field ID and the target A.ID. B must be
            // declared on an earlier line, and a second link for B replaces the first. Whether the
            // report reads A.ID is checked later, in joinTables().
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
            // Only the text of a formula is checked; the value of a parameter is the rest of the
            // line as written.
            const QString name = takeWord(rest);
            if (!isName(name))
                throw fail(QStringLiteral("'%1' is not a name").arg(name));
            (keyword == u"formula" ? d.formulas : d.parameters)
                << qMakePair(name, keyword == u"formula" ? formula(rest) : rest);
        } else if (keyword == u"selection") {
            // A selection that starts with // is kept without parsing, and Report then selects
            // every record.
            d.selection = rest.startsWith(QLatin1String("//")) ? rest : formula(rest, Chooses);
        } else if (keyword == u"sort") {
            // a field, or a formula of the record (a date kept as text sorts by its date)
            const QStringList parts = rest.split(u'.');
            // A bare TABLE.FIELD is stored as the formula {TABLE.FIELD}. In the other branch the
            // exchange empties `rest`, or the check for surplus words at the end of the loop would
            // refuse the line.
            if (parts.size() == 2 && isName(parts[0]) && isName(parts[1]))
                d.sorts << u'{' + tableField(takeWord(rest)) + u'}';
            else
                d.sorts << formula(std::exchange(rest, QString()), Chooses);
        } else if (keyword == u"group") {
            GroupDefinition g;
            // The switch must stand as a whole word, so a key that merely begins with newpage is
            // left alone.
            if (rest.startsWith(QLatin1String("newpage"), Qt::CaseInsensitive) &&
                (rest.size() == 7 || rest[7].isSpace())) {
                g.newPage = true;
                rest = rest.mid(7).trimmed();
            }
            // Tried on a copy: a quoted text is the caption only when more follows it; standing
            // alone, it stays in `rest` as the key.
            QString afterCaption = rest;
            if (const auto caption = takeQuoted(afterCaption); caption && !afterCaption.isEmpty()) {
                g.caption = *caption;
                rest = afterCaption;
            }
            // The bar parts the key from what the group shows. A bar inside quotes belongs to its
            // text, and without a bar the shown formula stays empty.
            const qsizetype bar = indexOutsideTexts(rest, u'|');
            g.key = formula((bar < 0 ? rest : rest.left(bar)).trimmed(), Chooses);
            g.shown = bar < 0 ? QString() : formula(rest.mid(bar + 1).trimmed());
            if (g.key.isEmpty())
                throw fail(QStringLiteral("a group needs the formula it groups by"));
            d.groups << g;
        } else if (keyword == u"title") {
            d.title = formula(rest);
        } else if (keyword == u"header" || keyword == u"footer" || keyword == u"reportheader" ||
                   keyword == u"reportfooter") {
            BandItem item;
            item.align = alignOf(takeWord(rest));
            item.expression = formula(rest);
            (keyword == u"header"         ? d.header
             : keyword == u"footer"       ? d.footer
             : keyword == u"reportheader" ? d.reportHeader
                                          : d.reportFooter)
                << item;
        } else if (keyword == u"totals") {
            // The quotes are dropped only when they enclose everything after the keyword;
            // otherwise the caption is taken as written.
            QString caption = rest;
            const auto quotedCaption = takeQuoted(caption);
            d.totalsCaption = quotedCaption && caption.isEmpty() ? *quotedCaption : rest;
        } else if (keyword == u"column") {
            ColumnDefinition c;
            c.width = number(takeWord(rest));
            c.align = alignOf(takeWord(rest));
            static const QHash<QString, ValueKind> kinds = {{QStringLiteral("text"), ValueKind::Text},
                                                            {QStringLiteral("number"), ValueKind::Number},
                                                            {QStringLiteral("date"), ValueKind::Date},
                                                            {QStringLiteral("flag"), ValueKind::Flag}};
            // Options come in any order until the opening mark of the heading. When the heading is
            // missing, takeWord() returns an empty word at the end of the line, which matches no
            // option, so the loop ends in an error.
            while (!rest.startsWith(u'\'') && !rest.startsWith(u'"')) {
                const QString option = takeWord(rest).toLower();
                if (option == u"total") {
                    c.total = true;
                } else if (option == u"decimals") {
                    bool ok = false;
                    c.format.decimals = takeWord(rest).toInt(&ok);
                    if (!ok || c.format.decimals < 0 || c.format.decimals > 6)
                        throw fail(QStringLiteral("decimals must be 0 to 6"));
                } else if (kinds.contains(option)) {
                    c.format.kind = kinds.value(option);
                } else if (option == u"blankzero") {
                    c.format.blankZero = true;
                } else if (option == u"ellipsis") {
                    c.ellipsis = true;
                } else {
                    throw fail(QStringLiteral("a column needs its heading in apostrophes"));
                }
            }
            const auto heading = takeQuoted(rest);
            if (!heading)
                throw fail(QStringLiteral("the heading has no closing apostrophe"));
            c.heading = *heading;
            c.expression = formula(rest);
            if (c.expression.isEmpty())
                throw fail(QStringLiteral("a column needs what it shows"));
            d.columns << c;
        } else {
            throw fail(QStringLiteral("'%1' is not a keyword of report definitions").arg(keyword));
        }
        // The keywords listed here take a fixed set of words or, for a sort, empty `rest`
        // themselves. The others use what remains as a formula, value or caption without emptying
        // it, so they must stay out of this check.
        if (!rest.isEmpty() && (keyword == u"paper" || keyword == u"margins" || keyword == u"font" ||
                                keyword == u"table" || keyword == u"link" || keyword == u"sort"))
            throw fail(QStringLiteral("'%1' was not expected").arg(rest));
    }
    if (d.tables.isEmpty())
        throw ReportError(QStringLiteral("%1: the report has no table").arg(source));
    if (d.columns.isEmpty())
        throw ReportError(QStringLiteral("%1: the report has no column").arg(source));
    double columns = 0;
    for (const ColumnDefinition &c : std::as_const(d.columns))
        columns += c.width;
    const double body = d.bodyWidth();
    // The 0.005 allows for rounding in the sum. A4 portrait with side margins of 36 leaves 595.28
    // - 72 = 523.28 points for the columns.
    if (columns > body + 0.005)
        throw ReportError(QStringLiteral("%1: the columns take %2 points, %3 more than the %4 of the page's body")
                              .arg(source, lengthText(columns), lengthText(columns - body), lengthText(body)));
    return d;
}

// Turning the sheet swaps width and height before the side margins come off: A4 landscape with
// margins of 36 gives 841.89 - 72 = 769.89.
double ReportDefinition::bodyWidth() const
{
    const QSizeF portrait = paperSize(paper);
    return (landscape ? portrait.height() : portrait.width()) - marginLeft - marginRight;
}

// Sizes are in points and for the upright sheet, so callers swap the sides for landscape. A name
// not listed gives A4; parse() admits only the four known names.
QSizeF paperSize(const QString &paper)
{
    if (paper == u"A3")
        return QSizeF(841.89, 1190.55);
    if (paper == u"Letter")
        return QSizeF(612, 792);
    if (paper == u"Legal")
        return QSizeF(612, 1008);
    return QSizeF(595.28, 841.89);
}

ReportDefinition ReportDefinition::load(const QString &hostFile)
{
    QFile f(hostFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ReportError(QStringLiteral("Cannot read the report %1: %2").arg(hostFile, f.errorString()));
    return parse(QString::fromUtf8(f.readAll()), hostFile);
}

} // namespace report
