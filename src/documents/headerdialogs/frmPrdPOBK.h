#pragma once
// The bank data of a header record ("Dati Bancari"): the supporting bank branch (name, ABI,
// CAB) and the company's collecting bank; for a customer or supplier master also account,
// CIN, IBAN and BIC. Its DatMov shows the host's header recordset, so edits land in the
// host's record. Opened from the accounting data dialog's tool "Banca".

#include <QDialog>
#include <QHash>
#include <functional>

class QLineEdit;
class QPushButton;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
} // namespace ui

class frmPrdPOBK : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrdPOBK(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar1; // "Stampa", "Uscita"
    ui::DataControl *DatMov;
    ui::DataControl *DatBanc;
    QLineEdit *vrf;
    QLineEdit *Text22; // the collecting bank's name
    QPushButton *Command16, *Command7;

    // A box by its design name (MaskEdBox16, MaskEdBox9, MaskEdBox21, MaskEdBox54, MaskEdBox10,
    // MaskEdBox15, MaskEdBox18, Text4).
    ui::MaskEdBox *box(const QString &name) const { return boxes_.value(name); }

    // The collecting bank's name.
    void ElabBancInc();
    // The collecting-bank lookup; choosing none while one is set offers to remove it (230).
    void Command7_Click();

    static void setModalRunner(std::function<void(frmPrdPOBK &)> runner);
    void showModal();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<QString, ui::MaskEdBox *> boxes_;
};

// Sets the dialog up for the header, shows it modally and unloads it.
void SettaDatiBanc(frmPrdPOBK &dialog, QWidget *host, int callerCode, ui::DataControl *header, bool editable);
