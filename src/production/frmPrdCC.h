#pragma once
// Work centres ("Centri di Lavoro", registry key "Quattroccin"): the centres of `tbCC` with
// their processing types and costs, and per centre the customers' discounts in `tbCCSc`.
// Opened by the main window's "Centri di Lavoro" (ApriPrdCC). In this form the window lists
// the centres.

#include "core/WorkWindow.h"

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmPrdCC : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmPrdCC(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21;
    QTabWidget *SSTab1;
    ui::MaskEdBox *MaskEdBox25; // search by code
    ui::MaskEdBox *MaskEdBox26; // search by description
    ui::DataControl *DatCC;
    ui::DataGrid *GridCC;
    ui::DataControl *DatMov;
    ui::DataGrid *GridMov;
    // The cost boxes whose number format follows the company's price decimals.
    ui::MaskEdBox *MaskEdBox6;
    ui::MaskEdBox *MaskEdBox8;
    ui::MaskEdBox *MaskEdBox10;
    ui::MaskEdBox *MaskEdBox12;
    ui::MaskEdBox *MaskEdBox14;
};
