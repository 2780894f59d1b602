#include "core/MainWindowLink.h"

#include "core/Globals.h"

MainWindowLink *mainWindowLink()
{
    return dynamic_cast<MainWindowLink *>(G().Finestre.item(QStringLiteral("Zero")));
}
