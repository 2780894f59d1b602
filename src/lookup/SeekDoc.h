#pragma once
// The document search opener: a window that needs a document calls SeekDoc with the kind and
// the party whose documents to list (0: all); the search window lists them and its
// confirmation hands the pick to the caller (frmSeekFF.h).
//
// Kinds: "V" sale invoices, "A" accompanying invoices, "N" credit notes, "B" transport
// documents, "R" transport documents of the R.F. kind, "C" goods received, a kind ending in
// "O" customer orders ("PO", "CO", "LO"), a kind ending in "M" jobs ("CM", of the year
// `year`).

#include <QString>
#include <functional>

class frmSeekFF;

void SeekDoc(const QString &kind, long partyCode, const QString &year);

// Test hook: runs in place of the modal show, with the window set up as the user sees it.
void setSeekDocObserver(std::function<void(frmSeekFF &)> observer);
