#pragma once
// "To Do List": which kinds of to-do entries the agenda offers, the periodicity of planned
// entries and of alarms, how notes are edited and the captions of four custom fields, in
// the company settings row that the configuration window hands over (DatConf). Opened by
// the configuration window's "ToDoList"; modal, hides instead of closing (SettingsDialog).
//
// The periodicity lists store the 1-based position of the chosen entry ("PERIODO",
// "PERIODO1"; 0 or empty: none chosen).

#include "shell/SettingsDialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QRadioButton;
namespace Ui
{
class frmConfTDLForm;
}
namespace ui
{
class DataControl;
class MaskEdBox;
} // namespace ui

class frmConfTDL : public SettingsDialog
{
    Q_OBJECT
public:
    explicit frmConfTDL(QWidget *parent = nullptr);
    ~frmConfTDL() override;

    ui::DataControl *DatConf;
    QCheckBox *Check5;         // TODOLST1 "Pross. Incontro  (ULTIMO/PROSS. ...)"
    QCheckBox *Check6;         // TODOLST2
    QCheckBox *Check1;         // TODOLST3
    QCheckBox *Check2;         // TODOLST4
    QCheckBox *Check3;         // TODOLST5
    QCheckBox *Check4;         // TODOLST6
    QCheckBox *Check7;         // TODOLST7
    QCheckBox *Check8;         // TODOLST8
    QCheckBox *Check9;         // TODOLST9
    QComboBox *Combo1;         // "Periodicità (Pianificato ...)": PERIODO, vocabulary list 5
    QComboBox *Combo2;         // "Periodicità (Allarmi ...)": PERIODO1, vocabulary list 6
    QRadioButton *OptMem1;     // "Griglia": CAMPGRIG 0
    QRadioButton *OptMem2;     // "Campo": CAMPGRIG 1
    ui::MaskEdBox *MaskEdBox6; // XC1
    ui::MaskEdBox *MaskEdBox1; // XC2
    ui::MaskEdBox *MaskEdBox2; // XC3
    ui::MaskEdBox *MaskEdBox3; // XC4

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

    Ui::frmConfTDLForm *form_;
};
