#include "lookup/SeekXXX.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/RecordLocks.h"
#include "core/WindowFrame.h"
#include "lookup/ListCallerCodes.h"
#include "lookup/ListDuplicateChecks.h"
#include "lookup/ListGridLayout.h"
#include "lookup/ListSetup.h"
#include "lookup/ListWriteBack.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MousePointer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <memory>

namespace
{

const QString dueDateSearch = QStringLiteral("Ricerca di Scadenze");

// Positions the VAT list on the caller's current VAT code, or on its first rate.
void positionOnCallerVatCode(db::Recordset &list, const db::RecordsetPtr &callerRecord)
{
    if (list.RecordCount() <= 0 || !callerRecord || callerRecord->State() != db::adStateOpen || callerRecord->Eof() ||
        callerRecord->Bof())
        return;
    const QVariant code = callerRecord->value(QStringLiteral("ALIQCOD"));
    if (code.isNull())
        return;
    bool numeric = false;
    const qlonglong number = code.toString().trimmed().toLongLong(&numeric);
    list.MoveFirst();
    if (numeric)
        list.Find(QStringLiteral("CODICE_IVA = ") + QString::number(number));
    if (list.Eof())
        list.MoveFirst();
}

// The user confirmed a row: the window is still loaded and its caller code still "00".
bool confirmed(const frmSeekXXX &window)
{
    return window.loaded() && window.vrf->text() == QLatin1String("00");
}

} // namespace

void SeekXXX(const QString &kind, QWidget *caller, const db::RecordsetPtr &recordset, const QString &extra,
             const QVariantList &extraParams)
{
    ui::setMousePointerHourglass();
    QPointer<QWidget> callerWindow(caller);
    std::unique_ptr<frmSeekXXX> window(new frmSeekXXX);
    const bool causalList = kind == QLatin1String("Causali Analitiche") || kind == QLatin1String("Causali Tesoreria");
    PendingError pending;
    try {
        const QString where = !extra.isEmpty() && kind != QLatin1String("Centri Lavoro (Produzione)")
                                  ? QStringLiteral(" WHERE ") + extra
                                  : QString();
        const ListSetup setup = listSetupOf(kind, where, recordset);
        if (setup.known)
            window->setCaption(setup.title());
        window->setTag(kind);

        QString file = setup.filePath();
        ConnectionPtr connection;
        db::RecordsetPtr list;
        // the extra condition's values, bound to its placeholders where the statement holds it
        const QVariantList params = setup.takesExtra ? extraParams : QVariantList();
        if (ApriDBAdo(window.get(), window->DatXXX, file, setup.statement, connection, list, params) == 0) {
            // the window's searches re-read the list on the same database
            window->DatXXX->setConnectionString(connection->ConnectionString);
            window->DatXXX->setRecordSource(setup.statement);

            applyListGridLayout(*window, listGridLayoutOf(kind));
            if (kind == QLatin1String("Aliquote Iva"))
                positionOnCallerVatCode(*list, recordset);
            window->vrf->setText(listCallerCode(kind));

            ui::setMousePointerDefault();
            window->showModal();
            ui::setMousePointerHourglass();

            const bool chosen = confirmed(*window);
            db::RecordsetPtr row = chosen ? window->DatXXX->Recordset() : nullptr;
            if (chosen || causalList) {
                if (chosen && kind == QLatin1String("Banche") && callerWindow &&
                    windowTag(callerWindow) == dueDateSearch) {
                    writeChosenBankIntoSearch(callerWindow, *row);
                } else if (!(chosen && choiceIsDuplicate(kind, recordset, *row))) {
                    if (setup.newRow && !recordset)
                        throw ui::ControlError(errObjectNotSet,
                                               QStringLiteral("Object variable or With block variable not set"));
                    short lockFlag = 0;
                    const bool added = !setup.newRow || BlockDBAdo(BlockAppend, recordset, QString(), lockFlag) == 0;
                    if (added) {
                        writeListChoice(kind, callerWindow, recordset, row.get(), extra);
                        if (recordset && (setup.newRow || listKindSavedAtOnce(kind))) {
                            recordset->Update();
                            if (kind == QLatin1String("Esenzioni - Co.Na.I."))
                                recordset->Requery();
                            if (recordset->RecordCount() > 0)
                                recordset->MoveLast();
                        }
                        QCoreApplication::processEvents();
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    MsgErrore0(pending);
    if (window->loaded())
        window->Unload();
    window.reset();
    if (callerWindow && kind != QLatin1String("Aliquote Iva") && kind != QLatin1String("Soggetto di Tesoreria")) {
        callerWindow->activateWindow();
        callerWindow->setFocus();
    }
}

void SeekAlqIva(const db::RecordsetPtr &recordset)
{
    SeekXXX(QStringLiteral("Aliquote Iva"), nullptr, recordset, QString());
}

void SeekBancheSc(QWidget *caller, ui::DataControl *data)
{
    const bool dueDates = caller && windowTag(caller) == dueDateSearch;
    SeekXXX(QStringLiteral("Banche"), caller, dueDates || !data ? nullptr : data->Recordset(), QString());
}
