/*
 * Turns a caller code into a registry key and the key into the open window registered under it.
 * Two lookups do this with separate tables: callerKeyOf matches the whole text, while
 * partyCallerKeyOf also matches by number and by prefix. The same code can therefore lead to
 * different windows, as "600" gives "Seicento" in the first and "Sessanta" in the second. Both end
 * in windowUnderKey, which returns a window or throws.
 */
#include "lookup/CallerKeys.h"

#include "core/GlobalWindows.h"
#include "core/WindowRegistry.h"
#include "platform/ui/ControlError.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// Built once, on first use, and shared by later calls. Several codes may lead to one key, as "10",
// "27" and "606" all give "Duecento", but each code appears once. "1" and "01" are different
// entries, so codes must not be trimmed or converted to numbers before the search.
const QHash<QString, QString> &keyTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("01"), QStringLiteral("Uno")},
        {QStringLiteral("0"), QStringLiteral("Cinquanta")},
        {QStringLiteral("1"), QStringLiteral("Cinquantuno")},
        {QStringLiteral("2"), QStringLiteral("Cinquantdue")},
        {QStringLiteral("3"), QStringLiteral("Cinquanttre")},
        {QStringLiteral("10"), QStringLiteral("Duecento")},
        {QStringLiteral("27"), QStringLiteral("Duecento")},
        {QStringLiteral("28"), QStringLiteral("Duecento")},
        {QStringLiteral("606"), QStringLiteral("Duecento")},
        {QStringLiteral("7010"), QStringLiteral("Duecento")},
        {QStringLiteral("20"), QStringLiteral("Trecento")},
        {QStringLiteral("21"), QStringLiteral("Trecentouno")},
        {QStringLiteral("23"), QStringLiteral("Trecentodue")},
        {QStringLiteral("310"), QStringLiteral("Trecentodie")},
        {QStringLiteral("24"), QStringLiteral("Quattrocento")},
        {QStringLiteral("25"), QStringLiteral("Quattrocuno")},
        {QStringLiteral("60"), QStringLiteral("Sessanta")},
        {QStringLiteral("308"), QStringLiteral("Trecentoott")},
        {QStringLiteral("600"), QStringLiteral("Seicento")},
        {QStringLiteral("601"), QStringLiteral("Seicentouno")},
        {QStringLiteral("603"), QStringLiteral("Seicentotre")},
        {QStringLiteral("604"), QStringLiteral("Seicentoqua")},
        {QStringLiteral("608"), QStringLiteral("Seicentoott")},
        {QStringLiteral("609"), QStringLiteral("Seicentonov")},
        {QStringLiteral("610"), QStringLiteral("Seicentodie")},
        {QStringLiteral("801"), QStringLiteral("Ottocentouno")},
        {QStringLiteral("1001"), QStringLiteral("Milleuno")},
        {QStringLiteral("1002"), QStringLiteral("Milledue")},
        {QStringLiteral("1003"), QStringLiteral("Milletre")},
        {QStringLiteral("1004"), QStringLiteral("Millequattro")},
        {QStringLiteral("1005"), QStringLiteral("Millecinque")},
        {QStringLiteral("2003"), QStringLiteral("Duemilatre")},
        {QStringLiteral("2004"), QStringLiteral("Duemilaquatt")},
        {QStringLiteral("2005"), QStringLiteral("Duemilacinq")},
        {QStringLiteral("2006"), QStringLiteral("Duemilasei")},
        {QStringLiteral("2007"), QStringLiteral("Duemilasette")},
        {QStringLiteral("3004"), QStringLiteral("Tremilaquatt")},
    };
    return table;
}

} // namespace

// The star form skips the table, so "*Trecento" gives "Trecento" whether or not a code exists for
// it; a lone "*" gives an empty key.
QString callerKeyOf(const QString &callerCode)
{
    if (callerCode.startsWith(u'*'))
        return callerCode.mid(1);
    // A missing code yields an empty string, which windowUnderKey turns into an error.
    return keyTable().value(callerCode);
}

namespace
{

// Shared last step of both lookups. An unknown code and a closed window raise the same error
// number, and the text tells them apart: code "99" is reported alone, while "20" is followed by
// "(Trecento)" because its key was found.
QWidget *windowUnderKey(const QString &callerCode, const QString &key)
{
    // An empty key never reaches the registry; it is treated like a window that isn't open.
    QWidget *window = key.isEmpty() ? nullptr : GWindows().Finestre.item(key);
    if (!window)
        throw ui::ControlError(
            WindowRegistry::errInvalidKey,
            QStringLiteral("Invalid procedure call or argument: no open window for the caller code ") + callerCode +
                (key.isEmpty() ? QString() : QStringLiteral(" (") + key + u')'));
    return window;
}

} // namespace

// Callers can use the result without a null check, but must be ready for the exception.
QWidget *callerWindowOf(const QString &callerCode)
{
    return windowUnderKey(callerCode, callerKeyOf(callerCode));
}

// ---- the party search

namespace
{

// One row of the party search's key table: the codes it names as numbers, as texts and by
// their first three characters.
struct PartyKeyRow {
    // Texts and prefix are optional, so a row matched by numbers alone needs just its key and one
    // list.
    PartyKeyRow(const char *k, std::vector<long> n, std::vector<const char *> t = {}, const char *p = nullptr)
        : key(k), numbers(std::move(n)), texts(std::move(t)), prefix(p)
    {
    }
    // Key, texts and prefix are kept as bare pointers, not copies. They must point to text that
    // outlives the table, as string literals do.
    const char *key;
    std::vector<long> numbers;
    std::vector<const char *> texts;
    // Null when the row has no prefix. It is compared with exactly three characters of the code,
    // so a shorter or longer prefix would not match a longer code.
    const char *prefix;
};

// Rows are tried from top to bottom and the first match wins, so a code added to a lower row has
// no effect if a higher one already claims it. Numbers match however they are padded, while texts
// must be equal character for character.
const std::vector<PartyKeyRow> &partyKeyTable()
{
    static const std::vector<PartyKeyRow> table{
        {"Due", {2, 222}},
        {"Cinque", {5}, {"555", "5555"}},
        {"Sei", {6}, {"666", "6666", "66666", "4001"}},
        {"Sette", {7}, {"777", "7777"}},
        {"Otto", {8, 88, 888}},
        {"Dieci", {10, 100}},
        {"Undici", {11, 111}},
        {"Dodici", {12, 122, 1222, 12222}},
        {"Tredici", {13, 133, 1333}},
        {"Quattordici", {14, 144}},
        {"Quindici", {15, 155}},
        {"Sedici", {16}},
        {"Diciasette", {17}},
        {"Diciotto", {18}},
        {"Dicianove", {19}},
        {"Venti", {20, 200}},
        {"Ventidue", {22}},
        {"Ventitre", {23}},
        {"Ventiquatt", {24}},
        {"Ventinove", {29}},
        {"Trenta", {30}},
        {"Trentatre", {33, 333}},
        {"Trentasei", {36, 366}},
        {"Trentasette", {37, 377}},
        {"Trentaotto", {38, 388}},
        {"Quaranta", {40}},
        {"Quarantauno", {41}},
        {"Quarantadue", {42}},
        {"Cinquantqua", {54}},
        {"TrecentoDue", {60, 61}},
        {"Trecentosett", {63}},
        {"Trecentoquat", {64}},
        {"Settanta", {70}},
        {"Settantuno", {71}},
        {"Settantdue", {72}},
        {"Settantcin", {75}},
        {"Trecentodie", {310}},
        {"Quattrocqua", {404}},
        {"Quattroccin", {405}},
        {"Cinquecento", {500}},
        {"Sessanta", {600}},
        {"Seicento", {6001, 6002, 6003}},
        {"Seicentodue", {6022}, {}, "602"},
        {"Seicentotre", {}, {}, "603"},
        {"Seicentoott", {608, 6080}},
        {"Ottocentouno", {801}},
        {"Milledue", {1002}},
        {"Milletre", {1003}},
        {"Millecinque", {1005}},
        {"Millesei", {1006}},
        {"Milledieci", {1010}},
        {"Duemila", {2000}},
        {"Duemilauno", {2001, 2011}},
        {"Duemiladue", {2002}},
        {"Duemilaventi", {2020}},
        {"Duemilatrent", {2030}},
        {"Duemiladuece", {2200}},
        {"Duemilatrece", {2300}},
        {"Tremila", {3000}},
        {"Tremilauno", {3001}},
        {"Tremiladieci", {3010}},
        {"Tremilaventi", {3020}},
        {"Tremilacento", {3100}},
        {"Tremilacentu", {3101}},
        {"Tremilacinq", {3500}},
        {"Tremilaseic", {3600}},
        {"Quattromila", {4000}, {"444", "40000"}},
        {"Cinquanta", {5000}},
        {"Cinquantuno", {5111}},
        {"Cinquemildue", {5002}},
        {"Cinquemiltre", {5003}},
        {"Cinquemilqua", {5004}},
        {"Settemilatre", {7003}},
        {"Settemilaqua", {7004}},
        {"Novemilauno", {9001}},
        {"Novemiladodi", {9012}},
        // the modal window open over a work window: "Duecento", "Duecentoqua" for code 1,
        // "Duecentouno" for the article search conditions
        {"Duecento", {21, 44, 50, 62, 65, 68, 202, 211, 606, 607, 688, 2100, 2101, 3103, 6060, 6061, 6888, 7001}},
        {"Duecentoqua", {1}},
        {"Duecentouno", {55, 56}},
    };
    return table;
}

} // namespace

// Surrounding blanks are dropped and the digits read in base 10, so " 08 " gives 8. A value too
// large for a long fails like any other text that is not a number. On failure `number` keeps what
// the caller had in it.
bool callerCodeNumber(const QString &callerCode, long &number)
{
    bool ok = false;
    const QString trimmed = callerCode.trimmed();
    const long value = trimmed.toLong(&ok);
    if (ok)
        number = value;
    return ok;
}

// Tries number, texts and prefix within a row before moving to the next. "08" becomes 8 and gives
// "Otto"; "555" matches no number but is a text of "Cinque"; "6025" matches neither, yet its first
// three characters give "Seicentodue".
QString partyCallerKeyOf(const QString &callerCode)
{
    if (callerCode.startsWith(u'*'))
        return callerCode.mid(1);
    long number = 0;
    const bool numeric = callerCodeNumber(callerCode, number);
    for (const PartyKeyRow &row : partyKeyTable()) {
        // The `numeric` test matters because `number` stays 0 for a code such as "ABC", which
        // would otherwise be searched as code 0.
        if (numeric && std::find(row.numbers.begin(), row.numbers.end(), number) != row.numbers.end())
            return QString::fromLatin1(row.key);
        // Texts are compared with the code as passed, untrimmed, so " 555" with a leading blank is
        // not "555" and finds no key.
        for (const char *text : row.texts)
            if (callerCode == QLatin1String(text))
                return QString::fromLatin1(row.key);
        // The prefix also looks at the untouched text and ignores what follows: "603A" gives
        // "Seicentotre", while "0603" starts with "060" and does not.
        if (row.prefix && callerCode.left(3) == QLatin1String(row.prefix))
            return QString::fromLatin1(row.key);
    }
    return QString();
}

// Differs from callerWindowOf only in the table that supplies the key, so a code has to go to the
// function of the search it belongs to.
QWidget *partyCallerWindowOf(const QString &callerCode)
{
    return windowUnderKey(callerCode, partyCallerKeyOf(callerCode));
}
