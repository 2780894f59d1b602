#pragma once
// Placing and sizing windows: VisFinest shows a child window at the top of the main
// window's client area, RidimFinest fits a window's tab control, grids and data controls to
// the window's size. Positions and sizes are twips (WindowFrame.h).

#include <QList>
#include <QString>

class MainWindowLink;
class QWidget;
namespace ui
{
class DataControl;
}

// Placement modes of VisFinest besides a left position in twips.
enum : short { PlaceLeft = 0, PlaceCentred = 1, PlaceModal = 99 };

// Shows `window` at the top of the main window's client area: mode 0 at the left edge,
// 1 centred on the screen's width, 99 modally at its own left position (returning when it
// closes), any other value at that left position. A picture path that names an existing
// file is loaded into the window's picture `Image1` first. 0 when shown, -1 after an error
// (reported). `main` nullptr: the main window of the registry.
short VisFinest(MainWindowLink *main, QWidget *window, short mode, const QString &picturePath);

// Fits the window's parts to its size (called from its resize event). Controls the window
// lacks are passed as nullptr. The tab control is the window's `SSTab1`; the toolbar and
// frame beside the second grid are its `ActiveBarPP` and `Frame100`.
void RidimFinest(QWidget *window, int minWidth, int minHeight, short hasTab, QWidget *grid1, ui::DataControl *data1,
                 int widthMargin1, int heightMargin1, QWidget *grid2, QWidget *data2, int tabHeightMargin,
                 int grid2BottomMargin);

// The constants with which the system's windows call RidimFinest.
struct RidimFinestConstants {
    QString window;
    int minWidth;
    int minHeight;
    bool hasTab;
    QString grid1;
    QString data1;
    int widthMargin1;
    int heightMargin1;
    QString grid2;
    QString data2;
    int tabHeightMargin;
    int grid2BottomMargin;
};
const QList<RidimFinestConstants> &ridimFinestTable();

// RidimFinest with the constants of the window's class (its objectName), the controls found
// among its children by name. False when the table has no row for the window.
bool RidimFinestFor(QWidget *window);
