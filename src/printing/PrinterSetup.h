#pragma once
// The printer set-up ("Proprietà" of the print windows): the set-up dialog on the current
// printer; the printer chosen there becomes current, with its orientation and paper.

class QWidget;

// Shows the set-up of the current printer. False, and nothing changes, when the user cancels
// (silently) or the printer is not installed (message 217).
bool printerSetup(QWidget *parent);
