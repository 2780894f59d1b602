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

} // namespace maintenance
