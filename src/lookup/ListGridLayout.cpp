/*
 * Applies a layout description to the lookup window: first the grid's columns, then the first
 * search box, then the widths of window and grid. It reads the field names from the recordset of
 * DatXXX, so the list has to be open before columns without a field of their own can be bound.
 * Zero, -1 and empty text mostly mean that the designed value stays.
 */
#include "lookup/ListGridLayout.h"

#include "core/GlobalLocale.h"
#include "core/Messages.h"
#include "core/windows/WindowFrame.h"
#include "lookup/frmSeekXXX.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

ListColumnLayout listColumn(int index, int caption, double width, int alignment, const char *field, const char *format)
{
    ListColumnLayout c;
    c.index = index;
    c.caption = caption;
    c.width = width;
    c.alignment = alignment;
    c.field = QString::fromUtf8(field);
    c.format = QString::fromUtf8(format);
    return c;
}

QString upperCaseMask(int n)
{
    // With n = 3 the mask is ">&&&", four characters long.
    return QStringLiteral(">") + QString(n, u'&');
}

void applyListGridLayout(frmSeekXXX &window, const ListGridLayout &layout)
{
    ui::DataGrid &grid = *window.GridXXX;
    const db::RecordsetPtr rs = window.DatXXX->Recordset();
    const QList<db::ColumnInfo> fields = rs ? rs->columns() : QList<db::ColumnInfo>();
    // An empty country code counts as Italian.
    const bool italian = GLocale().Iso.isEmpty() || GLocale().Iso == QLatin1String("IT");

    grid.ClearFields();
    for (const ListColumnLayout &c : layout.columns) {
        // A column without its own field takes the statement's field at its index: with CODICE,
        // NOMINATIVO, index 1 gives NOMINATIVO. An index past the last field gives an empty name.
        const QString field = !c.field.isEmpty() ? c.field : c.index < fields.size() ? fields[c.index].name : QString();
        ui::DataGridColumn &column = grid.addColumn(field, c.caption != 0 ? DizionMsg(c.caption) : c.captionText);
        if (c.width != 0)
            column.setWidth(c.width);
        if (c.alignment != -1)
            column.setAlignment(c.alignment);
        if (!c.format.isEmpty()) {
            column.setNumberFormat(c.format);
            if (c.format == QLatin1String("Yes/No")) {
                // a flag shows the words of the user's language
                column.setFalseWord(QStringLiteral("No"));
                column.setTrueWord(italian ? QStringLiteral("Sì") : QStringLiteral("Yes"));
            }
        }
        column.setVisible(!c.hidden);
    }
    grid.setHoldLayout(true);
    grid.ReBind();

    ui::MaskEdBox &box = *window.MaskEdBox1;
    // The left position has no "as designed" value, so it is applied even when the kind sets
    // nothing (1480).
    setControlLeft(&box, layout.searchBox.left);
    if (layout.searchBox.width != 0)
        setControlWidth(&box, layout.searchBox.width);
    if (layout.searchBox.maxLength != 0)
        box.setMaxLength(layout.searchBox.maxLength);
    if (!layout.searchBox.mask.isEmpty())
        box.setMask(layout.searchBox.mask);
    if (layout.searchBox.hidden)
        box.setVisible(false);
    if (layout.windowWidth != 0) {
        // the window has a fixed border: only the program changes its size
        window.setFixedWidth(ui::twipsToPixels(layout.windowWidth));
        setWindowWidth(&window, layout.windowWidth);
    }
    if (layout.gridWidth != 0)
        setControlWidth(&grid, layout.gridWidth);
}
