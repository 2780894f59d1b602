#pragma once
// The shared state of the jobs windows: the per-company captions of the jobs window, the grid
// personalisation of jobs and quotes, and the line order last chosen. Part of the one global
// object (core/Globals.h); members keep the names the system gives them.

#include <QString>
#include <array>

struct JobGlobals {
    // The captions of the company's captions file, entries 0 to 24 ("" where it has none).
    std::array<QString, 25> CaptCommesse;

    // The grid personalisation, one row per entry (0 to 19; a grid number 0 ends the rows):
    // PersGrid1 to PersGrid7 for jobs, PersGrid8 to PersGrid14 for quotes, holding in turn
    // the row's grid number, caption, field, locked flag, width, number format and alignment.
    std::array<int, 20> PersGrid1{};
    std::array<QString, 20> PersGrid2;
    std::array<QString, 20> PersGrid3;
    std::array<bool, 20> PersGrid4{};
    std::array<double, 20> PersGrid5{};
    std::array<QString, 20> PersGrid6;
    std::array<int, 20> PersGrid7{};
    std::array<int, 20> PersGrid8{};
    std::array<QString, 20> PersGrid9;
    std::array<QString, 20> PersGrid10;
    std::array<bool, 20> PersGrid11{};
    std::array<double, 20> PersGrid12{};
    std::array<QString, 20> PersGrid13;
    std::array<int, 20> PersGrid14{};
    // True while a personalisation lays out the lines grid without the standard discount
    // captions (catalogue messages 1210 and 1211): the lines grid's captions routine then
    // leaves its discount columns as the personalisation set them.
    bool PersGridLinee = false;

    // The line order last chosen in a jobs window: 0 natural, 1 by delivery date, 2 by position.
    short OrdineListaComm = 0;
};

// The jobs part of the program's one global object.
JobGlobals &GJobs();
