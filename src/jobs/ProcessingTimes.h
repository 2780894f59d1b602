#pragma once
// The time fields of the processing sheet: the hours between a start and an end time
// (`CalcolaOre`), the formats of the time fields by locale (`DataOraIniz`) and stored times
// shown in them (`DataOraVis`). A time field is a box whose name begins with "MaskDal"
// (start) or "MaskAl" (end): "hh:mm", or "hh:mm AM/PM" on a "US" installation.
//
// A time is read as its first two digits (hours) and next two (minutes): hours 0 to 23
// ("IT") or 1 to 12 ("US", where 12 AM is midnight and a time typed without AM or PM is
// taken as AM), minutes 0 to 59. Both times fall on the line's date, so an end before the
// start is refused like a time out of range: message 223 and no quantity.

#include "platform/db/Recordset.h"

#include <QString>
#include <optional>

class QWidget;
namespace ui
{
class MaskEdBox;
}

// The hours between two typed times, rounded half up to four decimals, at least `minimum`
// when above 0; no hours when either time is empty. `message` is 223 when a time is out of
// range or the end lies before the start (then there are no hours), else 0.
struct ProcessingHours {
    std::optional<double> hours;
    int message = 0;
};
ProcessingHours processingHours(const QString &start, const QString &end, const QString &iso, int minimum = 0);

// The unbound use of the sheet: the hours of the two boxes as text in `fieldName` (left
// empty when none are computed); a refused time shows message 223 and puts the focus back
// on the start box. The date text is the line's date (the working date when empty); the
// hours do not depend on it.
void CalcolaOre(ui::MaskEdBox &start, ui::MaskEdBox &end, const QString &dateText, QString &fieldName, int minimum);

// Formats the window's time boxes for the installation's locale; `length` receives the
// length of a time text (5, or 8 for "US").
void DataOraIniz(QWidget *window, int &length);
// Fills the window's time boxes from the recordset's fields named by the boxes' `Tag`.
void DataOraVis(QWidget *window, const db::RecordsetPtr &recordset);
