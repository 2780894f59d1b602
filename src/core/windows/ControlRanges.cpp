/*
 * Derives the limits of a scroll bar from a recordset, and those of a chart's vertical value axis
 * from the extremes of its data.
 */
#include "core/windows/ControlRanges.h"

#include "core/ErrorBox.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/ControlError.h"

#include <QAbstractSlider>
#include <QChart>
#include <QValueAxis>

short ElabVHScroll(QAbstractSlider *scrollBar, db::Recordset &recordset, const QString &field)
{
    return atRoutineBoundary(QStringLiteral("Sect. ElabVHScroll()"), 0, [&] {
        if (!scrollBar)
            throw ui::ControlError(errObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
        if (recordset.RecordCount() <= 0)
            return 0;
        if (field.isEmpty()) {
            recordset.MoveLast();
            recordset.MoveFirst();
            scrollBar->setMinimum(1);
            scrollBar->setMaximum(recordset.RecordCount());
        } else {
            recordset.MoveFirst();
            // The order must be ascending: values 7 to 52 give that range, but with 52 first and 7
            // last, setMaximum pulls the minimum down and leaves 7 to 7.
            scrollBar->setMinimum(recordset.value(field).toInt());
            recordset.MoveLast();
            scrollBar->setMaximum(recordset.value(field).toInt());
        }
        return 0;
    });
}

short MSChartScale(QChart *chart, double largest, double smallest)
{
    return atRoutineBoundary(QStringLiteral("Sect. MSChartScale()"), -1, [&] {
        // The first vertical axis that is a QValueAxis is taken; a null chart and a chart without
        // such an axis end in the same error.
        QValueAxis *axis = nullptr;
        if (chart)
            for (QAbstractAxis *a : chart->axes(Qt::Vertical))
                if ((axis = qobject_cast<QValueAxis *>(a)))
                    break;
        if (!axis)
            throw ui::ControlError(errNoSuchMember,
                                   QStringLiteral("Object doesn't support this property or method: ValueScale"));
        // The two tables run in parallel, each end being its bound divided by 1000. They must stay
        // ascending, because the first bound that fits wins: 7200 passes 1000 and 5000 and sets
        // the maximum to 10.
        static const double bounds[] = {1000, 5000, 10000, 50000, 100000, 200000, 500000, 1000000};
        static const double ends[] = {1, 5, 10, 50, 100, 200, 500, 1000};
        if (largest != 0) {
            for (int i = 0; i < 8; ++i)
                if (largest <= bounds[i]) {
                    axis->setMax(ends[i]);
                    break;
                }
        }
        if (smallest != 0) {
            // The same steps mirrored: -1200 lies below -1000 but not below -5000, so the minimum
            // becomes -5. A positive smallest value stops at the first step and gives -1.
            for (int i = 0; i < 8; ++i)
                if (smallest >= -bounds[i]) {
                    axis->setMin(-ends[i]);
                    break;
                }
        }
        return 0;
    });
}
