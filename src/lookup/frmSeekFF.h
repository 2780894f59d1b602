#pragma once
// The document search: the modal window in which the user picks a document of one kind
// (sale invoices, accompanying invoices, credit notes, transport documents of three kinds,
// customer orders, jobs) and hands it to the window that asked for it. SeekDoc (SeekDoc.h)
// sets it up by kind; the withholding-tax link sets it up itself (Tag "Ritenute Acconto")
// and reads the chosen row afterwards.
//
// The window's Tag names the mode. Confirming (double-click, F2, "Conferma") hands:
//   - orders and jobs to the registered caller of their kind, and hides the window;
//   - transport documents to the invoice open in "Dieci", "Trentatre" or "Undici" (the
//     import of its header data and rows, one transaction), staying open for more;
//   - invoices to the bank-receipt record open in "Trenta", up to five;
// always through the caller's controls and data controls by their names.

#include "lookup/KeyPreviewDialog.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <functional>

class QLabel;
struct StampData;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmSeekFF : public KeyPreviewDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
public:
    explicit frmSeekFF(QWidget *parent = nullptr);
    ~frmSeekFF() override;

    QString Tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    // Set by the opener: the column list of the order and job statements, and the two-digit
    // year of the job tables.
    QString StrAdo0;
    QString AnnTB;

    // Controls, named as designed.
    ui::DataGrid *GridSeekFF;
    ui::DataControl *DatSeekFF;  // the list and its record counter
    ui::DataControl *DatSeekFFF; // hidden: the rows of the chosen transport document
    QLabel *Text2;               // hidden: party code filter (0 = all), or the expected amount
    ui::MaskEdBox *MaskEdBox11;  // search by number
    ui::MaskEdBox *MaskEdBox12;  // search by name
    ui::MaskEdBox *MaskEdBox13;  // search in the user's language (dictionary mode)
    // Band "Principale": 0 "Solo Rif. DDT", 1 (unused list), 2 "Anno", 3 "Stampa",
    // 4 "Conferma", 5 "Uscita", 6 "Sw" (booklets, or programs in dictionary mode).
    ui::CommandBar *ActiveBarPrc;

    // Confirms the current row (Part of every mode, by the Tag).
    void ConfermaFF();
    // Rebuilds the order and job list from the name box.
    void VerSql();
    // Dictionary mode: the rows of the dictionary table of the category chosen in "Anno".
    void readDictionary();
    QString dictionaryTable() const { return dictionaryTable_; }

    // Events.
    void Form_Activate();
    void ActiveBarPrc_ToolClick(ui::Tool *tool);
    void ActiveBarPrc_ComboSelChange(ui::Tool *tool);
    void MaskEdBox11_GotFocus();
    void MaskEdBox11_LostFocus();
    void MaskEdBox12_Change();
    void MaskEdBox12_LostFocus();
    void MaskEdBox13_LostFocus();

    // The year and the booklet code the list shows now ("26"; "" for booklet 1, "02" …).
    QString listYear() const;
    QString listBooklet() const;

    void showModal();
    void Unload();
    bool loaded() const { return loaded_; }
    // Test hook: in place of the modal event loop, showModal shows the window and hands it
    // to the runner. Empty: the loop.
    static void setModalRunner(std::function<void(frmSeekFF &)> runner);

protected:
    void showEvent(QShowEvent *event) override;
    // F2 confirms the current row; Esc or closing the window leaves it.
    void confirmByKey() override { ConfermaFF(); }
    void leaveByKey() override { Unload(); }

private:
    bool hasCurrentRow() const;
    // The print of the dictionary list: its data control.
    StampData listData() const;
    // The list condition of the document modes and its bound values.
    QString listCondition(QVariantList &values) const;
    void readList(const QString &file, const QString &statement, const QVariantList &values);
    void confermaOrdine();
    void confermaRitenuta();
    void confermaDdt();
    void confermaFattura();
    void GridSeekFF_HeadClick(int column);
    void GridSeekFF_BeforeColUpdate(int column, const QVariant &oldValue, bool &cancel);

    QString tag_;
    QString dictionaryTable_;
    bool loaded_ = true;
};
