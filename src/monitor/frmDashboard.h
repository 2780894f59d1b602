#pragma once
// The dashboard ("Dashboard"): the company at a glance for one of its two newest years.
// Opened by the main window's "Dashboard" through Dashboard(); not registered. Five charts
// (receivables and payables, not yet due and overdue; income against expenses; sales by
// month; cash flow by period), the bank balances as text, and buttons to the detailed
// analyses, which it reaches through their window requests. The figures come from
// monitor/engine/DashboardFigures.

#include "core/windows/WorkWindow.h"

#include <functional>

class QPushButton;
class QComboBox;
class QLabel;
class QScrollBar;
class QPlainTextEdit;
class QChartView;
class QChart;
namespace ui
{
class CommandBar;
}

class frmDashboard : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmDashboard(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc;
    QChartView *MSChart1; // receivables
    QChartView *MSChart2; // payables
    QChartView *MSChart3; // income and expenses
    QChartView *MSChart4; // sales by month
    QChartView *MSChart5; // cash flow
    QComboBox *Combo3;    // month of the payables
    QComboBox *Combo1;    // month of the income and expenses
    QPlainTextEdit *Text1;
    QPushButton *Command1;         // "UPDATE CASH-FLOW"
    QPushButton *Command2;         // "ANALYTICAL BALANCE"
    QPushButton *Command3;         // "ANALYTICAL BUDGET"
    QPushButton *Command4;         // "BALANCE SHEETS"
    QPushButton *Command5;         // "ACCOUNTING PAYMENTS"
    QPushButton *Command6;         // "BUSINESS INTELLIGENCE"
    QWidget *Frame1;               // the scrolling panel holding the charts, texts and buttons
    QScrollBar *VScroll1;          // its scroll bar, in twips
    QLabel *Link1, *Link2, *Link3; // the product's web pages (settings "DashboardLink1" … "3")

    // The scroll value moves the panel; at 4625 exactly "ACCOUNTING PAYMENTS" and the two
    // month lists are hidden.
    void VScroll1_Change(int value);
    // A link label's click: its address opens only when it is an https address.
    void openLink(int number);
    // The address of link `number` (1 to 3) from the user settings, empty by default.
    static QString linkAddress(int number);

    // The two digits of the chosen year; empty until the first choice.
    QString yearSuffix() const { return yearSuffix_; }
    // The chosen "Anno" entry (four digits).
    QString chosenYear() const;

    // Every figure; with `cashFlow` also the cash-flow chart.
    void ElabSql(bool cashFlow);
    // The cash-flow chart from the user's availability rows.
    void ProcessCashFlow();
    // "UPDATE CASH-FLOW": rebuilds the availability of the chosen year, then its chart.
    void UpdateCashFlow();
    // "Tipo": lines (entry 0) or bars (entry 1) for the sales and cash-flow charts.
    void ElabTipoGraf();
    // A choice of the "Anno" entry.
    void chooseYear();
    // The click on the cash-flow chart: the availability analysis of the chosen year.
    void openAvailability();

    // "Dashboard" of "Zavro Tesoreria" and "zToolbarT" for this program's `Tag`.
    QList<MainTool> toolsToEnable() const override;

protected:
    void onToolClick(ui::Tool *tool) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Form_Unload() override;

private:
    void ProcessAnalytical(const QString &tool, const QString &mode);
    void AccountingPayments();
    void BusinessIntelligence(const QString &program);
    // The year passed on to the analyses: the chosen year when it differs from the working
    // date's, else empty.
    QString differingYear() const;
    void progress(int value);
    int lineOrBar() const;

    QString yearSuffix_;
    bool tipAsked_ = false;
};
