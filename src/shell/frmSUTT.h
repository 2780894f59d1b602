#pragma once
// Users and passwords ("Utenti e Password"): the users of this program in `tbUtenti`
// (SW = 3) with their language, report folder, program flags and area rights. Opened by the
// main window's "Utenti e Password" (ApriUtenti) for the users ADMIN and SERVICE.
//
// Passwords are never read into the list nor shown: the column keeps only a hash (core/
// UserPasswords.h). A password is changed in two stages: the current password is asked and
// checked against the hash, then the new one is typed twice; a new user gets his first
// password the same way. A user is never saved with an empty password: a new user left
// before his password is removed, and names are unique without regard to case and
// apostrophe form, as the login compares them. ADMIN and SERVICE
// cannot be deleted and their rights cannot be changed.

#include "core/WorkWindow.h"
#include "platform/db/Recordset.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
namespace Ui
{
class frmSUTTForm;
}
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmSUTT : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSUTT(QWidget *parent = nullptr);
    ~frmSUTT() override;

    // The window's states: the list (view), a new user, the two stages of a password change,
    // and the editing of the rights after a confirmed password.
    enum class State { View, NewUser, PasswordStage1, PasswordStage2, Rights };
    State state() const { return state_; }

    // The statement of the users list: every column the window shows or edits, never the
    // password.
    static QString listStatement();

    ui::CommandBar *ActiveBarPrc; // "Nuovo Utente", "Cancella", "Modifica", "Uscita"
    ui::DataControl *DatSUTT;
    ui::DataGrid *GridSUTT;    // "Nominativo", "Dizionario", "Stampe"
    ui::MaskEdBox *MaskEdBox1; // "Utente"
    QLabel *Label2;            // the password label (messages 910 and 911)
    QLineEdit *Text1;          // password (current, then new)
    QLineEdit *Text2;          // confirmation
    QGroupBox *Frame1;         // " Privilegi dell'utente "
    QGroupBox *Frame2;         // " Programmi abilitati (utente) "
    QCheckBox *Check1;
    QCheckBox *Check2;
    QCheckBox *Check3;
    QCheckBox *Check4; // "...", unbound and always disabled
    QCheckBox *Check5;
    QCheckBox *Check6;
    QCheckBox *Check7;
    QCheckBox *Check8;
    QCheckBox *Check9;  // A1
    QCheckBox *Check10; // A2

    // The commands and events, public so that they can be driven as the user drives them.
    void NuovoUtente();
    void Cancella();
    void Modifica();
    void MaskEdBox1_Validate(bool &cancel);
    void Text1_LostFocus();
    void Text2_LostFocus();
    void GridSUTT_ButtonClick(int colIndex);

protected:
    void onToolClick(ui::Tool *tool) override;
    // A new user left before his password is removed.
    void Form_Unload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DatSUTT_MoveComplete(int reason);
    void setViewState();
    void setNewUserState();
    void setRightsState();
    void showRights();
    void rightClicked(QCheckBox *box, bool checked);
    // The current user is ADMIN or SERVICE.
    bool builtInUser() const;
    db::RecordsetPtr users() const;

    Ui::frmSUTTForm *form_;
    QList<QPair<QCheckBox *, QString>> rightBoxes_; // box and column
    State state_ = State::View;
};
