#pragma once
// The production lookups: the coded-table lookup filled with launches, a launch's phases,
// work centres or operators, and the confirmed row written into the production record of the
// target window (its data control DatP and the boxes the list names).

#include <QString>

class QWidget;
class frmSeekXXX;

// Fills `lookup` with the list `listName` ("Movimenti Produttivi (Produzione)", "Ricerca Lanci
// (Produzione)", "Centri (Produzione)", "Ricerca Centri (Commesse)", "Ricerca Centri
// (Produzione)", "Operatori (Produzione)", "Commesse/Operatori (Produzione)", "Ricerca
// Operatori (Produzione)"), shows it modally and writes the confirmed row into `target`: its
// data control "DatP" and its boxes "MaskEdBox1", "MaskEdBox2", "MaskEdBox3", "Text7", "Text8",
// the tab strip "SSTab1" and the button "Command9", found by name. The lookup is unloaded at
// the end.
void ElabXXXRT(frmSeekXXX &lookup, const QString &listName, QWidget *target);
