// The dispatch table of the party confirmation: which handler a caller code runs. Codes
// are named as texts ("8" is not "08"), as numbers (888 and "0888" are one code; a text
// that is not a number matches none of them) or by their first three characters ("603…").
// The first matching row wins: "8" is a document header, 888 its carrier.

#include "lookup/CallerKeys.h"
#include "lookup/PartyConfirm.h"

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{

// One test of a caller code. mode decides which of the other two members counts: text for Text and
// Prefix, number for Number, neither for Any.
struct PartyCodeRule {
    enum Mode { Text, Number, Prefix, Any };
    PartyCodeRule(Mode m, const QString &t, long n = 0) : mode(m), text(t), number(n) {}
    Mode mode;
    QString text;
    long number;

    bool matches(const QString &code, bool numeric, long value) const
    {
        switch (mode) {
        case Text:
            return code == text;
        case Number:
            // numeric is tested first because value means nothing for a text that is no number; it
            // may still hold its starting 0.
            return numeric && value == number;
        case Prefix:
            // Three characters are cut off and compared whole, so a prefix rule's text has to be
            // exactly three long. "603" takes "603" and "6035" but not "6003", which begins with
            // "600".
            return code.left(3) == text;
        default:
            return true;
        }
    }
};

// A row with the rules that lead to it: one matching rule is enough. The kind, when given, is a
// further condition on top of the rules.
struct PartyDispatchEntry {
    PartyDispatchEntry(PartyDispatchRow r, std::vector<PartyCodeRule> c, const char *k = nullptr)
        : row(r), codes(std::move(c)), kind(k)
    {
    }
    PartyDispatchRow row;
    std::vector<PartyCodeRule> codes;
    const char *kind; // the party kind the row is for; any when null
};

// Codes have to be Latin-1 text and are compared character by character, so "02" does not hit the
// rule made from "2".
std::vector<PartyCodeRule> texts(std::initializer_list<const char *> codes)
{
    std::vector<PartyCodeRule> rules;
    for (const char *c : codes)
        rules.push_back({PartyCodeRule::Text, QString::fromLatin1(c)});
    return rules;
}

// The text stays empty because Number rules compare the parsed value only.
std::vector<PartyCodeRule> numbers(std::initializer_list<long> codes)
{
    std::vector<PartyCodeRule> rules;
    for (long c : codes)
        rules.push_back({PartyCodeRule::Number, QString(), c});
    return rules;
}

// a is taken by value so that a temporary list can be extended and handed on; the rules of b
// follow those of a.
std::vector<PartyCodeRule> join(std::vector<PartyCodeRule> a, const std::vector<PartyCodeRule> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ends with Hide, where nothing() ends with CommonEnd; neither touches the choice or the caller.
PartyConfirmEnd hideOnly(const PartyChoice &)
{
    return PartyConfirmEnd::Hide;
}

PartyConfirmEnd nothing(const PartyChoice &)
{
    return PartyConfirmEnd::CommonEnd;
}

// Built once on first use and kept until the program ends, so the references to rows that
// partyDispatchRow hands out stay valid.
const std::vector<PartyDispatchEntry> &partyDispatchTable()
{
    // Order matters where rules overlap. Code "1" is held by rows 1 and 2, told apart by kind;
    // with another kind it runs through to row 45. Row 45 accepts everything and must stay last,
    // as a row placed after it would never be reached. Several rows share confirmDialogControls
    // and differ in number, codes and description.
    static const std::vector<PartyDispatchEntry> rows{
        {{1, confirmArticleSupplier, "supplier of an article's price list"}, texts({"1"}), "F"},
        {{2, confirmArticleSupplierCustomer, "customer of an article's supplier price"}, texts({"1"}), "C"},
        {{3, confirmStockSituation, "stock-situation row"}, numbers({202, 404})},
        {{4, confirmWorkCentre, "work-centre row or production sheet"}, numbers({405, 2020})},
        {{5, confirmMaskedCodeAndName, "code and name into two masked boxes"}, numbers({2030})},
        {{6, confirmPickingList, "picking-list row"}, numbers({2200})},
        {{7, confirmAlternativeCodes, "article's alternative codes"}, texts({"21"})},
        {{8, confirmCustomerPriceList, "article's customer price list"}, texts({"211"})},
        {{9, confirmIntoHeader, "document header"},
         texts({"2",  "5",  "6",  "7",  "8",   "10",   "11",   "12",   "13",   "14",  "16",
                "33", "36", "37", "38", "602", "4000", "3000", "3001", "6001", "6002"})},
        {{10, confirmThroughFiller, "party data through the shared filler"},
         join(texts({"15", "24", "310", "600", "801", "6003", "6021"}),
              {{PartyCodeRule::Prefix, QStringLiteral("603")}})},
        {{11, confirmPartyListLine, "line of a party list grid"}, texts({"17", "18", "19", "29", "3010"})},
        {{12, confirmAdministration, "administration record"}, texts({"20", "200"})},
        {{13, confirmExtraction, "extraction record"}, texts({"30"})},
        {{14, confirmAddressBook, "address-book entry"}, texts({"40"})},
        {{15, confirmOpenItem, "open-item record"}, texts({"41", "42"})},
        {{16, confirmDialogControls, "condition dialog"}, texts({"44", "606", "607"})},
        {{17, confirmDialogControls, "condition dialog"}, texts({"6060", "6080"})},
        {{18, confirmDialogControls, "condition dialog"}, texts({"6061", "608"})},
        {{19, confirmDialogControls, "code into Text29"}, join(texts({"50", "72"}), numbers({1010}))},
        {{20, confirmCodedTableRecord, "coded-table record"}, texts({"54"})},
        {{21, confirmDialogControls, "name into MaskEdBox6"}, texts({"55"})},
        {{22, confirmDialogControls, "name into MaskEdBox3"}, texts({"56"})},
        {{23, confirmEntryHeader, "accounting entry header"}, texts({"60"})},
        {{24, confirmPartyAccount, "chart-of-accounts account"}, texts({"61"})},
        {{25, confirmDialogControls, "name into a condition dialog"}, texts({"62", "63"})},
        {{26, confirmWithholding, "withholding-tax record"}, texts({"64"})},
        {{27, confirmDialogControls, "code and name into a condition dialog"}, texts({"65"})},
        {{28, confirmDialogControls, "agent into a condition dialog"}, texts({"68", "688", "6888"})},
        {{29, confirmIntrastat, "Intrastat record"}, texts({"70", "71"})},
        {{30, confirmDialogControls, "code and name into a condition dialog"}, texts({"155", "22", "23"})},
        {{31, confirmDestination, "destination or second party of a document"},
         numbers({88, 100, 111, 122, 133, 144, 222, 333, 366, 377, 444, 555, 666, 777, 9001, 12222, 66666})},
        {{32, confirmDialogControls, "code, name and address into masked boxes"}, numbers({9012})},
        {{33, confirmMasterCarrierLines, "carrier lines of a party master"}, numbers({5000, 5111})},
        {{34, confirmCarrier, "carrier of a document"},
         numbers({888, 1222, 1333, 4001, 5555, 6022, 6666, 7777, 40000})},
        {{35, confirmDialogControls, "code and name into a condition dialog"}, numbers({1002, 1003, 1005, 1006})},
        {{36, confirmRowAndHide, "party of the current row, then hide"}, numbers({2000, 3020})},
        {{37, confirmDialogControls, "code and name into a condition dialog"}, numbers({2001})},
        {{38, confirmCurrentRow, "party of the current row"}, numbers({2002, 2011})},
        {{39, confirmDialogControls, "code and name into a job search dialog"}, numbers({2100})},
        {{40, confirmDialogControls, "code and/or name into a dialog"},
         numbers({75, 500, 2101, 2300, 7001, 7003, 7004})},
        {{41, confirmNonConformity, "non-conformity record"}, numbers({3100})},
        {{42, confirmCodeIntoText5, "code into Text5 or Text2"}, numbers({3101, 3103, 3500, 3600})},
        {{43, confirmNameOrRow, "name into a masked box, or party of a row"}, numbers({5002, 5003, 5004})},
        {{44, hideOnly, "hide; nothing written"}, texts({"0"})},
        {{45, nothing, "nothing written"}, {{PartyCodeRule::Any, QString()}}},
    };
    return rows;
}

} // namespace

// Walks the table from the top and returns the first row whose kind and one of whose rules fit.
// Traced for "0404": no text rule equals it, the number is 404, and row 3 matches. For "00" the
// text rule "0" fails and no number rule holds 0, so row 45 is returned.
const PartyDispatchRow &partyDispatchRow(const QString &callerCode, const QString &kind)
{
    long value = 0;
    const bool numeric = callerCodeNumber(callerCode, value);
    for (const PartyDispatchEntry &r : partyDispatchTable()) {
        // A kind mismatch skips the row with all its rules, so the search goes on below it.
        if (r.kind && kind != QLatin1String(r.kind))
            continue;
        for (const PartyCodeRule &rule : r.codes)
            if (rule.matches(callerCode, numeric, value))
                return r.row;
    }
    // Row 45 has no kind and a rule that takes any code, so the loop already returns it; this line
    // names the same row.
    return partyDispatchTable().back().row;
}
