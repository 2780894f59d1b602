#pragma once
// The production sheets of the family's programs ("Schede Produzione"): per article and
// customer the batches it is made in (tbSdPrd: batch quantity, date, material, confirmation)
// with each sheet's work rows (tbSdPrdd: work centre, processing, quantity per piece and unit
// cost). This program opens no such window itself: it holds what `SettaFormSdPrd` sets up; its
// own tools are not built and say so.

#include "core/windows/WorkWindow.h"

#include <QVariant>

class MainWindowLink;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmSdPrd : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmSdPrd(QWidget *parent = nullptr);

    // "Nuova", "Cancella", "Duplica", "Stampa", "Su", "Ricerca", "Copia", "Conferma", "Costi",
    // "Giù", "Allegati", "Elenco", "Uscita"
    ui::CommandBar *ActiveBarPrc;
    ui::DataControl *DatMov, *DatMovv, *DatCF, *DatMat, *DatLot, *DatArticol;
    ui::DataGrid *GridMov, *GridMovv;
    ui::MaskEdBox *MaskRic0, *MaskRic1, *MaskRic2, *MaskRic3; // searches: code, description, customer, lot
    QVariant RifArt;                                          // the article the window was opened on
    bool OnOffMain = false;                                   // opened from the main window's switch

    ui::Tool &tool(int index);
    // The work rows of the sheet at hand.
    void showRows();

protected:
    void onToolClick(ui::Tool *tool) override;
};

// SettaFormSdPrd: the sheets of `article` (null: every sheet), as a child of the main window
// whose tool "Schede Produzione" of the band "Analisi" stays disabled while it is open; the two
// further arguments are not read; `mainSwitch` (with an article) keeps the searches disabled.
// False when the window could not be set up (the error box said why).
bool SettaFormSdPrd(frmSdPrd &window, const QVariant &article, const QVariant &unused1, const QVariant &unused2,
                    bool mainSwitch, MainWindowLink *main);
