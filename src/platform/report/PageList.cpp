#include "platform/report/PageList.h"

namespace report
{

namespace
{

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
            out += QStringLiteral("text %1 %2 %3 %4 \"%5\" %6%7 %8 \"%9\"\n")
                       .arg(num(i.x), num(i.y), num(i.width), num(i.height), i.fontFamily, num(i.fontSize),
                            i.bold ? QStringLiteral(" bold") : QString(), alignName(i.align), i.text);
        }
    }
    return out;
}

} // namespace report
