#pragma once
// What the row windows of a document or job share: whether the host's rows stand on a row,
// the numbers their boxes show, the ticks bound to a row's flags, the way out of the window,
// and the modal loop that tests replace by a runner that works the window while it shows.

#include "core/windows/ModalShow.h"
#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
namespace ui
{
class DataControl;
class MaskEdBox;
} // namespace ui

// The recordset is open and stands on a row.
bool rowWindowOnRow(const db::RecordsetPtr &rs);
// The host's rows stand on a row whose record number (the data control's Tag) is above 0.
bool rowWindowHasCurrentRow(const ui::DataControl *rows);
// The number a box shows; none when it is blank or no number.
std::optional<double> rowWindowNumber(const ui::MaskEdBox *box);
// A number field of the current row; 0 for Null, blank or no row.
double rowWindowField(const db::RecordsetPtr &rs, const QString &field);

// Leaving a row window: the box being left writes its text into the row (the focus goes to
// `focusTarget`), a pending edit of the row is written, and the window hides. False, the window
// staying, when the row could not be written (the lock routine said why).
bool leaveRowWindow(QDialog &window, QWidget *focusTarget, const ui::DataControl *rows);

// A tick bound to a flag of the row: shown from the row, written into it (1 or 0, without
// saving: the row is saved with the next recalculation or by the host).
struct RowFlagBinding {
    QCheckBox *box = nullptr;
    QString field;
};
void showRowFlags(const QList<RowFlagBinding> &flags, const db::RecordsetPtr &rs);
void writeRowFlag(const RowFlagBinding &flag, const db::RecordsetPtr &rs);

// A row window's way out, the same for each: the close box, Escape and F2 leave the row
// (leave(): the row is written and the window hides, or stays when the row could not be
// written). A window with another way out overrides the event it handles otherwise.
class RowWindow : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void leave() = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The modal show of a row window: the runner a test set for the window's class, else the
// dialog's own loop.
template <typename Window> using RowWindowModal = ModalShow<Window>;
