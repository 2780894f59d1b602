/*
 * Draws the treasury analysis of another open window as lines, bars or a pie, with the same
 * figures in a worksheet below. showTreasuryChart sets Tag and calls Calcola, which reads up to
 * twelve rows of the source window into rowLabels, columnLabels and values; ElabTipoGraf then
 * draws the chart and GestioneDati fills the worksheet from these three. values is indexed by
 * point first and series second, and each of its rows has as many figures as columnLabels has
 * names. Changing the chart type or showing the worksheet reuses the stored figures, while
 * "Calcola" reads the source again.
 */
#include "treasury/frmTesGr1.h"

#include "core/CurrencyAxisTitle.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/ControlRanges.h"
#include "core/windows/WindowImagePrint.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "treasury/TreasuryAnalysisWindow.h"
#include "treasury/engine/TreasuryAnalyses.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace
{

const QColor worksheetGrey(0xC0, 0xC0, 0xC0);

// A length of the window's design in pixels (15 twips a pixel).
int twips(int value)
{
    return value / 15;
}

double figure(const db::RecordsetPtr &rs, const char *field)
{
    const QVariant v = rs->value(QString::fromLatin1(field));
    return v.isNull() ? 0 : v.toDouble();
}

} // namespace

frmTesGr1::frmTesGr1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTesGr1"));
    setWindowTitle(QStringLiteral("Andamento disponibilità risorse"));
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    ui::Tool &factor = band.addTool(QStringLiteral("Asse Y Valore"), ui::TextBoxTool);
    factor.setToolTipText(QStringLiteral("Fattore moltiplicativo Asse Y"));
    factor.setText(QStringLiteral("1000"));
    ui::Tool &kind = band.addTool(QStringLiteral("Tipo"), ui::ComboBoxTool);
    // ElabTipoGraf goes by the position in this list: 0 draws lines, 1 bars, 2 the pie. The order
    // must stay as it is.
    for (const char *entry : {"Linee", "Barre", "Torte"})
        kind.CBAddItem(QString::fromUtf8(entry));
    DizionCmbBx(260, 2, kind);
    kind.setCBListIndex(0);
    band.addTool(QStringLiteral("2D")).setChecked(true);
    band.addTool(QStringLiteral("3D"));
    band.addTool(QStringLiteral("Legenda"));
    ui::Tool &dati = band.addTool(QStringLiteral("Dati"), ui::ButtonTool, QStringLiteral("Dati analitici ..."));
    dati.setChecked(true);
    band.addTool(QStringLiteral("Calcola"), ui::ButtonTool, QStringLiteral("Calcola Grafico"));
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita"));
    layout->addWidget(ActiveBar21);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmTesGr1::onToolClick);
    connect(ActiveBar21, &ui::CommandBar::ComboSelChange, this, [this](ui::Tool *) { ElabTipoGraf(); });

    MSChart1 = new QChart;
    MSChart1->legend()->setVisible(true);
    // The view takes ownership of the chart, which was created without a parent.
    chartView = new QChartView(MSChart1, this);
    chartView->setObjectName(QStringLiteral("MSChart1"));
    chartView->setMinimumHeight(320);
    layout->addWidget(chartView, 1);
    auto *caption = new QLabel(QStringLiteral("Rappresentazione a foglio di lavoro"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(caption);
    FlexGrid1 = new QTableWidget(this);
    FlexGrid1->setObjectName(QStringLiteral("FlexGrid1"));
    FlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(FlexGrid1);
    // at least 12600 × 9495 twips; 9000 twips high with the worksheet, 5700 without it
    setMinimumWidth(twips(12600));
    resize(twips(12600), twips(9000));
    // a double click widens every column to 1267 twips when the chart has more than one point
    connect(FlexGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        // The analysis by cause has a single point, so there a double click changes nothing; its
        // columns have this width from the start.
        if (rowLabels.size() > 1)
            for (int c = 0; c < FlexGrid1->columnCount(); ++c)
                FlexGrid1->setColumnWidth(c, twips(1267));
    });
}

std::function<void(frmTesGr1 &)> &frmTesGr1::modalRunner()
{
    static std::function<void(frmTesGr1 &)> runner;
    return runner;
}

void frmTesGr1::setModalRunner(std::function<void(frmTesGr1 &)> runner)
{
    modalRunner() = std::move(runner);
}

void frmTesGr1::Calcola()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Activate()"), [&] {
        ui::setMousePointerHourglass();
        DizionForm(3, objectName(), this);
        const bool availability = Tag == QStringLiteral("Disponibilità");
        // A null or a window of another type ends the reading, and the chart keeps what it had.
        // The return leaves only the lambda, so the pointer and the worksheet are still dealt with
        // after it.
        auto *source = qobject_cast<TreasuryAnalysisWindow *>(
            GWindows().Finestre.item(availability ? QStringLiteral("Settemiladue") : QStringLiteral("Settemilatre")));
        if (!source)
            return;
        const db::RecordsetPtr rs = source->DatAn->Recordset();
        if (!rs || rs->RecordCount() == 0)
            return;
        if (!availability && rs->Eof())
            rs->MoveFirst();
        // The loop below moves the source window's own recordset, so its place is kept and
        // restored afterwards. A bookmark can be taken only on a row, hence the empty value at
        // either end.
        const QVariant remembered = rs->Eof() || rs->Bof() ? QVariant() : rs->Bookmark();

        // up to twelve rows from the current one
        QStringList labels;
        QList<QList<double>> figures;
        largest = smallest = 0;
        for (int n = 0; n < 12 && !rs->Eof(); ++n, rs->MoveNext()) {
            if (availability) {
                // Outgoings are turned negative so that they are drawn below zero: ENTRATA 5000
                // and USCITA 3000 become 5000 and -3000, stored further down as 5 and -3.
                const double in = figure(rs, "ENTRATA"), out = -figure(rs, "USCITA"), balance = figure(rs, "SALDO"),
                             available = figure(rs, "DISPONIB");
                // the period whole ("Settembre 2026"): a cut name tells no month from another
                labels << rs->value(QStringLiteral("PERIODO")).toString().trimmed();
                figures << QList<double>{in, out, balance, available};
                largest = std::max({largest, in, available});
                smallest = std::min({smallest, out, available});
            } else {
                const double total = figure(rs, "TOTALE");
                labels << rs->value(QStringLiteral("CAUSALE")).toString().left(5);
                figures << QList<double>{total};
                largest = std::max(largest, total);
                smallest = std::min(smallest, total);
            }
        }
        if (remembered.isValid())
            rs->setBookmark(remembered);

        rowLabels.clear();
        columnLabels.clear();
        values.clear();
        if (availability) {
            // one point per period read: a period after the last is no period with 0 in it,
            // and the lines end at the last month instead of falling to 0
            for (int i = 0; i < labels.size(); ++i) {
                rowLabels << labels[i];
                // Figures are held in thousands: 12500 becomes 12.5 on the chart, and the
                // worksheet multiplies it by the toolbar's factor, which Calcola sets to 1000, to
                // get 12500 again.
                QList<double> row;
                for (int c = 0; c < 4; ++c)
                    row << figures[i][c] / 1000;
                values << row;
            }
            for (int message : {930, 931, 932, 933})
                columnLabels << DizionMsg(message);
        } else {
            // Here the layout is turned round: one unnamed point with one series per cause, so
            // each cause has its own name in the legend and its own slice in the pie, which shows
            // the first point only. Three causes give one row of three figures.
            rowLabels << QString();
            QList<double> row;
            for (int i = 0; i < figures.size(); ++i) {
                row << figures[i][0] / 1000;
                columnLabels << labels[i];
            }
            values << row;
            // Bars are chosen because one point gives a line nothing to join. This has to be set
            // before ElabTipoGraf, which reads the type from the tool.
            ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Tipo")).setCBListIndex(1);
        }
        ActiveBar21->Bands(QStringLiteral("Principale"))
            .Tools(QStringLiteral("Asse Y Valore"))
            .setText(QStringLiteral("1000"));
        ElabTipoGraf();
    });
    ui::setMousePointerDefault();
    GestioneDati(true);
}

void frmTesGr1::ElabTipoGraf()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabTipoGraf()"), [&] {
        // The old drawing goes before the test for values, so an empty result leaves an empty
        // chart and not the last one.
        MSChart1->removeAllSeries();
        for (QAbstractAxis *axis : MSChart1->axes())
            MSChart1->removeAxis(axis);
        const int type = ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Tipo")).CBListIndex();
        if (values.isEmpty())
            return;
        const int columns = int(columnLabels.size());
        if (type == 2) {
            // the pie of the first point's series
            auto *pie = new QPieSeries;
            // A slice has no sign, so an outgoing of -3 is given as 3. For the availability
            // analysis the first point is the period the reading began with.
            for (int c = 0; c < columns; ++c)
                pie->append(columnLabels[c], std::abs(values[0][c]));
            MSChart1->addSeries(pie);
            return;
        }
        auto *categories = new QBarCategoryAxis;
        // the labels are short enough for their columns: drawn whole, never cut to "..."
        categories->setTruncateLabels(false);
        // the category axis keeps one category per distinct text: a repeated or empty label
        // gets trailing blanks of its own
        QStringList shownLabels;
        const QStringList chartLabels =
            Tag == QStringLiteral("Disponibilità") ? availabilityChartLabels(rowLabels) : rowLabels;
        for (const QString &label : chartLabels) {
            // Of three equal labels the first stays as it is, the second gets one blank and the
            // third two; an empty label starts as a single blank.
            QString shown = label.isEmpty() ? QStringLiteral(" ") : label;
            while (shownLabels.contains(shown))
                shown += u' ';
            shownLabels << shown;
        }
        categories->append(shownLabels);
        auto *axis = new QValueAxis;
        axis->setTitleText(currencyAxisTitle());
        // A series can be attached only to an axis that is already in the chart, and only once it
        // is in the chart itself; hence addAxis here and addSeries before attachAxis in both
        // branches.
        MSChart1->addAxis(categories, Qt::AlignBottom);
        MSChart1->addAxis(axis, Qt::AlignLeft);
        double low = 0, high = 0;
        if (type == 1) {
            auto *bars = new QBarSeries;
            for (int c = 0; c < columns; ++c) {
                auto *set = new QBarSet(columnLabels[c]);
                for (const QList<double> &row : std::as_const(values)) {
                    *set << row[c];
                    low = std::min(low, row[c]);
                    high = std::max(high, row[c]);
                }
                bars->append(set);
            }
            MSChart1->addSeries(bars);
            bars->attachAxis(categories);
            bars->attachAxis(axis);
        } else {
            for (int c = 0; c < columns; ++c) {
                auto *line = new QLineSeries;
                line->setName(columnLabels[c]);
                for (int r = 0; r < values.size(); ++r) {
                    // The point's number is its x value, which puts it on the category at the same
                    // place in shownLabels.
                    line->append(r, values[r][c]);
                    low = std::min(low, values[r][c]);
                    high = std::max(high, values[r][c]);
                }
                MSChart1->addSeries(line);
                line->attachAxis(categories);
                line->attachAxis(axis);
            }
        }
        // low is at most 0 and high at least 0, so they are equal only when every figure is 0; the
        // axis then runs from 0 to 1 instead of having no height. Figures 5 and -3 give -3 to 5.
        axis->setRange(low, high > low ? high : low + 1);
        MSChartScale(MSChart1, largest, smallest);
    });
}

void frmTesGr1::GestioneDati(bool show)
{
    atRoutineBoundary(QStringLiteral("Sect. GestioneDati()"), [&] {
        FlexGrid1->setVisible(show);
        resize(width(), twips(show ? 9000 : 5700));
        if (!show)
            return;
        const int points = int(rowLabels.size()), series = int(columnLabels.size());
        // Read from the toolbar each time the worksheet is filled; ElabTipoGraf does not use it.
        // Text that is not a number gives 0, which makes every figure 0.
        const double factor =
            ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Asse Y Valore")).Text().toDouble();
        FlexGrid1->clear();
        // Rows 0 and 1 and column 0 stay empty; row 2 holds the points' labels, the series start
        // in row 3 and their names stand in the last column. Four series over twelve periods make
        // 7 rows and 14 columns.
        FlexGrid1->setRowCount(3 + series);
        FlexGrid1->setColumnCount(points + 2);
        auto put = [this](int row, int column, const QString &text, Qt::Alignment align) {
            auto *item = new QTableWidgetItem(text);
            item->setBackground(worksheetGrey);
            item->setTextAlignment(align);
            FlexGrid1->setItem(row, column, item);
        };
        const bool availability = Tag == QStringLiteral("Disponibilità");
        for (int c = 0; c < FlexGrid1->columnCount(); ++c)
            FlexGrid1->setColumnWidth(c, twips(availability ? 780 : 1267));
        for (int p = 0; p < points; ++p)
            put(2, p + 1, rowLabels[p], Qt::AlignCenter);
        for (int s = 0; s < series; ++s) {
            put(3 + s, points + 1, columnLabels[s].left(8) + QStringLiteral("  "), Qt::AlignLeft | Qt::AlignVCenter);
            for (int p = 0; p < points; ++p)
                put(3 + s, p + 1, ui::displayText(values[p][s] * factor, QStringLiteral("#,##0")),
                    Qt::AlignRight | Qt::AlignVCenter);
        }
        // the periods' names are whole: a column is never narrower than what it holds
        if (availability)
            for (int c = 0; c < FlexGrid1->columnCount(); ++c) {
                // Read first, because resizing to the contents overwrites it. The designed 780
                // twips are 52 pixels: contents of 70 widen the column to 70, contents of 30 leave
                // it at 52.
                const int designed = FlexGrid1->columnWidth(c);
                FlexGrid1->resizeColumnToContents(c);
                FlexGrid1->setColumnWidth(c, std::max(designed, FlexGrid1->columnWidth(c)));
            }
        FlexGrid1->setFocus();
    });
}

void frmTesGr1::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    if (name == QLatin1String("Uscita")) {
        close();
        return;
    }
    // The tool is off while its action runs, so a second click cannot start it again during a
    // reading or a print; it is turned on again at the end whichever branch ran.
    tool->setEnabled(false);
    if (name == QLatin1String("2D") || name == QLatin1String("3D")) {
        // the chart has no third dimension: "3D" keeps its check and draws the 2D chart
        band.Tools(QStringLiteral("2D")).setChecked(name == QLatin1String("2D"));
        band.Tools(QStringLiteral("3D")).setChecked(name == QLatin1String("3D"));
        ElabTipoGraf();
    } else if (name == QLatin1String("Legenda")) {
        MSChart1->legend()->setVisible(!MSChart1->legend()->isVisible());
    } else if (name == QLatin1String("Dati")) {
        tool->setChecked(!tool->Checked());
        GestioneDati(tool->Checked());
    } else if (name == QLatin1String("Calcola")) {
        Calcola();
    } else if (name == QLatin1String("Stampa")) {
        askAndPrintWindowImage(this);
    }
    tool->setEnabled(true);
}

void showTreasuryChart(const QString &tag, const QString &caption)
{
    frmTesGr1 chart;
    // Tag has to be set before Calcola, which picks the source window and the layout by it.
    chart.Tag = tag;
    chart.setWindowTitle(caption);
    chart.Calcola();
    if (frmTesGr1::modalRunner())
        frmTesGr1::modalRunner()(chart);
    else
        chart.exec();
}
