#pragma once
// The search conditions of the analytic movements ("Condizioni di ricerca", registered as
// "Duecento" while it is shown): one option, "Normale" (no condition), "Causale Analitica",
// "Centro di Costo" or "Voce Costo/Ricavo", the causal, centre or analytic account chosen
// with its picker (its number or code in the hidden `Text1`) and the range of competence
// dates of the lines. "Run" or F2 hides the dialog with its Tag unchanged (confirmed);
// "Uscita" or Esc unloads it (cancelled).
//
// `condition` gives the list's condition over tbMov<yy> with its values bound: the
// movements with at least one line of the chosen causal, centre or account whose competence
// date lies in the range (a movement without lines is never found).

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui
{
class CommandBar;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSqlAnal : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
public:
    explicit frmSqlAnal(QWidget *parent = nullptr);
    ~frmSqlAnal() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    ui::CommandBar *ActiveBarPrc; // "Run", "Uscita"
    QRadioButton *Option1;        // "Normale"
    QRadioButton *Option2;        // "Causale Analitica"
    QRadioButton *Option3;        // "Centro di Costo"
    QRadioButton *Option4;        // "Voce Costo/Ricavo"
    ui::MaskEdBox *MaskEdBox1;    // the causal's description
    ui::MaskEdBox *MaskEdBox2;    // the centre's name
    ui::MaskEdBox *MaskEdBox3;    // the account's description
    QPushButton *Command1;        // causal picker (SeekXCaus mode 2)
    QPushButton *Command2;        // centre picker (SeekXCdC mode 6)
    QPushButton *Command3;        // account picker (SeekXPConti mode 6)
    QLabel *Label4;               // "Da data ..... a data"
    ui::MaskEdBox *MaskEdBox4;    // from date
    ui::MaskEdBox *MaskEdBox5;    // to date
    QLineEdit *Text1;             // the chosen number or code (hidden)

    struct Condition {
        QString text; // empty: no condition
        QVariantList values;
    };
    // The condition of the chosen option on the lines of tbMovv<year>.
    Condition condition(const QString &year) const;

    // An option chosen (1 to 4), as a click does.
    void chooseOption(int option);
    // "Run" and F2: the dialog hides, confirmed.
    void Run();
    // The date boxes left: the check of the date; a valid from-date is copied into the
    // to-date.
    void dateLeft(ui::MaskEdBox *box);

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal event loop, showModal shows the dialog and hands it
    // to the runner. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlAnal &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    QString tag_;
    bool loaded_ = true;
};
