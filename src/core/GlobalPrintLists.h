#pragma once
// The report lists a print passes to the report runner (StampRpt): tables, formulas, sort
// fields and parameters, "name+value" texts; an empty entry ends a list. Part of the one
// global object (core/Globals.h).

#include <QString>
#include <array>

struct PrintListGlobals {
    std::array<QString, 30> StmpTabelle;
    std::array<QString, 30> StmpFormule;
    std::array<QString, 30> StmpOrdin;
    std::array<QString, 10> StmpParam;
};

// The print-list part of the program's one global object.
PrintListGlobals &GPrintLists();
