// The dashboard window on the demonstration company, opened as the main window's "Dashboard"
// opens it: its charts and bank text, the choice of year, the cash-flow update and the
// buttons that open the detailed analyses.
#include "MonitorFixture.h"

#include "core/DataAccess.h"
#include "core/GlobalLocale.h"
#include "core/GlobalWindows.h"
#include "core/Languages.h"
#include "core/Messages.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/frmDashboard.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/TestPrompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QValueAxis>
#include <QXYSeries>

class DashboardWindowTest : public MonitorTest
{
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GLocale().StileDataSql = 3;
        // the demonstration company's years, newest first, as the login lists them
        GSession().ElencoAnni[0] = QStringLiteral("2026");
        GSession().ElencoAnni[1] = QStringLiteral("2025");
        ui::CommandBar *bar = main->commandBar();
        bar->addBand(QStringLiteral("Zavro Tesoreria"), ui::BandType::Toolbar).addTool(QStringLiteral("Dashboard"));
        bar->addBand(QStringLiteral("Analisi"), ui::BandType::Toolbar).addTool(QStringLiteral("Disponibilità"));
        ui::Band &analytic = bar->addBand(QStringLiteral("Analisi1"), ui::BandType::Toolbar);
        analytic.addTool(QStringLiteral("Mov.ti Bilanci"));
        analytic.addTool(QStringLiteral("Mov.ti Budget"));
    }
    frmDashboard *open(short analyticRight = -1)
    {
        auto *w = new frmDashboard;
        return Dashboard(w, main.get(), QStringLiteral("@/ZAVRO XJ"), analyticRight, main->commandBar()) ? w : nullptr;
    }
    ui::Tool &mainTool(const QString &band, const QString &tool) { return main->commandBar()->Bands(band).Tools(tool); }
    static int seriesCount(QChartView *view) { return int(view->chart()->series().size()); }
    int userRows()
    {
        return scalar(contab(), QStringLiteral("SELECT COUNT(*) FROM tbTDisp WHERE NUMEROUT = ?"),
                      {GSession().NumUtente})
            .toInt();
    }
};

TEST_F(DashboardWindowTest, OpensWithTheFiguresOfTheNewestYear)
{
    frmDashboard *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->yearSuffix(), QStringLiteral("26"));
    EXPECT_FALSE(mainTool(QStringLiteral("Zavro Tesoreria"), QStringLiteral("Dashboard")).Enabled());
    for (QChartView *chart : {w->MSChart1, w->MSChart2, w->MSChart3, w->MSChart4})
        EXPECT_EQ(seriesCount(chart), 1) << chart->objectName().toStdString();
    EXPECT_TRUE(w->MSChart1->toolTip().startsWith(DizionMsg(1591) + QStringLiteral(": ")))
        << w->MSChart1->toolTip().toStdString();
    EXPECT_TRUE(w->MSChart3->toolTip().contains(DizionMsg(1361) + QStringLiteral(": ")));
    EXPECT_TRUE(w->MSChart3->chart()->title().endsWith(QStringLiteral(" (2026)")));
    EXPECT_TRUE(w->Text1->toPlainText().startsWith(QStringLiteral("4100"))) << w->Text1->toPlainText().toStdString();
    EXPECT_TRUE(w->Command4->isHidden());
    EXPECT_FALSE(w->Command5->isEnabled());
    // the sales chart: one column per month
    const auto *sales = qobject_cast<QXYSeries *>(w->MSChart4->chart()->series().value(0));
    ASSERT_NE(sales, nullptr); // lines, the first chart type
    EXPECT_EQ(sales->count(), 12);
}

TEST_F(DashboardWindowTest, AnotherYearRebuildsTheCashFlowAndTheChartOpensTheAvailability)
{
    frmDashboard *w = open();
    ASSERT_NE(w, nullptr);
    ui::Tool &year = w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Anno"));
    EXPECT_EQ(userRows(), 0);
    year.chooseItem(0); // the same year: nothing happens
    EXPECT_EQ(userRows(), 0);
    year.chooseItem(1);
    EXPECT_EQ(w->yearSuffix(), QStringLiteral("25"));
    EXPECT_GT(userRows(), 1);
    EXPECT_EQ(seriesCount(w->MSChart5), 4);
    EXPECT_TRUE(w->MSChart3->chart()->title().endsWith(QStringLiteral(" (2025)")));
    EXPECT_EQ(w->MSChart3->chart()->title().count(u'('), 1);

    w->Command1->click(); // "UPDATE CASH-FLOW" of the chosen year
    EXPECT_GT(userRows(), 1);
    EXPECT_TRUE(w->Command1->isEnabled());

    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->MSChart5->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->MSChart5->viewport(), &press);
    EXPECT_NE(GWindows().Finestre.item(QStringLiteral("Settemiladue")), nullptr);
    EXPECT_FALSE(mainTool(QStringLiteral("Analisi"), QStringLiteral("Disponibilità")).Enabled());
}

TEST_F(DashboardWindowTest, TheButtonsOpenTheAnalyticAnalysesAndTheBusinessIntelligence)
{
    frmDashboard *w = open();
    ASSERT_NE(w, nullptr);
    const int before = int(main->clientArea()->subWindowList().size());
    w->Command2->click();
    EXPECT_FALSE(mainTool(QStringLiteral("Analisi1"), QStringLiteral("Mov.ti Bilanci")).Enabled());
    EXPECT_EQ(main->clientArea()->subWindowList().size(), before + 1);
    w->Command6->click();
    EXPECT_EQ(main->clientArea()->subWindowList().size(), before + 2);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

TEST_F(DashboardWindowTest, WithoutTheAnalyticRightTheAnalyticButtonsAreOff)
{
    frmDashboard *w = open(0);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_TRUE(w->Command6->isEnabled());
}

namespace
{

void releaseOn(QWidget *w)
{
    const QPointF at(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

// The window is the main window's width less 430 twips; the panel scrolls, and at 4625 the
// payments button and the month lists hide; the links come from the settings and open only
// https pages; loading and the figures pause between their steps.
TEST_F(DashboardWindowTest, ThePanelScrollsAndTheLinksOpenOnlyHttpsPages)
{
    QSettings settings(ui::applicationTitle(), ui::applicationTitle());
    const QVariant width = settings.value(QStringLiteral("Settings/MainWidth"));
    settings.setValue(QStringLiteral("Settings/MainWidth"), 9430);
    settings.setValue(QStringLiteral("Settings/DashboardLink1"), QStringLiteral("https://www.example.it/zavro"));
    settings.setValue(QStringLiteral("Settings/DashboardLink2"), QStringLiteral("file:///etc/passwd"));
    settings.remove(QStringLiteral("Settings/DashboardLink3"));
    QList<int> pauses;
    setPauseObserver([&](int ms) { pauses << ms; });
    frmDashboard *w = open();
    setPauseObserver(nullptr);
    settings.remove(QStringLiteral("Settings/DashboardLink1"));
    settings.remove(QStringLiteral("Settings/DashboardLink2"));
    if (width.isValid())
        settings.setValue(QStringLiteral("Settings/MainWidth"), width);
    else
        settings.remove(QStringLiteral("Settings/MainWidth"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->width(), ui::twipsToPixels(9000));
    // the load's pause, the figures' four and their last, the opener's
    EXPECT_GE(pauses.size(), 7);

    EXPECT_EQ(w->VScroll1->maximum(), 4900);
    EXPECT_EQ(w->VScroll1->singleStep(), 100);
    w->VScroll1->setValue(4625);
    for (QWidget *hidden :
         {static_cast<QWidget *>(w->Command5), static_cast<QWidget *>(w->Combo3), static_cast<QWidget *>(w->Combo1)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    w->VScroll1->setValue(1500);
    EXPECT_FALSE(w->Command5->isHidden());
    EXPECT_FALSE(w->Combo1->isHidden());
    EXPECT_EQ(w->Frame1->y(), -ui::twipsToPixels(1500));

    EXPECT_FALSE(w->Link1->isHidden());
    EXPECT_FALSE(w->Link2->isHidden());
    EXPECT_TRUE(w->Link3->isHidden());
    desktop.opened.clear();
    const qsizetype boxes = prompt->log().size();
    settings.setValue(QStringLiteral("Settings/DashboardLink1"), QStringLiteral("https://www.example.it/zavro"));
    settings.setValue(QStringLiteral("Settings/DashboardLink2"), QStringLiteral("file:///etc/passwd"));
    releaseOn(w->Link2);
    releaseOn(w->Link1);
    settings.remove(QStringLiteral("Settings/DashboardLink1"));
    settings.remove(QStringLiteral("Settings/DashboardLink2"));
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://www.example.it/zavro")});

    // the payments statement is not in this program's main window: the button stays off
    // and a click does nothing
    EXPECT_FALSE(w->Command5->isEnabled());
    w->Command5->setEnabled(true);
    w->Command5->click();
    EXPECT_EQ(prompt->log().size(), boxes) << prompt->describe().toStdString();
}

namespace
{

// What a chart shows: its value axis, its category labels and the points of each series.
struct ChartFigures {
    double min = 0, max = 0;
    QStringList labels;
    QList<QList<double>> points; // per series, the y of each point
};

ChartFigures chartFigures(QChartView *view)
{
    ChartFigures f;
    QChart *chart = view->chart();
    for (QAbstractAxis *axis : chart->axes(Qt::Vertical))
        if (auto *values = qobject_cast<QValueAxis *>(axis)) {
            f.min = values->min();
            f.max = values->max();
        }
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
            f.labels = categories->categories();
    for (QAbstractSeries *series : chart->series())
        if (auto *line = qobject_cast<QXYSeries *>(series)) {
            QList<double> ys;
            for (const QPointF &p : line->points())
                ys << p.y();
            f.points << ys;
        }
    return f;
}

} // namespace

// The dashboard on an Italian and on a US installation, in the language the login gives its
// user, with the stored dates in the installation's order.
class DashboardCountryTest : public DashboardWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString installationCountry() const override { return QString::fromLatin1(GetParam()); }
    void SetUp() override
    {
        DashboardWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (us()) {
            GLocale().StileDataSql = 1;
            GLocale().Dizionario = userDictionary(QStringLiteral("Default"), QStringLiteral("US"));
            GLocale().LinguaCol = dictionaryColumn(GLocale().Dizionario);
        }
    }
    static bool us() { return QLatin1String(GetParam()) == QLatin1String("US"); }
};

// The cash flow of the demo year 2026 (the accounts' opening 58.825,60, then its months with
// movements), in thousands: the value axis runs from -50 (March's payments, 22.837,80) to 100
// (the availability's highest, 75.529,85 after June) whatever the figures' size, after
// "UPDATE CASH-FLOW" and after "Run"; each period is named whole, a month by the
// installation's short name over its year (two lines, so that twelve fit side by side), and
// the lines end with December's availability, 72.929,85, with no period after it.
TEST_P(DashboardCountryTest, TheCashFlowChartsAxisAndPeriodsShowTheFigures)
{
    frmDashboard *w = open();
    ASSERT_NE(w, nullptr);
    const QStringList periods = us() ? QStringList{QStringLiteral("Opening<br>balance"), QStringLiteral("Jan<br>2026"),
                                                   QStringLiteral("Feb<br>2026"),        QStringLiteral("Mar<br>2026"),
                                                   QStringLiteral("Apr<br>2026"),        QStringLiteral("May<br>2026"),
                                                   QStringLiteral("Jun<br>2026"),        QStringLiteral("Dec<br>2026")}
                                     : QStringList{QStringLiteral("Saldo<br>iniziale"), QStringLiteral("gen<br>2026"),
                                                   QStringLiteral("feb<br>2026"),       QStringLiteral("mar<br>2026"),
                                                   QStringLiteral("apr<br>2026"),       QStringLiteral("mag<br>2026"),
                                                   QStringLiteral("giu<br>2026"),       QStringLiteral("dic<br>2026")};
    const QList<double> availability{58.8256, 68.1966, 74.3507, 60.3829, 60.06985, 53.08985, 75.52985, 72.92985};
    const auto expectFigures = [&](const char *after) {
        SCOPED_TRACE(after);
        const ChartFigures f = chartFigures(w->MSChart5);
        EXPECT_EQ(f.min, -50);
        EXPECT_EQ(f.max, 100);
        EXPECT_EQ(f.labels, periods);
        ASSERT_EQ(f.points.size(), 4) << "receipts, payments, balance, availability";
        for (const QList<double> &series : f.points)
            EXPECT_EQ(series.size(), periods.size());
        ASSERT_EQ(f.points[3].size(), availability.size());
        for (int i = 0; i < availability.size(); ++i)
            EXPECT_NEAR(f.points[3][i], availability[i], 1e-6) << periods.value(i).toStdString();
        EXPECT_NEAR(f.points[1][3], -22.8378, 1e-6) << "March's payments below the axis";
    };
    w->Command1->click(); // "UPDATE CASH-FLOW"
    expectFigures("UPDATE CASH-FLOW");
    w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Run")).Click();
    expectFigures("Run");
    // as bars the same periods and axis
    w->ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Tipo")).chooseItem(1);
    const ChartFigures bars = chartFigures(w->MSChart5);
    EXPECT_EQ(bars.labels, periods);
    EXPECT_EQ(bars.min, -50);
    EXPECT_EQ(bars.max, 100);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->describe().toStdString();
}

// The bank balances as the clerk reads them: each bank account of the year's journal with
// its debits less its credits (Intesa: 1.220,00 received less 48,50 and 312,40 of charges;
// Unicredit: 610,00 paid), in the installation's number form; the sales by month are the
// revenue accounts' (8…) credits only: a purchase account's (9…) credit of June counts in no
// month, while the revenues against the expenses take the credits and debits of both.
TEST_P(DashboardCountryTest, TheBankBalancesTheSalesAndTheExpensesAreTheJournalsFigures)
{
    const QString journal = companyCatalogue(QStringLiteral("CONTABPN"));
    run(journal, QStringLiteral("INSERT INTO tbPNota26 (DATAREG) VALUES (?)"),
        {us() ? QStringLiteral("06152026") : QStringLiteral("15062026")});
    const QVariant entry = scalar(journal, QStringLiteral("SELECT MAX(NUMREG) FROM tbPNota26"));
    run(journal,
        QStringLiteral("INSERT INTO tbPNotaa26 (NUMREG, NUMCONTO, DESCR1, IMPORTO, IMPORTO1, DAREAVERE) VALUES "
                       "(?, '901001', 'ACQUISTI DI MERCI', NULL, 300, 'A')"),
        {entry});
    frmDashboard *w = open();
    ASSERT_NE(w, nullptr);
    // the account, its description in 20 characters, and its balance right-aligned in 11
    const QString intesa = us() ? QStringLiteral("859.10") : QStringLiteral("859,10");
    const QString unicredit = us() ? QStringLiteral("-610.00") : QStringLiteral("-610,00");
    EXPECT_EQ(w->Text1->toPlainText(), QStringLiteral("410001 INTESA SANPAOLO C/C \nBank Balance: ") +
                                           intesa.rightJustified(11) +
                                           QStringLiteral("\n\n410002 UNICREDIT C/C ANTICI\nBank Balance: ") +
                                           unicredit.rightJustified(11) + QStringLiteral("\n\n"));

    // the year's sales, 1.215,00, all registered in March
    const ChartFigures sales = chartFigures(w->MSChart4);
    ASSERT_EQ(sales.points.size(), 1);
    QList<double> shares(12, 0.0);
    shares[2] = 100;
    EXPECT_EQ(sales.points[0], shares);
    const QStringList tip = w->MSChart4->toolTip().split(u'\n');
    ASSERT_EQ(tip.size(), 12) << w->MSChart4->toolTip().toStdString();
    EXPECT_TRUE(tip[2].endsWith(us() ? QStringLiteral(": 1,215.00") : QStringLiteral(": 1.215,00")))
        << tip[2].toStdString();
    EXPECT_TRUE(tip[5].endsWith(us() ? QStringLiteral(": 0.00") : QStringLiteral(": 0,00"))) << tip[5].toStdString();

    // revenues: 1.215,00 of sales and the 300,00 credited; expenses: the returns' 100,00, the
    // bank charges' 360,90, the purchases' 500,00 and the telephone's 113,20
    EXPECT_EQ(w->MSChart3->toolTip(),
              DizionMsg(1361) + (us() ? QStringLiteral(": 1,515.00 - ") : QStringLiteral(": 1.515,00 - ")) +
                  DizionMsg(1362) + (us() ? QStringLiteral(": 1,074.10") : QStringLiteral(": 1.074,10")));
    EXPECT_EQ(DizionMsg(1362), us() ? QStringLiteral("Expenses") : QStringLiteral("Costi"));
}

INSTANTIATE_TEST_SUITE_P(Countries, DashboardCountryTest, ::testing::Values("IT", "US"),
                         [](const ::testing::TestParamInfo<const char *> &country) {
                             return std::string(country.param);
                         });
