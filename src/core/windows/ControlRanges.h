#pragma once
// The ranges of scroll bars and of chart axes.

#include "platform/db/Recordset.h"

#include <QString>

class QAbstractSlider;
class QChart;

// Sets a scroll bar's range from a recordset: with an empty field name 1 to the record
// count (the recordset left on its first record), else the field's value on the first
// record to its value on the last (the recordset ordered by it, left on its last record).
// An empty recordset changes nothing. Always 0; errors are reported.
short ElabVHScroll(QAbstractSlider *scrollBar, db::Recordset &recordset, const QString &field);

// Sets the ends of a chart's value axis (values in thousands) from the largest and the
// smallest value to show by the fixed steps 1, 5, 10, 50, 100, 200, 500, 1000; a value of 0,
// or one beyond the last step, leaves its end alone. 0, or -1 after an error (reported).
short MSChartScale(QChart *chart, double largest, double smallest);
