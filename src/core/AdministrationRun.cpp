/*
 * Holds the step text, the information box and the connection closing that the catalogue
 * administration routines share.
 */
#include "core/AdministrationRun.h"

#include "core/GlobalConnections.h"
#include "core/ProgramTexts.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

QString administrationStep(const QString &routine, const QString &step, const QString &catalogue)
{
    return QStringLiteral("Sect. (S10-") + routine + QStringLiteral(") ") + step + QStringLiteral(" ... [") +
           catalogue + u']';
}

void administrationMessage(const QString &text)
{
    ui::MsgBox(text, ui::vbInformation, zavroTitle);
}

void closeOwnConnections(const QStringList &catalogues)
{
    ConnectionGlobals &g = GConnections();
    // Addresses are taken so that Close acts through the global pointers themselves; an empty
    // pointer or a connection that is not open is passed over.
    for (std::shared_ptr<db::Connection> *c : {&g.ConnDitte, &g.ConnDizion, &g.ConnMagFisc}) {
        if (*c && (*c)->State() == db::adStateOpen && catalogues.contains((*c)->catalogue(), Qt::CaseInsensitive))
            (*c)->Close();
    }
    // Runs even when no connection matched or `catalogues` is empty.
    db::clearSessionPool();
}
