/*
 * Prepares the schedule window (tag, title, party data, instalment grid), runs it modally and
 * unloads it afterwards. The instalments are read through a connection and a recordset that are
 * locals of the guarded block, so the modal call stands inside that block, while both are still
 * alive. The hourglass set at the start gives way to the normal pointer just before the window is
 * shown.
 */
#include "accounting/VisSospesi.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

void VisSospesi(SospesiWindow &window, const db::RecordsetPtr &party, int partyCode, const QString &subject,
                bool editing)
{
    ui::setMousePointerHourglass();
    atRoutineExit(QString(), [&] {
        QWidget *w = window.widget();
        setWindowTag(w, subject);
        w->setWindowTitle(DizionMsg(1436));
        window.partyData()->setRecordset(party);
        ui::DataGrid *grid = window.instalmentGrid();
        // Columns count from 0, so index 6 needs at least seven of them.
        if (grid->ColumnCount() > 6)
            grid->Columns(6).setCaption(DizionMsg(1053) + QStringLiteral(" (") +
                                        GCurrency().ValutaDes.left(6).trimmed() + u')');
        // Every subject other than "Clienti" reads the supplier table.
        const QString table =
            subject == QLatin1String("Clienti") ? QStringLiteral("tbSosp") : QStringLiteral("tbSospA");
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr instalments;
        const QString statement =
            QStringLiteral("SELECT CNT, NUMERO, DATA, TIPO, DATA_SCAD, CONTROLLO, TOTXXX, NUMRATA,") +
            QStringLiteral(" VALUTA, TOTVALUTA FROM ") + table +
            QStringLiteral(" WHERE CODICE_CF = ? ORDER BY CNT, DATA_SCAD, NOMIN_CF, NUMERO, NUMEROBIS");
        // 0 means opened; after any other result the window is not shown and control goes on to
        // the unload.
        if (ApriDBAdo(w, window.instalmentData(), file, statement, connection, instalments, {partyCode}) == 0) {
            window.setEditing(editing);
            ui::setMousePointerDefault();
            window.showModal();
        }
    });
    window.unload();
}
