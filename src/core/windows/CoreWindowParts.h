#pragma once
// The window part of the routines that core declares for every library, engines included:
// each file of core/windows that does a core routine's work on windows declares it here as
// a window request (core/WindowRequests.h), run when the program starts
// (CoreWindowRequests.cpp). Without the windows linked (the engines' own tests) the core
// routine does what it does where no window is open.

void declareTaskMonitorWindows();
void declareMainWindowLinkWindows();
void declareNamedControlsWindows();
void declareTextRoutinesWindows();
void declareCommonRoutinesWindows();
void declareDatabaseServicesWindows();
void declareMessagesWindows();
void declareRightsAreasWindows();
