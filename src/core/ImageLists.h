#pragma once
// The main window's image lists, from which every window takes its tool and control
// pictures by key (ActBarIco). Image-list selectors: 0 IL_STAT, 1 IL_DOC, 2 IL_BODY,
// 3 IL_TLB, 4 IL_LOG, 5 IL_ALA, 6 IL_TCK; the same plus 10 for a control's own picture.

#include "platform/ui/ImageList.h"

#include <QStringList>

struct ImageLists {
    ui::ImageList IL_STAT{QStringLiteral("IL_STAT")};
    ui::ImageList IL_DOC{QStringLiteral("IL_DOC")};
    ui::ImageList IL_BODY{QStringLiteral("IL_BODY")};
    ui::ImageList IL_TLB{QStringLiteral("IL_TLB")};
    ui::ImageList IL_LOG{QStringLiteral("IL_LOG")};
    ui::ImageList IL_ALA{QStringLiteral("IL_ALA")};
    ui::ImageList IL_TCK{QStringLiteral("IL_TCK")};

    // The list of a selector (0 to 6 and 10 to 16); nullptr for any other selector.
    ui::ImageList *bySelector(int selector);
};

// Fills the seven lists with every picture key of the main window, in its order.
void fillImageLists(ImageLists &lists);

// The keys of a list (0 to 6), in the order the lists hold them.
QStringList imageListKeys(int list);
