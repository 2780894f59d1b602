/*
 * Turns an amount typed with point or comma into a number and stores it in the field its box is
 * bound to. checkAmountBox reads the text through readTypedAmount, writes the field only when the
 * value differs, and shows the number again in the box's format.
 */
#include "treasury/AmountBoxes.h"

#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

std::optional<double> readTypedAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    if (t.isEmpty())
        return 0.0;
    const qsizetype lastPoint = t.lastIndexOf(u'.');
    const qsizetype lastComma = t.lastIndexOf(u',');
    QChar decimal;
    QChar grouping;
    if (lastPoint >= 0 && lastComma >= 0) {
        // The later mark is the decimal one: "1.234,56" and "1,234.56" both give 1234.56.
        decimal = lastPoint > lastComma ? u'.' : u',';
        grouping = lastPoint > lastComma ? u',' : u'.';
    } else if (lastPoint >= 0 || lastComma >= 0) {
        const QChar mark = lastPoint >= 0 ? u'.' : u',';
        // A single mark is decimal, so "1.234" is 1.234; a repeated one groups, so "1.234.567" is
        // 1234567.
        if (t.count(mark) > 1)
            grouping = mark;
        else
            decimal = mark;
    }
    if (!grouping.isNull())
        t.remove(grouping);
    if (!decimal.isNull()) {
        // Refuses texts such as "1.2,3,4", where the decimal comma comes twice.
        if (t.count(decimal) > 1)
            return std::nullopt;
        t.replace(decimal, u'.');
    }
    // digits, one decimal point and a leading sign only: no exponents, no words
    qsizetype start = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    if (start == t.size())
        return std::nullopt;
    for (qsizetype i = start; i < t.size(); ++i)
        if (!t[i].isDigit() && t[i] != u'.')
            return std::nullopt;
    if (t.mid(start) == QLatin1String("."))
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

int checkAmountBox(ui::MaskEdBox &box, bool save)
{
    return atRoutineBoundary(QStringLiteral("Sect. VerifNumMask()"), -1, [&] {
        // A bound box left unchanged is not read again; an unbound one is checked each time.
        if (!box.DataField().isEmpty() && !box.DataChanged())
            return 0;
        const std::optional<double> number = readTypedAmount(box.text());
        if (!number) {
            // the box shows 0 and keeps its change: leaving it again writes the 0
            ui::MsgBox(DizionMsg(223), ui::vbInformation, QStringLiteral("Zavro"));
            box.setText(ui::displayText(0.0, box.Format()));
            box.setDataChanged(true);
            return -1;
        }
        ui::DataControl *data = box.DataSource();
        db::RecordsetPtr rs = data ? data->Recordset() : nullptr;
        if (rs && !box.DataField().isEmpty() && rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof()) {
            db::Field field = rs->fields().Item(box.DataField());
            // Null converts to 0, so without the null test a typed 0 would leave the field null.
            if (field.Value().isNull() || field.Value().toDouble() != *number)
                field.setValue(*number);
            if (save && rs->EditMode() != db::adEditNone)
                rs->Update();
        }
        box.setText(ui::displayText(*number, box.Format()));
        box.setDataChanged(false);
        return 0;
    });
}
