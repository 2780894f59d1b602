#pragma once
// The openers of the article picker for other windows.
//
// SeekA opens it for document-row entry (the job and quote windows, caller codes 3000 and
// 3001; the work sheet, 3004) on the articles of the caller header's warehouse, optionally
// filtered by what the user typed in the code or description column of a row; the picker
// then writes the rows itself. SeekAA opens it as a chooser (the document search conditions
// 55, the print-choice dialog 68, the job search conditions 57 and
// 58, the label list 8000 …) and writes the chosen article into its caller.
//
// Each call makes a new picker, shows it modally and unloads it, whatever happened: the
// picker is registered as "Cento" only once every data control of SeekA has opened, and the
// key is gone when the call returns. Both reach other windows through the window requests
// "SeekA" and "SeekAA" (ArticlesWindowRequests.cpp).

#include "articles/engine/BoundText.h"
#include "articles/engine/PickerOpening.h"

#include <QString>

class QWidget;

// `caller`: the calling window (its DatMov header, DatMovv rows and GridMovv grid are read by
// name); `callerCode`: compared as a number; `codeText`: written into the picker's vrf;
// `filter`: the typed beginning of a code or description; `alternativeCodes`: a condition
// on tbCodAlt (no caller of this system gives one).
void SeekA(QWidget *caller, const QString &callerCode, const QString &codeText, const PickerFilter &filter = {},
           const BoundText &alternativeCodes = {});

// `suffix`: the warehouse suffix ("1" or empty: the first warehouse); `condition`: the
// caller's fixed condition on the articles ("DIST = 1"), or empty.
void SeekAA(QWidget *caller, const QString &callerCode, const QString &suffix, const QString &condition);
