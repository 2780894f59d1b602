#pragma once
// The message catalogue and the translation of windows: every text the user sees comes
// from the dictionary database DIZIONARI (shared folder) by number or by window and
// control, in the user's language column STRINGA<LinguaCol>.
//
// The catalogue is opened once at start-up (DizionAC 1) and closed at shut-down
// (DizionAC 0). Each lookup is one statement on the catalogue's connection; nothing is
// kept between calls: the texts come back as results.

#include <QString>

class QWidget;
namespace db
{
class Connection;
}
namespace ui
{
class CommandBar;
class Tool;
} // namespace ui

// Opens (mode 1) or closes (mode 0) the catalogue: sets GConnections().ConnDizion and
// GLocale().DizionAperto; on opening an empty LinguaCol becomes "1" ("IT") or "2" ("US").
// 0 on success, -1 when the catalogue cannot be opened.
int DizionAC(int mode);

// Where message `number` is kept: tbMessage below 10000, tbMessageStmp from 10000 (key
// less 10000), tbMenu from 20000 (key less 20000). The installation seeds the catalogue by
// the same rule that DizionMsg reads it.
struct MessageRow {
    QString table;
    int key;
};
MessageRow messageRow(int number);

// Message text by number, from the row messageRow names; "&" becomes a line break; a number
// without text gives ">Messagge not found - Ref.<n><". While the catalogue is closed,
// number 154 gives the fixed start-up heading.
QString DizionMsg(int number);

// Text by number from a dictionary table ("tbForm", "tbMenu"), without range translation
// and without the "&" rule; the "not found" text when there is none.
QString DizionMsgFrm(int number, const QString &table);

// Long text of tbMemo: with an empty `text` it is shown to the user; otherwise it is
// returned in `text`. Only while the catalogue is open.
void DizionMemo(int number, QString &text);

// Translates a window's controls from tbForm (program group, window name, variant key:
// empty for the base texts, otherwise the caller code). Nothing happens while the
// catalogue is closed or with the dictionary "Default". The first control named in
// tbForm that the window lacks ends the translation with the error box.
void DizionForm(int group, const QString &windowName, QWidget *window, const QString &variantKey = QString());

// Fills a list from vocabulary list `listNumber` (tbControlli) in NUMERO order: modes 1
// and 10 a list or combo box (10 adds an empty entry last), modes 2 and 20 a toolbar combo
// tool (20 adds an empty entry last). Only while the catalogue is open, and with the
// dictionary "Default" only when `force` is -1.
void DizionCmbBx(int listNumber, int mode, QWidget *control, short force = 0);
void DizionCmbBx(int listNumber, int mode, ui::Tool &tool, short force = 0);

// Translates the menus (tbMenu: captions) and toolbars (tbToolbar: tool tips) of the main
// window's command bar for a program group ("3" for this program). Not with "Default".
void DizionTraduz(const QString &group, ui::CommandBar &bar);

// One entry of vocabulary list `listNumber`, found by its first key (when above 0, or when
// text and second key are both empty), else by its second key, else by its text. Found:
// `text` becomes "*", the keys take the entry's RIF2 (when not Null) and RIF1, and the
// result is the entry's text. Not found: empty result, arguments unchanged.
QString ElabLingArt(int listNumber, QString &text, QString &key2, int &key1);

// The text of a print-layout element (tbModuli of the connection's database) in the user's
// language; the Italian text itself with the dictionary "Default". A missing element shows
// message 10 with the layout, key and text, and gives an empty text.
QString ElabLingMod(db::Connection &connection, int layout, const QString &key, const QString &italianText);
