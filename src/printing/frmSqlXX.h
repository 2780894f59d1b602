#pragma once
// The print-choice dialog ("Tipi di Stampe"): the window of a list chooses here which of its
// prints to run and with which conditions. The caller names the print family in the `Tag`,
// sets the caption, the option captions (Opt1 keeps "Stampa Videata"), which options are
// enabled, `Label3`, `Text1` and the caller code `vrf`, may load its custom prints
// (ElabStmpPrs), calls Opt1_Click and shows the dialog modally. "Anteprima" (F7), "Stampa"
// (F8) confirm: the dialog hides with its `Tag` kept and every control as the user left it;
// "Uscita" and Esc unload it, and its `Tag` then reads empty. The dialog does not print: the
// caller runs the report of the chosen option, or the custom print chosen in "Stampa Pers."
// (`customPrintChosen`, with DatSttp on its definition), and deletes the dialog.
//
// At the first showing every option's caption is kept as its tag: the family rules
// (PrintSelectionRules.h) read the tags, never the captions a translation may change.

#include "printing/CustomPrintRun.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlXX : public QDialog
{
    Q_OBJECT
public:
    explicit frmSqlXX(QWidget *parent = nullptr);

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    QRadioButton *Opt1;
    QRadioButton *Opt2;
    QRadioButton *Opt3;
    QRadioButton *Opt4;
    QRadioButton *Opt5;
    QRadioButton *Opt6;
    QRadioButton *Opt7;
    QRadioButton *Opt8;
    QRadioButton *Opt9;
    QRadioButton *Opt10;
    QGroupBox *Frame1; // its tag: the first caption of the option chosen last
    QLabel *Label1;    // "Dal"
    ui::MaskEdBox *MaskEdBox1;
    QLabel *Label2; // "al"
    ui::MaskEdBox *MaskEdBox2;
    ui::MaskEdBox *MaskEdBox5; // code of the main subject
    ui::MaskEdBox *MaskEdBox3; // its description
    QPushButton *Command3;
    QLineEdit *Text3;          // code of the second subject
    ui::MaskEdBox *MaskEdBox4; // its name
    QPushButton *Command6;
    QLineEdit *Text2;          // code of the third subject
    ui::MaskEdBox *MaskEdBox6; // its name ("Reparto")
    QPushButton *Command66;
    QLabel *Label3; // "Livello Distinta"
    QComboBox *Combo1;
    QComboBox *Combo2;
    QLabel *Label4; // "Estero"
    QComboBox *Combo3;
    QComboBox *Combo500; // "Deposito corrente"
    QCheckBox *Check1;
    QCheckBox *Check2;
    QCheckBox *Check3;
    QLineEdit *Text1; // the caller's year
    QLabel *vrf;
    ui::DataControl *DatSttp;    // the custom print chosen (tbStamp)
    ui::DataControl *DatSttpp;   // its conditions (tbStampp)
    ui::CommandBar *ActiveBar21; // "Anteprima", "Stampa", "Stampa Pers.", "Uscita"

    // The option of that number (1 to 10), and the number of the chosen one (0 none).
    QRadioButton *option(int number) const { return options_.at(number - 1); }
    int chosenOption() const;
    // The first caption of an option, kept at the first showing (its caption until then).
    QString optionTag(int number) const;
    ui::Tool &tool(const QString &name) const;

    // The first state.
    void Opt1_Click();
    // The rules of the family for the option whose first caption is given.
    void AttivaCC(const QString &caption);
    // Loads the custom prints of the program area, print kind and card flag into "Stampa
    // Pers.".
    void ElabStmpPrs(short program, short kind, short card);
    // The user picks entry `index` of "Stampa Pers." (0 the default entry).
    void chooseCustomPrint(int index);
    // A custom print is chosen (an entry above the first of "Stampa Pers.").
    bool customPrintChosen() const;
    // What the dialog gives the custom print's run: caller code, dates, party, agent,
    // foreign and state choices.
    CustomPrintCaller customPrintCaller() const;
    // Runs the chosen custom print (EsecStpPrs, then the report runner) with the caller's
    // selection and year override; a refusal shows its message. False when nothing ran.
    bool runChosenCustomPrint(const QString &selection = QString(), const QString &yearOverride = QString());

    void ActiveBar21_ToolClick(ui::Tool *tool);
    // Preview: the family's checks, then the dialog hides. False when a check failed.
    bool Anteprima();
    // Print: the required conditions, then the dialog hides.
    bool Stampa();
    // Leaves without a choice: the Tag empties and the dialog hides.
    void reject() override;

    // Keeps the first captions as tags (done at the first showing; callers that read the
    // rules before showing call it themselves).
    void keepFirstCaptions();

    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlXX &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void searchMainSubject();
    void searchSecondSubject();
    void searchThirdSubject();
    void dateLeft(ui::MaskEdBox *box, bool copy);

    QString tag_;
    std::array<QRadioButton *, 10> options_{};
    bool captionsKept_ = false;
};
