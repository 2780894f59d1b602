#pragma once
// The CNC program or drawing file of a job, chosen in the technical folders of the jobs'
// configuration (tbConfTech: PATHWRIT, PATHREAD, PATHCNC). The chosen path is stored in the
// job's CNC0 or handed back; it is never opened or run here.

#include "platform/db/Recordset.h"

#include <QString>

// Modes: 0 a file to write, stored in the target's CNC0 at once; 1 the same, set without
// writing the row; 2 and 4 a text file to read, 3 a CNC file to read, handed back in
// `fileName`. `configuration` stands on the technical folders' row (none: message 34 naming
// `fileName`). In modes 0 and 1 a cancelled dialog while the job has a file asks whether to
// clear it (message 985). -1 when the choice was taken, 0 otherwise.
int SelFileCNC(int mode, db::Recordset *configuration, const db::RecordsetPtr &target, QString &fileName);
