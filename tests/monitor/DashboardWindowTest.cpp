// The dashboard window on the demonstration company, opened as the main window's "Dashboard"
// opens it: its charts and bank text, the choice of year, the cash-flow update and the
// buttons that open the detailed analyses.
#include "MonitorFixture.h"

#include "core/GlobalLocale.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "monitor/MonitorOpeners.h"
#include "monitor/frmDashboard.h"
#include "platform/ui/CommandBar.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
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
