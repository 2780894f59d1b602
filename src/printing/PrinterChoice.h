#pragma once
// Choosing the printer: by the name a layout stores, by the user's pick in a printer list, or
// the first installed preview driver. Printer names are compared over their first 50
// characters. The built-in PDF printer is listed with the installed ones and stands for every
// preview driver whose name begins with its own. None of these routines restores a previous
// printer; errors end in the error box with the routine's section, the printer error (482)
// in message 217.

#include "platform/db/Recordset.h"

#include <QString>
#include <array>

class QComboBox;

// The preview driver list: ten names, entry 0 preset to the built-in PDF printer.
using PreviewDrivers = std::array<QString, 10>;

// True when two printer names agree over their first 50 characters.
bool samePrinterName(const QString &a, const QString &b);

// Makes a printer current: the named one, or with an empty name the one the layout's
// TIPOSTAMP1 names (nothing when that is null or blank). Nothing happens when it is current.
void StampPredef(const QString &printerName, db::Recordset *layout);
// Fills the list with the installed printers' names (first 50 characters); mode 2 puts
// message 1075 first; mode 1 then selects the current printer.
void StampPredefC(int mode, QComboBox *list);
// Selects the list's item equal to the name; none: no item selected and message 217.
void StampDefinC(QComboBox *list, const QString &printerName);
// The first installed printer that the preview driver list names becomes current (the
// built-in PDF printer is left to the PDF run): -1. None: message 19 and 0.
short StampPredefAnt(const PreviewDrivers &drivers);
// Reads the preview driver list from the shared folder's DriverPreview.ini: one name a line,
// "#" lines are comments, at most ten names, the first replacing the preset; names trimmed.
void DriverAnteprima(PreviewDrivers &drivers);
