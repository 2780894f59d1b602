#pragma once
// Resetting the global state without its headers: for the code (test fixtures, change of
// installation) that puts every part back to its initial value and reads none of them.

// Puts every member of every part of the global object (core/Globals.h) back to its initial
// value.
void resetGlobals();
