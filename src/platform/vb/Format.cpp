/*
 * Writes numbers, dates and texts by a pattern. Each Format overload takes the kind of the pattern
 * from its first section, converts the value to that kind where it can, and calls formatNumber,
 * formatDate or formatText. Patterns are read in two passes: sectionsOf cuts at the semicolons but
 * keeps quotes and backslashes, and the writer of each kind then splits one section into tokens
 * and writes them in order. The tokens come first because what one placeholder writes can depend
 * on those after it.
 */
#include "platform/vb/Format.h"

#include "platform/vb/Dates.h"
#include "platform/vb/DecimalText.h"
#include "platform/vb/Numbers.h"

#include <QList>
#include <QStringList>
#include <cmath>

namespace vb
{

namespace
{

enum class Kind { Number, Date, Text };

// Reads a quoted literal starting at the opening quote; i is left on the closing quote.
QString quotedLiteral(const QString &s, qsizetype &i)
{
    QString out;
    // Without a closing quote the literal runs to the end and i stops at the size of s, which ends
    // the caller's loop as well.
    for (++i; i < s.size() && s.at(i) != u'"'; ++i)
        out += s.at(i);
    return out;
}

QStringList sectionsOf(const QString &pattern)
{
    QStringList sections;
    QString current;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && i + 1 < pattern.size()) {
            // The backslash stays in the section, since the section is read again later and the
            // next character must still count as escaped there.
            current += c;
            current += pattern.at(++i);
        } else if (c == u'"') {
            const qsizetype from = i;
            quotedLiteral(pattern, i);
            // Copies the literal with its quotes, so a semicolon inside does not split and the
            // later pass still sees a literal.
            current += pattern.mid(from, i - from + 1);
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // Added even when empty, so the list has at least one entry and first() can be called on it.
    sections << current;
    return sections;
}

// Length of an AM/PM marker ("AM/PM", "A/P", any case) starting at i, 0 when there is none.
qsizetype amPmAt(const QString &s, qsizetype i)
{
    if (QStringView(s).mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0)
        return 5;
    if (QStringView(s).mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0)
        return 3;
    return 0;
}

Kind kindOf(const QString &section)
{
    bool date = false, textPlaces = false, textCase = false, digits = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'"') {
            quotedLiteral(section, i);
            continue;
        }
        const char16_t l = c.toLower().unicode();
        // Any of these letters outside quotes makes the section a date, even beside digits: "0
        // days" must be written with the word in quotes to remain a number pattern.
        if (QStringView(u"dmyhnswq").contains(QChar(l)) || amPmAt(section, i) > 0)
            date = true;
        else if (c == u'@' || c == u'&')
            textPlaces = true;
        else if (c == u'<' || c == u'>' || c == u'!')
            textCase = true;
        else if (c == u'0' || c == u'#')
            digits = true;
    }
    if (date)
        return Kind::Date;
    // Case marks alone make a text pattern, but with a digit placeholder the section is numeric,
    // and formatMagnitude then writes "<" or ">" as plain characters.
    if (textPlaces || (textCase && !digits))
        return Kind::Text;
    return Kind::Number;
}

// ---- numbers -------------------------------------------------------------------------

struct NumToken {
    // text is filled for Literal only; the other types are written from the value or the locale.
    enum Type { Zero, Hash, Point, Percent, Literal } type;
    QString text;
};

// The magnitude written with one section; `zero` tells whether it rounded to zero.
QString formatMagnitude(const DecimalText &magnitude, const QString &section, const Locale &locale, bool &zero)
{
    QList<NumToken> tokens;
    bool grouping = false, point = false, percent = false;
    int intCount = 0, fracCount = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        // A backslash at the very end escapes nothing and is written as an ordinary character by
        // the last branch.
        if (c == u'\\' && i + 1 < section.size()) {
            tokens.append({NumToken::Literal, QString(section.at(++i))});
        } else if (c == u'"') {
            tokens.append({NumToken::Literal, quotedLiteral(section, i)});
        } else if (c == u'0' || c == u'#') {
            tokens.append({c == u'0' ? NumToken::Zero : NumToken::Hash, QString()});
            (point ? fracCount : intCount)++;
        } else if (c == u'.' && !point) {
            tokens.append({NumToken::Point, QString()});
            point = true;
        } else if (c == u',') {
            // A comma writes nothing itself. Anywhere before the point it switches on grouping for
            // the whole integer part; after the point it is ignored.
            if (!point)
                grouping = true;
        } else if (c == u'%') {
            tokens.append({NumToken::Percent, QString()});
            percent = true;
        } else {
            tokens.append({NumToken::Literal, QString(c)});
        }
    }

    // The percent shift comes before the rounding, so the places count on the percentage: 0.12345
    // with "0.0%" is 12.345 and then 12.3. Several percent signs still shift only once.
    const DecimalText value = (percent ? magnitude.shifted(2) : magnitude).rounded(fracCount);
    zero = value.isZero();
    const QString intDigits = value.integerDigits();
    QString fracDigits = value.fractionDigits();
    // After the padding there is exactly one digit for each fraction placeholder, which is what
    // the lookup by fp below relies on. Rounding has already kept the digits to that number.
    fracDigits += QString(fracCount - fracDigits.size(), u'0');

    // Integer placeholders: which show, and how many digits they write in all.
    const int nd = int(intDigits.size());
    // Means no "0" among the integer placeholders until one is found; -1 below says the same for
    // the fraction.
    int firstZero = intCount;
    int lastFracZero = -1;
    {
        int ip = 0, fp = 0;
        bool afterPoint = false;
        for (const NumToken &t : tokens) {
            if (t.type == NumToken::Point)
                afterPoint = true;
            if (t.type != NumToken::Zero && t.type != NumToken::Hash)
                continue;
            if (afterPoint) {
                if (t.type == NumToken::Zero)
                    lastFracZero = fp;
                ++fp;
            } else {
                if (t.type == NumToken::Zero && firstZero == intCount)
                    firstZero = ip;
                ++ip;
            }
        }
    }
    // Placeholders before this one write nothing. With "#,##0" the value 12 gives min(4 - 2, 3) =
    // 2, so the last two are used; 0 has no digits and gives min(4, 3) = 3, a single "0". With
    // "0000" it is 0 and the value is filled up to "0012".
    const int firstShown = qMax(0, qMin(intCount - nd, firstZero));
    // Known before the first digit is written, because the separators are placed by counting the
    // digits still to come.
    const int totalIntDigits = nd > intCount ? nd : intCount - firstShown;
    int lastNonZero = int(fracDigits.size()) - 1;
    while (lastNonZero >= 0 && fracDigits.at(lastNonZero) == u'0')
        --lastNonZero;
    // A "0" forces its place and a "#" shows only up to the last digit other than zero: 1.5 is
    // written with one decimal under "0.0##" and two under "0.00#".
    const int fracShownTo = qMax(lastFracZero, lastNonZero);

    QString out;
    int written = 0;
    auto writeIntDigit = [&](QChar d) {
        out += d;
        ++written;
        const int remaining = totalIntDigits - written;
        // Counts digits, not placeholders, so digits beyond the pattern are grouped too. For
        // 1234567 six digits remain after the "1", so a separator follows, and again when three
        // remain.
        if (grouping && remaining > 0 && remaining % 3 == 0)
            out += locale.thousandsSeparator;
    };
    bool intPlaced = intCount > 0;
    auto placeIntWithoutPlaceholders = [&] {
        // For sections without an integer placeholder, such as ".00": the integer digits go before
        // the point or percent sign, or at the end when there is neither. They are written once
        // and without grouping.
        if (!intPlaced) {
            for (QChar d : intDigits)
                out += d;
            intPlaced = true;
        }
    };

    int ip = 0, fp = 0;
    bool afterPoint = false;
    for (const NumToken &t : tokens) {
        switch (t.type) {
        case NumToken::Literal:
            out += t.text;
            break;
        case NumToken::Percent:
            placeIntWithoutPlaceholders();
            out += u'%';
            break;
        case NumToken::Point:
            placeIntWithoutPlaceholders();
            // Written even when no digit follows, so 5 with "#.##" ends in the decimal separator.
            out += locale.decimalSeparator;
            afterPoint = true;
            break;
        case NumToken::Zero:
        case NumToken::Hash:
            if (afterPoint) {
                if (fp <= fracShownTo)
                    out += fracDigits.at(fp);
                ++fp;
                break;
            }
            // More digits than placeholders: the surplus goes out at the first placeholder, so no
            // integer digit is lost. 12345 with "00" writes "123" here and then "45".
            if (ip == 0 && nd > intCount) {
                for (int k = 0; k < nd - intCount; ++k)
                    writeIntDigit(intDigits.at(k));
            }
            if (ip >= firstShown) {
                // Lines the digits up with the right end of the placeholders; a negative index is
                // a place to fill with "0". 10126 with "0#-##-##" has five digits for six places,
                // so the first index is -1 and the result is "01-01-26".
                const int digitIndex = ip - (intCount - nd);
                writeIntDigit(digitIndex >= 0 ? intDigits.at(digitIndex) : QChar(u'0'));
            }
            ++ip;
            break;
        }
    }
    placeIntWithoutPlaceholders();
    return out;
}

QString formatNumber(double value, const QString &pattern, const Locale &locale)
{
    if (pattern.isEmpty())
        return CStr(value, locale);
    const QStringList sections = sectionsOf(pattern);
    const DecimalText decimal = DecimalText::fromDouble(value, 15);
    bool zero = false;
    if (decimal.isZero()) {
        // Tests the value before rounding: 0.001 with "0.00" still uses the first section although
        // it prints as zero. An empty third section falls back to the first.
        const QString &s = sections.size() >= 3 && !sections[2].isEmpty() ? sections[2] : sections[0];
        return formatMagnitude(decimal, s, locale, zero);
    }
    if (decimal.negative()) {
        // The second section receives the magnitude and has to show the sign itself: -5 with
        // "0;(0)" is "(5)".
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return formatMagnitude(decimal.abs(), sections[1], locale, zero);
        const QString text = formatMagnitude(decimal.abs(), sections[0], locale, zero);
        // A magnitude that rounded to zero gets no minus, so -0.001 with "0.00" does not come out
        // as a negative zero.
        return zero ? text : u'-' + text;
    }
    return formatMagnitude(decimal, sections[0], locale, zero);
}

// ---- dates ---------------------------------------------------------------------------

struct DateToken {
    // count is the length of the letter run and chooses between the short and long forms. text
    // holds the characters of a Literal, or the AM/PM marker as it was typed.
    enum Type { Day, Month, Minute, Year, Hour, Second, Weekday, Week, Quarter, AmPm, DateSep, TimeSep, Literal } type;
    int count = 0;
    QString text;
};

int weekOfYear(const QDate &d)
{
    const QDate jan1(d.year(), 1, 1);
    // Week 1 is the one with 1 January, and weeks start on Sunday. 1 January 2026 is a Thursday,
    // Weekday 5, so 3 January gives (2 + 4) / 7 + 1 = 1 and Sunday 4 January gives (3 + 4) / 7 + 1
    // = 2.
    return (d.dayOfYear() - 1 + Weekday(jan1) - 1) / 7 + 1;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString formatDateSection(const QDateTime &dt, const QString &section, const Locale &locale)
{
    QList<DateToken> tokens;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        const QChar l = c.toLower();
        if (c == u'\\' && i + 1 < section.size()) {
            tokens.append({DateToken::Literal, 0, QString(section.at(++i))});
            continue;
        }
        if (c == u'"') {
            tokens.append({DateToken::Literal, 0, quotedLiteral(section, i)});
            continue;
        }
        // The marker is taken whole; read letter by letter, the M in it would become a month.
        if (const qsizetype n = amPmAt(section, i)) {
            tokens.append({DateToken::AmPm, 0, section.mid(i, n)});
            i += n - 1;
            continue;
        }
        if (QStringView(u"dmyhnswq").contains(l)) {
            int count = 1;
            // A run ignores case, so "Dd" is one token of length 2.
            while (i + 1 < section.size() && section.at(i + 1).toLower() == l) {
                ++count;
                ++i;
            }
            DateToken::Type type = DateToken::Literal;
            switch (l.unicode()) {
            case u'd':
                type = DateToken::Day;
                break;
            case u'm':
                type = DateToken::Month;
                break;
            case u'y':
                type = DateToken::Year;
                break;
            case u'h':
                type = DateToken::Hour;
                break;
            case u'n':
                type = DateToken::Minute;
                break;
            case u's':
                type = DateToken::Second;
                break;
            case u'w':
                type = count == 1 ? DateToken::Weekday : DateToken::Week;
                break;
            case u'q':
                type = DateToken::Quarter;
                break;
            }
            tokens.append({type, count, QString()});
            continue;
        }
        if (c == u'/')
            tokens.append({DateToken::DateSep, 0, QString()});
        else if (c == u':')
            tokens.append({DateToken::TimeSep, 0, QString()});
        else
            tokens.append({DateToken::Literal, 0, QString(c)});
    }

    // "m" or "mm" right after an hour, or right before seconds, is minutes.
    auto isFiller = [](const DateToken &t) {
        return t.type == DateToken::Literal || t.type == DateToken::DateSep || t.type == DateToken::TimeSep;
    };
    bool twelveHour = false;
    // Runs over the finished list because the answer lies in the neighbours. In "dd/mm/yyyy hh:mm"
    // the first "mm" stands between day and year and remains a month, while the second follows an
    // hour. A run of three or more is always a month name.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Found before any output is written, since the marker usually stands after the hour it
        // changes.
        if (tokens[i].type == DateToken::AmPm)
            twelveHour = true;
        if (tokens[i].type != DateToken::Month || tokens[i].count > 2)
            continue;
        qsizetype p = i - 1;
        while (p >= 0 && isFiller(tokens[p]))
            --p;
        qsizetype n = i + 1;
        while (n < tokens.size() && isFiller(tokens[n]))
            ++n;
        if ((p >= 0 && tokens[p].type == DateToken::Hour) || (n < tokens.size() && tokens[n].type == DateToken::Second))
            tokens[i].type = DateToken::Minute;
    }

    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    for (const DateToken &tok : tokens) {
        switch (tok.type) {
        case DateToken::Literal:
            out += tok.text;
            break;
        case DateToken::DateSep:
            out += locale.dateSeparator;
            break;
        case DateToken::TimeSep:
            out += locale.timeSeparator;
            break;
        case DateToken::Day:
            // Five letters write the short date and six or more the long one, by a nested call.
            // The patterns passed on have at most four letters "d" in a run, so the nesting stops
            // after one level.
            if (tok.count == 1)
                out += QString::number(d.day());
            else if (tok.count == 2)
                out += twoDigits(d.day());
            else if (tok.count == 3)
                out += locale.dayShortNames.value(Weekday(d) - 1);
            else if (tok.count == 4)
                out += locale.dayNames.value(Weekday(d) - 1);
            else if (tok.count == 5)
                out += formatDateSection(
                    dt, locale.monthFirst ? QStringLiteral("mm/dd/yyyy") : QStringLiteral("dd/mm/yyyy"), locale);
            else
                out += formatDateSection(
                    dt, locale.monthFirst ? QStringLiteral("dddd, mmmm dd, yyyy") : QStringLiteral("dddd d mmmm yyyy"),
                    locale);
            break;
        case DateToken::Month:
            if (tok.count == 1)
                out += QString::number(d.month());
            else if (tok.count == 2)
                out += twoDigits(d.month());
            else if (tok.count == 3)
                out += locale.monthShortNames.value(d.month() - 1);
            else
                out += locale.monthNames.value(d.month() - 1);
            break;
        case DateToken::Year:
            // A single "y" is the day of the year, not a short year; three letters give the full
            // year just as four do.
            if (tok.count == 1)
                out += QString::number(d.dayOfYear());
            else if (tok.count == 2)
                out += twoDigits(d.year() % 100);
            else
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case DateToken::Hour: {
            int h = t.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += tok.count == 1 ? QString::number(h) : twoDigits(h);
            break;
        }
        case DateToken::Minute:
            out += tok.count == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            break;
        case DateToken::Second:
            out += tok.count == 1 ? QString::number(t.second()) : twoDigits(t.second());
            break;
        case DateToken::Weekday:
            out += QString::number(Weekday(d));
            break;
        case DateToken::Week:
            out += QString::number(weekOfYear(d));
            break;
        case DateToken::Quarter:
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case DateToken::AmPm: {
            const bool pm = t.hour() >= 12;
            // Writes one half of the marker in the case typed in the pattern: for 15:00, "am/pm"
            // gives "pm" and "A/P" gives "P".
            out += tok.text.size() == 5 ? (pm ? tok.text.mid(3, 2) : tok.text.left(2))
                                        : (pm ? tok.text.mid(2, 1) : tok.text.left(1));
            break;
        }
        }
    }
    return out;
}

QString generalDate(const QDateTime &dt, const Locale &locale)
{
    const bool hasDate = dt.date() != QDate(1899, 12, 30);
    const bool hasTime = dt.time() != QTime(0, 0);
    QString pattern;
    // The zero date together with a time stands for a time alone, so the date is left out and
    // 10:30 is not shown as a moment in 1899.
    if (hasDate || !hasTime)
        pattern = locale.monthFirst ? QStringLiteral("mm/dd/yyyy") : QStringLiteral("dd/mm/yyyy");
    if (hasTime) {
        if (!pattern.isEmpty())
            pattern += u' ';
        pattern += locale.monthFirst ? QStringLiteral("h:nn:ss AM/PM") : QStringLiteral("hh:nn:ss");
    }
    return formatDateSection(dt, pattern, locale);
}

QString formatDate(const QDateTime &dt, const QString &pattern, const Locale &locale)
{
    if (pattern.isEmpty())
        return generalDate(dt, locale);
    // Dates have no sign to choose by, so sections after the first have no effect.
    return formatDateSection(dt, sectionsOf(pattern).first(), locale);
}

// ---- texts ---------------------------------------------------------------------------

QString formatText(const QString &text, const QString &section)
{
    struct Tok {
        bool place; // a placeholder, else a literal
        QChar mark; // '@' or '&'
        QString text;
    };
    QList<Tok> tokens;
    bool lower = false, upper = false, leftToRight = false;
    int places = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'\\' && i + 1 < section.size()) {
            tokens.append({false, QChar(), QString(section.at(++i))});
        } else if (c == u'"') {
            tokens.append({false, QChar(), quotedLiteral(section, i)});
        } else if (c == u'@' || c == u'&') {
            tokens.append({true, c, QString()});
            ++places;
        } else if (c == u'<') {
            // The last case mark wins, and it applies to the whole text wherever it stands in the
            // section.
            lower = true;
            upper = false;
        } else if (c == u'>') {
            upper = true;
            lower = false;
        } else if (c == u'!') {
            leftToRight = true;
        } else {
            tokens.append({false, QChar(), QString(c)});
        }
    }
    const QString t = lower ? text.toLower() : upper ? text.toUpper() : text;
    const int len = int(t.size());
    QString out;
    // Without placeholders the whole text comes first and the literals follow it, whatever their
    // place in the section.
    if (places == 0) {
        out = t;
        for (const Tok &tok : tokens)
            out += tok.text;
        return out;
    }
    int k = 0;
    for (const Tok &tok : tokens) {
        if (!tok.place) {
            out += tok.text;
            continue;
        }
        // Placeholders fill from the right unless "!" is given. "ab" with "@@@@" starts at index
        // -2, so two blanks come first; with "!@@@@" it starts at 0 and the blanks come last.
        const int index = leftToRight ? k : len - places + k;
        // A text longer than the pattern keeps its surplus at the filling end: "12345" with
        // "@@-@@" has index 1 at the first place, writes "1" and goes on to "123-45".
        if (!leftToRight && k == 0 && index > 0)
            out += t.left(index); // characters beyond the placeholders
        if (index >= 0 && index < len)
            out += t.at(index);
        else if (tok.mark == u'@')
            out += u' ';
        // Filling from the left, the surplus follows the last placeholder: "12345" with "!@@-@@"
        // is "12-345".
        if (leftToRight && k == places - 1 && len > places)
            out += t.mid(places);
        ++k;
    }
    return out;
}

bool validSerialDate(double serial)
{
    // Has to come first, because fromSerial converts the value to integers. The year limits are
    // the ones DateSerial keeps.
    if (!std::isfinite(serial))
        return false;
    const QDateTime dt = fromSerial(serial);
    return dt.isValid() && dt.date().year() >= 100 && dt.date().year() <= 9999;
}

} // namespace

QString Format(double value, const QString &pattern, const Locale &locale)
{
    const QStringList sections = sectionsOf(pattern);
    switch (pattern.isEmpty() ? Kind::Number : kindOf(sections.first())) {
    case Kind::Number:
        return formatNumber(value, pattern, locale);
    case Kind::Date:
        // A number that is no date within the limits is written as a plain number, and the pattern
        // is dropped.
        if (!validSerialDate(value))
            return CStr(value, locale);
        return formatDate(fromSerial(value), pattern, locale);
    case Kind::Text:
        return formatText(CStr(value, locale), sections.first());
    }
    return QString();
}

QString Format(const QString &text, const QString &pattern, const Locale &locale)
{
    if (pattern.isEmpty())
        return text;
    const QStringList sections = sectionsOf(pattern);
    switch (kindOf(sections.first())) {
    case Kind::Number:
        // A text that is no number comes back unchanged, not as an error or an empty text.
        if (const auto n = toNumber(text, locale))
            return formatNumber(*n, pattern, locale);
        return text;
    case Kind::Date:
        // The reading as a date goes before the reading as a serial: "311226" is 31 December 2026
        // for a day-first locale. Five digits such as "46387" are no date text, so that one is
        // tried as a serial, which is the same day.
        if (const auto dt = parseDateTime(text, locale))
            return formatDate(*dt, pattern, locale);
        if (const auto n = toNumber(text, locale); n && validSerialDate(*n))
            return formatDate(fromSerial(*n), pattern, locale);
        return text;
    case Kind::Text:
        return formatText(text, sections.first());
    }
    return text;
}

QString Format(const QDateTime &value, const QString &pattern, const Locale &locale)
{
    if (!value.isValid())
        return QString();
    if (pattern.isEmpty())
        return generalDate(value, locale);
    const QStringList sections = sectionsOf(pattern);
    switch (kindOf(sections.first())) {
    case Kind::Number:
        // A digit pattern on a date formats its serial: 1 January 1900 12:00 with "0.0" is the
        // number 2.5.
        return formatNumber(toSerial(value), pattern, locale);
    case Kind::Date:
        return formatDate(value, pattern, locale);
    case Kind::Text:
        return formatText(generalDate(value, locale), sections.first());
    }
    return QString();
}

QString Format(const QDate &date, const QString &pattern, const Locale &locale)
{
    return Format(QDateTime(date, QTime(0, 0), Qt::UTC), pattern, locale);
}

QString Format(const QTime &time, const QString &pattern, const Locale &locale)
{
    // The zero date marks the value as a time alone, which generalDate recognises.
    return Format(QDateTime(QDate(1899, 12, 30), time, Qt::UTC), pattern, locale);
}

QString Format(const QVariant &value, const QString &pattern, const Locale &locale)
{
    // Null and missing values give an empty text whatever the pattern; literals in it are not
    // written.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True counts as -1 in the runtime, so a numeric pattern takes its negative section for
        // it.
        return Format(value.toBool() ? -1.0 : 0.0, pattern, locale);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        // Integers go through double too, and formatNumber keeps 15 significant digits of them.
        return Format(value.toDouble(), pattern, locale);
    case QMetaType::QDate:
        return Format(value.toDate(), pattern, locale);
    case QMetaType::QDateTime:
        return Format(value.toDateTime(), pattern, locale);
    case QMetaType::QTime:
        return Format(value.toTime(), pattern, locale);
    default:
        return Format(value.toString(), pattern, locale);
    }
}

} // namespace vb
