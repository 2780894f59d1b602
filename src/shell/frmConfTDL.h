#pragma once
// "To Do List": which kinds of to-do entries the agenda offers, the periodicity of planned
// entries and of alarms, how notes are edited and the captions of four custom fields, in
// the company settings row that the configuration window hands over (DatConf). Opened by
// the configuration window's "ToDoList"; modal, hides instead of closing (SettingsDialog).
//
// The periodicity lists store the 1-based position of the chosen entry ("PERIODO",
// "PERIODO1"; 0 or empty: none chosen).

#include "shell/SettingsDialog.h"

#include "ui_frmConfTDL.h"
#include <QString>

class QCheckBox;
class QComboBox;
class QRadioButton;
namespace ui
{
class DataControl;
class MaskEdBox;
} // namespace ui

// The form's controls: Check5, Check6, Check1 … Check4, Check7 … Check9 the kinds TODOLST1 …
// TODOLST9; Combo1 and Combo2 the periodicities PERIODO and PERIODO1 (vocabulary lists 5 and
// 6); OptMem1 "Griglia" and OptMem2 "Campo" (CAMPGRIG 0 and 1); MaskEdBox6, MaskEdBox1,
// MaskEdBox2, MaskEdBox3 the captions XC1 … XC4.
class frmConfTDL : public SettingsDialog, public Ui::frmConfTDLForm
{
    Q_OBJECT
public:
    explicit frmConfTDL(QWidget *parent = nullptr);
    ~frmConfTDL() override;

    // Sets the two periodicity lists from the row.
    void ElabCmb1x();
    // The activation: the notes option from the row.
    void Ridis();
    void Combo1_Click();
    void Combo2_Click();
    // "Griglia" (0) and "Campo" (1).
    void ElabOptMem12(int value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void periodClicked(QComboBox *combo, const QString &field);
};
