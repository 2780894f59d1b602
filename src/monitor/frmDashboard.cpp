/*
 * Shows a company's payments, income, sales, bank balances and cash flow for one year, as charts
 * and text on a scrolling panel. ElabSql is the centre: it reads the figures for yearSuffix_ and
 * redraws them stage by stage, leaving the cash-flow chart to ProcessCashFlow. The constructor
 * builds and fills the controls, connects them and only then chooses the first year, which starts
 * the first load. Buttons and the cash-flow chart open other windows through the main window's
 * tools, whose enabled state tells whether a window may be opened.
 */
#include "monitor/frmDashboard.h"

#include "core/CurrencyAxisTitle.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/OutsideLinks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/ControlRanges.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/WindowImagePrint.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/engine/DashboardFigures.h"
#include "monitor/engine/TaskTips.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueText.h"
#include "platform/widgets/CommandBar.h"
#include "treasury/engine/TreasuryAnalyses.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace
{

// A chart whose click starts its action.
class ClickableChart : public QChartView
{
public:
    ClickableChart() : QChartView(new QChart) {}
    // May stay empty, and the press is then swallowed without effect; the constructor gives an
    // action to MSChart5 only.
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // the charts are not zoomed or dragged: a press is the click that starts the action
        event->accept();
        if (clicked)
            clicked();
    }
};

// The path is put together at each call, so it follows the current company folder, which must end
// with its separator: "ANNI" becomes the folder plus "ANNI.mdf".
std::shared_ptr<db::Session> company(const char *catalogue)
{
    return db::pooledSession(
        connectionStringFor(GCompanyFolder().PathDitta + QString::fromLatin1(catalogue) + QStringLiteral(".mdf")));
}

QString amount(double value)
{
    return ui::displayText(value, QStringLiteral("#,###.#0"));
}

// The two shares as two series, the amounts in the tool tip.
void showSplit(QChartView *view, const dashboard::Split &split, int firstLabel, int secondLabel)
{
    QChart *chart = view->chart();
    const QString title = chart->title();
    // removeAllSeries leaves the axes on the chart, so they are taken off separately; otherwise
    // each refresh would add one more scale beside the plot.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    // The sets pass to the series and the series to the chart, so nothing is deleted here: the
    // next refresh frees them through removeAllSeries.
    auto *series = new QBarSeries;
    auto *first = new QBarSet(DizionMsg(firstLabel));
    *first << split.firstShare;
    auto *second = new QBarSet(DizionMsg(secondLabel));
    *second << split.secondShare;
    series->append(first);
    series->append(second);
    chart->addSeries(series);
    auto *axis = new QValueAxis;
    // The floor is 0 unless a share is negative: shares of 62.5 and 37.5 are drawn on 0 to 100, a
    // share of -10 lowers the start to -10.
    axis->setRange(std::min(0.0, std::min(split.firstShare, split.secondShare)), 100);
    chart->addAxis(axis, Qt::AlignLeft);
    // Works only once both the series and the axis belong to the chart, hence after addSeries and
    // addAxis.
    series->attachAxis(axis);
    chart->setTitle(title);
    view->setToolTip(first->label() + QStringLiteral(": ") + amount(split.first) + QStringLiteral(" - ") +
                     second->label() + QStringLiteral(": ") + amount(split.second));
}

// Columns of values (one list per series) over the labels, as lines or bars.
void showColumns(QChart *chart, const QStringList &labels, const QStringList &names, const QList<QList<double>> &values,
                 bool bars, QValueAxis *axis)
{
    chart->removeAllSeries();
    for (QAbstractAxis *old : chart->axes())
        chart->removeAxis(old);
    auto *categories = new QBarCategoryAxis;
    // the labels are short enough for their columns, in the small type of a panel of five
    // charts (twelve months side by side in half the window): drawn whole, never cut to "..."
    categories->setTruncateLabels(false);
    QFont small = categories->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 5 / 6);
    categories->setLabelsFont(small);
    categories->append(labels);
    chart->addAxis(categories, Qt::AlignBottom);
    // The chart takes over the caller's axis, so each call needs a new one. The caller may go on
    // adjusting it through its pointer, as ProcessCashFlow does.
    chart->addAxis(axis, Qt::AlignLeft);
    if (bars) {
        // Bars share one series with a set per list, which places them side by side within a
        // label; lines need a series for each list. A list without a name gets an empty one.
        auto *series = new QBarSeries;
        for (int s = 0; s < values.size(); ++s) {
            auto *set = new QBarSet(names.value(s));
            for (double v : values[s])
                *set << v;
            series->append(set);
        }
        chart->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(axis);
        return;
    }
    for (int s = 0; s < values.size(); ++s) {
        auto *line = new QLineSeries;
        line->setName(names.value(s));
        // The x value is the position of the label: a category axis centres its first label on 0,
        // so with twelve months point 11 falls on December.
        for (int i = 0; i < values[s].size(); ++i)
            line->append(i, values[s][i]);
        chart->addSeries(line);
        line->attachAxis(categories);
        line->attachAxis(axis);
    }
}

// The value axis from the lowest to the highest of the figures (0 included), on round numbers;
// an axis over figures that are all 0 keeps one unit above 0.
void coverFigures(QValueAxis *axis, const QList<QList<double>> &values)
{
    // Starting both ends at 0 keeps 0 on the axis: figures from 120 to 950 give 0 to 950, figures
    // from -80 to -20 give -80 to 0.
    double low = 0, high = 0;
    for (const QList<double> &series : values)
        for (double v : series) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    axis->setRange(low, high > low ? high : low + 1);
    // Comes after setRange because it rounds the range that is already set.
    axis->applyNiceNumbers();
}

// About six ticks a round step apart (1, 2, 2.5 or 5 times a power of ten), one of them at 0.
void ticksFromZero(QValueAxis *axis)
{
    const double span = axis->max() - axis->min();
    // An empty span would send log10 to minus infinity below.
    if (span <= 0)
        return;
    // A span of 1200 gives a rough step of 200 and a power of 100; factor 1 is too small, factor 2
    // fits, so the step is 200. A rough step of 700 exceeds 5 times 100 and keeps the initial
    // 1000.
    const double rough = span / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (double factor : {1.0, 2.0, 2.5, 5.0})
        if (rough <= factor * power) {
            step = factor * power;
            break;
        }
    // With dynamic ticks the anchor fixes where counting starts, so an axis from -300 to 900 with
    // step 200 is marked at -200, 0, 200 and so on up to 800, not at -300.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setTickType(QValueAxis::TicksDynamic);
}

// The viewport of the scrolling panel: the panel keeps its designed height and the
// viewport's width; the scroll bar moves it.
class PanelViewport : public QWidget
{
public:
    // Null until the constructor sets it. The panel is in no layout, since VScroll1 has to move it
    // freely, so its width must be passed on by hand at each resize.
    QWidget *panel = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (panel)
            panel->resize(width(), panel->height());
    }
};

// In twips. Used for the fixed height of the panel and for the range of the scroll bar, so both
// change together.
constexpr int panelHeightTwips = 13900;
constexpr int hidingScrollValue = 4625;

// Null when the main window, its command bar or the tool is missing; callers treat that like a
// disabled tool and do nothing.
ui::Tool *mainTool(const QString &band, const QString &tool)
{
    MainWindowLink *main = mainWindowLink();
    ui::CommandBar *bar = main ? main->commandBar() : nullptr;
    return bar ? bar->findTool(band, tool) : nullptr;
}

} // namespace

// The order matters: controls first, because DizionForm is handed the finished window, then the
// lists, then the connections, so that filling the lists starts no queries, and the first year
// last.
frmDashboard::frmDashboard(QWidget *parent)
    : WorkWindow(QStringLiteral("frmDashboard"), QStringLiteral("Dashboard"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"), {QStringLiteral("Run"), QStringLiteral("Stampa"),
                                                               QStringLiteral("BI"), QStringLiteral("Uscita")});
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    ui::Tool &year = band.addTool(QStringLiteral("Anno"), ui::ComboBoxTool);
    ui::Tool &kind = band.addTool(QStringLiteral("Tipo"), ui::ComboBoxTool);

    // the panel: charts in pairs, the month lists under their charts, the bank text, the
    // buttons and the three links
    auto *viewport = addControl<PanelViewport>(QStringLiteral("Frame1Viewport"));
    Frame1 = new QWidget(viewport);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // From here on the viewport's resize event keeps the panel as wide as itself.
    viewport->panel = Frame1;
    auto *grid = new QGridLayout(Frame1);
    auto chart = [](const char *name, const QString &title) {
        auto *view = new ClickableChart;
        view->setObjectName(QString::fromLatin1(name));
        view->chart()->setTitle(title);
        view->setMinimumHeight(220);
        return view;
    };
    auto named = [](auto *control, const char *name) {
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };
    MSChart1 = chart("MSChart1", QStringLiteral("Sales Payments"));
    Combo3 = named(new QComboBox, "Combo3");
    MSChart2 = chart("MSChart2", QStringLiteral("Purchase Payments"));
    Combo1 = named(new QComboBox, "Combo1");
    MSChart3 = chart("MSChart3", QStringLiteral("Income, Expenses"));
    MSChart4 = chart("MSChart4", QStringLiteral("Sales"));
    MSChart5 = chart("MSChart5", QStringLiteral("Cash-Flow"));
    Text1 = named(new QPlainTextEdit, "Text1");
    Text1->setReadOnly(true);
    Text1->setFont(QFont(QStringLiteral("Courier New")));
    auto *banks = new QWidget;
    auto *banksLayout = new QVBoxLayout(banks);
    banksLayout->setContentsMargins(0, 0, 0, 0);
    auto *banksCaption = named(new QLabel(QStringLiteral("CONTI CORRENTI BANCARI")), "LabelText1");
    banksCaption->setBuddy(Text1);
    banksLayout->addWidget(banksCaption);
    banksLayout->addWidget(Text1, 1);
    grid->addWidget(MSChart1, 0, 0);
    grid->addWidget(MSChart2, 0, 1);
    // The numbers do not follow the charts: Combo3 is the month of MSChart2 above it, Combo1,
    // placed further down, the month of MSChart3.
    grid->addWidget(Combo3, 1, 1);
    grid->addWidget(MSChart3, 2, 0);
    grid->addWidget(banks, 2, 1);
    grid->addWidget(Combo1, 3, 0);
    grid->addWidget(MSChart4, 4, 0);
    grid->addWidget(MSChart5, 4, 1);

    const char *const captions[] = {"UPDATE CASH-FLOW", "ANALYTICAL BALANCE",  "ANALYTICAL BUDGET",
                                    "BALANCE SHEETS",   "ACCOUNTING PAYMENTS", "BUSINESS INTELLIGENCE"};
    // Addresses of the member pointers, so the loop fills Command1 to Command6 in the order of the
    // captions. Moving a caption gives its text to another button, while the action connected
    // below stays where it was.
    QPushButton **buttons[] = {&Command1, &Command2, &Command3, &Command4, &Command5, &Command6};
    auto *buttonRow = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        *buttons[i] = new QPushButton(QString::fromLatin1(captions[i]));
        (*buttons[i])->setObjectName(QStringLiteral("Command") + QString::number(i + 1));
        buttonRow->addWidget(*buttons[i]);
    }
    grid->addLayout(buttonRow, 5, 0, 1, 2);
    auto *linkRow = new QHBoxLayout;
    QLabel **links[] = {&Link1, &Link2, &Link3};
    for (int i = 0; i < 3; ++i) {
        // A link without a configured address is built but hidden. A QLabel has no click signal,
        // so the window filters its events and answers in eventFilter.
        const QString address = linkAddress(i + 1);
        *links[i] = new QLabel(address);
        (*links[i])->setObjectName(QStringLiteral("Link") + QString::number(i + 1));
        (*links[i])->setCursor(Qt::PointingHandCursor);
        (*links[i])->setVisible(!address.isEmpty());
        (*links[i])->installEventFilter(this);
        linkRow->addWidget(*links[i]);
    }
    linkRow->addStretch(1);
    grid->addLayout(linkRow, 6, 0, 1, 2);
    Frame1->setFixedHeight(ui::twipsToPixels(panelHeightTwips));
    VScroll1 = new QScrollBar(Qt::Vertical);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    auto *scrolling = new QHBoxLayout(viewport);
    scrolling->setContentsMargins(0, 0, 0, 0);
    scrolling->addStretch(1);
    // Added after Frame1, the scroll bar lies above the panel, which fills the whole width beneath
    // it.
    scrolling->addWidget(VScroll1);
    viewport->setMinimumHeight(300);
    viewport->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmDashboard::VScroll1_Change);

    // This program's main window has no balance sheets: the button is not offered.
    Command4->hide();

    // Loading: size, scroll bar, month lists, years, chart types, then every figure.
    QString phase = QStringLiteral("Phase 1 -> DizionForm()");
    // The title is a function and not a text, so that it reads the phase reached when the failure
    // happens.
    atRoutineBoundary([&] { return QStringLiteral("Sect. Form_Load() - ") + phase; },
                      [&] {
                          DizionForm(3, objectName(), this);
                          // Twips: without a stored width, 6500 - 430 gives 6070; a stored 1800
                          // would give 1370 and is raised to 1500.
                          const int mainWidth = QSettings(ui::applicationTitle(), ui::applicationTitle())
                                                    .value(QStringLiteral("Settings/MainWidth"), 6500)
                                                    .toInt();
                          resize(ui::twipsToPixels(std::max(mainWidth - 430, 1500)), ui::twipsToPixels(10900));
                          AttesaRnd(2, 0);
                          phase = QStringLiteral("Phase 2 -> Scroll controls");
                          // The scroll bar counts in twips, not pixels: 15600 - 13900 + 3200 gives
                          // a range of 0 to 4900.
                          VScroll1->setMaximum(std::max(0, 15600 - panelHeightTwips + 3200));
                          VScroll1->setSingleStep(100);
                          VScroll1->setPageStep(10900);
                          phase = QStringLiteral("Phase 3 -> Load years/months");
                          // The position in the list is the month number less 1, which ElabSql
                          // relies on. The names start as Italian, with a capital set by hand
                          // ("gennaio" becomes "Gennaio"), and are handed to the dictionary below
                          // when it is not the default one.
                          for (int m = 1; m <= 12; ++m) {
                              const QString name = QLocale(QLocale::Italian).monthName(m);
                              Combo3->addItem(name.left(1).toUpper() + name.mid(1));
                              Combo1->addItem(name.left(1).toUpper() + name.mid(1));
                          }
                          // the two month lists are plain combo boxes: their vocabulary is
                          // filled as a list box's is (mode 1), not as a toolbar combo's
                          if (GLocale().Dizionario != QLatin1String("Default")) {
                              DizionCmbBx(95, 1, Combo3);
                              DizionCmbBx(95, 1, Combo1);
                          }
                          // No month is selected at the start; ElabSql turns index -1 into month
                          // 0.
                          Combo3->setCurrentIndex(-1);
                          Combo1->setCurrentIndex(-1);
                          phase = QStringLiteral("Phase 4 -> Graph type");
                          // The order is fixed: showColumns draws bars when the chosen index is 1,
                          // the second entry.
                          for (const char *entry : {"Linee", "Barre"})
                              kind.CBAddItem(QString::fromUtf8(entry));
                          DizionCmbBx(260, 2, kind);
                          kind.setCBListIndex(0);
                          // Offers at most two years and stops at the first empty one.
                          for (int i = 0; i < 2 && !GSession().ElencoAnni[size_t(i)].isEmpty(); ++i)
                              year.CBAddItem(GSession().ElencoAnni[size_t(i)]);
                      });

    connect(ActiveBarPrc, &ui::CommandBar::ComboSelChange, this, [this](ui::Tool *tool) {
        atRoutineBoundary(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
            if (tool->Name() == QLatin1String("Anno"))
                chooseYear();
            else if (tool->Name() == QLatin1String("Tipo"))
                ElabTipoGraf();
        });
    });
    // `activated` comes only from the user's choice, not from setCurrentIndex, so resetting the
    // lists in code starts no queries. A month does not touch the cash flow, hence false.
    connect(Combo3, &QComboBox::activated, this, [this] { ElabSql(false); });
    connect(Combo1, &QComboBox::activated, this, [this] { ElabSql(false); });
    connect(Command1, &QPushButton::clicked, this, [this] { UpdateCashFlow(); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { ProcessAnalytical(QStringLiteral("Mov.ti Bilanci"), QStringLiteral("Analisi Bilanci")); });
    connect(Command3, &QPushButton::clicked, this,
            [this] { ProcessAnalytical(QStringLiteral("Mov.ti Budget"), QStringLiteral("Analisi Budget")); });
    connect(Command5, &QPushButton::clicked, this, [this] { AccountingPayments(); });
    // Tag is read at the click, so a value given after construction still counts.
    connect(Command6, &QPushButton::clicked, this, [this] {
        atRoutineBoundary(QStringLiteral("Sect. Command6_Click()"), [&] { BusinessIntelligence(Tag()); });
    });
    // The cast holds because every chart of the panel is made by the `chart` helper above, which
    // creates ClickableChart objects.
    static_cast<ClickableChart *>(MSChart5)->clicked = [this] { openAvailability(); };

    // Without a year nothing is loaded and yearSuffix_ stays empty. Should setting the index
    // already have raised ComboSelChange, the second chooseYear finds the same suffix and returns.
    if (year.CBListCount() > 0) {
        year.setCBListIndex(0);
        chooseYear();
    }
}

QString frmDashboard::chosenYear() const
{
    return ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anno")).Text();
}

int frmDashboard::lineOrBar() const
{
    return ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Tipo")).CBListIndex();
}

// Empty when the chosen year is that of the working date, so callers pass a year on only when it
// differs: with a working date in 2024, "2023" comes back as "2023" and "2024" as empty.
QString frmDashboard::differingYear() const
{
    return QString::number(dashboard::workingDate().year()) == chosenYear() ? QString() : chosenYear();
}

void frmDashboard::progress(int value)
{
    if (MainWindowLink *main = mainWindowLink())
        if (QProgressBar *bar = main->progressBar())
            bar->setValue(value);
}

// Choosing the same year again does nothing. The first choice draws the stored cash flow; a later
// one recalculates it through UpdateCashFlow, which also redraws it, so ElabSql is told to leave
// it out.
void frmDashboard::chooseYear()
{
    const QString entry = chosenYear();
    if (entry.size() < 2 || entry.right(2) == yearSuffix_)
        return;
    const bool earlier = !yearSuffix_.isEmpty();
    // Must be set before the calls below, as ElabSql reads its year from here: "2024" becomes
    // "24".
    yearSuffix_ = entry.right(2);
    if (earlier) {
        UpdateCashFlow();
        ElabSql(false);
    } else {
        ElabSql(true);
    }
}

// Runs the stages one after the other, with `status` naming the current one. A failure ends the
// run: what was drawn before it stays new, the rest keeps its former content.
void frmDashboard::ElabSql(bool cashFlow)
{
    if (yearSuffix_.isEmpty())
        return;
    QString status;
    // The exception is kept and shown only after the progress bar is back at 0; reporting it
    // inside the catch would leave the bar standing behind the error box.
    std::exception_ptr failure;
    try {
        using namespace dashboard;
        const QDate working = workingDate();
        progress(10);
        status = QStringLiteral("Sales Payments ... ElabSql()");
        std::shared_ptr<db::Session> anni = company("ANNI");
        showSplit(MSChart1, openItems(*anni, Side::Customers, working), 1591, 1592);
        progress(30);
        AttesaRnd(3, 0);
        status = QStringLiteral("Purchase Payments ... ElabSql()");
        // The list index plus 1 is the month: March has index 2 and gives 3, no selection gives 0.
        // The customers' chart above takes no month at all.
        showSplit(MSChart2, openItems(*anni, Side::Suppliers, working, Combo3->currentIndex() + 1), 1591, 1592);
        progress(50);
        AttesaRnd(3, 0);
        status = QStringLiteral("Income, Expenses ... ElabSql()");
        std::shared_ptr<db::Session> journal = company("CONTABPN");
        // Same rule for the month, from Combo1, on the journal session that also serves the sales
        // and the bank balances.
        showSplit(MSChart3, incomeExpenses(*journal, yearSuffix_, Combo1->currentIndex() + 1), 1361, 1362);
        MSChart3->chart()->setTitle(titleWithYear(MSChart3->chart()->title(), chosenYear()));
        progress(70);
        AttesaRnd(3, 0);
        status = QStringLiteral("Sales ... ElabSql()");
        const Sales sales = salesByMonth(*journal, yearSuffix_);
        QStringList months;
        QList<double> shares;
        // Labels and shares are filled in step from January on, so months[m] and sales.amounts[m]
        // mean the same month in the tool tip loop below.
        for (int m = 1; m <= 12; ++m) {
            months << monthLabel(m);
            shares << sales.shares[size_t(m - 1)];
        }
        // Shares are percentages, so the scale stays 0 to 100 and years can be compared by eye;
        // the amounts themselves appear only in the tool tip.
        auto *axis = new QValueAxis;
        axis->setRange(0, 100);
        showColumns(MSChart4->chart(), months, {chosenYear()}, {shares}, lineOrBar() == 1, axis);
        MSChart4->chart()->setTitle(titleWithYear(MSChart4->chart()->title(), chosenYear()));
        QString tip;
        for (int m = 0; m < 12; ++m)
            tip += months[m] + QStringLiteral(": ") + amount(sales.amounts[size_t(m)]) + u'\n';
        MSChart4->setToolTip(tip.trimmed());
        progress(90);
        AttesaRnd(3, 0);
        status = QStringLiteral("Bank Accounts ... ElabSql()");
        Text1->clear();
        Text1->setPlainText(bankBalancesText(*journal, yearSuffix_));
        progress(100);
        status = QStringLiteral("Cash-Flow ... ElabSql()");
        // ProcessCashFlow reports its failures under its own title, apart from the stages here.
        if (cashFlow)
            ProcessCashFlow();
        AttesaRnd(5, 0);
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached with and without a failure, so the bar never stays half filled.
    progress(0);
    // Throws the kept exception again inside the boundary, so it is reported like any other, with
    // the stage in the title.
    if (failure)
        atRoutineBoundary(QStringLiteral("Sect. ElabSql() - ") + status, [&] { std::rethrow_exception(failure); });
}

void frmDashboard::ProcessCashFlow()
{
    atRoutineBoundary(QStringLiteral("Sect. ProcessCashFlow()"), [&] {
        using namespace dashboard;
        // The session is a temporary that this statement holds only until its end; the loop below
        // works on the returned list alone.
        const QList<CashFlowPeriod> periods = cashFlowPeriods(*company("CONTAB"));
        QStringList labels;
        QList<QList<double>> values(4);
        for (const CashFlowPeriod &p : periods) {
            labels << p.label;
            // Drawn in thousands: 12500 becomes 12.5. The four lists must keep the order of the
            // four names given to showColumns.
            values[0] << p.income / 1000;
            values[1] << p.expenses / 1000;
            values[2] << p.balance / 1000;
            values[3] << p.availability / 1000;
        }
        labels = availabilityChartLabels(labels);
        auto *axis = new QValueAxis;
        axis->setTitleText(currencyAxisTitle());
        showColumns(MSChart5->chart(), labels, {DizionMsg(930), DizionMsg(931), DizionMsg(932), DizionMsg(933)}, values,
                    lineOrBar() == 1, axis);
        // the axis covers every figure drawn; its ends then take the fixed steps of the
        // figures' largest and smallest value, which the scale reads in units
        coverFigures(axis, values);
        // Taken from the periods themselves, in whole units, unlike the values drawn, which are
        // already divided by 1000.
        const AxisRange range = cashFlowRange(periods);
        MSChartScale(MSChart5->chart(), range.max, range.min);
        // Has to come last, because the step is worked out from the final ends of the axis.
        ticksFromZero(axis);
    });
}

// Recalculates the cash flow for the full year and draws the result. The button is off meanwhile,
// so a second click cannot start another run, and it is switched on again outside the boundary so
// that a reported failure gets there too.
void frmDashboard::UpdateCashFlow()
{
    Command1->setEnabled(false);
    atRoutineBoundary(QStringLiteral("Sect. Command1_Click()"), [&] {
        const QString failure = dashboard::updateCashFlow(chosenYear().toInt());
        // The engine returns its failure as text; thrown here, it takes the same way to the user
        // as an exception and skips the redrawing.
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        ProcessCashFlow();
    });
    Command1->setEnabled(true);
}

// Both the sales and the cash-flow chart depend on the type, so everything is read and drawn
// again, cash flow included.
void frmDashboard::ElabTipoGraf()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabTipoGraf()"), [&] { ElabSql(true); });
}

void frmDashboard::openAvailability()
{
    // The main window's tool serves as the lock: a missing or disabled one stops the request, and
    // it is disabled after a successful opening so that a second click does not open the window
    // again.
    ui::Tool *tool = mainTool(QStringLiteral("Analisi"), QStringLiteral("Disponibilità"));
    if (!tool || !tool->Enabled())
        return;
    const auto open = windowRequest<bool(MainWindowLink *, int)>(QStringLiteral("ApriAnalisiTes"));
    // 0 stands for the year of the working date; another year is passed as a number.
    const QString year = differingYear();
    if (open && open(mainWindowLink(), year.isEmpty() ? 0 : year.toInt()))
        tool->setEnabled(false);
}

void frmDashboard::ProcessAnalytical(const QString &toolName, const QString &mode)
{
    atRoutineBoundary(QStringLiteral("Sect. ProcessAnalytical()"), [&] {
        ui::Tool *tool = mainTool(QStringLiteral("Analisi1"), toolName);
        if (!tool || !tool->Enabled())
            return;
        // An opener that is not registered comes back empty and the click has no effect. Unlike
        // openAvailability, this one passes the two-digit year, whichever year is chosen.
        const auto open =
            windowRequest<bool(MainWindowLink *, const QString &, const QString &)>(QStringLiteral("ApriAnalisiAna"));
        if (open && open(mainWindowLink(), mode, yearSuffix_))
            tool->setEnabled(false);
    });
}

void frmDashboard::BusinessIntelligence(const QString &program)
{
    Business_Intelligence(nullptr, program, QString(), QString(), QString(), differingYear());
}

void frmDashboard::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineBoundary(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
        // The flag is set only when a tip was written; after a 0 the next click asks again. This
        // runs before the tool's own action.
        if (!tipAsked_ && Tasks_Manager_Adv(11) != 0)
            tipAsked_ = true;
        if (name == QLatin1String("Run")) {
            ElabSql(true);
        } else if (name == QLatin1String("Stampa")) {
            askAndPrintWindowImage(this);
        } else if (name == QLatin1String("BI")) {
            MainWindowLink *main = mainWindowLink();
            // Ten characters are compared because the program name tested for is ten long; a
            // missing main window gives an empty caption and so the second name.
            const QString caption = main && main->frame() ? main->frame()->windowTitle() : QString();
            BusinessIntelligence(caption.left(10) == QLatin1String("@/ZAVRO XJ") ? QStringLiteral("@/ZAVRO XJ")
                                                                                 : QStringLiteral("@/ZAVRO"));
        }
    });
    // Leaving is handled last and outside the boundary, because the base class takes over from
    // here; the pointer is reset first.
    if (name == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        WorkWindow::onToolClick(tool);
    }
}

void frmDashboard::VScroll1_Change(int value)
{
    atRoutineExit(QString(), [&] {
        // the panel's top is 600 twips less the value; the viewport starts at 600
        Frame1->move(0, -ui::twipsToPixels(value));
        // Only this one exact value hides the three controls; any other position shows them again.
        const bool shown = value != hidingScrollValue;
        for (QWidget *w :
             {static_cast<QWidget *>(Command5), static_cast<QWidget *>(Combo3), static_cast<QWidget *>(Combo1)})
            w->setVisible(shown);
    });
}

// Number 2 reads "Settings/DashboardLink2". A missing or blank setting gives an empty text, which
// hides the label.
QString frmDashboard::linkAddress(int number)
{
    return QSettings(ui::applicationTitle(), ui::applicationTitle())
        .value(QStringLiteral("Settings/DashboardLink%1").arg(number))
        .toString()
        .trimmed();
}

// Reads the setting afresh at the click, so the page opened can differ from the address shown if
// the setting changed meanwhile.
void frmDashboard::openLink(int number)
{
    atRoutineExit(QString(), [&] {
        // only a web page over https: a setting is no way to start a program or open a file
        const QUrl url(linkAddress(number), QUrl::StrictMode);
        // An empty address is no valid URL and ends here. QUrl lowers the scheme, so "HTTPS"
        // passes the comparison too.
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            return;
        BrowserInternet(url.toString());
    });
}

void frmDashboard::AccountingPayments()
{
    atRoutineBoundary(QStringLiteral("Sect. Command5_Click()"), [&] {
        // the customers' and suppliers' statements belong to a sibling program: this main
        // window has no "Stampa Estratti C/to", and the button is disabled here
        ui::Tool *tool =
            mainTool(QStringLiteral("C-3Partite Clienti/Fornitori"), QStringLiteral("Stampa Estratti C/to"));
        if (!tool || !tool->Enabled())
            return;
        if (const auto statements = windowRequest<void(const QString &)>(QStringLiteral("ElabEstrCC")))
            statements(yearSuffix_);
    });
}

void frmDashboard::Form_Unload()
{
    atRoutineBoundary(QStringLiteral("Sect. Form_Unload()"), [&] {
        WorkWindow::Form_Unload();
        AttesaRnd(5, 0);
    });
}

bool frmDashboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Link1 || watched == Link2 || watched == Link3) {
            // Acts on the release of any mouse button. The numbers match those used to build the
            // labels, and returning true keeps the event from the label itself.
            openLink(watched == Link1 ? 1 : watched == Link2 ? 2 : 3);
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void frmDashboard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        // The same full refresh as the Run tool; returning here keeps the key from the base class.
        ElabSql(true);
        return;
    }
    WorkWindow::keyPressEvent(event);
}

// Tag tells which main window opened the dashboard and so which pair of bands holds its Dashboard
// tool.
QList<WorkWindow::MainTool> frmDashboard::toolsToEnable() const
{
    if (Tag() == QLatin1String("@/ZAVRO XJ"))
        return {{QStringLiteral("Zavro Tesoreria"), QStringLiteral("Dashboard")},
                {QStringLiteral("zToolbarT"), QStringLiteral("Dashboard")}};
    return {{QStringLiteral("Statistica"), QStringLiteral("Dashboard")},
            {QStringLiteral("zToolbar1"), QStringLiteral("Dashboard")}};
}
