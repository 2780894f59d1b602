/*
 * Runs the coded-table lookup for any list kind and writes the pick into the caller. The
 * `ListKind` entry drives it: it supplies the statement, file, title and caller code, and the
 * flags and functions that decide how the pick is written. `SeekXXX` opens the list, shows the
 * window modally, then writes either into the caller's search window or into `recordset`, adding
 * and saving a row where the kind asks for it. `SeekAlqIva` and `SeekBancheSc` are short entries
 * to it for VAT rates and banks.
 */
#include "lookup/SeekXXX.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "lookup/ListGridLayout.h"
#include "lookup/ListKinds.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/DataControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <memory>

namespace
{

// Positions the VAT list on the caller's current VAT code, or on its first rate.
void positionOnCallerVatCode(db::Recordset &list, const db::RecordsetPtr &callerRecord)
{
    // Without list rows or a current caller row the list stays where it is. This also guarantees
    // that the MoveFirst calls below have a row to go to.
    if (list.RecordCount() <= 0 || !callerRecord || callerRecord->State() != db::adStateOpen || callerRecord->Eof() ||
        callerRecord->Bof())
        return;
    const QVariant code = callerRecord->value(QStringLiteral("ALIQCOD"));
    if (code.isNull())
        return;
    bool numeric = false;
    const qlonglong number = code.toString().trimmed().toLongLong(&numeric);
    list.MoveFirst();
    // Find searches forward from the current row, hence the move to the first one before it. A
    // code "22" searches CODICE_IVA = 22; a code that is not a number skips the search and stays
    // on the first row.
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
    // Becomes null if the caller is destroyed while the lookup is open, so the later uses can test
    // it.
    QPointer<QWidget> callerWindow(caller);
    std::unique_ptr<frmSeekXXX> window(new frmSeekXXX);
    const ListKind &list = listKindOf(kind);
    atRoutineExit(QString(), [&] {
        // For kinds with `extraIsFieldSuffix`, `extra` is no condition and stays out of the
        // statement; it still reaches the writer through `ListChoice`.
        const QString where =
            !extra.isEmpty() && !list.extraIsFieldSuffix ? QStringLiteral(" WHERE ") + extra : QString();
        // a kind that the catalogue does not open keeps the default order alone, and the open fails
        const QString statement =
            list.opensList() ? list.statement({kind, where, recordset}) : QStringLiteral(" ORDER BY XXX");
        if (list.opensList())
            window->setCaption(list.titleOf(kind));
        window->setTag(kind);

        QString file = list.filePath();
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // the extra condition's values, bound to its placeholders where the statement holds it
        const QVariantList params = list.takesExtra && !where.isEmpty() ? extraParams : QVariantList();
        if (ApriDBAdo(window.get(), window->DatXXX, file, statement, connection, rows, params) == 0) {
            // the window's searches re-read the list on the same database
            window->DatXXX->setConnectionString(connection->ConnectionString);
            window->DatXXX->setRecordSource(statement);

            applyListGridLayout(*window, listGridLayoutOf(kind));
            if (list.opensOnCallerVatCode)
                positionOnCallerVatCode(*rows, recordset);
            window->vrf->setText(list.callerCode);

            ui::setMousePointerDefault();
            window->showModal();
            ui::setMousePointerHourglass();

            const bool chosen = confirmed(*window);
            // `row` stays null when nothing was confirmed, and a kind with `writesWhenLeft` then
            // has its writer called with that null row.
            db::RecordsetPtr row = chosen ? window->DatXXX->Recordset() : nullptr;
            if ((chosen || list.writesWhenLeft) && list.write) {
                // A caller that is the kind's search window takes the pick directly, and no record
                // is added or saved. Otherwise `refuses` may reject the row, which ends the lookup
                // without a write.
                if (chosen && list.writeIntoSearchWindow && callerWindow &&
                    windowTag(callerWindow) == list.searchWindowTag) {
                    list.writeIntoSearchWindow(callerWindow, *row);
                } else if (!(chosen && list.refuses && list.refuses(recordset, *row))) {
                    if (list.newRow && !recordset)
                        throw ui::ControlError(errObjectNotSet,
                                               QStringLiteral("Object variable or With block variable not set"));
                    short lockFlag = 0;
                    // Kinds without `newRow` write into the current row and count as added at
                    // once; the others write only after BlockDBAdo has returned 0 for the append.
                    const bool added = !list.newRow || BlockDBAdo(BlockAppend, recordset, QString(), lockFlag) == 0;
                    if (added) {
                        list.write(ListChoice(kind, callerWindow, recordset, row.get(), extra));
                        if (recordset && (list.newRow || list.savedAtOnce)) {
                            recordset->Update();
                            // Requery runs the query again and loses the position, so the move to
                            // the last row has to come after it.
                            if (list.readAgainAfterSave)
                                recordset->Requery();
                            if (recordset->RecordCount() > 0)
                                recordset->MoveLast();
                        }
                        QCoreApplication::processEvents();
                    }
                }
            }
        }
    });
    // Closing the window may have unloaded it already. It is destroyed before the caller is
    // activated and given the focus again.
    if (window->loaded())
        window->Unload();
    window.reset();
    if (callerWindow && list.returnsFocus) {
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
    // For a caller that is itself the banks' search window no recordset is passed, since the pick
    // goes into the window; a null `data` has the same effect and is never dereferenced.
    const bool dueDates = caller && windowTag(caller) == listKindOf(QStringLiteral("Banche")).searchWindowTag;
    SeekXXX(QStringLiteral("Banche"), caller, dueDates || !data ? nullptr : data->Recordset(), QString());
}
