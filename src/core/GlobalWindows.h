#pragma once
// The shared state of the open windows: the window registry and the toolbar picture list.
// Part of the one global object (core/Globals.h); the only part that brings Qt's object
// headers with it.

#include "core/GlobalWindows.h"
#include "core/WindowRegistry.h"

#include <QString>
#include <array>

struct WindowGlobals {
    // The window registry.
    WindowRegistry Finestre;

    // The toolbar picture list: "tool name,picture key" pairs that a window fills from entry 0
    // just before ActBarIco, which empties entries 1 to 9 as it uses them.
    std::array<QString, 10> IconeTool;
};

// The window part of the program's one global object.
WindowGlobals &GWindows();
