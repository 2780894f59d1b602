#pragma once
// Opening the schedule window of a party: its open instalments (tbSosp for customers,
// tbSospA for suppliers, in the company's ANNI) and its credit line, shown modally.
//
// The schedule window belongs to the lookup windows; the opener reaches it through the
// members below, which the window provides.

#include "platform/db/Recordset.h"

#include <QString>

class QWidget;
namespace ui
{
class DataControl;
class DataGrid;
} // namespace ui

class SospesiWindow
{
public:
    virtual ~SospesiWindow() = default;
    virtual QWidget *widget() = 0;
    virtual ui::DataControl *partyData() = 0;      // DatCF
    virtual ui::DataControl *instalmentData() = 0; // DatScad
    virtual ui::DataGrid *instalmentGrid() = 0;    // GridScad
    // The third tool and the boxes of the credit line, unpaid total and unpaid count.
    virtual void setEditing(bool editing) = 0;
    virtual void showModal() = 0;
    virtual void unload() = 0;
};

// Sets the window's Tag to `subject` ("Clienti" or "Fornitori") and its caption (message
// 1436), binds its party data to `party` and its instalments to the party's open
// instalments, and, when they open, shows it modally with editing as asked; afterwards
// (also after an error) it reports any pending error and unloads the window.
void VisSospesi(SospesiWindow &window, const db::RecordsetPtr &party, int partyCode, const QString &subject,
                bool editing);
