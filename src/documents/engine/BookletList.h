#pragma once
// The booklets of transport documents of a year (tbBol<yy> of BOLLE): a booklet other than
// the first keeps its documents in tables named with its code before the year.

#include <QString>

namespace ui
{
class CommandBar;
}

// Fills the list tool `tool` of the band "Principale" with the booklets of the two-digit
// year: one entry per booklet, its code right-aligned in two characters, a blank and the
// first 12 characters of its TIPO; shows the tool and selects the first entry. 0, or -1
// after an error (reported).
int GestBollett(ui::CommandBar *bar, const QString &tool, const QString &year);

// The booklet code of a booklet list entry (its first two characters, trimmed), empty for
// booklet "1", whose tables carry no code.
QString bookletCodeOf(const QString &entry);
