// The monitor's windows that the windows of other subsystems open by key
// (core/WindowRequests.h).
#include "core/WindowRequests.h"
#include "monitor/MonitorOpeners.h"

ZAVRO_WINDOW_REQUESTS(zavro_monitor)
{
    // the business-intelligence window of a program code, its list limited by the area condition
    declareWindowRequest<bool(MainWindowLink *, const QString &, const QString &, const QString &, const QString &,
                              const QString &)>(QStringLiteral("Business_Intelligence"), Business_Intelligence);
}
