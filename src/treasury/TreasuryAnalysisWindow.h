#pragma once
// What the four treasury analysis windows share (availability, actual against budget, per
// subject, per causal): the toolbar "Uscita", "Elabora", "Stampa", "Statistica", "BI", the
// month and year lists, the work table shown in the grid `GridAn` on `DatAn`, and the
// unload that removes the window's key and enables its main-window tool again. Each window
// is opened by ApriAnalisiTes with its `Tag`.

#include "core/WorkWindow.h"

class QComboBox;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
} // namespace ui

class TreasuryAnalysisWindow : public WorkWindow
{
    Q_OBJECT
public:
    ui::CommandBar *ActiveBar21;
    QComboBox *Combo1; // from month
    QComboBox *Combo2; // to month
    QComboBox *Combo3; // (from) year
    QComboBox *Combo4; // to year (availability only)
    ui::DataControl *DatAn;
    ui::DataGrid *GridAn;

    // The main-window tool (bands "Analisi" and "zToolbarT") of the analysis a `Tag` names;
    // empty for any other text.
    static QString mainToolOfTag(const QString &tag);

    QList<MainTool> toolsToEnable() const override;

protected:
    TreasuryAnalysisWindow(const QString &name, const QString &caption, const QList<Column> &columns, QWidget *parent);

    // The twelve month columns of a grid, January to December: field the month's name in
    // capitals ("GENNAIO" …), caption its name, shown as amounts.
    static QList<Column> monthColumns();
};
