#pragma once
// The demonstration bank-branch directory: branches of well-known Italian banks (their real
// ABI codes) and main offices of well-known United States banks (routing number and SWIFT
// code), from data/demo/branches. Installed with the demo option only; a directory that
// already holds rows is left alone, so a second run adds nothing.

#include <QString>

namespace db
{
class Session;
}

// `dizionari`: the shared dictionary catalogue; `folder`: data/demo/branches (tbBanche.tsv,
// tbBancheXX.tsv: a header of column names, then one branch per line, tab separated).
void seedDemoBranches(db::Session &dizionari, const QString &folder);
