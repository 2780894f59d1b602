// The window part of core's routines, declared when the program starts (core/windows/CoreWindowParts.h).
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"

ZAVRO_WINDOW_REQUESTS(zavro_core_windows)
{
    declareTaskMonitorWindows();
    declareMainWindowLinkWindows();
    declareNamedControlsWindows();
    declareTextRoutinesWindows();
    declareCommonRoutinesWindows();
    declareDatabaseServicesWindows();
    declareMessagesWindows();
    declareRightsAreasWindows();
}
