#include "core/ErrorBox.h"

#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/db/DbError.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/VbError.h"

PendingError PendingError::from(const db::DbException &e)
{
    return PendingError{e.error().number, e.error().source, e.error().description};
}

PendingError PendingError::from(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbException *>(&e))
        return from(*d);
    // The runtime's value rules and the controls raise errors with their own numbers.
    if (const auto *v = dynamic_cast<const vb::VbError *>(&e))
        return PendingError{v->number(), v->source(), v->description()};
    if (const auto *c = dynamic_cast<const ui::ControlError *>(&e))
        return PendingError{c->number(), c->source(), c->description()};
    return PendingError{5, zavroTitle, QString::fromUtf8(e.what())};
}

namespace
{
int showError(const PendingError &err, const QString *section)
{
    ui::setMousePointerDefault();
    if (err.Number == 0)
        return 0;
    QString description = err.Description;
    if (section && !section->isEmpty())
        description += crlf + *section;
    QString message;
    if (GLocale().DizionAperto)
        message = DizionMsg(154) + u' ' + QString::number(err.Number) + QStringLiteral(" (User ") +
                  GSession().Utente.trimmed() + QStringLiteral(")\r\nSource: ") + err.Source + crlf + description;
    else
        message = QStringLiteral("Error No. ") + QString::number(err.Number) + QStringLiteral("\r\nSource: ") +
                  err.Source + crlf + description;
    ui::MsgBox(message, ui::vbOKOnly);
    return -1;
}
} // namespace

int MsgErrore(const PendingError &err, const QString &section)
{
    return showError(err, &section);
}

int MsgErrore0(const PendingError &err)
{
    return showError(err, nullptr);
}
