#pragma once
// What the maintenance window's runs share: the title of their boxes and how a catalogue
// file typed in the window is named.

#include <QString>

namespace maintenance
{

// The title of every box of the maintenance window.
inline const QString boxTitle = QStringLiteral("Zavro");

// The base name of a typed catalogue file: the text after its last "\", without its last
// four characters (".mdf"), in upper case.
inline QString baseNameOf(const QString &typed)
{
    const QString text = typed.trimmed();
    const QString file = text.mid(text.lastIndexOf(u'\\') + 1);
    return file.left(qMax(qsizetype(0), file.size() - 4)).toUpper();
}

// The catalogues kept in the installation's shared folder rather than the company's: DITTE,
// DIZIONARI and VARIE, and DOCTRANSF where the caller counts it among them (the attach does).
inline bool inSharedFolder(const QString &base, bool withDocTransf = false)
{
    return base == QLatin1String("DITTE") || base == QLatin1String("DIZIONARI") || base == QLatin1String("VARIE") ||
           (withDocTransf && base == QLatin1String("DOCTRANSF"));
}

} // namespace maintenance
