#pragma once
// The search-condition dialog of the document lists (orders, transport documents, invoices
// and their rows). The user fills any of its conditions and presses "Run" (or F2): the
// window turns them into a WHERE condition over the header table tbMov<SpcTB> and the row
// table tbMovv<SpcTB>, leaves it in its toolbar's Tag and hides itself; the calling list
// reads it and reopens its recordset.
//
// Every text, code, date and amount the user gives is a bound value: the condition carries
// "?" placeholders and `Parametri` the values, in their order (LIKE patterns with their
// wildcards escaped). Dates stored as text are compared as dates through the data layer's
// date-text conversion. A condition on the party type marks the caption "***, " + the
// party catalogue + ".dbo." + the party table, so that the caller joins that table.

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlM : public QDialog
{
    Q_OBJECT
public:
    explicit frmSqlM(QWidget *parent = nullptr);
    ~frmSqlM() override;

    // Set by the caller before the window is shown.
    QString SpcTB; // suffix of the document tables ("FV26", "26", "Car26" …)
    // The bound values of the condition left in the toolbar's Tag, in placeholder order.
    QVariantList Parametri;

    ui::CommandBar *ActiveBarPrc; // "Run", "Uscita"; its Tag receives the condition
    QComboBox *Combo1;            // fulfilment state (vocabulary list 11)
    QComboBox *Combo5;            // C/CN marker (list 15)
    ui::DataCombo *DBCombo2;      // merchandise group, rows of DatGrp
    ui::DataCombo *DBCombo4;      // causal, rows of DatSeekMv1
    ui::DataControl *DatGrp;
    ui::DataControl *DatSeekMv1;
    ui::MaskEdBox *MaskEdBox5; // article code ("<" at the end: the exact code)
    QCheckBox *Check2;         // "C.P.": the second code
    QPushButton *Cmd5;
    ui::MaskEdBox *MaskEdBox55; // drawing code
    ui::MaskEdBox *MaskEdBox2;  // date from
    ui::MaskEdBox *MaskEdBox4;  // date to
    QRadioButton *Opt7;         // "Data Cons."
    QRadioButton *Opt13;        // "Data Doc.to"
    QCheckBox *Check1;          // "Articoli"
    ui::MaskEdBox *MaskEdBox8;  // agent
    QPushButton *Cmd4;
    ui::MaskEdBox *MaskEdBox19; // second agent
    QPushButton *Cmd44;
    ui::MaskEdBox *MaskEdBox3; // party name
    QPushButton *Cmd31;
    QPushButton *Cmd32;
    ui::MaskEdBox *MaskEdBox1;  // free text
    ui::MaskEdBox *MaskEdBox11; // second variant
    QRadioButton *Opt6;         // "Note (testa)"
    QRadioButton *Opt15;        // "Note"
    QRadioButton *Opt12;        // "Referente"
    QRadioButton *Opt16;        // "Località"
    QRadioButton *Opt11;        // "Variante 1-2"
    ui::MaskEdBox *MaskEdBox12; // row description
    ui::MaskEdBox *MaskEdBox7;  // order or offer reference
    ui::MaskEdBox *MaskEdBox13; // customs reference MRN
    QCheckBox *Check4;          // "Not"
    ui::MaskEdBox *MaskEdBox9;  // vehicle
    QPushButton *Cmd6;
    ui::MaskEdBox *MaskEdBox10; // row amount
    QComboBox *Combo2;          // "Estero"
    QComboBox *Combo3;          // "Cee"
    ui::MaskEdBox *MaskEdBox6;  // party type
    QPushButton *Command10;
    QCheckBox *Check7; // "Persona fisica"
    QCheckBox *Check3; // "Soggetto Privato/Ente/Associazione"
    QLineEdit *Text1;  // "1": the party conditions concern suppliers
    QLineEdit *Text2;  // code of the chosen agent
    QLineEdit *Text22; // code of the chosen second agent
    QLineEdit *Text3;  // code of the chosen party
    QLabel *vrf;       // caller code
    QLabel *Label1;
    QLabel *Image1;

    // Builds the condition ("Run", F2); false when it was refused (a reversed date range).
    bool Costruisci();
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void MaskEdBox2_LostFocus();
    void MaskEdBox4_LostFocus();
    void MaskEdBox10_LostFocus();

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlM &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void Form_Initialize();
    bool loaded_ = true;
};
