// The job's header after the picker's OK: the packages and weights that the posted lines
// added to it are saved, or put back with a posting that was undone.
#include "articles/frmSeekA.h"
#include "core/ErrorBox.h"
#include "core/NamedControls.h"
#include "platform/db/Recordset.h"

namespace
{

const char *const headerWeightFields[] = {"NUMCOLLI", "PESO", "TARA"};

db::RecordsetPtr headerOfCaller(QWidget *caller)
{
    const db::RecordsetPtr header = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMov")) : nullptr;
    return header && header->hasCurrentRecord() ? header : nullptr;
}

} // namespace

void frmSeekA::noteHeaderWeights()
{
    headerWasEditing_ = false;
    headerWeightsBefore_.clear();
    const db::RecordsetPtr header = headerOfCaller(callerWindow());
    if (!header)
        return;
    headerWasEditing_ = header->EditMode() != db::adEditNone;
    for (const char *field : headerWeightFields) {
        const QString name = QString::fromLatin1(field);
        headerWeightsBefore_ << (header->fields().indexOf(name) >= 0 ? header->value(name) : QVariant());
    }
}

void frmSeekA::keepHeaderWeights(bool posted, PendingError &pending)
{
    const db::RecordsetPtr header = headerOfCaller(callerWindow());
    if (!header || header->EditMode() == db::adEditNone)
        return;
    try {
        if (!posted) {
            // what the user had typed into the header stays; only the weights go back
            if (!headerWasEditing_) {
                header->CancelUpdate();
            } else {
                for (qsizetype i = 0; i < headerWeightsBefore_.size(); ++i) {
                    const QString name = QString::fromLatin1(headerWeightFields[i]);
                    if (header->fields().indexOf(name) >= 0)
                        (*header)[name].setValue(headerWeightsBefore_[i]);
                }
            }
        } else if (header->LockType() != db::adLockPessimistic && !headerWasEditing_) {
            // a header the job window holds, or one it is editing, is written by the window
            header->Update();
        }
    } catch (const std::exception &e) {
        if (!pending.isSet())
            pending = PendingError::from(e);
        if (!headerWasEditing_) {
            try {
                header->CancelUpdate();
            } catch (const std::exception &) {
                // the edit went with the record
            }
        }
    }
}
