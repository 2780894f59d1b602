#pragma once
// The row-state tools of a document window's toolbar: band "Principale" with "Eseguito"
// (the row is fulfilled, RUN), "Escluso" (the row is left out of the totals, ESCL) and
// "FE_Note" (the row is a note of the electronic invoice, VX10 = 1). The rows data control's
// `Tag` is a number the window keeps: the tools act only while it is not 0.

#include <QString>

namespace ui
{
class CommandBar;
class DataControl;
} // namespace ui

// Shows the current row's states on the tools. With `mode` 1 all three tools are set, with
// any other value only "FE_Note". `rowShown` becomes -1 when the data control's Tag is above 0
// and its recordset is on a row (it is left as it was otherwise); the tools are enabled when
// it is -1 and unticked, then ticked from the row's RUN, ESCL (mode above 0) and VX10.
void VerifEsegEsclFE(int mode, ui::CommandBar *bar, ui::DataControl *rows, int &rowShown);

// Toggles the state of tool `tool` (0 "Eseguito", 1 "Escluso", 2 "FE_Note") on the current
// row, written in the row field `field` ("RUN", "ESCL", "VX10" …) as 1 or 0. "FE_Note" is
// refused on a row with an amount above 0 (message 294); "Eseguito" and "Escluso" ask first
// (messages 74, 75). Unticking "Eseguito" gives the row back its ordered quantity
// (QUANTITA = QUANTITA2). The row is written under its lock; a refused write leaves the row
// and the tool showing what is stored. -1 when the row was changed, 0 otherwise.
int VerifEsegEsclFEOnOff(int tool, ui::CommandBar *bar, ui::DataControl *rows, const QString &field);
