/*
 * Converts between Qt's pixel geometry and twips for windows and controls. The window functions
 * resolve their widget to its frame through windowFrame and pass that to the matching control
 * function, so the conversion is written once per measure. The tag functions work on the object
 * itself, never on its frame, and accept null.
 */
#include "core/windows/WindowFrame.h"

#include "platform/ui/Twips.h"

#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

QWidget *windowFrame(QWidget *window)
{
    // Only the direct parent is looked at. A null window comes back as null, and the state,
    // position and size functions dereference the result, so they need a real window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window ? window->parentWidget() : nullptr))
        return sub;
    return window;
}

short windowStateOf(QWidget *window)
{
    const Qt::WindowStates state = windowFrame(window)->windowState();
    // Qt keeps the state as combinable flags. Minimised is tested first, so a maximised window
    // that has been minimised reports vbMinimized.
    if (state & Qt::WindowMinimized)
        return vbMinimized;
    if (state & Qt::WindowMaximized)
        return vbMaximized;
    return vbNormal;
}

int windowLeft(QWidget *window)
{
    return controlLeft(windowFrame(window));
}
int windowTop(QWidget *window)
{
    return controlTop(windowFrame(window));
}
int windowWidth(QWidget *window)
{
    return controlWidth(windowFrame(window));
}
int windowHeight(QWidget *window)
{
    return controlHeight(windowFrame(window));
}
void setWindowLeft(QWidget *window, double twips)
{
    setControlLeft(windowFrame(window), twips);
}
void setWindowTop(QWidget *window, double twips)
{
    setControlTop(windowFrame(window), twips);
}
void setWindowWidth(QWidget *window, double twips)
{
    setControlWidth(windowFrame(window), twips);
}
void setWindowHeight(QWidget *window, double twips)
{
    setControlHeight(windowFrame(window), twips);
}

int controlLeft(QWidget *control)
{
    return ui::pixelsToTwips(control->x());
}
int controlTop(QWidget *control)
{
    return ui::pixelsToTwips(control->y());
}
int controlWidth(QWidget *control)
{
    return ui::pixelsToTwips(control->width());
}
int controlHeight(QWidget *control)
{
    return ui::pixelsToTwips(control->height());
}
void setControlLeft(QWidget *control, double twips)
{
    // move() sets both coordinates, so the other one is passed back in pixels and picks up no
    // rounding from twips.
    control->move(ui::twipsToPixels(twips), control->y());
}
void setControlTop(QWidget *control, double twips)
{
    control->move(control->x(), ui::twipsToPixels(twips));
}
// A size below zero is refused as the old controls refused it (invalid property value).
void setControlWidth(QWidget *control, double twips)
{
    control->resize(std::max(0, ui::twipsToPixels(twips)), control->height());
}
void setControlHeight(QWidget *control, double twips)
{
    control->resize(control->width(), std::max(0, ui::twipsToPixels(twips)));
}

QString windowTag(const QObject *window)
{
    // A null window, a property never set and an empty tag all read as an empty string.
    return window ? window->property("Tag").toString() : QString();
}

void setWindowTag(QObject *window, const QString &tag)
{
    if (window)
        window->setProperty("Tag", tag);
}
