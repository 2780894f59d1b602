#pragma once
// How bound controls turn field values into the texts they show and typed texts back
// into field values. Display patterns (a grid column's NumberFormat, a masked box's Format)
// are the old runtime's Format patterns; numbers and dates are read and written in the
// display locale, Italian unless the program sets another (the installation's locale).

#include "platform/vb/Locale.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace ui
{

const vb::Locale &displayLocale();
void setDisplayLocale(const vb::Locale &locale);

// The text of a value through a display pattern: Null is empty; without a pattern numbers
// are written as the runtime's CStr writes them, dates as dd/mm/yyyy, texts as they are.
QString displayText(const QVariant &value, const QString &pattern = QString());

// The field value of a typed text, by the field's data type (FieldType.h): numbers read
// in the display locale, truth values from -1/0 or the words True/False, dates from a date
// text; an empty text is Null for every type but text. Nothing when the text does not fit
// the type (the old controls' type mismatch).
std::optional<QVariant> valueFromText(const QString &text, int fieldType);

} // namespace ui
