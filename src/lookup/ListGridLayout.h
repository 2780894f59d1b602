#pragma once
// How the lookup window's grid shows a list kind (how many columns, and for each its field,
// caption, width, alignment and format), and where its first search box stands, how long
// it is and with which mask. Widths and positions are twips. The kinds' layouts are in the
// list-kind table (ListKinds.h).

#include <QList>
#include <QString>

class frmSeekXXX;

struct ListColumnLayout {
    int index = 0;
    QString field;       // empty: the statement's field at the column's position
    int caption = 0;     // catalogue message; 0: captionText
    QString captionText; // a heading that is no catalogue message (empty: none)
    double width = 0;    // 0: the grid's default
    int alignment = -1;  // ui::ColumnAlignment; -1: the grid's default
    QString format;      // display pattern ("Yes/No", "0#-##-##"), empty: none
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
    QList<ListColumnLayout> columns; // the columns the kind sets, by index
    ListSearchBoxLayout searchBox;
    double windowWidth = 0; // 0: as designed
    double gridWidth = 0;
};

// A column of a layout: its position, then what the list sets.
ListColumnLayout listColumn(int index, int caption, double width = 0, int alignment = -1, const char *field = "",
                            const char *format = "");
// A search-box mask of n upper-case characters of any kind (">&&&…").
QString upperCaseMask(int n);

// Lays the window's grid out (the bound fields by position from the list's recordset),
// places the first search box, and tells the grid to hold that layout.
void applyListGridLayout(frmSeekXXX &window, const ListGridLayout &layout);
