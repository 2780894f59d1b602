/*
 * Lets the user choose a CNC file, starting in a folder taken from the configuration record, and
 * either stores the path in the target's CNC0 field or hands it back to the caller. The mode
 * decides the folder, the kind of dialog, the filter and where the path goes.
 */
#include "jobs/JobCncFiles.h"

#include "core/FileDialog.h"
#include "core/GlobalFolders.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/Prompt.h"

#include <QDir>

// Returns -1 when it ran to the end and 0 otherwise. From mode 2 on an empty choice also gives -1,
// so the caller has to look at `fileName` too.
int SelFileCNC(int mode, db::Recordset *configuration, const db::RecordsetPtr &target, QString &fileName)
{
    int result = 0;
    atRoutineBoundary(QStringLiteral("Sect. SelFileCNC()"), [&] {
        if (!configuration || configuration->State() == db::adStateClosed || !configuration->hasCurrentRecord()) {
            ui::MsgBox(DizionMsg(34) + QStringLiteral(" (") + fileName + u')', ui::vbInformation, zavroTitle);
            return;
        }
        const auto folder = [&](const char *field) {
            return configuration->value(QLatin1String(field)).toString().trimmed();
        };
        QString start = GFolders().CartellaCondivisa;
        const QString own = mode <= 1 ? folder("PATHWRIT") : folder("PATHREAD");
        if (!own.isEmpty())
            start = own;
        // PATHCNC, when filled, wins in modes 1 to 3. Mode 0 thus starts in PATHWRIT and mode 4 in
        // PATHREAD, each falling back to the shared folder when blank.
        if (mode >= 1 && mode <= 3 && !folder("PATHCNC").isEmpty())
            start = folder("PATHCNC");
        start = db::hostPath(start);

        QString filter;
        if (mode <= 1)
            filter = QStringLiteral("GEO (*.Geo)|*.Geo|GMT (*.Gmt)|*.Gmt|TRG (*.Trg)|*.Trg|DXF (*.Dxf)|*.Dxf|"
                                    "MI (*.Mi)|*.Mi|DWG (*.Dwg)|*.Dwg|ROT (*.Rot)|*.Rot|TEO (*.Teo)|*.Teo|"
                                    "... (*.*)|*.*");
        else if (mode == 2 || mode == 4)
            filter = QStringLiteral("TXT (*.Txt)|*.Txt|... (*.*)|*.*");
        QString title = zavroTitle;
        const QString chosen = QDir::toNativeSeparators(
            DocApriFile(mode <= 1 ? QStringLiteral("S") : QStringLiteral("O"), filter, title, start));

        const bool hasFile = target && target->hasCurrentRecord() &&
                             !target->value(QStringLiteral("CNC0")).toString().trimmed().isEmpty();
        // An empty choice would blank a path already stored, so it is confirmed first; any answer
        // but yes keeps the old one.
        if (mode <= 1 && chosen.isEmpty() && hasFile &&
            ui::MsgBox(DizionMsg(985), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        // Mode 0 needs a target and a successful write, whereas mode 1 ignores both a missing
        // target and the outcome.
        if (mode == 0) {
            if (!target || AggRecAdo(1, target, QStringLiteral("CNC0"), chosen) != 0)
                return;
        } else if (mode == 1) {
            if (target)
                AggRecAdo(11, target, QStringLiteral("CNC0"), chosen);
        } else {
            fileName = chosen;
        }
        result = -1;
    });
    return result;
}
