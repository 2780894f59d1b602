#pragma once
// "Dettaglio riga ... (Tracciabilità)": the traceability lines of one document row, each
// saying from which origin order (RIFORD) a quantity of the row comes. A modal companion of an
// order window, which binds DatMovv to its rows (positioned on the row) and DatTracc to the
// row's lines of tbTraccOrd<k> before showing it. "Crea" adds a line with the current line's
// origin order and the row's quantity; "Cancella" deletes the current line after a question.

#include <QDialog>

namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class Tool;
} // namespace ui

class frmDetRigTrc : public QDialog
{
    Q_OBJECT
public:
    explicit frmDetRigTrc(QWidget *parent = nullptr);

    ui::DataControl *DatMovv; // hidden: the host's rows, on the row
    ui::DataControl *DatTracc;
    ui::DataGrid *GridTracc;
    ui::CommandBar *ActiveBar31;

    void ActiveBar31_ToolClick(ui::Tool *tool);
    void GridTracc_BeforeColUpdate(int column, const QVariant &oldValue, bool &cancel);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void crea();
    void cancella();
};
