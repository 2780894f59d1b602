#pragma once
// "Evasione Documento": the modal dialog in which the user chooses what a job (caller code
// "3000") or a quote ("3001") is fulfilled into and how: the target, the booklet, the target
// year, the document and registration dates, an existing document to append to, and which
// notes and body-note lines go along. The fulfilment prepares it for its road (prepareJob,
// prepareQuote), shows it modally and reads its controls after it closes: a valid "Conferma"
// (or F2) hides it; "Uscita" or Esc unload it, and the caller code (vrf) then reads empty.
//
// The body-note boxes Chk0 … Chk8 take their captions and source fields from the company's
// "CommesseConfigEvas.ini" (ElabConfEvas); the tool "NoteCampo" shows them.

#include "platform/db/Recordset.h"

#include "ui_frmEvas.h"
#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QRadioButton;
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

class frmEvas : public QDialog, public Ui::frmEvasForm
{
    Q_OBJECT
public:
    explicit frmEvas(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBarPrc;      // "Bollettari", "NoteCampo", "Conferma", "Uscita"
    std::array<QRadioButton *, 8> Opt; // Opt1 … Opt8
    std::array<QCheckBox *, 9> Chk;    // Chk0 … Chk8
    // The warehouse causals the dialog offers (DatCaus), positioned on the one chosen.
    db::RecordsetPtr DatCaus;

    // The set-ups of the two roads, before the dialog is shown: the question, the options and
    // their states, the year list's source, the document date (the working date), the
    // quantity produced and the body-note lines.
    void prepareJob(const QVariant &quantityProduced);
    void prepareQuote(const QVariant &quantityProduced);
    // Binds the causal list to the sale causals for customers (VARIE). False after an error.
    bool openCausals();

    // The first activation (once per dialog).
    void Form_Activate();
    // The body-note boxes from the company's file.
    void ElabConfEvas();
    // An option was clicked (1-based).
    void Opt_Click(int option);
    void ElabOptEvas(int option);
    // Shows warehouse causal `code` in the causal list (and the booklets for a sale causal).
    void ElabCausEvas(int code);
    // "Conferma" or F2: hides the dialog when the choices hold together.
    void VerifConfEvas();
    void Check1_Click();
    void Check3_Click();
    void Check8_Click();
    // A year picked in "Anno": the dates take its last two digits.
    void Combo1_Click();
    void MaskEdBox16_LostFocus();
    void MaskEdBox2_LostFocus();
    // Esc or "Uscita": the dialog is unloaded and the caller code emptied.
    void unload();

    // The chosen option (1-based), 0 when none.
    int chosenOption() const;
    // The booklet code of the booklet list (empty for booklet 1 or when hidden).
    QString bookletCode() const;
    // The chosen year's last two digits, or empty when the year list is off or empty.
    QString chosenYear() const;
    // The dialog was unloaded (cancelled).
    bool cancelled() const { return vrf->text().isEmpty(); }
    // The notes tool "NoteCampo" is switched on: the ticked body-note boxes go along.
    bool notesToolOn() const { return notesShown_; }
    // The height the dialog asks for: 9400 twips with the body-note boxes shown, else 7400.
    int heightTwips() const { return notesShown_ ? 9400 : 7400; }

    // Shows the dialog modally; with a test hook installed the hook acts in it instead.
    void showModally();
    using ShowHook = std::function<void(frmEvas &dialog)>;
    static ShowHook setShowHook(ShowHook hook);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void DBCombo1_Click(int index);
    bool jobRoad() const;
    QString optionCaption(int option) const;
    void setHeightTwips();

    bool activated_ = false;
    bool notesShown_ = false;
};
