#pragma once
// The print-choice dialog ("Tipi di Stampe"): the window of a list chooses here which of its
// prints to run. The caller names the print family in the `Tag`, sets the caption, the
// option captions (Opt1 keeps "Stampa Videata"), which options are enabled, `Label3` and the
// caller code `vrf`, and shows the dialog modally. "Anteprima", "Stampa" (F8) and F7 confirm:
// the dialog hides with its `Tag` kept and the chosen option set; "Uscita" and Esc unload
// it, and its `Tag` then reads empty. The dialog does not print: the caller runs the report
// of the chosen option and deletes the dialog.
//
// In this form the dialog carries the options, `Label3` and `vrf`; the condition boxes and
// the custom prints of the other print families come with the windows that use them.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QRadioButton;
namespace ui
{
class CommandBar;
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
    QLabel *Label3;
    QLabel *vrf;
    ui::CommandBar *ActiveBar21; // "Anteprima", "Stampa", "Uscita"

    // The option of that number (1 to 10).
    QRadioButton *option(int number) const { return options_.at(number - 1); }
    // The first state: "Stampa Videata" chosen.
    void Opt1_Click();

    void ActiveBar21_ToolClick(ui::Tool *tool);
    // Confirms the choice: the dialog hides with its Tag kept.
    void confirm();
    // Leaves without a choice: the Tag empties and the dialog hides.
    void reject() override;

    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSqlXX &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString tag_;
    std::array<QRadioButton *, 10> options_{};
};
