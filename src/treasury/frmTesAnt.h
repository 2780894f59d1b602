#pragma once
// The advances detail ("Dettaglio Anticipi"): the advanced amounts of a journal entry per
// account, with the description of the advanced documents (`tbTesorAnt<yy>`). SettaAnticipi
// shows it modally for a treasury movement, registered as "Duecento" while open. When
// editable, "Nuova riga" adds an advance on the movement's account (the next SQZ of the
// entry) and "Cancella riga" removes the current one; amounts and notes are typed in the
// grid and written when the row is left or the window closes.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class frmTesAnt : public QDialog
{
    Q_OBJECT
public:
    explicit frmTesAnt(QWidget *parent = nullptr);
    ~frmTesAnt() override;

    ui::CommandBar *ActiveBar21; // "Nuova riga", "Cancella riga", "Uscita"
    ui::DataControl *DatSedi;
    ui::DataGrid *GridSedi;
    QLineEdit *Text1; // the caller field
    QString Tag;

    // The entry and account new rows get.
    int entry = 0;
    QString account;

    void ActiveBar21_ToolClick(ui::Tool *tool);
    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmTesAnt &)> runner);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void writePending();
};

// Shows the advances of the movement on which `movement` stands (its NUMREG, and its
// NUMCONTO when not blank) from tbTesorAnt<year>; `rows` is the second row set of other
// callers (null from the bank movements window). Errors end in the error box.
void SettaAnticipi(frmTesAnt &window, const db::RecordsetPtr &movement, const db::RecordsetPtr &rows, bool editable,
                   const QString &year);
