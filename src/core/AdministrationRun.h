#pragma once
// What the catalogue administration routines share: the hourglass while they work, the step
// text the error box shows when they fail ("Sect. (S10-BloccaDBs) Find file ... [CONTAB]"),
// their information boxes, and letting the program's own connections to catalogues go.

#include "core/ErrorBox.h"
#include "platform/ui/MousePointer.h"

#include <QString>
#include <QStringList>
#include <exception>

// "Sect. (S10-" + routine + ") " + step + " ... [" + catalogue + "]".
QString administrationStep(const QString &routine, const QString &step, const QString &catalogue);

// An information box with the title "Zavro".
void administrationMessage(const QString &text);

// Closes the program's long-lived connections (ConnDitte, ConnDizion, ConnMagFisc) whose
// catalogue is one of `catalogues`, and every idle connection of the pool.
void closeOwnConnections(const QStringList &catalogues);

// Runs an administration routine: the hourglass while `body` works; when it throws, the error
// box with the text `step` holds then, and -1; the arrow again in any case.
template <typename Body> int runAdministration(const QString &step, Body &&body)
{
    ui::setMousePointerHourglass();
    PendingError pending;
    int result = -1;
    try {
        result = body();
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
        result = -1;
    }
    MsgErrore(pending, step);
    return result;
}
