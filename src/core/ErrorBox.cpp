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

#include <QRegularExpression>

namespace
{
// The catalogue message that says, in the user's language, what a data error of the engines
// means, by its SQL state (0: none, the engine's text stands).
int dataErrorMessage(const db::DbError &error)
{
    const QString &state = error.sqlState;
    static const std::pair<const char *, int> exact[] = {
        {"22001", 11202},                                                       // a text longer than its column
        {"22021", 11203},                                                       // a text with a NUL character
        {"22003", 11205},                                                       // a number out of the column's range
        {"22012", 11206},                                                       // a division by zero
        {"22018", 11207},                                                       // a value that does not convert
        {"22P02", 11207}, {"22007", 11207}, {"22008", 11207}, {"40001", 11209}, // a conflict with another workstation
        {"40P01", 11209}, {"57P01", 11208},
    };
    for (const auto &[code, message] : exact)
        if (state == QLatin1String(code))
            return message;
    // a constraint of the table (a key already there, a value missing); the file engine tells
    // it by the data layer's number alone
    if (state.startsWith(QLatin1String("23")) || error.number == db::adErrIntegrity)
        return 11204;
    if (state.startsWith(QLatin1String("08")))
        return 11208; // the connection lost
    return 0;
}

// The printers' error: the printer or the file a print goes to cannot take it.
constexpr long printerError = 482;

// What the printer's error means, in the user's language, with the printer or file it names.
QString printerErrorText(const QString &description)
{
    static const QRegularExpression named(QStringLiteral("'([^']*)'"));
    QString text = DizionMsg(11211);
    if (const QRegularExpressionMatch m = named.match(description); m.hasMatch())
        text += QStringLiteral(" [") + m.captured(1) + u']';
    return text;
}

// A runtime or control error as the user reads it: the printer's in the catalogue's words.
PendingError toldError(long number, const QString &source, const QString &description)
{
    if (number == printerError && GLocale().DizionAperto)
        return PendingError{number, source, printerErrorText(description)};
    return PendingError{number, source, description};
}
} // namespace

PendingError PendingError::from(const db::DbException &e)
{
    QString description = e.error().description;
    // the engines speak English: what they mean is told in the user's language
    if (const int message = dataErrorMessage(e.error()); message != 0 && GLocale().DizionAperto) {
        description = DizionMsg(message);
        // a database or file that cannot be reached or written is named, as the data layer named it
        static const QRegularExpression named(QStringLiteral("\"([^\"]+)\""));
        if (message == 11208)
            if (const QRegularExpressionMatch m = named.match(e.error().description); m.hasMatch())
                description += QStringLiteral(" [") + m.captured(1) + u']';
    }
    return PendingError{e.error().number, e.error().source, description};
}

PendingError PendingError::from(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbException *>(&e))
        return from(*d);
    // The runtime's value rules and the controls raise errors with their own numbers.
    if (const auto *v = dynamic_cast<const vb::VbError *>(&e))
        return toldError(v->number(), v->source(), v->description());
    if (const auto *c = dynamic_cast<const ui::ControlError *>(&e))
        return toldError(c->number(), c->source(), c->description());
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
