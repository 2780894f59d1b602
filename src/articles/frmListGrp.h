#pragma once
// The price lists by goods group of the family's programs ("Listini per Gruppo
// Merceologico"): the discounts each customer (or customer group) has on each goods group
// (tbListGrp). This program opens no such window itself: it holds what `SettaListGrp` sets up;
// the three discounts are edited in place.

#include <QDialog>
#include <functional>

class QLineEdit;
class QTabBar;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmListGrp : public QDialog
{
    Q_OBJECT
public:
    explicit frmListGrp(QWidget *parent = nullptr);

    // "Nuovo", "Cancella", "Ricerca", "Stampa", "Internet" (the customer groups), "Gruppi Art.",
    // "Legenda", "Uscita"
    ui::CommandBar *ActiveBar21;
    QTabBar *TabStrip1;
    ui::DataControl *DatSedi;
    ui::DataGrid *GridSedi;
    QLineEdit *Text1;           // the customer's code
    ui::MaskEdBox *MaskEdBox13; // the search by customer

    ui::Tool &tool(int index);
    static void setModalRunner(std::function<void(frmListGrp &)> runner);
    void showModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// SettaListGrp: the group discounts of the customer of `customers` (the caller's customer list;
// null: of every customer), shown modally, then unloaded.
void SettaListGrp(frmListGrp &window, ui::DataControl *customers);
