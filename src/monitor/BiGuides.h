#pragma once
// The user guides of the business-intelligence window: a local PDF in the shared documents
// folder, opened with the desktop's program, or else its online copy (the address set in
// Monitor.ini); when neither opens, message 562 names what was tried.

#include <QString>

class QWidget;

// Guide 1 business intelligence with the spreadsheet, 2 project planning, 3 route planning,
// 4 statistics. The control (may be nullptr) is disabled while the guide opens.
void ElabBIGT(short guide, QWidget *control);

// The file name of a guide ("Zavro_Microsoft_Excel.pdf" for 1); empty for another number.
QString biGuideFile(short guide);
