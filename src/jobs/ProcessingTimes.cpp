/*
 * Turns typed start and end times into hours, and prepares and fills the time boxes of a
 * processing sheet. processingHours does the calculation without touching a window; CalcolaOre
 * wraps it for two boxes, showing the message and moving the focus. GLocale().Iso decides between
 * the "US" and the 24-hour form. The two window routines find their boxes by name through
 * isTimeBox, so a renamed box drops out silently.
 */
#include "jobs/ProcessingTimes.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QWidget>

namespace
{

// Minutes after midnight of a typed time; none when it is out of range.
std::optional<int> processingMinutes(const QString &typed, bool us)
{
    QString digits;
    QString letters;
    for (const QChar c : typed) {
        if (c.isDigit())
            digits += c;
        else if (c.isLetter())
            letters += c.toUpper();
    }
    if (digits.size() < 3)
        return std::nullopt;
    // Position decides the reading, so a leading zero is needed: "08:30" gives 8 and 30, that is
    // 510 minutes, while "8:30" gives the digits 830, hence hours 83, and is refused.
    const int hours = digits.left(2).toInt();
    const int minutes = digits.mid(2, 2).toInt();
    if (minutes > 59)
        return std::nullopt;
    if (!us)
        return hours <= 23 ? std::optional<int>(hours * 60 + minutes) : std::nullopt;
    if (hours < 1 || hours > 12)
        return std::nullopt;
    if (!letters.isEmpty() && letters != QLatin1String("AM") && letters != QLatin1String("PM"))
        return std::nullopt;
    const bool pm = letters == QLatin1String("PM");
    // The remainder turns 12 into 0 before the PM half is added: 12:30 AM gives 30, 12:30 PM gives
    // 750 and 01:05 PM gives 785.
    return ((hours % 12) + (pm ? 12 : 0)) * 60 + minutes;
}

bool isTimeBox(const QObject *o)
{
    return o->objectName().startsWith(QLatin1String("MaskDal")) || o->objectName().startsWith(QLatin1String("MaskAl"));
}

} // namespace

ProcessingHours processingHours(const QString &start, const QString &end, const QString &iso, int minimum)
{
    ProcessingHours result;
    const auto blank = [](const QString &t) {
        for (const QChar c : t)
            if (c.isDigit())
                return false;
        return true;
    };
    // A text without a digit counts as empty, so a box showing just its mask signs gives neither
    // hours nor message 223.
    if (blank(start) || blank(end))
        return result;
    const bool us = iso == QLatin1String("US");
    const std::optional<int> from = processingMinutes(start, us);
    const std::optional<int> to = processingMinutes(end, us);
    if (!from || !to || *to < *from) {
        result.message = 223;
        return result;
    }
    // From 08:00 to 09:20 is 80 minutes, thus 1.3333 hours, raised to 2 when the minimum is 2.
    // Equal times give 0 hours, which the minimum does not raise.
    double hours = ArrotDec((*to - *from) / 60.0, 4);
    if (hours > 0 && hours < minimum)
        hours = minimum;
    result.hours = hours;
    return result;
}

void CalcolaOre(ui::MaskEdBox &start, ui::MaskEdBox &end, const QString &dateText, QString &fieldName, int minimum)
{
    Q_UNUSED(dateText);
    atRoutineBoundary(QStringLiteral("Sect. CalcolaOre() "), [&] {
        fieldName.clear();
        const ProcessingHours h = processingHours(start.text(), end.text(), GLocale().Iso, minimum);
        if (h.message != 0) {
            ui::MsgBox(DizionMsg(h.message), ui::vbInformation, QStringLiteral("Zavro"));
            start.setFocus();
            return;
        }
        // Four decimals always bring a point, so only zeros behind it are stripped: 1.5000 becomes
        // 1.5, 10.0000 becomes 10 and 0.0000 becomes 0.
        if (h.hours)
            fieldName = QString::number(*h.hours, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    });
}

void DataOraIniz(QWidget *window, int &length)
{
    atRoutineBoundary(QStringLiteral("Sect. DataOraIniz()"), [&] {
        length = 5;
        if (GLocale().Iso != QLatin1String("US"))
            return;
        length = 8;
        for (ui::MaskEdBox *box : window->findChildren<ui::MaskEdBox *>())
            if (isTimeBox(box)) {
                box->setFormat(QStringLiteral("hh:mm AM/PM"));
                box->setMask(QStringLiteral("##:## &&"));
                box->setMaxLength(8);
            }
    });
}

void DataOraVis(QWidget *window, const db::RecordsetPtr &recordset)
{
    atRoutineBoundary(QStringLiteral("Sect. DataOraVis()"), [&] {
        const bool us = GLocale().Iso == QLatin1String("US");
        for (ui::MaskEdBox *box : window->findChildren<ui::MaskEdBox *>()) {
            if (!isTimeBox(box))
                continue;
            // Cleared before the value is read, so an empty field does not leave the previous
            // record's time in the box.
            box->clear();
            const QVariant value = recordset->value(box->Tag());
            if (value.isNull() || value.toString().trimmed().isEmpty())
                continue;
            const QTime time = value.toDateTime().time();
            box->setText(us ? time.toString(QStringLiteral("hh:mm")) + time.toString(QStringLiteral("AP"))
                            : time.toString(QStringLiteral("hh:mm")));
        }
    });
}
