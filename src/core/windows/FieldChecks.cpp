/*
 * Checks what the user typed into date and number boxes and gives price and quantity fields their
 * number patterns. Typed text is read in the installation's locale, and a refused entry brings a
 * message and, in most modes, a replacement text in the box. The two checks report in opposite
 * senses: VerifData returns -1 for an accepted date and 0 for a refused one, VerifNumMask 0 for an
 * accepted number and -1 for a refused one. The patterns take their decimals from the global
 * options, and the field name decides which pattern applies.
 */
#include "core/windows/FieldChecks.h"

#include "core/ErrorBox.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"
#include "platform/vb/Strings.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QStringList>

namespace
{

// The fields whose patterns GestNumDecD sets.
const QStringList priceFields = {
    QStringLiteral("PREZZ_ACQU"), QStringLiteral("PREZZ_ORIG"),  QStringLiteral("PREZZ_SCONT"),
    QStringLiteral("PREZZ_SCRC"), QStringLiteral("PREZZ_VEND"),  QStringLiteral("PREZZ_IVATO"),
    QStringLiteral("PREZZ_LIST"), QStringLiteral("PREZZ_VEN1"),  QStringLiteral("LISTINO"),
    QStringLiteral("VALUTA"),     QStringLiteral("COSTUNIT_CC"), QStringLiteral("COSTOINVENT")};
// Names must be in upper case, since GestNumDecD compares them with the upper-cased field name.
// Grids and single boxes have separate lists: ORDINATO is a quantity just in a grid, SCONTO1 just
// in a box.
const QStringList gridQuantityFields = {
    QStringLiteral("QUANTITA"),  QStringLiteral("QUANTITA1"), QStringLiteral("QUANTITA2"),
    QStringLiteral("QUANTITA3"), QStringLiteral("ORDINATO"),  QStringLiteral("IMPEGNATO"),
    QStringLiteral("COLLPES"),   QStringLiteral("QUANT_CC"),  QStringLiteral("QUANT_SETUP"),
    QStringLiteral("QTAINVENT"), QStringLiteral("QTAPROD"),   QStringLiteral("AX"),
    QStringLiteral("BX"),        QStringLiteral("CX"),        QStringLiteral("PESOSP")};
const QStringList boxQuantityFields = {
    QStringLiteral("QUANTITA"), QStringLiteral("QUANT_RIOR"), QStringLiteral("QTAINVENT"), QStringLiteral("QTAPROD"),
    QStringLiteral("PEZZI"),    QStringLiteral("RICARICO"),   QStringLiteral("SCONTO1")};

const vb::Locale &installationLocale()
{
    // The locale is looked up at each call, so a changed Iso counts from the next check on.
    return vb::Locale::forIso(GLocale().Iso);
}

// What the user typed: the whole text of a plain box; the characters typed into the
// placeholders of a masked one.
QString typedText(const ui::MaskEdBox &box)
{
    return box.Mask().isEmpty() ? box.Text() : box.ClipText();
}

// The box's text as the date conversion reads it: a masked box's untyped placeholders left out.
QString dateText(const ui::MaskEdBox &box)
{
    if (box.Mask().isEmpty())
        return box.Text();
    QString text = box.Text();
    text.remove(box.PromptChar());
    return text;
}

// A refused date: the message and, except in modes 1 and 2, the working date
// back in the box, selected.
int rejectDate(ui::MaskEdBox &box, int year)
{
    ui::MsgBox(DizionMsg(222), ui::vbInformation, zavroTitle);
    if (year != 1 && year != 2) {
        if (box.Mask().isEmpty()) {
            box.setText(GSession().DataLavoro);
        } else {
            // "##-##-##" would lose the leading zero of a day (or month) below 10.
            QString mask = box.Mask();
            if (mask == QLatin1String("##-##-##"))
                mask = QStringLiteral("0#-##-##");
            box.setText(vb::Format(GSession().DataLavoro, mask, installationLocale()));
        }
        // Eight characters cover a date such as 05-03-24, so the next key typed replaces it.
        box.setSelection(0, 8);
        box.setFocus(Qt::OtherFocusReason);
    }
    // VerifData returns this 0 directly as its own refusal.
    return 0;
}

} // namespace

// The argument year has two roles: a two-digit year to compare with, or a mode when it is 0, 1 or
// 2 and yearCheck is 0. With yearCheck set, it is compared whatever its value. A force of -1 skips
// the early acceptances, so that even an untouched box is checked in full.
int VerifData(ui::MaskEdBox &box, int yearCheck, int year, int force)
{
    return atRoutineBoundary(QStringLiteral("Sect. VerifData()"), 0, [&] {
        const QString typed = vb::Trim(typedText(box));
        const bool blank = typed.isEmpty();
        // This comes before the test for changes, so a date too short is refused even in an
        // untouched box.
        if (!blank && typed.size() < 6)
            return rejectDate(box, year);
        if (force != -1) {
            // Outside mode 1 an unchanged box is accepted unread. Mode 1 reads it even when
            // unchanged, but lets a blank one pass when no year check is asked for.
            if (year != 1 && !box.DataChanged())
                return -1;
            if (year == 1 && yearCheck == 0 && blank)
                return -1;
        }

        const vb::Locale &locale = installationLocale();
        const QString text = vb::Trim(dateText(box));
        // The third character tells the two forms apart: "05/03/24" is parsed as it stands, while
        // "050324" first becomes "05-03-24".
        const QString third = vb::Mid(text, 3, 1);
        const bool separators = third == QLatin1String("/") || third == QLatin1String("-");
        std::optional<QDate> date;
        // A blank masked box still holds the separators of its mask, so blankness is judged by the
        // typed characters and not by this text.
        if (!blank)
            date = vb::parseDate(separators ? text : vb::Format(text, QStringLiteral("##-##-##"), locale), locale);
        if (!date)
            return rejectDate(box, year);

        // For a service user any date that can be parsed is enough; the year, range and month
        // checks below are skipped.
        if (GSession().UtenteService)
            return -1;

        const int yy = date->year() % 100;
        if (yearCheck != 0) {
            // With year 24, a date in 2023 gives 23 and is refused here; without yearCheck the
            // same date brings a message and goes on to the remaining checks.
            if (yy != year)
                return rejectDate(box, year);
        } else if (year != 0 && year != 1 && year != 2 && yy != year) {
            ui::MsgBox(DizionMsg(133), ui::vbInformation, zavroTitle);
        }

        const int thisYear = vb::Date().year();
        // Both limits are included: if the current year were 2000, the years 1930 to 2070 would
        // pass.
        if (date->year() < thisYear - 70 || date->year() > thisYear + 70)
            return rejectDate(box, year);

        if (!separators) {
            // The month is checked as typed, at the place the locale gives it. Day first, "051324"
            // has month 13 and is refused even if the parser found a date in it.
            const double month = vb::Val(vb::Mid(text, locale.monthFirst ? 1 : 3, 2));
            if (month == 0 || month > 12)
                return rejectDate(box, year);
        }
        return -1;
    });
}

// Shares the number reading of VerifNumMask; the result is empty when the text is not a number.
std::optional<double> readTypedNumber(const QString &text)
{
    return ui::typedNumber(text, installationLocale());
}

int VerifNumMask(ui::MaskEdBox &box, const QString &restore)
{
    return atRoutineBoundary(QStringLiteral("Sect. VerifNumMask()"), -1, [&] {
        // A bound box the user has not changed is skipped; an unbound one is checked each time.
        if (!box.DataField().isEmpty() && !box.DataChanged())
            return 0;
        // the box's text becomes the number in the installation's form, which the bound box
        // reads back into its field in the same locale
        if (const std::optional<double> number = readTypedNumber(box.Text())) {
            box.setText(vb::CStr(*number, installationLocale()));
            return 0;
        }
        ui::MsgBox(DizionMsg(223), ui::vbInformation, zavroTitle);
        // The caller supplies the text to fall back on, and it is put back without being checked.
        box.setText(restore);
        return -1;
    });
}

QString priceFormat(int decimals)
{
    // The places after the point equal the decimals asked for, from 3 to 6; 2 and any other number
    // give two places.
    switch (decimals) {
    case 3:
        return QStringLiteral("#,###.##0");
    case 4:
        return QStringLiteral("#,###.###0");
    case 5:
        return QStringLiteral("#,###.####0");
    case 6:
        return QStringLiteral("#,###.#####0");
    default:
        return QStringLiteral("#,###.#0");
    }
}

QString quantityFormat(int decimals)
{
    // Quantities also allow a single decimal but stop at four, so 5 gives two places here and five
    // in priceFormat.
    switch (decimals) {
    case 1:
        return QStringLiteral("#,###.0");
    case 3:
        return QStringLiteral("#,###.##0");
    case 4:
        return QStringLiteral("#,###.###0");
    default:
        return QStringLiteral("#,###.#0");
    }
}

void GestNumDecD(QWidget &control, QString &text)
{
    atRoutineBoundary(QStringLiteral("Sect. GestNumDecD()"), [&] {
        const QString price = priceFormat(GOptions().NumDecPrz);
        const QString quantity = quantityFormat(GOptions().NumDecQta);
        // A leading star makes this a query: "*" is replaced by the price pattern, "**" by the
        // quantity pattern, other starred text stays, and the control is not touched.
        if (text.startsWith(u'*')) {
            if (text == QLatin1String("*"))
                text = price;
            else if (text == QLatin1String("**"))
                text = quantity;
            return;
        }
        if (auto *grid = qobject_cast<ui::DataGrid *>(&control);
            grid && control.objectName().startsWith(QLatin1String("Grid"))) {
            // For a grid, text names one column whose pattern must stay as it is; case and outer
            // blanks do not matter.
            const QString leftAlone = vb::UCase(vb::Trim(text));
            for (int i = 0; i < grid->ColumnCount(); ++i) {
                ui::DataGridColumn &column = grid->Columns(i);
                const QString field = vb::UCase(vb::Trim(column.DataField()));
                if (!column.Visible() || field == leftAlone)
                    continue;
                if (priceFields.contains(field))
                    column.setNumberFormat(price);
                else if (gridQuantityFields.contains(field))
                    column.setNumberFormat(quantity);
            }
        } else if (auto *box = qobject_cast<ui::MaskEdBox *>(&control)) {
            // A box gets the price pattern whatever its field, and a listed quantity field then
            // overrides it. The Tag stands in for the field name in an unbound box.
            box->setFormat(price);
            const QString field = vb::UCase(vb::Trim(box->DataField().isEmpty() ? box->Tag() : box->DataField()));
            if (boxQuantityFields.contains(field))
                box->setFormat(quantity);
        }
    });
}

void InsTextTTT(const QString &text, QWidget *control)
{
    atRoutineBoundary(QStringLiteral("Sect. InsTextTTT()"), [&] {
        // Under the Italian setting the tooltip is left as it is; otherwise a control that is null
        // or no line edit is passed over without an error.
        if (GLocale().Iso == QLatin1String("IT"))
            return;
        if (auto *box = qobject_cast<QLineEdit *>(control); box && box->toolTip() != text)
            box->setToolTip(text);
    });
}
