#pragma once
// The two-value dialog: asks for two numbers (a range, or a row and a column), two dates (a
// period) or up to three measures of an article row with the operators between them. The
// opener sets its caption, `Label3`, `Label1`, the masks and the mode in `vrf`, shows it
// modally, reads the boxes after it hides and unloads it. Two empty boxes mean that the
// user left it.
//
// Modes (`vrf`): "2" a range of numbers (the "to" box takes the "from" value when the "from"
// box is left; a reversed range is refused with message 269 and both boxes emptied); "10" a
// range of dates (each box checked as a date; a reversed period is refused with message
// 268); "99" two independent numbers; "100" up to three measures, where confirming two zero
// values leaves as cancelled. In modes 2, 10 and 99 a zero value is refused (message 99).
// For the measures, with the pricing option NoFatMlt 5, the value of the article's two-way
// table (tbXConf/tbXDati of ARTICOLI) for the two typed values is shown in `Mis1Mis2`.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSeekX1 : public QDialog
{
    Q_OBJECT
public:
    explicit frmSeekX1(QWidget *parent = nullptr);

    QLabel *Label3; // heading
    QLabel *Label1; // prompt
    ui::MaskEdBox *MaskEdBox1;
    QComboBox *Combo7; // operator between values 1 and 2 (hidden)
    ui::MaskEdBox *MaskEdBox2;
    QComboBox *Combo1;         // operator before value 3 (hidden)
    ui::MaskEdBox *MaskEdBox3; // hidden
    QLineEdit *Text1;          // the article's unit of measure (hidden)
    QLabel *Label11;
    QLabel *Label12;
    QLabel *Label13;
    QCheckBox *Check1;      // "anche Impegni Produzione ..." (hidden, ticked)
    QPushButton *Command13; // help (hidden)
    QLabel *Mis1Mis2;       // the value found in the two-way table; its Tag holds the column
    QLabel *Image1;
    ui::DataControl *DatArticol;
    ui::DataControl *DatDB;
    ui::CommandBar *ActiveBar21; // "Conferma", "DB", "Uscita"
    QLabel *vrf;                 // the mode

    // "Conferma" and F2: the checks of the mode, then the dialog hides.
    void Conferma();
    // "Uscita" and Esc: both boxes emptied, the dialog hides.
    void Uscita();
    // The boxes' events, as the user drives them.
    void MaskEdBox_Validate(ui::MaskEdBox *box, bool &cancel);
    void MaskEdBox_LostFocus(ui::MaskEdBox *box);
    // The two-way table's value for the two typed measures.
    void ElabMis1Mis2();

    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSeekX1 &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void ActiveBar21_ToolClick(ui::Tool *tool);
    QString mode() const;
    short lockFlag_ = 0;
};
