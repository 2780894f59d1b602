/*
 * Turns each switch between the two tabs into taking or giving up a row lock, and undoes a refused
 * switch by going back to the former tab. The constructor builds the pages, setUpList then ties
 * list, grid and lock together, and showModal runs the window. Qt reports a tab change after it
 * has happened, so shownTab_ remembers the tab being left, and switching_ mutes the report while
 * showTab moves the page itself.
 */
#include "lookup/ListDetailDialog.h"

#include "core/RoutineBoundary.h"
#include "core/windows/TabGuard.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

std::function<void(ListDetailDialog &)> &listDetailRunner()
{
    static std::function<void(ListDetailDialog &)> runner;
    return runner;
}

} // namespace

ListDetailDialog::ListDetailDialog(const QString &name, double widthTwips, double heightTwips, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(ui::twipsToPixelsSize(widthTwips, heightTwips));
    auto *layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *list = new QWidget;
    listPage_ = new QVBoxLayout(list);
    auto *detail = new QWidget;
    detailForm_ = new QFormLayout(detail);
    SSTab1->addTab(list, QStringLiteral("Elenco"));
    SSTab1->addTab(detail, QStringLiteral("Scheda"));
    layout->addWidget(SSTab1);
}

ListDetailDialog::~ListDetailDialog()
{
    // There is no lock when setUpList was not called.
    if (lock_)
        lock_->releaseOnUnload();
}

void ListDetailDialog::setModalRunner(std::function<void(ListDetailDialog &)> runner)
{
    listDetailRunner() = std::move(runner);
}

void ListDetailDialog::showModal()
{
    // Unload clears loaded_ and nothing sets it again, so an unloaded window cannot be shown a
    // second time.
    if (!loaded_)
        return;
    if (const auto &runner = listDetailRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void ListDetailDialog::Unload()
{
    if (!loaded_)
        return;
    ui::setMousePointerDefault();
    if (lock_)
        lock_->releaseOnUnload();
    loaded_ = false;
    tag_.clear();
    hide();
}

void ListDetailDialog::reject()
{
    // Unload hides the dialog, which ends its exec() loop, so showModal returns without
    // QDialog::reject being called.
    Unload();
}

ui::MaskEdBox *ListDetailDialog::addDetailBox(const QString &name, const QString &label, ui::DataControl *source,
                                              const QString &field)
{
    auto *box = new ui::MaskEdBox;
    box->setObjectName(name);
    auto *caption = new QLabel(label);
    caption->setObjectName(QStringLiteral("Label") + name);
    caption->setBuddy(box);
    detailForm_->addRow(caption, box);
    box->setDataSource(source);
    box->setDataField(field);
    connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] { VrfSSTab0(2, *SSTab1, box); });
    return box;
}

void ListDetailDialog::setUpList(ui::DataControl *list, ui::DataGrid *grid, const QString &keyField,
                                 const QString &lockStatement)
{
    list_ = list;
    lock_ = std::make_unique<DetailTabLock>(list, keyField);
    lockStatement_ = lockStatement;
    installTabGuard(*SSTab1);
    // shownTab_ still holds the tab being left when it is passed here; SSTab1_Click updates it
    // afterwards.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(shownTab_); });
    connect(grid, &ui::DataGrid::DblClick, this, [this] { gridDoubleClicked(); });
    connect(list, &ui::DataControl::MoveComplete, this, [this](int) { VrfSSTab0(1, *SSTab1); });
}

void ListDetailDialog::gridDoubleClicked()
{
    if (SSTab1->isTabVisible(1) && SSTab1->currentIndex() == 0)
        SSTab1->setCurrentIndex(1);
}

db::RecordsetPtr ListDetailDialog::rows() const
{
    return list_ ? list_->Recordset() : nullptr;
}

bool ListDetailDialog::onRow() const
{
    const db::RecordsetPtr rs = rows();
    return rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Bof() && !rs->Eof();
}

void ListDetailDialog::showTab(int index)
{
    // Without this flag, going back to tab 0 after a refused lock would count as leaving the
    // detail and run leave().
    switching_ = true;
    SSTab1->setCurrentIndex(index);
    switching_ = false;
    shownTab_ = index;
}

void ListDetailDialog::forgetBookmark()
{
    if (lock_)
        lock_->forgetBookmark();
}

void ListDetailDialog::SSTab1_Click(int previousTab)
{
    if (switching_)
        return;
    const int now = SSTab1->currentIndex();
    shownTab_ = now;
    atRoutineBoundary(QStringLiteral("Sect. SSTab1_Click()"), [&] {
        if (now != 0 && previousTab == 0) {
            // onRow is tested first, so no lock is requested on an empty list or beyond its ends.
            if (!onRow() || !lock_->enter(lockStatement_)) {
                showTab(0);
                return;
            }
            detailEntered();
        } else if (now == 0 && previousTab != 0) {
            // If leave() fails and the lock is gone as well, the list tab stays in front but
            // listShown is not called.
            if (lock_->leave())
                listShown();
            else if (lock_->held())
                showTab(previousTab); // the database refused the row: the detail stays with what was typed
        }
    });
}
