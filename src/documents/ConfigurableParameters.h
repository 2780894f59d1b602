#pragma once
// CP_CP: the configurable parameter window (frmPrdArtXX) of a layout of XIMPOSTAZ.tbSettWind,
// on the current row of the caller's record, shown modally. An unknown layout answers message
// 610 and opens nothing.

#include "platform/db/Recordset.h"

#include <QString>
#include <functional>

class frmPrdArtXX;

void CP_CP(short layout, const db::RecordsetPtr &record, const QString &caption, short editable);

// Tests look at the built window in place of its modal showing; an empty function restores it.
void setParameterWindowRunner(std::function<void(frmPrdArtXX &)> runner);
