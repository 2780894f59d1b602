#pragma once
// SettaEmail: turns a party's address window of the family's programs into its e-mail address
// list before showing it: the rows of tbEmail<C|F> (tbEmail for CONTRATTI) of the owner, or of
// every owner when none is given, in the list grid "GridSedi" and the detail fields bound to
// them. The target window offers by name: "GridSedi", "DatSedi", the detail controls
// ("MaskEdBox55", "MaskEdBox57", "Text18", "Text16", "Text21", "MaskEdBox64", "Check16",
// "Check166", "Check1666", "Check17", "Text4", "Text1", "MaskEdBox13", "Command1"), the labels
// and the toolbar "ActiveBar21". The portal password (INTERPASS) is typed and shown masked.

#include <QString>
#include <functional>

class QDialog;
namespace ui
{
class DataControl;
}

// `owner` may be null (every owner's rows); `database` is the base name ("CLIENTI",
// "CONTRATTI"); `ownerTable` the owner's table ("tbClienti", "tbFornitori" …).
void SettaEmail(QDialog *window, ui::DataControl *owner, const QString &database, const QString &ownerTable,
                short editable);

// Tests look at the prepared window in place of its modal showing; empty restores it.
void setEmailWindowRunner(std::function<void(QDialog &)> runner);
