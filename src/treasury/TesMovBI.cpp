// The bank movements window's "BI": the business-intelligence window through its request.
#include "core/GlobalWindows.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "treasury/frmTesMov.h"

// A declaration is enough, as the request merely names a pointer to this class and is given null.
class MainWindowLink;

void frmTesMov::BI()
{
    atRoutineBoundary(QStringLiteral("Sect. BI()"), [&] {
        const auto open =
            windowRequest<bool(MainWindowLink *, const QString &, const QString &, const QString &, const QString &,
                               const QString &)>(QStringLiteral("Business_Intelligence"));
        // Without a handler for the request the command does nothing and shows no message.
        if (!open)
            return;
        QWidget *main = GWindows().Finestre.item(QStringLiteral("Zero"));
        // Tests the longer title, since the shorter one is its beginning and would match both. A
        // missing main window also gives the shorter title.
        const QString program = main && main->windowTitle().startsWith(QLatin1String("@/ZAVRO XJ"))
                                    ? QStringLiteral("@/ZAVRO XJ")
                                    : QStringLiteral("@/ZAVRO");
        open(nullptr, program, QString(), QString(), QStringLiteral("SW = 0 OR SW = 3"), QString());
    });
}
