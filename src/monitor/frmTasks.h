#pragma once
// The task monitor ("Monitor", registry key "ZeroZero"): a small child window at the bottom
// right of the main window that lists the rows of the task store meant for the program, the
// user and the company: notices and links of the information feed, tips, the greeting,
// messages between users, the status of the information centre. Each row shows the picture
// and the colour of its kind; the list blinks when it has changed and widens while the
// window has the focus. Its toolbar refreshes, connects to the information centre, purges,
// writes a message to another user, simulates the feed, opens the business intelligence,
// shows the legend and resets the store. Opened by Tasks_Manager; closed by the program
// without questions (Tasks_Manager_Close) or by the user after two confirmations.

#include "core/windows/WorkWindow.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QFrame;
class QLineEdit;
class QTableWidget;
class QTimer;
class QMdiSubWindow;
namespace ui
{
class CommandBar;
class DataControl;
class Tool;
} // namespace ui

class frmTasks : public WorkWindow
{
    Q_OBJECT
    Q_PROPERTY(int SW_SW READ programCode)
public:
    explicit frmTasks(QWidget *parent = nullptr);
    ~frmTasks() override;

    // The program code of the monitor (4 this program, 1 the family's main program) and the
    // company option TTASKS1 (above 0: the monitor minimises itself when it loses the focus).
    int SW_SW = 4;
    int SW_TT = 0;
    int programCode() const { return SW_SW; }

    ui::DataControl *DatTasks;
    QTableWidget *FGridTsk;
    ui::CommandBar *ActiveBar31;
    QLineEdit *MaskEdBox1; // the text of a new message, laid over its row
    QTimer *Timer1;        // blinking
    QFrame *Frame1;        // the legend
    class QLabel *Image2;
    class QLabel *Image3;

    // The grid's columns.
    enum Column : int { ColPicture, ColDescription, ColDate, ColPriority, ColBlocked, ColExpiry, ColKey };

    // Fills "Aziende" (the companies, by code) and "Utenti" (the users of this program) and
    // loads the pictures of the legend and of the grid's place.
    void fillLists();
    void loadPictures();

    // The refresh of every activation: the cycle of the store when "Connesso" is on, then
    // the list read again and shown; a list that changed in size blinks.
    void Form_Activate();
    // The cycle with the window's part: -1 when it reached its end.
    short ElabCI();
    bool FGridTsk_Update();
    void SettaGriglia();
    void ElabAzUt(bool show);
    // Shows the grid (true) or the picture in its place.
    void ElabGridImag(bool show);
    void Timer1_Timer();
    void ZoomInOut();
    void HHelp(bool on);
    void BI_Tasks();
    void Messaggio();
    void MaskEdBox1_LostFocus();
    void FGridTsk_DblClick();
    void Azzera();
    void AI_Reset();
    // -1 when the "Simulazione" tool may switch from `currentState`.
    short Simulaz(bool currentState);
    void Form_GotFocus();
    void Form_LostFocus();

    bool helpMode() const { return helpMode_; }
    bool editing() const { return editing_; }
    bool connectRequest() const { return connectRequest_; }
    int blinkCounter() const { return blinkCounter_; }
    // The time of the last download of the information file ("dd/MM/yy hh:mm").
    QString barTag() const { return barTag_; }
    // The download as the three-hour rule reads it.
    QDateTime lastDownload() const { return lastDownload_; }
    void setLastDownload(const QDateTime &at) { lastDownload_ = at; }
    // The company code and the user number of the entries of "Aziende" and "Utenti".
    const QList<int> &companyCodes() const { return companyCodes_; }
    const QList<int> &userNumbers() const { return userNumbers_; }

protected:
    void onToolClick(ui::Tool *tool) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void comboSelChange(ui::Tool *tool);
    ui::Tool &tool(const QString &name) const;
    int priorityFilter() const;
    QString section(const char *routine) const;
    void readList();
    void watchActivation();

    bool helpMode_ = false;
    bool editing_ = false;
    bool connectRequest_ = false;
    bool widened_ = false;
    bool fromPriority_ = false;
    bool active_ = false;
    bool docked_ = false;
    int blinkCounter_ = 0;
    QString barTag_;
    QDateTime lastDownload_;
    QList<int> companyCodes_;
    QList<int> userNumbers_;
    QMdiSubWindow *watchedFrame_ = nullptr;
};
