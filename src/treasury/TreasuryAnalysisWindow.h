#pragma once
// What the four treasury analysis windows share (availability, actual against budget, per
// subject, per causal): the toolbar (each window its own tools and ids: "Uscita" 0, "Elabora"
// 1, "Stampa" 2, then "Statistica" and/or "BI"), the month and year lists, the user's rows of
// the work table shown in the grid `GridAn` on `DatAn`, and the unload that removes the
// window's key and enables its main-window tool again. Each window is opened by
// ApriAnalisiTes with its `Tag`.
//
// The first click on any tool of a window asks the task monitor for its tip of kind 20 (once
// the tip is written, later clicks no longer ask). "Elabora" checks the period (message 223),
// asks message 1502 (126 when the user has no result yet), runs the window's analysis and
// re-reads the grid; "Stampa" prints the window's report on the rows shown; "BI" opens the
// business-intelligence window on the treasury's extractions ("SW = 3").

#include "core/windows/WorkWindow.h"
#include "platform/db/Connection.h"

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
    // The work table of the analysis a `Tag` names.
    static QString workTableOfTag(const QString &tag);

    QList<MainTool> toolsToEnable() const override;

    // The tools, public so that they can be driven as the user drives them.
    void Elabora();
    void Stampa();
    void BI();

    // Whether the task monitor's tip has been asked for (the toolbar's "*").
    bool tipAsked() const { return tipAsked_; }

protected:
    TreasuryAnalysisWindow(const QString &name, const QString &caption, const QList<Column> &columns,
                           const QStringList &tools, QWidget *parent);

    // The twelve month columns of a grid, January to December: field the month's name in
    // capitals ("GENNAIO" …), caption its name, shown as amounts.
    static QList<Column> monthColumns();

    void onToolClick(ui::Tool *tool) override;

    // The window's run, after the period and the question: throws on failure.
    virtual void run() = 0;
    // Whether the period is reversed (message 223): by default the to month before the from.
    virtual bool periodReversed() const;
    // The report of "Stampa".
    virtual QString reportName() const = 0;
    // "Statistica", for the windows that have it.
    virtual void Statistica() {}

    // A connection on the work table's catalogue, for the run's writes.
    db::ConnectionPtr workConnection() const;
    // The user's rows of the work table, re-read.
    void reread();
    bool hasRows() const;
    // The from and to months, 1 to 12.
    int fromMonth() const;
    int toMonth() const;
    // The grid shows only the month columns of the period (the twelve month columns follow
    // the label column).
    void showPeriodColumns(int firstMonthColumn);
    // Moves the grid to its first row when it has no current row.
    void ensureCurrentRow();

private:
    bool tipAsked_ = false;
};
