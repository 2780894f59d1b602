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

#include "core/windows/WorkWindow.h"
#include "platform/db/Recordset.h"
#include "ui_frmSUTT.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

// The form's controls:
//   GridSUTT: "Nominativo", "Dizionario", "Stampe"
//   MaskEdBox1: "Utente"
//   Label2: the password label (messages 910 and 911)
//   Text1: password (current, then new)
//   Text2: confirmation
//   Frame1: " Privilegi dell'utente "
//   Frame2: " Programmi abilitati (utente) "
//   Check4: "...", unbound and always disabled
//   Check9: A1
//   Check10: A2
class frmSUTT : public WorkWindow, public Ui::frmSUTTForm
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

    QList<QPair<QCheckBox *, QString>> rightBoxes_; // box and column
    State state_ = State::View;
};
