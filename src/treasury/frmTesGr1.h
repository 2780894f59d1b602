#pragma once
// The treasury analysis chart ("Andamento disponibilità risorse"): draws the rows of an
// analysis window from its grid's current row on, with a worksheet of the charted figures.
//   - "Disponibilità" (the availability window, "Settemiladue"): four series (receipts,
//     payments drawn below the axis, balance, availability) over twelve points, labelled with
//     the first 5 characters of the period;
//   - "Ripartizioni" (the per-causal window, "Settemilatre"): one bar per causal, at most 12.
// Chart values are the figures in thousands; the worksheet shows them multiplied by "Asse Y
// Valore" (1000 after every computation). "Tipo" chooses lines, bars or pie (vocabulary 260);
// the chart has no third dimension, so "3D" keeps its check and draws the chart of the type
// chosen. A modal window, created for one display.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QChart;
class QChartView;
class QTableWidget;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmTesGr1 : public QDialog
{
    Q_OBJECT
public:
    explicit frmTesGr1(QWidget *parent = nullptr);

    QString Tag; // "Disponibilità" or "Ripartizioni"
    ui::CommandBar *ActiveBar21;
    QChart *MSChart1;
    QChartView *chartView;
    QTableWidget *FlexGrid1;

    // The chart's data grid: a label per row (point) and per column (series), values in
    // thousands (rows × columns).
    QStringList rowLabels;
    QStringList columnLabels;
    QList<QList<double>> values;
    // The largest and smallest figure read, which scale the value axis.
    double largest = 0;
    double smallest = 0;

    // Reads the source window's rows from its current row on and draws them (the window's
    // activation and "Calcola").
    void Calcola();
    // Draws the chart of the type chosen in "Tipo".
    void ElabTipoGraf();
    // Shows (true) or hides the worksheet.
    void GestioneDati(bool show);

    // Test hook: runs instead of the modal loop (an empty function puts it back).
    static void setModalRunner(std::function<void(frmTesGr1 &)> runner);
    static std::function<void(frmTesGr1 &)> &modalRunner();

protected:
    void onToolClick(ui::Tool *tool);
};

// Shows the chart of the analysis window named by `tag` modally with the caption, and
// discards it when it closes.
void showTreasuryChart(const QString &tag, const QString &caption);
