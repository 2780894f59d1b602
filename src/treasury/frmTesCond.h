#pragma once
// Bank-account conditions ("Condizioni"): one bank account at a time, chosen in the account
// list, with its rates, credit line, costs, value days, statement kind and monthly balances,
// its note, and the company's cash values. Opened by the main window's "Condizioni"
// (ApriTesCond) on the company's default account; not registered.
//
// The window browses until "Modify" locks the account (after message 3) and enables its
// boxes; the second "Modify" writes the account and releases it. Becoming the active window
// again shows the browsing look, but a lock taken before stays held until "Modify" or the
// window's closing. The account shown is read again as it is stored whenever it is chosen,
// printed or the window becomes active (another workstation may have saved it since the list
// was read); one deleted meanwhile is said (catalogue message 9941) and the list is read
// again. The cash values belong to the company header (`tbTConf`) and are written as soon as
// a box is left, without a lock. Amounts are read the same in any locale
// (AmountBoxes.h).

#include "core/DataAccess.h"
#include "core/windows/WorkWindow.h"

#include <QList>
#include <QVariant>

class QComboBox;
class QLabel;
class QMdiSubWindow;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmTesCond : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmTesCond(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21; // "Note Banca" 0, "Uscita" 1, "Stampa" 2, "Modify" 3
    ui::DataCombo *DBCombo1;     // the account list
    QLabel *Label1;              // the account's coordinates
    QTabWidget *SSTab1;          // "Condizioni", "Saldi"
    ui::DataControl *DatBanche;
    ui::DataControl *DatConf;
    QComboBox *Combo3;          // "Tipo C/C" (ESTRCONTO)
    ui::MaskEdBox *MaskEdBox30; // "Cassa Contanti"
    ui::MaskEdBox *MaskEdBox31; // "Assegni"

    // The box bound to a field of the account (or of the company header), or null.
    ui::MaskEdBox *boxOf(const QString &field) const;

    // The toolbar's pictures (from the main window's image lists).
    void setToolPictures();

    // The tools and events, public so that they can be driven as the user drives them.
    void Modd();
    void NoteBanca();
    void ElabAbiCabCC();
    void DBCombo1_Click();
    void Form_Activate();
    // Leaving a box: the check of its value (0 accepted).
    int checkBox(ui::MaskEdBox *box);

    bool editing() const { return editing_; }
    bool lockHeld() const { return lockFlag_ != 0; }

protected:
    void onToolClick(ui::Tool *tool) override;
    void Form_Unload() override;
    bool event(QEvent *event) override;

private:
    void OnOff(bool editing);
    void showStatementKind();
    void showStoredAccount();
    void chooseStatementKind();

    QList<ui::MaskEdBox *> accountBoxes_;
    QList<ui::MaskEdBox *> amountBoxes_;
    ConnectionPtr lockConnection_;
    QString savedStatement_;
    short lockFlag_ = 0;
    QVariant bookmark_;
    bool editing_ = false;
    QMdiSubWindow *watchedFrame_ = nullptr;
};
