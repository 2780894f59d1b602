#pragma once
// A window as the screen routines see it. A child window is a form widget shown inside a
// frame of the main window's client area (QMdiSubWindow); its position, size and state
// are those of that frame, in twips, as the system gives them. A window outside the client
// area (a modal dialog, a test's plain widget) is its own frame.
//
// Every window has a `Tag`: a free text that openers set and routines read. It is the
// window's property "Tag" (a Q_PROPERTY of the class, or a dynamic property).

#include <QString>

class QObject;
class QWidget;

// The widget that is moved and sized for the window: its MDI frame, or the window itself.
QWidget *windowFrame(QWidget *window);

// The old WindowState: 0 normal, 1 minimised, 2 maximised.
enum WindowStateValue : short { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
short windowStateOf(QWidget *window);

// Position and size of the window's frame in twips (left and top within its parent).
int windowLeft(QWidget *window);
int windowTop(QWidget *window);
int windowWidth(QWidget *window);
int windowHeight(QWidget *window);
void setWindowLeft(QWidget *window, double twips);
void setWindowTop(QWidget *window, double twips);
void setWindowWidth(QWidget *window, double twips);
void setWindowHeight(QWidget *window, double twips);

// Position and size of a control within its parent, in twips.
int controlLeft(QWidget *control);
int controlTop(QWidget *control);
int controlWidth(QWidget *control);
int controlHeight(QWidget *control);
void setControlLeft(QWidget *control, double twips);
void setControlTop(QWidget *control, double twips);
void setControlWidth(QWidget *control, double twips);
void setControlHeight(QWidget *control, double twips);

QString windowTag(const QObject *window);
void setWindowTag(QObject *window, const QString &tag);

// Numbers of the errors the screen routines raise (as ui::ControlError), as the old runtime
// numbered them.
inline constexpr long errObjectNotSet = 91;  // no window, or no main window registered
inline constexpr long errNoSuchMember = 438; // the control lacks the property or child
