#pragma once
// The pictures of the image lists that the icon library has no picture for, drawn in its
// style (its colour palette, soft gradients, a dark outline) at 32 × 32 pixels.

#include <QPixmap>
#include <QString>

// The drawn picture of that name; a null pixmap for a name this file does not draw.
// Names: "Run", "Select", "Bank", "2D", "3D", "PA", "Transport", "Customer", "Supplier",
// "AddMinus", "Uno", "Due", "Barcode", "FV", "AC", "FA", "DDT", "MOV", "OF", "CM", "Sales",
// "BOM", "Graph", "Graph1", "Graph2", "Gantt", "BI", "Dashboard", "SLRed", "SLYellow",
// "SLGreen", "Flag_Red", "Flag_Yellow", "Flag_Green", the eight "Tickets…" and the five
// logos of the family's programs ("Zavro", "Zavro Erp Job Orders", "Zavro Erp",
// "Zavro XJ", "Zavrotech").
QPixmap drawnPicture(const QString &name);
