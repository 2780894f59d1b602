#include "core/Globals.h"

namespace
{
Globals &instance()
{
    static Globals g;
    return g;
}
} // namespace

Globals &G()
{
    return instance();
}

void resetGlobals()
{
    instance() = Globals();
}
