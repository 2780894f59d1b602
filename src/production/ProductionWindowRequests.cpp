// The production's windows that the engines, and the windows of other subsystems, open by key
// (core/WindowRequests.h).
#include "core/WindowRequests.h"
#include "production/engine/NonConformity.h"
#include "production/frmXNC.h"

#include <memory>

ZAVRO_WINDOW_REQUESTS(zavro_production)
{
    // the register of non-conformities on the row a registration found or made
    declareWindowRequest<production::NonConformityRegisterRequest>(
        production::nonConformityRegisterKey(),
        [](short &context, const QString &yearText, QObject *host, const QVariant &numReg) {
            auto *hostWindow = qobject_cast<QWidget *>(host);
            const auto w = std::make_unique<frmXNC>(hostWindow);
            SettaFormNC(context, *w, yearText, hostWindow, numReg);
        });
}
