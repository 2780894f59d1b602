/*
 * Runs a grid's typed edits as a cycle of lock, write and release. One lock object per grid keeps
 * the cycle's state between the grid's hook calls in `lockFlag_` (-1 while the lock is held) and
 * `lockedKey_` (the record it was taken for). A successful write clears both. A discarded edit and
 * each failed write go through the same way back: cancel, roll back, read the list again and seek
 * the record. Apart from this, a handler on the data control's error signal replaces the text of
 * two error numbers.
 */
#include "core/windows/GridEdits.h"

#include "core/ErrorBox.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/db/ConstraintErrors.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QObject>

namespace
{

constexpr long errTypeMismatch = 13;

// The lock of the record being edited in one grid.
class GridEditLock : public QObject
{
public:
    explicit GridEditLock(ui::DataGrid *grid) : QObject(grid), grid_(grid) {}

    bool begin()
    {
        // Without a data control or recordset there is nothing to lock, so typing is let through.
        const db::RecordsetPtr rs = recordset();
        if (!rs)
            return true;
        // Later typed values in the same record end here: with the flag at -1 and the key
        // unchanged, no second lock is asked for.
        if (lockFlag_ == -1 && rs->recordKey() == lockedKey_)
            return true;
        // Both results count: a return of 0 with a flag other than -1 is still no lock.
        if (BlockDBAdo(BlockWrite, rs, lockField(rs), lockFlag_) != 0 || lockFlag_ != -1)
            return false; // refused: the lock routine has said why
        // The key is kept only once the lock is granted, so that a refusal does not leave this
        // record marked as locked.
        lockedKey_ = rs->recordKey();
        return true;
    }

    bool write()
    {
        const db::RecordsetPtr rs = recordset();
        if (!rs)
            return true;
        try {
            if (rs->State() == db::adStateOpen && rs->EditMode() != db::adEditNone)
                rs->Update();
        } catch (const db::DbException &e) {
            // The grid is put back before the message is shown, so that the database's values
            // already stand behind the box.
            showBackDatabase(rs);
            refuse(e);
            return false;
        } catch (const std::exception &e) {
            showBackDatabase(rs);
            MsgErrore(PendingError::from(e), QStringLiteral("Sect. Grid - ") + grid_->objectName());
            return false;
        }
        // The update runs before this release, while the lock is still held. A release that fails
        // counts as a failed write.
        if (lockFlag_ == -1 && SBlockDBAdo(rs, 0, lockFlag_) != 0) {
            showBackDatabase(rs);
            return false;
        }
        // With flag and key cleared, the next typed value takes a new lock, even on the same
        // record.
        lockFlag_ = 0;
        lockedKey_.clear();
        return true;
    }

    void discard()
    {
        if (const db::RecordsetPtr rs = recordset())
            showBackDatabase(rs);
    }

    // Any non-zero flag counts as holding, while `begin` accepts only -1 as a granted lock.
    bool holds() const { return lockFlag_ != 0; }

private:
    db::RecordsetPtr recordset() const
    {
        ui::DataControl *data = grid_->DataSource();
        return data ? data->Recordset() : nullptr;
    }

    // A field of the record that the lock writes unchanged: the grid's first bound column.
    QString lockField(const db::RecordsetPtr &rs) const
    {
        for (int i = 0; i < grid_->ColumnCount(); ++i) {
            const QString field = grid_->Columns(i).DataField();
            if (!field.isEmpty() && rs->fields().indexOf(field) >= 0)
                return field;
        }
        // Reached when no column names a field of the recordset; the name is empty when the
        // recordset has no fields either.
        return rs->fields().Count() > 0 ? rs->fields().Item(0).Name() : QString();
    }

    // Drops the edit and its lock and reads the list again, on the same record.
    void showBackDatabase(const db::RecordsetPtr &rs)
    {
        // The key is copied before it is cleared, because the seek at the end still needs it.
        const QVariantList key = lockedKey_.isEmpty() ? QVariantList() : lockedKey_;
        lockedKey_.clear();
        atRoutineBoundaryResetting(
            QStringLiteral("Sect. Grid - ") + grid_->objectName(), [this] { lockFlag_ = 0; },
            [&] {
                if (rs->State() != db::adStateOpen)
                    return;
                // Read before the cancel and the requery, which can move the current record.
                const QVariantList here = key.isEmpty() ? rs->recordKey() : key;
                if (rs->EditMode() != db::adEditNone)
                    rs->CancelUpdate();
                if (lockFlag_ != 0) {
                    // The flag drops before the rollback, so that a rollback that throws does not
                    // leave the lock marked as held.
                    lockFlag_ = 0;
                    const std::shared_ptr<db::Connection> connection = rs->ActiveConnection();
                    if (connection && connection->inTransaction())
                        connection->RollbackTrans();
                }
                rs->Requery();
                if (!here.isEmpty())
                    rs->seekKey(here);
            });
    }

    void refuse(const db::DbException &e)
    {
        // Duplicates are tested first: one that also carried the general integrity number would
        // otherwise get the less precise message 9731.
        if (db::isDuplicateKey(e.error()))
            ui::MsgBox(DizionMsg(159), ui::vbInformation, zavroTitle);
        else if (e.number() == db::adErrIntegrity)
            ui::MsgBox(DizionMsg(9731), ui::vbInformation, zavroTitle);
        else
            MsgErrore(PendingError::from(e), QStringLiteral("Sect. Grid - ") + grid_->objectName());
    }

    ui::DataGrid *grid_;
    short lockFlag_ = 0;
    QVariantList lockedKey_;
};

} // namespace

void lockGridEdits(ui::DataGrid *grid)
{
    // The grid is the QObject parent of the lock and deletes it, so the hooks can keep the plain
    // pointer as long as they live in the grid.
    auto *lock = new GridEditLock(grid);
    grid->setEditHooks({[lock] { return lock->begin(); }, [lock] { return lock->write(); }, [lock] { lock->discard(); },
                        [lock] { return lock->holds(); }});
}

void reportGridErrorsInCatalogueTerms(ui::DataControl *data)
{
    // `cancelDisplay` is set just for the two numbers told here; other errors keep the control's
    // own display.
    QObject::connect(data, &ui::DataControl::Error, data, [](long number, const QString &, bool &cancelDisplay) {
        if (number == errTypeMismatch) {
            ui::MsgBox(DizionMsg(223), ui::vbInformation, zavroTitle);
            cancelDisplay = true;
        } else if (number == db::adErrIntegrity) {
            ui::MsgBox(DizionMsg(9731), ui::vbInformation, zavroTitle);
            cancelDisplay = true;
        }
    });
}
