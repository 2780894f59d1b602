/*
 * Blocks the way back to tab 0 while the focused control of a detail tab holds a change that is
 * not yet written. An event filter on the tab bar calls VrfSSTab before a mouse press is handled,
 * which may disable tab 0 and store the control's name; VrfSSTab0 later enables the tab and
 * empties that name. Both work on state kept in the tab widget itself, the enabled flag of tab 0
 * and its property, so several windows can use the guard independently.
 */
#include "core/windows/TabGuard.h"

#include "core/ErrorBox.h"
#include "core/RoutineBoundary.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace
{

const char *const tagProperty = "Tag";

// Runs VrfSSTab before the tab bar sees a mouse press.
class TabGuardFilter : public QObject
{
public:
    // The tab bar is the parent, so the filter is deleted together with the object it watches.
    TabGuardFilter(QTabWidget *tab) : QObject(tab->tabBar()), tab_(tab) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched == tab_->tabBar())
            VrfSSTab(tab_->window()->focusWidget(), *tab_);
        // The press is passed on; if VrfSSTab has just disabled tab 0, a click on it no longer
        // selects it.
        return false;
    }

private:
    QTabWidget *tab_;
};

// The line edit of an editable combo stands for the combo.
const QWidget *controlOf(const QWidget *control)
{
    // The focus sits in the combo's inner edit, while DataChanged and the object name needed here
    // belong to the combo.
    if (control && qobject_cast<const ui::DataCombo *>(control->parentWidget()))
        return control->parentWidget();
    return control;
}

bool isPlainTextBox(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) && !qobject_cast<const ui::MaskEdBox *>(control);
}

} // namespace

QString tabGuardTag(const QTabWidget &tab)
{
    return tab.property(tagProperty).toString();
}

void setTabGuardTag(QTabWidget &tab, const QString &name)
{
    tab.setProperty(tagProperty, name);
}

bool holdsUnwrittenChange(const QWidget *control)
{
    control = controlOf(control);
    // Tested before QLineEdit, so a box that passes both casts is judged by DataChanged and not by
    // isModified.
    if (const auto *box = qobject_cast<const ui::MaskEdBox *>(control))
        return box->DataChanged();
    if (const auto *combo = qobject_cast<const ui::DataCombo *>(control))
        return combo->DataChanged();
    if (const auto *text = qobject_cast<const QLineEdit *>(control))
        return text->isModified();
    return false;
}

void VrfSSTab(QWidget *activeControl, QTabWidget &tab)
{
    if (tab.count() == 0)
        return;
    if (const QWidget *control = controlOf(activeControl)) {
        // The name search boxes of the detail are not record fields.
        if (isPlainTextBox(control) && control->objectName().startsWith(QLatin1String("TextNom")))
            return;
        // Only a detail tab is guarded: disabling the current tab would move the tab control.
        if (tab.isTabEnabled(0) && tab.currentIndex() != 0 && holdsUnwrittenChange(control))
            tab.setTabEnabled(0, false);
        // Also reached when an earlier press disabled the tab: the name then follows whichever
        // control has the focus now.
        if (!tab.isTabEnabled(0))
            setTabGuardTag(tab, control->objectName());
    }
    QCoreApplication::processEvents();
}

void VrfSSTab0(int mode, QTabWidget &tab, QWidget *control)
{
    const auto section = [&] {
        const QString what = mode == 2 && control ? control->objectName() : QString::number(mode);
        return QStringLiteral("Sect. VrfSSTab0(") + what + u')';
    };
    atRoutineBoundary(section, [&] {
        if (tab.count() == 0 || !tab.isTabVisible(0) || tab.isTabEnabled(0))
            return;
        if (mode == 1) {
            tab.setTabEnabled(0, true);
        } else if (mode == 2 && control) {
            control->setFocus(Qt::OtherFocusReason);
            const QString tag = tabGuardTag(tab);
            // setFocus runs focus handlers at once, and these can change the tab or its Tag, so
            // both are read only after it.
            if (!tab.isTabEnabled(0) && (tag.isEmpty() || tag != control->objectName()))
                tab.setTabEnabled(0, true);
        }
        if (tab.isTabEnabled(0))
            setTabGuardTag(tab, QString());
    });
}

void installTabGuard(QTabWidget &tab)
{
    tab.tabBar()->installEventFilter(new TabGuardFilter(&tab));
}
