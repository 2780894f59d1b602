#include "core/Languages.h"

namespace
{

struct Language {
    const char *country;    // installation country code, or empty
    const char *dictionary; // the user's dictionary
    const char *column;     // its text column in the dictionary tables
    const char *print;      // its code in the list of the print languages, or empty
};

constexpr Language languages[] = {
    {"IT", "Default", "1", "IT"},
    {"US", "English", "2", "EN"},
    {"", "Spanish", "3", "ES"},
    {"", "Arabic", "4", ""},
};

} // namespace

QString dictionaryForCountry(const QString &iso)
{
    if (!iso.isEmpty())
        for (const Language &l : languages)
            if (iso == QLatin1String(l.country))
                return QLatin1String(l.dictionary);
    return QString();
}

QString userDictionary(const QString &stored, const QString &iso)
{
    if (stored == QLatin1String(languages[0].dictionary))
        if (const QString national = dictionaryForCountry(iso); !national.isEmpty())
            return national;
    return stored;
}

QString dictionaryColumn(const QString &dictionary)
{
    for (const Language &l : languages)
        if (dictionary == QLatin1String(l.dictionary))
            return QLatin1String(l.column);
    return QLatin1String(languages[0].column);
}

QString printLanguageCode(const QString &dictionary)
{
    for (const Language &l : languages)
        if (dictionary == QLatin1String(l.dictionary))
            return QLatin1String(l.print);
    return QString();
}
