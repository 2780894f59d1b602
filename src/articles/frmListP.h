#pragma once
// The price lists of the family's article master ("Listini Prezzi"): the price-list rows of one
// article (tbListP: per customer, code, simulation, quantity and variants), or of every
// article for the import of lists. This program opens no such window itself: it holds what
// `SettaListP` sets up; its grid is edited in place where the caller allows it.

#include "platform/db/Recordset.h"

#include <QDialog>
#include <functional>

namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
class Tool;
} // namespace ui

class frmListP : public QDialog
{
    Q_OBJECT
public:
    explicit frmListP(QWidget *parent = nullptr);

    // "Nuovo", "Cancella", "Ricerca", "Duplica", "Clienti", "Gruppi", "Modifica", "Stampa", "Uscita"
    ui::CommandBar *ActiveBar21;
    ui::DataControl *DatArt;   // the article
    ui::DataControl *DatListP; // its price-list rows
    ui::DataGrid *GridListP;
    ui::MaskEdBox *MaskEdBox1, *MaskEdBox2; // the searches by customer and by code

    ui::Tool &tool(int index);
    ui::Tool &tool(const QString &name);
    static void setModalRunner(std::function<void(frmListP &)> runner);
    void showModal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// SettaListP: mode 0 the price lists of the article of `article` (the grid updatable, and the
// tools that change rows enabled, as `updatable` says); mode 1 every article's, for the import
// of lists. Registered as "Duecento" while shown modally, then unloaded.
void SettaListP(int mode, frmListP &window, const db::RecordsetPtr &article, bool updatable);
