#pragma once
// The demonstration company's job list codes (tbVarie, with the captions of their technical
// values in tbVarieCnf), serial numbers (tbMatricole) and technical folders (tbConfTech).
// Installed with the demo option only; a second run adds nothing.

#include <memory>

namespace db
{
class Session;
}

void seedDemoJobLists(db::Session &commesse);
