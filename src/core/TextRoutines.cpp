/*
 * Cuts, pads, replaces and compares short texts; most routines return a new text, while VrfApici1
 * changes its argument in place and SostApici hands the box to a window request.
 */
#include "core/TextRoutines.h"

#include "core/WindowRequests.h"

#include "platform/vb/Strings.h"

QString TroncaTesto(const QString &text, const QString &suffix, int n)
{
    if (vb::Len(text) + vb::Len(suffix) > n)
        return vb::Left(text, n - vb::Len(suffix));
    return text;
}

QString AllineaSx(const QString &text, int n)
{
    // The n added blanks guarantee at least n characters, so the cut alone gives the exact width.
    return vb::Left(text + vb::Space(n), n);
}

QString typographicApostrophes(const QString &text)
{
    if (vb::Trim(text).isEmpty())
        return text;
    // One leading apostrophe is dropped, and only when nothing precedes it: a second one, or one
    // after a blank, is converted instead.
    QString out = text.startsWith(u'\'') ? text.mid(1) : text;
    out.replace(u'\'', vb::Chr(146));
    return out;
}

void SostApici(ui::MaskEdBox &box)
{
    if (const auto part = windowRequest<void(ui::MaskEdBox &)>(QStringLiteral("SostApici")))
        part(box);
}

void VrfApici1(QString &text, const QString &c, const QString &r)
{
    // QString::replace with an empty search text would insert r around every character.
    if (c.isEmpty())
        return;
    text.replace(c, r);
}

QString SSTStrng(const QString &text, const QString &search, const QString &replacement)
{
    return vb::Replace(text, search, replacement);
}

QString escapedLikeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // "50%_a" becomes "50!%!_a".
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            escaped += u'!';
        escaped += c;
    }
    return escaped;
}

bool sameCode(QStringView a, QStringView b)
{
    // Leading blanks still count: "A1 " equals "a1", " A1" does not.
    while (!a.isEmpty() && a.back() == u' ')
        a.chop(1);
    while (!b.isEmpty() && b.back() == u' ')
        b.chop(1);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
