#pragma once
// Treasury causals ("Causali Tesoreria"): the causals of the bank movements and, for each,
// the classifications allowed with it, read in the order they were added (the first is the
// causal's default classification). Opened by the main window's "Causali Tesoreria"
// (ApriCausTes); not registered.
//
// A list tab and a detail tab: entering the detail locks the causal (TreasuryCodesWindow), leaving it
// writes and releases it. "Crea" adds a causal named with the company's placeholder text and
// opens it; "Cancella" refuses the built-in causals 1 to 9 and those an accounting causal
// points to (message 653); on the detail "Classificazioni" adds an allowed classification
// through the coded-table lookup (a second one is refused with 159) and "Cancella riga"
// removes one. The classification rows are written at once, outside the causal's lock.

#include "treasury/TreasuryCodesWindow.h"

class QCheckBox;
class QTabWidget;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmCausTes : public TreasuryCodesWindow
{
    Q_OBJECT
public:
    explicit frmCausTes(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar21; // "Crea" 0, "Cancella" 1, "Stampa" 2, "Uscita" 3, "Classificazioni" 4,
                                 // "Cancella riga" 5
    ui::DataControl *DatCaus;
    ui::DataGrid *GridCaus;
    ui::MaskEdBox *MaskEdBox1; // "Codice" (read-only)
    ui::MaskEdBox *MaskEdBox2; // "Descrizione"
    ui::MaskEdBox *MaskEdBox3; // "Note aggiuntive"
    QCheckBox *Check1;         // "Disattiva"
    ui::DataControl *DatCauss;
    ui::DataGrid *GridCauss; // "Elenco Classificazioni"

    // The toolbar's pictures (from the main window's image lists).
    void setToolPictures();

    // The tools, public so that they can be driven as the user drives them.
    void CancCausTes();
    void Classificazioni();
    void CancellaRiga();

protected:
    void onToolClick(ui::Tool *tool) override;
    void detailEntered() override;
    void listShown() override;

private:
    void setTabTools(bool detail);
    void showDisabledFlag();
};
