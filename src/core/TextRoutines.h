#pragma once
// Small text routines of the common module: cutting and padding to a width, apostrophes
// turned typographic, and replacing every occurrence of a text.

#include <QString>
#include <QStringView>

namespace ui
{
class MaskEdBox;
}

// The text cut so that text followed by suffix fits in n characters; the text whole when
// they already fit. The suffix is not appended.
QString TroncaTesto(const QString &text, const QString &suffix, int n);
// The text padded with blanks on the right to n characters, or cut to its first n.
QString AllineaSx(const QString &text, int n);
// The text logic of `SostApici`: for a text that is not blank, a leading apostrophe is
// dropped and every other apostrophe becomes the typographic one (’, code 146). A blank
// text is returned unchanged.
QString typographicApostrophes(const QString &text);
// `SostApici`: the box's text through typographicApostrophes. It keeps the text as users
// have always seen it stored; it is not what makes a statement safe: values typed by users
// are always bound to a statement's placeholders, never written into its text.
void SostApici(ui::MaskEdBox &box);
// Every occurrence of the character c in the text becomes r.
void VrfApici1(QString &text, const QString &c, const QString &r);
// Every occurrence of search replaced by replacement (an empty search changes nothing).
QString SSTStrng(const QString &text, const QString &search, const QString &replacement);
// The text with LIKE's wildcards and escape ("%", "_", "[" and "!") preceded by "!", so that a
// pattern built from it and compared with "LIKE ? ESCAPE '!'" matches the text itself.
QString escapedLikeText(const QString &text);
// Two codes compared as the engines compare them: case and trailing blanks aside.
bool sameCode(QStringView a, QStringView b);
