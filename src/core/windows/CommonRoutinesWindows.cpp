/*
 * Carries out three window requests: filling a check box from a record's field, confirming a check
 * box that differs from its field, and translating a window's texts. declareCommonRoutinesWindows
 * registers the functions under the request names, and each one runs its work inside a routine
 * boundary that turns an error into a fixed result.
 */
#include "core/CommonRoutines.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "platform/db/FieldType.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/vb/Locale.h"
#include "platform/vb/VbError.h"
#include <QCheckBox>
#include <QWidget>

namespace
{

bool fieldIsTrue(db::Recordset &rs, const QString &field)
{
    // A Null field counts as false, so it matches an unchecked box.
    const QVariant value = rs[field].Value();
    return !value.isNull() && value.toBool();
}

} // namespace

static int checkBoxFromField(QCheckBox &box, const QString &field, int enable, db::Recordset &rs)
{
    return atRoutineBoundary(QStringLiteral("Sect. InsCheckBox()"), -1, [&] {
        if (!rs.hasCurrentRecord())
            return 0;
        // Zero leaves the enabled state as it is; it does not disable the box.
        if (enable != 0)
            box.setEnabled(true);
        const bool value = fieldIsTrue(rs, field);
        if (box.isChecked() != value)
            box.setChecked(value);
        return 0;
    });
}

static int checkBoxAgainstField(QCheckBox &box, const QString &field, int messageNumber, db::Recordset &rs)
{
    return atRoutineBoundary(QStringLiteral("Sect. VrfCheckBox()"), 0, [&] {
        if (!rs.hasCurrentRecord() || box.isChecked() == fieldIsTrue(rs, field))
            return 0;
        // Yes keeps the user's tick and returns -1. Otherwise the box, known to differ from the
        // field, is flipped, which brings back the field's value.
        if (ui::MsgBox(DizionMsg(messageNumber), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes)
            return -1;
        box.setChecked(!box.isChecked());
        return 0;
    });
}

static int translateWindowOnce(QWidget &window)
{
    atRoutineBoundary(QStringLiteral("Sect. VerifUT1()"),
                      [&] { DizionForm(0, window.objectName(), &window, QString()); });
    // The result is -1 even when the translation raised an error.
    return -1;
}

void declareCommonRoutinesWindows()
{
    declareWindowRequest<int(QCheckBox &, const QString &, int, db::Recordset &)>(QStringLiteral("InsCheckBox"),
                                                                                  checkBoxFromField);
    // Both check box requests have the same signature, so the compiler would not notice them
    // swapped; the int is an enable switch in the first and a message number here.
    declareWindowRequest<int(QCheckBox &, const QString &, int, db::Recordset &)>(QStringLiteral("VrfCheckBox"),
                                                                                  checkBoxAgainstField);
    declareWindowRequest<int(QWidget &)>(QStringLiteral("VerifUT1"), translateWindowOnce);
}
