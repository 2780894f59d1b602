#pragma once
// The article master window of the family's programs ("Articoli di magazzino"): the list of
// the articles with their warehouse totals, and beside it their categories, brands,
// alternative codes, variants, code table and supplier prices. This program has no article
// master of its own: the window holds what `SettaArticoli` sets up (and what the look-ups and
// the supplier list write into as the window registered as "Uno"); the master's own tools are
// not built and say so.

#include "core/windows/WorkWindow.h"
#include "platform/db/Recordset.h"

#include <QHash>

class MainWindowLink;
namespace ui
{
class CommandBar;
class DataControl;
class DataGrid;
class MaskEdBox;
} // namespace ui

class frmArticoli : public WorkWindow
{
    Q_OBJECT
public:
    explicit frmArticoli(QWidget *parent = nullptr);

    ui::CommandBar *ActiveBar23;  // the master's tools, 0 to 15
    ui::CommandBar *ActiveBarPrc; // the list's tools, 0 to 10
    ui::MaskEdBox *MaskEdBox15;   // the search by alternative code (or variant)
    ui::DataGrid *GridArt;
    ui::DataControl *DatArticol, *DatCateg, *DatMarche, *DatCodA, *DatVar, *DatCodQta, *DatFor;
    // The forward-only copy of the list's connection the master reads articles with.
    db::RecordsetPtr recsetclone;
    // The price boxes of the master's card by their design names (MaskEdBox33, 48, 49, 64, 65,
    // 66 and 72 to 81): the card is the family's.
    ui::MaskEdBox *priceBox(int number) const { return priceBoxes_.value(number); }

protected:
    void onToolClick(ui::Tool *tool) override;

private:
    QHash<int, ui::MaskEdBox *> priceBoxes_;
};

// SettaArticoli: `kind` the calling program's kind ("A" the ordinary article window), `window`
// the master, `code` an article to show alone (empty: every article, with the company's
// article condition QRYINTEGRART), `main` the main window whose "Articoli" tools the open
// master disables. False when the window could not be set up (an error box or the rights said
// why; the window is then unloaded).
bool SettaArticoli(const QString &kind, frmArticoli &window, const QString &code, MainWindowLink *main);
