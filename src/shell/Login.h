#pragma once
// The login: the modal window in which the user gives name and password and chooses the
// company and the working date. `ElabInfoZavro` drives it: in editable mode at start-up,
// where it sets the user, company and date globals, and read-only as the program's
// information box. `ElabOK` is the user check of the OK tool and the Enter key.

#include "core/DataAccess.h"

#include "ui_Login.h"
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;
namespace ui
{
class CommandBar;
class DataCombo;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class Login : public QDialog, public Ui::LoginForm
{
    Q_OBJECT
public:
    explicit Login(QWidget *parent = nullptr);
    ~Login() override;

    // The user confirmed the login.
    bool OK = false;

    QTimer *Timer1;

    // The program code of the users listed (Label10's tag in the window's design).
    QString label10Tag() const { return label10Tag_; }
    void setLabel10Tag(const QString &tag) { label10Tag_ = tag; }
    // The working date box skips its check once after the window opens ("1").
    QString dateTag() const { return dateTag_; }
    void setDateTag(const QString &tag) { dateTag_ = tag; }
    // The showcase tools react only after the timer's first tick.
    bool previewsArmed() const { return armed_; }
    // The company folder the year and date checks read ("D:\DODERI\DITTE\DITTA001\").
    QString companyFolder() const;

    // The user check: sets OK and, on success, closes the window.
    void ElabOK();
    // Event handlers, public so that they can be driven as the user drives them.
    void DBCombo1_Click();
    void VScroll1_Change();
    void MaskEdBox1_LostFocus();
    void ActiveBar32_MouseEnter(ui::Tool *tool);
    void Timer1_Timer();
    void Uscita();

    // The window's preparation by its driver (the part that needs the data controls).
    void prepare(const QString &caption, const QString &year, const QString &companyCode, bool editable,
                 const QString &reseller);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Initialize();
    void Form_Activate();
    void refreshImageToolTip();
    void onToolClick(ui::Tool *tool);

    QString label10Tag_;
    QString dateTag_;
    QString companyCode_ = QStringLiteral("001");
    bool armed_ = false;
    bool activated_ = false;
    bool activating_ = false;
};

// Shows the login. `year`, `companyCode` and `userRecordset` come back with the working
// year, the chosen company (three digits) and the user's tbUtenti row. 0 when the user
// confirmed, -1 otherwise (also when the users or companies cannot be read, or this
// program has no users).
int ElabInfoZavro(const QString &caption, QString &year, QString &companyCode, bool editable,
                  db::RecordsetPtr &userRecordset);
