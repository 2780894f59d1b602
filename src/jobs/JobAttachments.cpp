// The job window's "Allegati": the attached documents of the job on the card, through the
// documents' window request (the attachments window belongs to the documents' windows).
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/NotAvailable.h"
#include "jobs/frmComm.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/DataControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

void frmComm::Allegati()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr header = DatMov->Recordset();
        if (!header || header->State() != db::adStateOpen || !header->hasCurrentRecord())
            return;
        const auto open =
            windowRequest<void(const QString &, const QString &, const QString &, const QString &, const QVariant &,
                               const QVariant &, short)>(QStringLiteral("ApriDocAllegati"));
        if (!open) {
            answerNotAvailable();
            return;
        }
        // editable while the job is held for editing on the card and not fulfilled
        const bool editable = headerLocked() && !CheckEvs->isChecked() && SSTab1->currentIndex() == 1 &&
                              SSTab1->tabText(1) != GOptions().TestoSchedaDblClick;
        open(vrf->text(), GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf"), QStringLiteral("tbDocc"), TBDocc,
             header->value(QStringLiteral("NUMERO_DOC")), 0, editable ? short(-1) : short(0));
    });
}
