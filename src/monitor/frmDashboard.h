#pragma once
// The dashboard ("Dashboard"): the company at a glance for a chosen year. Opened by the main
// window's "Dashboard" through Dashboard(); not registered. In this form the window holds
// its toolbar and its buttons; its figures and charts come with the monitor's own work.

#include "core/WorkWindow.h"

class QPushButton;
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
    QPushButton *Command1; // "UPDATE CASH-FLOW"
    QPushButton *Command2; // "ANALYTICAL BALANCE"
    QPushButton *Command3; // "ANALYTICAL BUDGET"
    QPushButton *Command4; // "BALANCE SHEETS"
    QPushButton *Command5; // "ACCOUNTING PAYMENTS"
    QPushButton *Command6; // "BUSINESS INTELLIGENCE"

    // "Dashboard" of "Zavro Tesoreria" and "zToolbarT" for this program's `Tag`.
    QList<MainTool> toolsToEnable() const override;
};
