// "Evasione" of the job window: the guards on the current job and the fulfilment dialog.

#include "core/CommonRoutines.h"
#include "core/Messages.h"
#include "core/NotAvailable.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "jobs/frmComm.h"
#include "jobs/frmEvas.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Prompt.h"

#include <QLineEdit>

namespace
{

// A word of the job states (vocabulary 10) by its first key.
QString fulfilmentStateWord(int key)
{
    QString text, key2;
    int key1 = key;
    return ElabLingArt(10, text, key2, key1);
}

} // namespace

void frmComm::ElabEvasComm()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabEvasComm()"), [&] {
        const db::RecordsetPtr job = DatMov->Recordset();
        if (!job || job->State() == db::adStateClosed || !job->hasCurrentRecord()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        // a closed job (fulfilled, or in a closing state) and a job without customer go no further
        int noted = 0;
        const QString state = trimmedOf(*job, QStringLiteral("EVASO"));
        if (numberOf(*job, QStringLiteral("RUNDOC")) != 0 ||
            (!state.isEmpty() && (state == fulfilmentStateWord(2) || state == fulfilmentStateWord(3))))
            noted = 664;
        if (trimmedOf(*job, QStringLiteral("NOMIN_CF")).isEmpty())
            noted = 89;
        if (noted != 0) {
            ui::MsgBox(DizionMsg(noted), ui::vbInformation, zavroTitle);
            return;
        }
        if (numberOf(*job, QStringLiteral("CODICE_PAG")) == 0 &&
            ui::MsgBox(DizionMsg(126) + QStringLiteral("\n") + DizionMsg(208), ui::vbYesNo | ui::vbQuestion,
                       zavroTitle) != ui::vbYes)
            return;

        frmEvas dialog(this);
        if (!dialog.openCausals())
            return;
        const QVariant produced = job->value(QStringLiteral("QTAPROD"));
        if (vrf->text() == QLatin1String("3001"))
            dialog.prepareQuote(produced);
        else
            dialog.prepareJob(produced);
        dialog.showModally();
        if (dialog.cancelled())
            return;
        // The document's rows and their stock effects are not built yet: nothing is written.
        answerNotAvailable();
    });
}
