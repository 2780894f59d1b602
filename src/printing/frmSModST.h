#pragma once
// The document print dialog ("Stampa"): before a document prints on its layout, the user picks
// the layout number of the family, the printer, the orientation, the copies, the page break,
// the language and, when the party has e-mail addresses, an address and a mail text, then
// prints ("Stampa"), previews or prepares the mail ("Anteprima"), or leaves ("Uscita"). Its
// Tag carries the outcome: "Stampa Modulo", "Stampa Modulo Anteprima", or nothing. Copies
// and page break are written to the layout at once. Shown by ElabPrvw (DocumentPrintDialog.h).

#include "platform/db/Recordset.h"
#include "printing/PrinterChoice.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmSModST : public QDialog
{
    Q_OBJECT
public:
    explicit frmSModST(QWidget *parent = nullptr);
    ~frmSModST() override;

    QLineEdit *Text1;      // the type letter (hidden)
    QComboBox *DBCombo1;   // the family's caption
    QComboBox *Combo3;     // the layout numbers
    QComboBox *Combo2;     // the printers; Tag "X" while it is set up
    QGroupBox *Frame1;     // " Orientamento "
    QRadioButton *Option1; // "Verticale"
    QRadioButton *Option2; // "Orizzontale"
    QLabel *Picture1;      // the orientation's picture
    QComboBox *Combo1;     // the languages (vocabulary 91)
    QLineEdit *Text3;      // the layout's note
    QComboBox *Combo4;     // the e-mail addresses
    QLabel *Label4;        // the chosen address's contact
    QLineEdit *Text4;      // the mail text's number; its subject as tool tip
    QScrollBar *VScroll1;  // walks the mail texts
    ui::CommandBar *ActiveBar21;

    // The family (tbMConf1), the layout (tbMConf) and the mail texts (tbMailLoc).
    db::RecordsetPtr DatConf1;
    db::RecordsetPtr DatConf;
    db::RecordsetPtr DatMailLoc;

    std::array<QString, 5> contacts;
    std::array<int, 5> templateNumbers{};
    PreviewDrivers drivers;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    QString combo2Tag;

    ui::Tool &tool(const QString &name);

    // Switches between preview and mail mode by the "E-mail" tool.
    void ElabEmail();
    // The activation: the printer list, orientation, layout settings and tools again.
    void Form_Activate();
    // The tools, as clicked.
    void clickTool(const QString &name);
    // The copies tool's text changed (0 becomes 1; written to the layout).
    void ActiveBar21_TextChange();

    // Shows the dialog modally (or hands it to the test runner).
    void showModal();
    // Test hook: in place of the modal loop, showModal shows the dialog and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmSModST &)> runner);

protected:
    void reject() override;

private:
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void VScroll1_Change();
    void orientationChosen(int orientation);
    void AnteprimaEmail();
    void PropPerif();
    bool isLetter(const QString &letter) const;

    QString tag_;
    bool settingUp_ = false;
};
