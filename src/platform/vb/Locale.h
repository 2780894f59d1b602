#pragma once
// The regional settings the old runtime's value rules depend on: number separators, the
// order of day and month in date texts, and the names of months and weekdays. The program
// passes the locale it wants (Italian unless the installation says "US"); nothing here
// reads the machine's settings.

#include <QChar>
#include <QString>
#include <QStringList>

namespace vb
{

struct Locale {
    QChar decimalSeparator = u',';
    QChar thousandsSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    bool monthFirst = false;     // date texts read and written month first ("US")
    QStringList monthNames;      // January first, as "mmmm" writes them
    QStringList monthShortNames; // as "mmm" writes them
    QStringList dayNames;        // Sunday first, as "dddd" writes them
    QStringList dayShortNames;   // as "ddd" writes them

    // Italian: "." thousands, "," decimals, day first, lower-case names ("dicembre").
    static const Locale &italian();
    // United States: "," thousands, "." decimals, month first.
    static const Locale &us();
    // The locale of an installation's `Iso` value: "US" is the United States, anything else Italian.
    static const Locale &forIso(const QString &iso);
};

} // namespace vb
