#pragma once
// The article data sheet ("D.B."): a two-dimensional table of values for an article, such
// as a price matrix looked up by two dimensions. A definition row of tbXConf gives the
// table's caption, the row heading (shown on the vertical button beside the table), the
// column heading (the table's caption), the width of the value columns and up to 100 column
// captions (the first blank one ends the columns); rows of tbXDati hold a row key (CAMPO0)
// and one value per column. With the pricing option NoFatMlt above 4 one definition serves
// every article (NUMERO 0).
//
// From the article picker the sheet is read only: the two search boxes position it on a row
// key and a column caption, and "Run" (F2), or "Uscita" while a value cell is current, hands
// that value to the picker's price. In edit mode the definition and the rows are maintained
// and a picture can be attached to the definition.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class frmSeekA;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmPrdDB : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrdDB(QWidget *parent = nullptr);
    ~frmPrdDB() override;

    ui::CommandBar *ActiveBarPrc; // "Crea", "Cancella", "Apre File", "Stampa", "Run", "Uscita"
    ui::DataControl *DatMov;      // the definition (tbXConf)
    ui::DataGrid *GridMov;        // "Parametri Configurazione"
    ui::DataControl *DatMovv;     // the rows (tbXDati)
    ui::DataGrid *GridMovv;
    QPushButton *Command1;     // the row heading, beside the rows
    QLabel *Label1;            // "Ricerca per ..."
    ui::MaskEdBox *MaskEdBox1; // row key
    ui::MaskEdBox *MaskEdBox2; // column caption
    QLabel *Image1;
    ui::DataControl *DatArticol; // the article

    // The table's layout from the current definition (the data columns, captions and tips).
    void DisMask();
    // "Crea": a new row of the table, or, without a definition, a new definition.
    void CreaXDati();
    // "Cancella": the current row, or the definition once it has no rows left.
    void CancXDati();
    // "Apre File": a picture for the definition.
    void AllegaImgXConf();
    // Positions the table on the row key and the column caption of the search boxes.
    void CercaXDati();
    // "Run", F2: hides the sheet when a value cell is current and both boxes hold text.
    void ConfermaXDati();

    bool editMode() const { return editMode_; }
    void setModes(bool editMode, bool enabled);

    // Shows the sheet modally; returns when it is hidden or unloaded.
    void showModal();
    // Esc: the sheet closes without handing a value.
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal loop, showModal shows the sheet and hands it to the
    // runner, then returns. Empty: the loop.
    static void setModalRunner(std::function<void(frmPrdDB &)> runner);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void Form_Activate();
    void GridMov_AfterColUpdate(int column);
    void GridMovv_BeforeColUpdate(int column, const QVariant &oldValue, bool &cancel);
    void GridMovv_AfterColUpdate(int column);
    bool hasDefinition() const;
    bool hasRows() const;
    // The definition's article: the sheet's article, or 0 for the shared definition.
    QVariant articleNumber() const;

    bool editMode_ = false;
    bool enabled_ = true;
    bool loaded_ = true;
};

// Sets the sheet up for the article of `article` and shows it modally: from the article
// picker (`caller`, edit mode false) the table is read only and its chosen value goes into
// the picker's price; in edit mode the definition and the rows can be changed. The sheet is
// unloaded on every path; errors end in the error box.
void SettaXDati(frmPrdDB &sheet, frmSeekA *caller, const db::RecordsetPtr &article, bool editMode, bool enabled);
