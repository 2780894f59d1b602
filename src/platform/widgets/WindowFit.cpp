/*
 * An event filter on the application object catches top-level widgets as they show and hands each
 * to the resizing function once, which can also be called directly for a single window.
 */
#include "platform/widgets/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace ui
{

namespace
{

const char *const fittedProperty = "zavroFitted";

class FitOnShow : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // The mark on the window keeps later shows from undoing a size the user chose.
            if (widget->isWindow() && !widget->property(fittedProperty).toBool()) {
                widget->setProperty(fittedProperty, true);
                fitToContents(widget);
            }
        }
        return false;
    }
};

} // namespace

void fitToContents(QWidget *window)
{
    if (!window || !window->layout())
        return;
    // Width and height grow separately: 400x400 with a hint of 500x300 gives 500x400. Screen and
    // maximum size are applied last, so they win over the layout.
    QSize wanted = window->size().expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
    if (const QScreen *screen = window->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    wanted = wanted.boundedTo(window->maximumSize());
    if (wanted != window->size())
        window->resize(wanted);
}

void fitWindowsWhenShown()
{
    static FitOnShow *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new FitOnShow(qApp);
    qApp->installEventFilter(filter);
}

} // namespace ui
