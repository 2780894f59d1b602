#pragma once
// The line filter of a document's lines (frmSqlABC), shown modally by the jobs window's
// "Ricerca" on the card (frmComm::SekkSqlABC) with its Tag "Ricerca". The user fills any of
// its boxes and confirms ("Conferma", F2): ElabSqlABC turns them into one condition over the
// lines (jobs/engine/JobSearchConditions) in `apsql`, its bound values in `Parametri`, and
// hides the dialog; "Uscita" and Esc unload it. The ticked "Flag" (tool 0) makes the opener
// filter the lines; unticked it only moves to the first match. The options say whether only
// invoiced ("Executed") or not invoiced ("Not Exec.") lines count.

#include <QDialog>
#include <QVariantList>
#include <functional>

class QGroupBox;
class QLabel;
class QRadioButton;
namespace ui
{
class CommandBar;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlABC : public QDialog
{
    Q_OBJECT
public:
    explicit frmSqlABC(QWidget *parent = nullptr);
    ~frmSqlABC() override;

    QString apsql;          // the condition
    QVariantList Parametri; // its bound values, in placeholder order

    ui::CommandBar *ActiveBar31; // "Flag" (tool 0, ticked), "Conferma", "Uscita"
    ui::MaskEdBox *MaskEdBox1;   // code
    ui::MaskEdBox *MaskEdBox6;   // parent code
    ui::MaskEdBox *MaskEdBox66;  // drawing code
    ui::MaskEdBox *MaskEdBox2;   // description
    ui::MaskEdBox *MaskEdBox3;   // unit
    ui::MaskEdBox *MaskEdBox9;   // delivery from
    ui::MaskEdBox *MaskEdBox10;  // delivery to
    ui::MaskEdBox *MaskEdBox4;   // variant 1
    ui::MaskEdBox *MaskEdBox5;   // variant 2
    ui::MaskEdBox *MaskEdBox7;   // note
    ui::MaskEdBox *MaskEdBox8;   // position (hidden)
    QGroupBox *Frame1;           // the options
    QRadioButton *Option1;       // "Executed"
    QRadioButton *Option2;       // "Not Exec."
    QRadioButton *Option3;       // "All"
    QLabel *Image1;

    // The dialog on the lines of `table`: the date boxes for order, quote and job lines, the
    // parent code, the note and the options not for bill-of-materials rows.
    void prepareFor(const QString &table);
    // "Conferma", F2.
    void ElabSqlABC();
    // "Flag": reverses the tick, clears the boxes and enables those only a filter uses.
    void Flag_Click();
    bool filtering() const;
    // 0 every line, 1 "Executed", 2 "Not Exec.".
    int invoicedChoice() const;

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    static void setModalRunner(std::function<void(frmSqlABC &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void ActiveBar31_ToolClick(ui::Tool *tool);
    bool loaded_ = true;
};
