#pragma once
// The texts of the numbers a user reads outside a bound control: the amounts, quantities and
// rates of a print, a process log, a message or a window's label, written through the runtime's
// Format patterns with the separators of the installation ("1.234,50" on an Italian
// installation, "1,234.50" on a "US" one). The bound controls show field values in the same
// locale (ui::displayLocale), so that a figure reads alike in a window and on the paper.
// Texts kept or exchanged in a fixed form do not come here: codes and padded document numbers
// ("000"), stored date texts, export amounts with "." (AmountText.h).

#include "platform/vb/Locale.h"

#include <QString>

// The locale of every number a user reads: the installation's.
const vb::Locale &shownNumberLocale();

// A number through a display pattern in that locale, as the runtime writes it: "#,##0" writes
// 1234.5 as "1.235" ("1,235" for "US"), "#,###.#0" as "1.234,50" ("1,234.50"); an empty
// pattern writes it as CStr does, "1234,5" ("1234.5"). Like the runtime, a pattern that begins
// with "#" writes an amount below one from its separator (",50"): a text that needs the zero
// before it puts it there itself.
QString shownNumberText(double value, const QString &pattern = QString());
