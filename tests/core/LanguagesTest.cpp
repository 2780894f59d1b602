// The languages of the texts: country code → dictionary, a user's stored dictionary in a
// country, and the text column of each dictionary.
#include "core/Languages.h"

#include <gtest/gtest.h>

// Checks the three language lookups against fixed pairs: country to dictionary, stored choice plus
// country to the dictionary used, and dictionary to text column. A country without an entry, such
// as ES, gives an empty string.
TEST(LanguagesTest, CountryUserChoiceAndColumn)
{
    EXPECT_EQ(dictionaryForCountry(QStringLiteral("IT")), QStringLiteral("Default"));
    EXPECT_EQ(dictionaryForCountry(QStringLiteral("US")), QStringLiteral("English"));
    EXPECT_EQ(dictionaryForCountry(QStringLiteral("ES")), QString());
    EXPECT_EQ(dictionaryForCountry(QString()), QString());

    struct Case {
        const char *stored, *iso, *dictionary;
    };
    // The country counts for a stored "Default" alone: US turns it into "English", while "Spanish"
    // stays "Spanish" there.
    for (const Case &c :
         {Case{"Default", "IT", "Default"}, Case{"Default", "US", "English"}, Case{"Default", "FR", "Default"},
          Case{"Spanish", "US", "Spanish"}, Case{"English", "IT", "English"}})
        EXPECT_EQ(userDictionary(QLatin1String(c.stored), QLatin1String(c.iso)), QLatin1String(c.dictionary))
            << c.stored << " in " << c.iso;

    struct Column {
        const char *dictionary, *column;
    };
    // A name without a column of its own, such as "French", falls back to column 1.
    for (const Column &c : {Column{"Default", "1"}, Column{"English", "2"}, Column{"Spanish", "3"},
                            Column{"Arabic", "4"}, Column{"French", "1"}, Column{"", "1"}})
        EXPECT_EQ(dictionaryColumn(QLatin1String(c.dictionary)), QLatin1String(c.column)) << c.dictionary;
}
