#pragma once
// SettaQuoteOrder: prepares a quote or order detail window of the family's programs before it
// is shown: its captions from the company's file QuoteOrder.ini (QuoteOrder-US.ini outside
// Italy) in the shared folder, its controls enabled by the edit flag, the product fields bound
// in mode 1, and the host's record. The target window offers by name: "DatMov" (a data
// control), "ActiveBar31", the labels "Label<j>", the check boxes "Check<j>" and, for the
// product, "MaskEdBox250" to "MaskEdBox253" and "Label253" to "Label255".

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
namespace ui
{
class DataControl;
}

// The company's captions file, as stored (with the shared folder's drive).
QString quoteOrderFile();

// The captions of the file's lines: a line beginning with "#" is not counted; the j-th counted
// line is the caption of "Label<j>" and, from the seventh on, of "Check<j>" too. Lines beyond
// the window's controls change nothing.
void applyQuoteOrderCaptions(QWidget *window, const QStringList &lines);

void SettaQuoteOrder(QDialog *window, short mode, ui::DataControl *host, short editable);

// Tests look at the prepared window in place of its modal showing; empty restores it.
void setQuoteOrderRunner(std::function<void(QDialog &)> runner);
