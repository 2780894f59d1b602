#pragma once
// A party's other branches (tbSediC for customers and agents' customers, tbSediF for
// suppliers): SeekSEDI shows them in the branch list window and copies the chosen branch
// into a header's other destination, or hands its code and name back.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <functional>

class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

// The branch list: the branches of one party, the first tool adds one. A branch is chosen
// with a double-click, Enter or F2 (the window's Tag stays as SeekSEDI set it); Esc and
// "Uscita" leave without a choice (the Tag goes back to the design text). The window
// takes its registry key out when it unloads.
class frmAltreSedi : public QDialog
{
    Q_OBJECT
public:
    explicit frmAltreSedi(QWidget *parent = nullptr);
    ~frmAltreSedi() override;

    ui::CommandBar *ActiveBar21; // "Nuova Sede", "Cancella", "Uscita"
    ui::DataControl *DatSedi;
    ui::DataGrid *GridSedi;
    QTabWidget *SSTab1;

    QString tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }
    // The registry key SeekSEDI registered the window under.
    void setRegistryKey(const QString &key) { registryKey_ = key; }

    void ActiveBar21_ToolClick(ui::Tool *tool);
    void choose();
    // Leaves without a choice.
    void reject() override;
    void showModal();
    void Unload();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmAltreSedi &)> runner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString tag_;
    QString registryKey_;
    bool loaded_ = true;
};

// Shows the branches of party `partyCode` (kind "F": tbSediF, otherwise tbSediC) in
// `window`. A chosen branch: for kinds other than "A" it becomes the destination's other
// destination (CODICE_CF1 the branch number, NOMIN_CF1, SEDEALTRA 1, SEDEAMM 0, and with
// `withAddress` its address); for kind "A" `kind` receives its code, "+" and its name. No
// choice: a filled other destination may be cleared after question 207.
void SeekSEDI(frmAltreSedi &window, QString &kind, long partyCode, bool withAddress,
              const db::RecordsetPtr &destination);
