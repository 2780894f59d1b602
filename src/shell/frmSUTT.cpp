/*
 * Keeps the users of the program: adds, renames and deletes rows of tbUtenti with SW = 3, changes
 * their passwords and sets their rights. The toolbar commands start an action and state_ says how
 * far it has got; the password steps are then driven by Text1 and Text2 losing the focus, and a
 * confirmed password ends in the Rights state, where the check boxes open. The methods work on the
 * current row of DatSUTT's recordset, so that row must stay the same from the first step to the
 * last. Passwords travel apart from the list, through statements of their own keyed by NUMERO.
 */
#include "shell/frmSUTT.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/UserNames.h"
#include "core/UserPasswords.h"
#include "core/windows/BoundData.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include "core/Languages.h"
#include "core/ProgramTexts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace
{

// The message shown when a user would be saved without a password.
constexpr int msgEmptyPassword = 9620;

// The stored hash of a user's password (empty when the user has none).
QString storedPassword(const QString &connectionString, const QVariant &number)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT PASSWORD FROM tbUtenti WHERE NUMERO = ? AND SW = 3"), connectionString,
            db::adOpenForwardOnly, db::adLockReadOnly, {number});
    // A missing row and a null column both give an empty text, which Text1_LostFocus takes as a
    // user who has no password yet.
    return rs.Eof() ? QString() : rs.value(QStringLiteral("PASSWORD")).toString();
}

// Stores the hash of a typed password for a user; a password that cannot be hashed is an
// error and nothing is written.
void writePassword(const QString &connectionString, const QVariant &number, const QString &typed)
{
    const QString hash = hashUserPassword(typed);
    // Thrown before a session is taken; in Text2_LostFocus it also skips setRightsState, so the
    // rights do not open on a password that was not stored.
    if (hash.isEmpty())
        throw PendingError{5, zavroTitle, QStringLiteral("The password cannot be protected.")};
    auto session = db::pooledSession(connectionString);
    session->setCommandTimeout(GInstallation().TimeoutCmd);
    session->execute(QStringLiteral("UPDATE tbUtenti SET PASSWORD = ? WHERE NUMERO = ? AND SW = 3"), {hash, number});
}

// The message shown when a new user would keep the code given to new records as his name.
constexpr int msgNewUserName = 9710;

// The number of another user of this program whose name is the same as `name` (compared
// without regard to case and apostrophe form); null when there is none.
QVariant otherUserNamed(const QString &connectionString, const QString &name, const QVariant &except)
{
    db::Recordset rs;
    // In SQL a comparison with NULL is never true, so a null number would find no user at all; 0
    // takes its place.
    rs.Open(QStringLiteral("SELECT NUMERO, NOMINATIVO FROM tbUtenti WHERE SW = 3 AND NUMERO <> ?"), connectionString,
            db::adOpenForwardOnly, db::adLockReadOnly, {except.isNull() ? QVariant(0) : except});
    // The names are compared here and not in the statement, so that sameUserName alone decides
    // what counts as the same name.
    for (; !rs.Eof(); rs.MoveNext()) {
        if (sameUserName(rs.value(QStringLiteral("NOMINATIVO")).toString(), name))
            return rs.value(QStringLiteral("NUMERO"));
    }
    return {};
}

// Removes the rows of new users that were never given a password: the one numbered
// `number`, or (with a null number) every one still named with the code for new records.
// Such a row cannot log in and would only block the next new user. True when a row went.
bool discardUnfinishedUsers(const QString &connectionString, const QVariant &number)
{
    auto session = db::pooledSession(connectionString);
    session->setCommandTimeout(GInstallation().TimeoutCmd);
    db::Recordset rs;
    // Only rows without a password are candidates, whichever way they are chosen below: a user who
    // has one is kept even when his number is passed or his name is the code for new records.
    rs.Open(QStringLiteral("SELECT NUMERO, NOMINATIVO FROM tbUtenti WHERE SW = 3 AND "
                           "(PASSWORD IS NULL OR RTRIM(PASSWORD) = '')"),
            connectionString, db::adOpenForwardOnly, db::adLockReadOnly);
    // The numbers are gathered first and the recordset is closed before the deletions, so no row
    // is deleted while the table is still being read.
    QVariantList unfinished;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant n = rs.value(QStringLiteral("NUMERO"));
        const QString name = rs.value(QStringLiteral("NOMINATIVO")).toString();
        if (number.isNull() ? sameUserName(name, GOptions().AutoCda) : n.toLongLong() == number.toLongLong())
            unfinished << n;
    }
    rs.Close();
    for (const QVariant &n : unfinished)
        session->execute(QStringLiteral("DELETE FROM tbUtenti WHERE NUMERO = ? AND SW = 3"), {n});
    return !unfinished.isEmpty();
}

// The next value of a language or report-folder cycle; any other value becomes empty.
QString nextInCycle(const QString &value)
{
    static const QStringList cycle = {QStringLiteral("Default"), QStringLiteral("English"), QStringLiteral("Spanish"),
                                      QStringLiteral("Arabic")};
    const int i = cycle.indexOf(value.trimmed());
    // "Default" (0) gives "English"; "Arabic" (3) gives (3 + 1) % 4 = 0, so "Default" again. The
    // match is case-sensitive: "english" is not found and gives an empty text.
    return i < 0 ? QString() : cycle[(i + 1) % cycle.size()];
}

} // namespace

// Builds the toolbar, grid and bound boxes and connects their events. The controls exist only
// after setupUi, and rightBoxes_ must be filled before the closing setViewState, which reads it
// through showRights.
frmSUTT::frmSUTT(QWidget *parent) : WorkWindow(QStringLiteral("frmSUTT"), QStringLiteral("Utenti e Password"), parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ActiveBarPrc =
        addToolbar(QStringLiteral("ActiveBarPrc"), {QStringLiteral("Nuovo Utente"), QStringLiteral("Cancella"),
                                                    QStringLiteral("Modifica"), QStringLiteral("Uscita")});
    auto *body = addControl<QWidget>(QStringLiteral("frmSUTTForm"));
    setupUi(body);

    GridSUTT->setHoldLayout(true);
    GridSUTT->addColumn(QStringLiteral("NOMINATIVO"), QStringLiteral("Nominativo"));
    GridSUTT->addColumn(QStringLiteral("DIZIONARIO"), QStringLiteral("Dizionario")).setButton(true);
    GridSUTT->addColumn(QStringLiteral("STAMPE"), QStringLiteral("Stampe")).setButton(true);
    // The grid itself is read-only: language and report folder change through the column buttons,
    // the name through MaskEdBox1.
    GridSUTT->setAllowUpdate(false);
    GridSUTT->setDataSource(DatSUTT);
    MaskEdBox1->setDataSource(DatSUTT);
    MaskEdBox1->setDataField(QStringLiteral("NOMINATIVO"));

    // Box and column numbers do not run together: Check4 has no column, so Check5 holds C4 and
    // Check8 holds C7. This list is the only link between a box and its column.
    rightBoxes_ = {{Check1, QStringLiteral("C1")}, {Check2, QStringLiteral("C2")}, {Check3, QStringLiteral("C3")},
                   {Check5, QStringLiteral("C4")}, {Check6, QStringLiteral("C5")}, {Check7, QStringLiteral("C6")},
                   {Check8, QStringLiteral("C7")}, {Check9, QStringLiteral("A1")}, {Check10, QStringLiteral("A2")}};
    for (const auto &[box, column] : rightBoxes_) {
        QCheckBox *b = box;
        // clicked comes from the user and not from setChecked, so showRights can fill the boxes,
        // and a refused click can be undone, without writing to the table.
        connect(b, &QCheckBox::clicked, this, [this, b](bool checked) { rightClicked(b, checked); });
        b->installEventFilter(this);
    }
    connect(DatSUTT, &ui::DataControl::MoveComplete, this, &frmSUTT::DatSUTT_MoveComplete);
    connect(GridSUTT, &ui::DataGrid::ButtonClick, this, &frmSUTT::GridSUTT_ButtonClick);
    connectGridShortcuts(GridSUTT);
    connect(MaskEdBox1, &ui::MaskEdBox::Validate, this, &frmSUTT::MaskEdBox1_Validate);
    // The password boxes have no validation signal here; eventFilter turns their loss of focus
    // into Text1_LostFocus and Text2_LostFocus.
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
    setToolsToEnable({{QStringLiteral("Impostazioni"), QStringLiteral("Utenti e Password")}});
    setViewState();
}

frmSUTT::~frmSUTT() = default;

QString frmSUTT::listStatement()
{
    // The columns named in rightBoxes_ must all be selected here, because showRights reads them by
    // name from the current row.
    return QStringLiteral("SELECT NUMERO, NOMINATIVO, DIZIONARIO, STAMPE, SW, A1, A2, C1, C2, C3, C4, C5, C6, C7 "
                          "FROM tbUtenti WHERE SW = 3 ORDER BY Numero");
}

db::RecordsetPtr frmSUTT::users() const
{
    return DatSUTT->Recordset();
}

bool frmSUTT::builtInUser() const
{
    db::RecordsetPtr rs = users();
    if (!rs || rs->Bof() || rs->Eof())
        return false;
    // Spaces and case are ignored, so " admin " counts as ADMIN too.
    const QString name = rs->value(QStringLiteral("NOMINATIVO")).toString().trimmed().toUpper();
    return name == QLatin1String("ADMIN") || name == QLatin1String("SERVICE");
}

void frmSUTT::setViewState()
{
    // The state changes before the boxes are disabled: a password box that loses the focus because
    // of it then finds View, and its handler returns at once.
    state_ = State::View;
    MaskEdBox1->setEnabled(false);
    Text1->setEnabled(false);
    Text1->clear();
    Text2->setEnabled(false);
    Text2->clear();
    Text2->hide();
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    GridSUTT->setEnabled(true);
    DatSUTT->setEnabled(true);
    Label2->setText(DizionMsg(910));
    showRights();
}

void frmSUTT::setNewUserState()
{
    state_ = State::NewUser;
    // With the list and its data control disabled the user cannot move to another row, so the name
    // and password typed next go to the row just added.
    GridSUTT->setEnabled(false);
    DatSUTT->setEnabled(false);
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    MaskEdBox1->setEnabled(true);
    Text1->setEnabled(true);
    Text1->clear();
    Text2->show();
    Text2->setEnabled(true);
    Text2->clear();
    Label2->setText(DizionMsg(910));
    MaskEdBox1->setFocus();
    // The code given to new records is selected, so that typing replaces it.
    MaskEdBox1->setSelection(0, 15);
}

void frmSUTT::setRightsState()
{
    // Set before Text1 and Text2 are disabled, so that the loss of focus this causes does not
    // start the password checks again.
    state_ = State::Rights;
    Text1->clear();
    Text2->clear();
    Text1->setEnabled(false);
    Text2->setEnabled(false);
    MaskEdBox1->setEnabled(false);
    GridSUTT->setEnabled(true);
    DatSUTT->setEnabled(true);
    // For ADMIN and SERVICE the rights in Frame1 stay closed, while the boxes of Frame2 open for
    // every user.
    Frame1->setEnabled(!builtInUser());
    Frame2->setEnabled(true);
    Check4->setEnabled(false);
}

void frmSUTT::showRights()
{
    db::RecordsetPtr rs = users();
    const bool onRecord = rs && !rs->Bof() && !rs->Eof();
    // Without a current row the value is 0 and every box is shown unchecked.
    for (const auto &[box, column] : rightBoxes_) {
        // A right is refused only by a 0; an empty column allows it, as the rights check reads it.
        const QVariant v = onRecord ? rs->value(column) : QVariant(0);
        // Null and -1 show a checked box, 0 an unchecked one.
        box->setChecked(v.isNull() || v.toInt() != 0);
    }
}

void frmSUTT::DatSUTT_MoveComplete(int reason)
{
    // Only real moves count; a notice with any other reason leaves the state as it is.
    if (reason != db::adRsnMove && reason != db::adRsnMoveFirst && reason != db::adRsnMoveNext &&
        reason != db::adRsnMovePrevious && reason != db::adRsnMoveLast)
        return;
    // Moving to another row goes back to the view state, so rights opened by one user's password
    // do not stay open for the next user.
    if (AdoNumRec(DatSUTT, reason) == 0)
        setViewState();
}

// Handles the three commands of this window; "Uscita" and any other tool go to the base class.
void frmSUTT::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Nuovo Utente"))
        NuovoUtente();
    else if (name == QLatin1String("Cancella"))
        Cancella();
    else if (name == QLatin1String("Modifica"))
        Modifica();
    else
        WorkWindow::onToolClick(tool);
}

void frmSUTT::NuovoUtente()
{
    atRoutineBoundaryCatching<PendingError, std::exception>(QString(), [&] {
        if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes) {
            ui::setMousePointerHourglass();
            db::RecordsetPtr rs = users();
            // A new user abandoned before his password leaves nothing behind.
            if (rs && discardUnfinishedUsers(DatSUTT->ConnectionString(), QVariant()))
                rs->Requery();
            short lock = 0;
            if (rs && otherUserNamed(DatSUTT->ConnectionString(), GOptions().AutoCda, QVariant()).isValid()) {
                // A user kept the code for new records as his name: he must be renamed first.
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(159) + QStringLiteral("\r\n\r\n[") + GOptions().AutoCda + u']', ui::vbInformation,
                           zavroTitle);
            } else if (rs && BlockDBAdo(BlockAppend, rs, QString(), lock) == 0) {
                const QString language = userDictionary(QStringLiteral("Default"), GLocale().Iso);
                (*rs)[QStringLiteral("SW")].setValue(3);
                (*rs)[QStringLiteral("NOMINATIVO")].setValue(GOptions().AutoCda);
                (*rs)[QStringLiteral("DIZIONARIO")].setValue(language);
                (*rs)[QStringLiteral("STAMPE")].setValue(language);
                // The row is saved at once, with the code as its name and no password, because the
                // later steps write to an existing row. Until the password is stored,
                // discardUnfinishedUsers can find it by these two marks.
                rs->Update();
                // A move can set the view state through DatSUTT_MoveComplete, so setNewUserState
                // has to come after it.
                rs->MoveLast();
                setNewUserState();
            }
        }
        MsgErrore0(PendingError());
    });
}

void frmSUTT::Cancella()
{
    atRoutineExit(QString(), [&] {
        db::RecordsetPtr rs = users();
        // Tested before the question, so ADMIN and SERVICE are refused without asking for a
        // confirmation.
        if (builtInUser()) {
            ui::MsgBox(DizionMsg(119), ui::vbInformation, zavroTitle);
        } else if (rs && !rs->Bof() && !rs->Eof() &&
                   ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes) {
            short lock = 0;
            if (BlockDBAdo(BlockDelete, rs, QString(), lock) == 0) {
                // The requery takes the deleted row out of the list; the last remaining user then
                // becomes current, unless the list is empty or FastExe is set.
                rs->Requery();
                if (rs->RecordCount() > 0 && !GOptions().FastExe)
                    rs->MoveLast();
            }
        }
    });
}

void frmSUTT::Modifica()
{
    db::RecordsetPtr rs = users();
    if (!rs || rs->Bof() || rs->Eof())
        return;
    if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
        return;
    // Nothing is written here. Text1_LostFocus acts only in this state, so from now on leaving
    // Text1 checks the current password.
    state_ = State::PasswordStage1;
    Text1->setEnabled(true);
    Text1->clear();
    Label2->setText(DizionMsg(911));
    Text1->setFocus();
    MsgErrore0(PendingError());
}

// Checks the name and writes it to the current row. It runs when the box is validated and is also
// called by Text2_LostFocus, which relies on `cancel` to know that the name was refused.
void frmSUTT::MaskEdBox1_Validate(bool &cancel)
{
    atRoutineExit(QString(), [&] {
        db::RecordsetPtr rs = users();
        if (!rs || rs->Bof() || rs->Eof())
            return;
        if (MaskEdBox1->text().trimmed().isEmpty()) {
            cancel = true;
            return;
        }
        // Works on the box itself, so the name is read only afterwards.
        SostApici(*MaskEdBox1);
        const QString name = MaskEdBox1->text().trimmed();
        // The user's own number is left out, so keeping his own name is not a duplicate.
        if (otherUserNamed(DatSUTT->ConnectionString(), name, rs->value(QStringLiteral("NUMERO"))).isValid()) {
            ui::MsgBox(DizionMsg(159), ui::vbInformation, zavroTitle);
            // A name already taken is replaced in the row by the code for new records, which
            // Text2_LostFocus does not accept as a final name: the user stays unfinished until he
            // gets another one.
            AggRecAdo(1, rs, QStringLiteral("NOMINATIVO"), GOptions().AutoCda);
            MaskEdBox1->setText(GOptions().AutoCda);
            MaskEdBox1->setDataChanged(false);
            if (!MaskEdBox1->isEnabled())
                MaskEdBox1->setEnabled(true);
            if (!Text1->isEnabled())
                Text1->setEnabled(true);
            MaskEdBox1->setSelection(0, 5);
            cancel = true;
            return;
        }
        AggRecAdo(1, rs, QStringLiteral("NOMINATIVO"), name);
        MaskEdBox1->setText(name);
        // The name is stored, so Text2_LostFocus finds no change and does not check it a second
        // time.
        MaskEdBox1->setDataChanged(false);
    });
}

void frmSUTT::Text1_LostFocus()
{
    if (state_ != State::PasswordStage1)
        return;
    atRoutineExit(QString(), [&] {
        db::RecordsetPtr rs = users();
        if (!rs || rs->Bof() || rs->Eof())
            return;
        const QString stored = storedPassword(DatSUTT->ConnectionString(), rs->value(QStringLiteral("NUMERO")));
        if (stored.trimmed().isEmpty() || verifyUserPassword(stored, Text1->text())) {
            // A user who has no password yet has no current password to give.
            state_ = State::PasswordStage2;
            Label2->setText(DizionMsg(910));
            Text2->show();
            Text2->setEnabled(true);
            Text2->clear();
        } else if (Text1->text().trimmed().isEmpty() && GSession().Utente.trimmed() == QLatin1String("ADMIN")) {
            // ADMIN may leave the box empty: there is no message and the focus is not pulled back.
            // The state stays at the first stage, so the password is unchanged.
            return;
        } else {
            ui::MsgBox(DizionMsg(483), ui::vbInformation, zavroTitle);
        }
        // Reached after a right and a wrong password alike: Text1 is emptied either for the new
        // password or for another try.
        Text1->clear();
        Text1->setFocus();
    });
}

void frmSUTT::Text2_LostFocus()
{
    if (state_ != State::PasswordStage2 && state_ != State::NewUser)
        return;
    // The checks that send the user back to his password leave without the routine's exit.
    atRoutineBoundaryCatching<PendingError, std::exception>(QString(), [&] {
        db::RecordsetPtr rs = users();
        if (!rs || rs->Bof() || rs->Eof())
            return;
        // Both texts are compared in normalized form, and that form is what gets hashed. An empty
        // Text1 gives message 9620 whatever Text2 holds; two different texts give 564.
        const QString typed = normalizedUserPassword(Text1->text());
        if (normalizedUserPassword(Text2->text()) != typed || typed.isEmpty()) {
            // A mismatch, or no password at all: a user is never saved without one.
            ui::MsgBox(DizionMsg(typed.isEmpty() ? msgEmptyPassword : 564), ui::vbInformation, zavroTitle);
            Text1->clear();
            Text2->clear();
            Text1->setFocus();
            return;
        }
        // A new user's name is written before his password.
        if (MaskEdBox1->DataChanged()) {
            // A refused name stops here, before the password is written; MaskEdBox1_Validate has
            // already told the user why.
            bool cancel = false;
            MaskEdBox1_Validate(cancel);
            if (cancel)
                return;
        }
        // A new user is given a name of his own: the code for new records marks a user not
        // yet finished.
        if (state_ == State::NewUser &&
            sameUserName(rs->value(QStringLiteral("NOMINATIVO")).toString(), GOptions().AutoCda)) {
            ui::MsgBox(DizionMsg(msgNewUserName), ui::vbInformation, zavroTitle);
            Text1->clear();
            Text2->clear();
            MaskEdBox1->setFocus();
            MaskEdBox1->setSelection(0, 15);
            return;
        }
        // The password goes in before the state changes: if writing fails, the window stays in its
        // state and the rights remain closed. Once stored, the row no longer counts as unfinished.
        writePassword(DatSUTT->ConnectionString(), rs->value(QStringLiteral("NUMERO")), typed);
        setRightsState();
        MsgErrore0(PendingError());
    });
}

void frmSUTT::GridSUTT_ButtonClick(int colIndex)
{
    atRoutineExit(QString(), [&] {
        db::RecordsetPtr rs = users();
        // A Tag of 0 on DatSUTT is treated like an empty list.
        if (!rs || rs->Bof() || rs->Eof() || rs->RecordCount() == 0 || DatSUTT->Tag().toInt() == 0) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
            return;
        const QString field = GridSUTT->Columns(colIndex).DataField();
        if (field == QLatin1String("DIZIONARIO") || field == QLatin1String("STAMPE")) {
            // Only the clicked column moves on, for example STAMPE from "English" to "Spanish"
            // while DIZIONARIO keeps its value.
            if (AggRecAdo(1, rs, field, nextInCycle(rs->value(field).toString())) != 0)
                return;
        }
        GridSUTT->setFocus();
    });
}

void frmSUTT::Form_Unload()
{
    // A new user left before his password is not kept.
    if (state_ == State::NewUser) {
        atRoutineExit(QString(), [&] {
            db::RecordsetPtr rs = users();
            if (rs && !rs->Bof() && !rs->Eof())
                discardUnfinishedUsers(DatSUTT->ConnectionString(), rs->value(QStringLiteral("NUMERO")));
        });
        // With the state reset, a second call does not try the deletion again.
        state_ = State::View;
    }
    WorkWindow::Form_Unload();
}

void frmSUTT::rightClicked(QCheckBox *box, bool checked)
{
    atRoutineExit(QString(), [&] {
        db::RecordsetPtr rs = users();
        if (!rs || rs->Bof() || rs->Eof())
            return;
        for (const auto &[b, column] : rightBoxes_) {
            if (b != box)
                continue;
            const bool right = box->parentWidget() == Frame1 || Frame1->isAncestorOf(box);
            if (right && builtInUser()) {
                // setChecked does not emit clicked, so undoing the click does not call this method
                // again.
                box->setChecked(!checked);
                return;
            }
            // An allowed right is stored as -1 and a refused one as 0. When the write fails the
            // box goes back, so it keeps showing what the row holds.
            if (AggRecAdo(1, rs, column, checked ? -1 : 0) != 0)
                box->setChecked(!checked);
        }
    });
}

bool frmSUTT::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Text1)
            Text1_LostFocus();
        else if (watched == Text2)
            Text2_LostFocus();
    } else if (event->type() == QEvent::FocusIn && Frame1->isEnabled() && builtInUser()) {
        auto *box = qobject_cast<QCheckBox *>(watched);
        // The filter also watches the password boxes, for which the cast gives null, and the boxes
        // of Frame2, which are not inside Frame1; neither is turned away.
        if (box && Frame1->isAncestorOf(box)) {
            ui::MsgBox(DizionMsg(87), ui::vbInformation, zavroTitle);
            GridSUTT->setFocus();
        }
    }
    // The event is passed on whatever was done above, so the boxes still handle their own change
    // of focus.
    return WorkWindow::eventFilter(watched, event);
}
