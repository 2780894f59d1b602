#pragma once
// The grid table of the list catalogue: how the lookup window's grid shows each list kind
// (how many columns, and for each its field, caption, width, alignment and format), and
// where its first search box stands, how long it is and with which mask. Widths and
// positions are twips.

#include <QList>
#include <QString>

class frmSeekXXX;

struct ListColumnLayout {
    int index = 0;
    QString field;      // empty: the statement's field at the column's position
    int caption = 0;    // catalogue message; 0: none
    double width = 0;   // 0: the grid's default
    int alignment = -1; // ui::ColumnAlignment; -1: the grid's default
    QString format;     // display pattern ("Yes/No", "0#-##-##"), empty: none
    bool hidden = false;
};

struct ListSearchBoxLayout {
    double left = 1480; // every kind's first search box moves here
    double width = 0;   // 0: as designed
    int maxLength = 0;  // 0: as designed
    QString mask;       // empty: as designed
    bool hidden = false;
};

struct ListGridLayout {
    int columnCount = 2;
    QList<ListColumnLayout> columns; // every column, the code column first, in order
    ListSearchBoxLayout searchBox;
    double windowWidth = 0; // 0: as designed
    double gridWidth = 0;
};

// The layout of the list kind; a kind the table does not name gets the code column and one
// more column bound to the statement's second field.
ListGridLayout listGridLayoutOf(const QString &kind);

// Lays the window's grid out (the bound fields by position from the list's recordset),
// places the first search box, and tells the grid to hold that layout.
void applyListGridLayout(frmSeekXXX &window, const ListGridLayout &layout);
