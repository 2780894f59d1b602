#pragma once
// Opening a manual, a document or a web page from the main window, the task monitor and the
// dashboard.

#include <QString>

// Mode 0 or less: opens the document (a stored path; with mode 0 on a single workstation the
// data drive is put in front) when it exists, else message 137 names it. Mode above 0: opens
// the web address. With a marker file: nothing happens when it exists, and it is created
// after the opening, so that a page is shown once.
void ElabManuali(const QString &document, short mode, const QString &markerFile);
