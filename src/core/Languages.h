#pragma once
// The languages of the program's texts: an installation's country code, the dictionary a
// user reads the texts in, and the column of the dictionary tables that holds them.

#include <QString>

// The dictionary of a country's installation: "Default" (the Italian texts themselves) for
// "IT", "English" for "US"; empty for any other code.
QString dictionaryForCountry(const QString &iso);
// The dictionary a user's stored choice means in the installation's country: "Default" reads
// "English" in the United States; any other choice stands.
QString userDictionary(const QString &stored, const QString &iso);
// The text column of a dictionary's tables (STRINGA1 …): "1" for "Default" and any dictionary
// without texts of its own, "2" English, "3" Spanish, "4" Arabic.
QString dictionaryColumn(const QString &dictionary);
// The code of a dictionary's language in the list of the print languages (vocabulary list 91:
// "IT", "EN", "ES" …); empty for a dictionary whose language that list lacks.
QString printLanguageCode(const QString &dictionary);
