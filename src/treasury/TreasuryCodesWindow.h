#pragma once
// What the two code windows of the treasury ("Causali Tesoreria", "Classificazioni") share:
// the list tab with its search box and the detail tab under the record's lock. Entering the
// detail locks the list's current record (DetailTabLock); returning to the list, or closing the
// window, writes and releases it. "Crea" adds a record whose description is the company's
// placeholder text `AutoCda`, opens it locked and selects the description. The search box
// positions the list while typing, or only when left with the option `RicTab` on.

#include "core/windows/DetailTabLock.h"
#include "core/windows/WorkWindow.h"

class QTabWidget;
namespace ui
{
class DataControl;
class MaskEdBox;
} // namespace ui

class TreasuryCodesWindow : public WorkWindow
{
    Q_OBJECT
public:
    QTabWidget *SSTab1;         // "Elenco", "Scheda"
    ui::MaskEdBox *MaskEdBox11; // "Ricerca per ..."

    void Crea();
    // The search box's text changed, or the box was left.
    void searchTyped();
    void searchLeft();

    bool lockHeld() const { return lock_.held(); }

protected:
    // `table` and its description column with its length; the window's list and detail
    // controls come afterwards (the list page is current when the constructor ends).
    TreasuryCodesWindow(const QString &name, const QString &caption, const QString &table,
                        const QString &descriptionField, int descriptionLength, QWidget *parent);

    // Called by the derived constructor once its list data control and description box exist.
    void setUpList(ui::DataControl *list, ui::MaskEdBox *description);
    // The detail was entered and its record locked; the list is shown again (after the lock
    // was released, or when the detail could not be entered).
    virtual void detailEntered() = 0;
    virtual void listShown() = 0;

    void Form_Unload() override;

    DetailTabLock lock_;

private:
    void SSTab1_Click(int tab);

    ui::DataControl *list_ = nullptr;
    ui::MaskEdBox *description_ = nullptr;
    QString lockStatement_; // the record by its number, in the window's table
    QString descriptionField_;
    int descriptionLength_;
};
