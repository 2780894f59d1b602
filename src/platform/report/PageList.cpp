/*
 * Serialises a page list in one pass: the paper line, then every page with its items in stored
 * order, so a change in drawing order shows in the text as well.
 */
#include "platform/report/PageList.h"

namespace report
{

namespace
{

// Fixed notation in the C locale: 72 gives "72.00" whatever the system's decimal sign.
QString num(double v)
{
    return QString::number(v, 'f', 2);
}

QString alignName(Align a)
{
    return a == Align::Left     ? QStringLiteral("left")
           : a == Align::Center ? QStringLiteral("center")
                                : QStringLiteral("right");
}

} // namespace

QString PageList::toText() const
{
    QString out = QStringLiteral("paper %1 %2 %3x%4\n")
                      .arg(paper, landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                           num(size.width()), num(size.height()));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const PageItem &i : pages[p].items) {
            if (i.kind == PageItem::Rule) {
                out += QStringLiteral("rule %1 %2 %3\n").arg(num(i.x), num(i.y), num(i.width));
                continue;
            }
            // All the strings go into one arg call, which fills the places in a single pass, so a
            // "%1" inside a report text is printed as it stands.
            out += QStringLiteral("text %1 %2 %3 %4 \"%5\" %6%7 %8 \"%9\"\n")
                       .arg(num(i.x), num(i.y), num(i.width), num(i.height), i.fontFamily, num(i.fontSize),
                            i.bold ? QStringLiteral(" bold") : QString(), alignName(i.align),
                            QString(i.text).replace(u'\n', QStringLiteral("\\n")));
        }
    }
    return out;
}

} // namespace report
