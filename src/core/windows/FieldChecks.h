#pragma once
// The checks of typed dates and numbers in masked edit boxes, the number formats of prices
// and quantities, and the tool-tips that show a box's whole text. The windows call them from
// their controls' events: a box's Validate handler sets cancel when a check rejects, so
// that the focus stays in the box.
//
// Results keep the system's values: `VerifData` -1 accepted, 0 rejected; `VerifNumMask`
// 0 accepted, -1 rejected.

#include <QString>
#include <optional>

class QWidget;
namespace ui
{
class MaskEdBox;
}

// A typed date (six digits in the order of `FmtData`, or a text with "/" or "-" as third
// character). yearCheck non-zero: the date's two-digit year must be `year`; otherwise a
// `year` other than 0, 1 and 2 only warns (message 133) when it differs. `year` 1 makes
// the date optional and checks an unchanged box too; 1 and 2 leave a rejected text in the
// box. force -1 checks an unchanged box. The year must lie within 70 years of today's;
// the SERVICE user passes any date that reads as one. A rejected date shows message 222 and,
// unless `year` is 1 or 2, puts the working date back into the box, selected, with the focus.
int VerifData(ui::MaskEdBox &box, int yearCheck, int year, int force);

// An amount or measure typed by the user, read in the installation's locale: in Italian
// "1.234,50" is 1234.5 and "12,50" twelve and a half, and so is "12.50" (a number pad types
// ".", read as the decimal point when no "," stands beside it); in the United States
// "1,234.50" is 1234.5. Blanks around it are ignored. Nothing when the text is not a number.
std::optional<double> readTypedNumber(const QString &text);

// A typed number: a text with "." is read with "." as decimal point, any other in the
// installation's locale, and written back in the locale ("12.5" becomes "12,5" in Italian).
// A text that is no number shows message 223 and gets `restore`. A bound box that was not
// changed is not checked.
int VerifNumMask(ui::MaskEdBox &box, const QString &restore);

// The display patterns of unit prices and quantities for the decimals the company uses
// (`NumDecPrz`, `NumDecQta`).
QString priceFormat(int decimals);
QString quantityFormat(int decimals);

// text "*" becomes the price pattern and "**" the quantity pattern, and nothing else
// happens. Otherwise a grid (a ui::DataGrid whose name begins with "Grid") gets the
// patterns on its visible price and quantity columns, except the column `text` names; a
// masked edit box gets the price pattern, or the quantity pattern when its field (its
// DataField, else its Tag) is a quantity. Errors go to the error box.
void GestNumDecD(QWidget &control, QString &text);

// Outside Italian installations, a masked edit box or a text box (QLineEdit) whose
// tool-tip differs from the text gets the text as tool-tip, so that a cut text can be read.
void InsTextTTT(const QString &text, QWidget *control);
