/*
 * Brings the open windows of a document kind up to date after a document was written. VrfFormDoc
 * maps the kind to a window name, collects the open windows of that name and walks them. On each
 * it first re-reads the list when `refresh` is set, then fills boxes from the record, and last
 * brings the window forward or opens its second page. That order matters, because the page test
 * near the end sees the page the refresh step has just chosen. The helpers look controls up by
 * object name and skip those a window lacks.
 */
#include "documents/DocumentWindowRefresh.h"

#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/NamedControls.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/DataControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QTabWidget>

namespace
{

QString targetWindowOf(int kind)
{
    // A kind not listed gives an empty name, so no window is looked up and VrfFormDoc answers -1
    // with `refresh` untouched.
    switch (kind) {
    case 10:
    case 16:
        return QStringLiteral("frmCtFV");
    case 12:
    case 13:
        return QStringLiteral("frmPrdMov");
    case 60:
        return QStringLiteral("frmCtScF");
    case 3000:
    case 3001:
    case 3800:
        return QStringLiteral("frmComm");
    case 2000:
        return QStringLiteral("frmInpP");
    case 800:
        return QStringLiteral("frmTickets");
    default:
        return QString();
    }
}

QTabWidget *tabsOf(QWidget *window, const QString &name = QStringLiteral("SSTab1"))
{
    return window->findChild<QTabWidget *>(name);
}

void setBoxText(QWidget *window, const QString &box, const QVariant &value)
{
    // A null value empties the box, so a number left from an earlier document does not stay beside
    // the new one.
    if (auto *edit = window->findChild<QLineEdit *>(box))
        edit->setText(value.isNull() ? QString() : value.toString().trimmed());
}

void toFront(QWidget *window)
{
    if (QWidget *frame = windowFrame(window))
        frame->raise();
    window->raise();
    window->activateWindow();
}

// The production window's own refresh, when it offers one.
void callModd(QWidget *window, bool value)
{
    QMetaObject::invokeMethod(window, "Modd", Q_ARG(bool, value));
}

} // namespace

int VrfFormDoc(int kind, int &refresh, const db::RecordsetPtr &record)
{
    int result = -1;
    // The pointer is changed, and later restored, only when it was not an hourglass already; a
    // caller that set its own keeps it after this call.
    const bool hourglass = !ui::isMousePointerHourglass();
    if (hourglass)
        ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. VrfFormDoc()"), [&] {
        const QString target = targetWindowOf(kind);
        // the windows are kept weakly: one may close while the message loop runs
        QList<QPointer<QWidget>> windows;
        if (!target.isEmpty())
            for (QWidget *w : GWindows().Finestre.windowsNamed(target))
                windows << QPointer<QWidget>(w);
        // A missing record or a field it does not have gives a null value, which setBoxText turns
        // into an empty box. The kinds can therefore share this walk although their records have
        // different fields.
        const auto field = [&](const QString &name) {
            return record && record->fields().indexOf(name) >= 0 ? record->value(name) : QVariant();
        };
        for (const QPointer<QWidget> &window : windows) {
            if (!window)
                continue;
            QTabWidget *tabs = tabsOf(window);
            if (refresh) {
                // Kind 60 moves from page 0 to page 1 here, so the test for a page above 0 further
                // down then ends the walk with 0. Kind 10 on page 1 goes back to 0, passes that
                // test and has page 1 opened again on the re-read list.
                if (kind == 60) {
                    if (tabs && tabs->currentIndex() == 0)
                        tabs->setCurrentIndex(1);
                } else if (tabs && tabs->currentIndex() == 1) {
                    tabs->setCurrentIndex(0);
                }
                // Kind 2000 does not re-read DatMov: it resets its second tab set and its combo,
                // then leaves the reload to Modd(true). The other kinds requery only an open
                // recordset, as a closed one has nothing to run again.
                if (kind == 2000) {
                    if (QTabWidget *second = tabsOf(window, QStringLiteral("SSTab2")))
                        second->setCurrentIndex(0);
                    if (auto *combo = window->findChild<QComboBox *>(QStringLiteral("Combo1")); combo && combo->count())
                        combo->setCurrentIndex(0);
                    callModd(window, true);
                } else if (const db::RecordsetPtr list = namedDataControlRecordset(window, QStringLiteral("DatMov"));
                           list && list->State() == db::adStateOpen) {
                    list->Requery();
                }
            }
            if (kind == 10 || kind == 16)
                setBoxText(window, QStringLiteral("MaskEdBox10"), field(QStringLiteral("NUMERO")));
            else if (kind == 12 || kind == 13)
                setBoxText(window, QStringLiteral("MaskEdBox22"), field(QStringLiteral("NUMERO")));

            if (kind == 3000 || kind == 3001 || kind == 3800 || kind == 2000) {
                if (kind == 3800) {
                    setBoxText(window, QStringLiteral("MaskEdBox19"), field(QStringLiteral("CODICE_JO")));
                } else if (kind == 2000) {
                    // Modd(false) runs whether or not `refresh` is set and comes before the boxes
                    // are filled, so what it does to the window cannot overwrite the values set
                    // below.
                    callModd(window, false);
                    setNamedCheckBox(window, QStringLiteral("Check13"), true);
                    setNamedCheckBox(window, QStringLiteral("Check17"), true);
                    if (auto *check = window->findChild<QCheckBox *>(QStringLiteral("Check17")))
                        check->setProperty("Tag", QStringLiteral("1"));
                    setBoxText(window, QStringLiteral("MaskEdBoxOC1"), field(QStringLiteral("NUMERO_DOC")));
                    setBoxText(window, QStringLiteral("MaskEdBoxOC2"), field(QStringLiteral("NUMERO_DOC")));
                    if (auto *date = window->findChild<QLineEdit *>(QStringLiteral("MaskEdBox1"))) {
                        date->setText(GSession().DataLavoro);
                        date->setFocus();
                        // The first eight characters are selected once the box has the focus, so
                        // typing replaces them at once.
                        date->setSelection(0, 8);
                    }
                } else {
                    setBoxText(window, QStringLiteral("MaskEdBox11"), field(QStringLiteral("NOMIN_CF")));
                    setBoxText(window, QStringLiteral("RifCli"), field(QStringLiteral("CODICE_CF")));
                }
                toFront(window);
                // This return leaves only the lambda; the pointer reset below still runs and the
                // result stays -1. One live window is served for these kinds, even when several
                // are open.
                return;
            }
            // The page is read again here, after the refresh step. With `refresh` at 0, a window
            // already on page 1 stops the walk, and windows later in the list are not touched.
            if (tabs && tabs->currentIndex() > 0) {
                result = 0;
                return;
            }
            if (kind == 800) {
                toFront(window);
            } else if (kind != 60 && tabs) {
                tabs->setTabText(1, GOptions().TestoScheda + QStringLiteral("..."));
                tabs->setCurrentIndex(1);
                setNamedCheckBox(window, QStringLiteral("Check2"), true);
            }
            QCoreApplication::processEvents();
        }
        // The list keeps an entry for a window that closed during the walk, so this is true only
        // when none was found at the start.
        if (windows.isEmpty() && (kind == 3000 || kind == 3001 || kind == 3800))
            refresh = 0;
    });
    if (hourglass)
        ui::setMousePointerDefault();
    return result;
}
