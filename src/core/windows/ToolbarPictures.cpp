/*
 * Loads pictures into toolbar tools, controls and grid cells, fills year lists, and disables the
 * main window's toolbars. ActBarIco takes its pictures from the main window's image lists and
 * picks a setter by selector, while ActBarAnn picks one by the type of its target. Targets that do
 * not fit raise a ControlError through noMember, and a missing main window does so through
 * mainWindow; the routine boundary around each public function catches these, so callers see a
 * return value instead of an exception.
 */
#include "core/windows/ToolbarPictures.h"

#include "core/ErrorBox.h"
#include "core/GlobalSession.h"
#include "core/ImageLists.h"
#include "core/MainWindowLink.h"
#include "core/RoutineBoundary.h"
#include "core/windows/WindowFrame.h"
#include "platform/ui/ControlError.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace
{

[[noreturn]] void noMember(const QString &what)
{
    throw ui::ControlError(errNoSuchMember, QStringLiteral("Object doesn't support this property or method: ") + what);
}

// Gives a reference, so callers need no null test; it must be called inside a routine boundary,
// because it throws when no main window is registered.
MainWindowLink &mainWindow()
{
    MainWindowLink *main = mainWindowLink();
    if (!main)
        throw ui::ControlError(errObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *main;
}

// The `Picture` of a control.
void setControlPicture(QObject *target, const QPixmap &picture)
{
    if (auto *label = qobject_cast<QLabel *>(target))
        label->setPixmap(picture);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setIcon(QIcon(picture));
    else
        noMember(QStringLiteral("Picture"));
}

// The `CellPicture` of a grid: the picture of its current cell.
void setCellPicture(QObject *target, const QPixmap &picture)
{
    if (auto *grid = qobject_cast<ui::DataGrid *>(target)) {
        grid->setCellPicture(picture);
    } else if (auto *table = qobject_cast<QTableWidget *>(target)) {
        QTableWidgetItem *item = table->currentItem();
        // A table cell that was never filled has no item. One is created for the current cell and
        // the table takes ownership of it; without a current cell there is no place to put it,
        // hence the error.
        if (!item) {
            if (table->currentRow() < 0 || table->currentColumn() < 0)
                throw ui::ControlError(ui::errInvalidPropertyValue,
                                       QStringLiteral("Invalid property value: no current cell"));
            item = new QTableWidgetItem;
            table->setItem(table->currentRow(), table->currentColumn(), item);
        }
        item->setIcon(QIcon(picture));
    } else {
        noMember(QStringLiteral("CellPicture"));
    }
}

} // namespace

short ActBarIco(QObject *target, const QString &band, IconList &icons, short selector)
{
    // The section text is a callable that reads selector by reference, and the body changes
    // selector: once 102 has been reduced, the text shows 2.
    return atRoutineBoundary([&] { return QStringLiteral("Sect. ActBarIco() [%1]").arg(selector); }, 0,
                             [&] {
                                 MainWindowLink &main = mainWindow();
                                 bool ownTools = false;
                                 // The 100 comes off first, so that 109 becomes 9 and still goes
                                 // through the digit step below, with the bar's own tools chosen.
                                 if (selector >= 100) {
                                     selector -= 100;
                                     ownTools = true;
                                 }
                                 // The leading digit of entry 0 becomes the selector and is cut
                                 // off: "2Tool,Key" gives selector 2 and leaves "Tool,Key". The
                                 // cut is made in the caller's list, so the entry must be filled
                                 // again, digit included, before another call with 9.
                                 if (selector == 9) {
                                     selector = short(vb::Val(icons[0].left(1)));
                                     icons[0] = icons[0].mid(1);
                                 }
                                 ui::ImageList *list = main.imageLists().bySelector(selector);
                                 const QString bandName = band.isEmpty() ? QStringLiteral("Principale") : band;
                                 // Selector 5 is left out on purpose of this range: like 10 to 14
                                 // and 16 it sets the picture of the target itself.
                                 const bool toolPictures = (selector >= 0 && selector <= 4) || selector == 6;
                                 auto *bar = qobject_cast<ui::CommandBar *>(target);
                                 for (int i = 0; i < 10 && !icons[i].isEmpty(); ++i) {
                                     // An entry without a comma serves as both tool name and
                                     // picture key, which suits single controls, where the tool
                                     // name is not used.
                                     const qsizetype comma = icons[i].indexOf(u',');
                                     const QString tool = comma < 0 ? icons[i] : icons[i].left(comma);
                                     const QString key = comma < 0 ? icons[i] : icons[i].mid(comma + 1);
                                     // Checked inside the loop, so an unknown selector raises an
                                     // error only when there is at least one entry to set.
                                     if (!list)
                                         throw ui::ControlError::notFound(
                                             QStringLiteral("image list of the selector %1").arg(selector));
                                     const QPixmap picture = list->ListImages(key).Picture;
                                     if (toolPictures) {
                                         if (!bar)
                                             noMember(QStringLiteral("Bands"));
                                         ui::Tool &t = ownTools ? bar->Tools(tool) : bar->Bands(bandName).Tools(tool);
                                         t.SetPicture(0, picture);
                                     } else if (selector == 15) {
                                         setCellPicture(target, picture);
                                     } else {
                                         setControlPicture(target, picture);
                                     }
                                     // Emptied only after its picture is set, so an error leaves
                                     // the failing entry and those after it in the list. Clearing
                                     // keeps leftovers from a longer list out of the next call.
                                     if (i > 0)
                                         icons[i].clear();
                                 }
                                 // The layout is recalculated once after the loop, and only for
                                 // selectors 0 to 2 on a band's tools.
                                 if (bar && !ownTools && toolPictures && selector < 3)
                                     bar->RecalcLayout();
                                 return -1;
                             });
}

short ActBarAnn(QObject *target, const QString &band, const QString &tool, const std::array<QString, 10> &years)
{
    // Returns before the target is looked at, so an unsuitable target raises no error when there
    // are no years.
    if (years[0].isEmpty())
        return 0;
    return atRoutineBoundary(QStringLiteral("Sect. ActBarAnn()"), -1, [&] {
        // The working date is ddmmyy (mmddyy for "US"): its year is always the last two digits.
        const QString workingYear =
            QString::number(vb::fourDigitYear(int(vb::Val(GSession().DataLavoro.trimmed().right(2)))));
        int selected = -1;
        auto *bar = qobject_cast<ui::CommandBar *>(target);
        ui::Tool *combo = nullptr;
        // A band name decides for the toolbar combo, and the target must then be a command bar;
        // the two casts below matter only without one.
        if (!band.isEmpty()) {
            if (!bar)
                noMember(QStringLiteral("Bands"));
            combo = &bar->Bands(band).Tools(tool);
        }
        auto *comboBox = qobject_cast<QComboBox *>(target);
        auto *listBox = qobject_cast<QListWidget *>(target);
        if (!combo && !comboBox && !listBox)
            noMember(QStringLiteral("AddItem"));
        for (int i = 0; i < 10 && !years[i].isEmpty(); ++i) {
            if (combo)
                combo->CBAddItem(years[i]);
            else if (comboBox)
                comboBox->addItem(years[i]);
            else
                listBox->addItem(years[i]);
            // The position in years is used as the list index although entries are appended, so
            // the list has to be empty before the call. If a year occurs twice, the later one is
            // selected.
            if (years[i] == workingYear)
                selected = i;
        }
        if (combo)
            combo->setCBListIndex(selected);
        else if (comboBox)
            comboBox->setCurrentIndex(selected);
        else
            listBox->setCurrentRow(selected);
        return 0;
    });
}

void OFFSw(const QString &mainTag, const QString &callerTag)
{
    atRoutineBoundary(QStringLiteral("Sect. OFFSw()"), [&] {
        MainWindowLink &main = mainWindow();
        ui::CommandBar *bar = main.commandBar();
        if (!bar)
            noMember(QStringLiteral("ActiveBarPrc"));
        for (ui::Tool *t : bar->Bands(QStringLiteral("zPrincipale")).tools())
            if (t->Name() != QLatin1String("Uscita"))
                t->setEnabled(false);
        // Three cases follow. The program tag hides zToolbarT and zToolbarC and leaves zToolbar1
        // alone; an empty tag or "Sistemazioni" hides zToolbar1, zToolbar2 and zToolbarC; any
        // other tag hides zToolbar1 only.
        const bool program = callerTag == QLatin1String("@/ZAVRO XJ");
        if (!program)
            bar->Bands(QStringLiteral("zToolbar1")).setVisible(false);
        if (callerTag.isEmpty() || callerTag == QLatin1String("Sistemazioni") || program) {
            bar->Bands(program ? QStringLiteral("zToolbarT") : QStringLiteral("zToolbar2")).setVisible(false);
            bar->Bands(QStringLiteral("zToolbarC")).setVisible(false);
        }
        // Set last, so an error in the steps above leaves the main window's Tag as it was.
        main.setTag(mainTag);
    });
}
