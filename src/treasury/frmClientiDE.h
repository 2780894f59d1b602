#pragma once
// The additional-data dialog of a movement: in mode 11 the accounting data of a bank
// movement (the journal entry and document it was posted from, read-only; its description;
// the flags "Importo saldato", "Controllo" and "Bloccato"), in mode 10 those of an analytic
// movement. SettaDatiAgg binds it to the caller's row set, shows it modally and unloads it;
// what the user changes goes into that row set, which the caller writes and closes.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
namespace ui
{
class CommandBar;
class DataControl;
class MaskEdBox;
class Tool;
} // namespace ui

class frmClientiDE : public QDialog
{
    Q_OBJECT
public:
    explicit frmClientiDE(QWidget *parent = nullptr);
    ~frmClientiDE() override;

    ui::DataControl *DatCF;
    ui::MaskEdBox *Text1; // "Descrizione operazione"
    QLabel *Label3;
    QCheckBox *Check1;  // "Importo saldato" (IMPSALD)
    QCheckBox *Check2;  // "Controllo" (RUN)
    QCheckBox *Check11; // "Bloccato" (BLOC)
    QGroupBox *Frame2;  // the entry and document data
    ui::MaskEdBox *MaskEdBox90;
    ui::MaskEdBox *MaskEdBox91;
    ui::MaskEdBox *MaskEdBox92;
    ui::MaskEdBox *MaskEdBox93;
    QLabel *Label5;
    QLabel *Label10;
    ui::CommandBar *ActiveBarPrc; // "Stampa", "Uscita"
    QString vrf;                  // the caller code

    // Binds a check box to a flag field of DatCF's row (empty: unbound and disabled).
    void bindFlag(QCheckBox *check, const QString &field, bool enabled);

    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void showModal();
    // Test hook: in place of the modal event loop, showModal shows the dialog and hands it
    // to the runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmClientiDE &)> runner);

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Sets the dialog up for a mode (10 analytic movement, 11 bank movement) on the current row
// of `rows`, with the editable flag and the caller code; shows it modally. Errors end in the
// error box; the dialog is hidden afterwards either way.
void SettaDatiAgg(frmClientiDE &dialog, int mode, const db::RecordsetPtr &rows, bool editable,
                  const QString &callerCode);
