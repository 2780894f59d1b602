#pragma once
// The availability analysis ("Analisi Disponibilità Risorse", registry key "Settemiladue"): the
// running availability of one bank account or all of them, month by month, from the work
// table `tbTDisp`. In this form the window shows the last result of the table.

#include "treasury/TreasuryAnalysisWindow.h"

namespace ui
{
class DataCombo;
}

class frmTesAnD : public TreasuryAnalysisWindow
{
    Q_OBJECT
public:
    explicit frmTesAnD(QWidget *parent = nullptr);

    ui::DataControl *DatBanche;
    ui::DataCombo *DBCombo1; // "Risorsa"
};
