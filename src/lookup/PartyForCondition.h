#pragma once
// A party chosen for a print or search condition: the party search on the company's
// customers ("C"), suppliers ("F"), carriers ("V") or agents ("A"), opened with caller code
// "0" (the search only hides on its confirmation) and read back here: the code (an agent's
// CODICE_AG, a carrier's VAT number when it has one) and the name.

#include <QString>
#include <optional>

struct ChosenParty {
    QString code;
    QString name;
};

std::optional<ChosenParty> chooseParty(const QString &kind);
