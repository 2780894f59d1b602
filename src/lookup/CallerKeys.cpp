#include "lookup/CallerKeys.h"

#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/ui/ControlError.h"

#include <QHash>

namespace
{

const QHash<QString, QString> &keyTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("01"), QStringLiteral("Uno")},
        {QStringLiteral("0"), QStringLiteral("Cinquanta")},
        {QStringLiteral("1"), QStringLiteral("Cinquantuno")},
        {QStringLiteral("2"), QStringLiteral("Cinquantdue")},
        {QStringLiteral("3"), QStringLiteral("Cinquanttre")},
        {QStringLiteral("10"), QStringLiteral("Duecento")},
        {QStringLiteral("27"), QStringLiteral("Duecento")},
        {QStringLiteral("28"), QStringLiteral("Duecento")},
        {QStringLiteral("606"), QStringLiteral("Duecento")},
        {QStringLiteral("7010"), QStringLiteral("Duecento")},
        {QStringLiteral("20"), QStringLiteral("Trecento")},
        {QStringLiteral("21"), QStringLiteral("Trecentouno")},
        {QStringLiteral("23"), QStringLiteral("Trecentodue")},
        {QStringLiteral("310"), QStringLiteral("Trecentodie")},
        {QStringLiteral("24"), QStringLiteral("Quattrocento")},
        {QStringLiteral("25"), QStringLiteral("Quattrocuno")},
        {QStringLiteral("60"), QStringLiteral("Sessanta")},
        {QStringLiteral("308"), QStringLiteral("Trecentoott")},
        {QStringLiteral("600"), QStringLiteral("Seicento")},
        {QStringLiteral("601"), QStringLiteral("Seicentouno")},
        {QStringLiteral("603"), QStringLiteral("Seicentotre")},
        {QStringLiteral("604"), QStringLiteral("Seicentoqua")},
        {QStringLiteral("608"), QStringLiteral("Seicentoott")},
        {QStringLiteral("609"), QStringLiteral("Seicentonov")},
        {QStringLiteral("610"), QStringLiteral("Seicentodie")},
        {QStringLiteral("801"), QStringLiteral("Ottocentouno")},
        {QStringLiteral("1001"), QStringLiteral("Milleuno")},
        {QStringLiteral("1002"), QStringLiteral("Milledue")},
        {QStringLiteral("1003"), QStringLiteral("Milletre")},
        {QStringLiteral("1004"), QStringLiteral("Millequattro")},
        {QStringLiteral("1005"), QStringLiteral("Millecinque")},
        {QStringLiteral("2003"), QStringLiteral("Duemilatre")},
        {QStringLiteral("2004"), QStringLiteral("Duemilaquatt")},
        {QStringLiteral("2005"), QStringLiteral("Duemilacinq")},
        {QStringLiteral("2006"), QStringLiteral("Duemilasei")},
        {QStringLiteral("2007"), QStringLiteral("Duemilasette")},
        {QStringLiteral("3004"), QStringLiteral("Tremilaquatt")},
    };
    return table;
}

} // namespace

QString callerKeyOf(const QString &callerCode)
{
    if (callerCode.startsWith(u'*'))
        return callerCode.mid(1);
    return keyTable().value(callerCode);
}

QWidget *callerWindowOf(const QString &callerCode)
{
    const QString key = callerKeyOf(callerCode);
    QWidget *window = key.isEmpty() ? nullptr : G().Finestre.item(key);
    if (!window)
        throw ui::ControlError(
            WindowRegistry::errInvalidKey,
            QStringLiteral("Invalid procedure call or argument: no open window for the caller code ") + callerCode +
                (key.isEmpty() ? QString() : QStringLiteral(" (") + key + u')'));
    return window;
}
