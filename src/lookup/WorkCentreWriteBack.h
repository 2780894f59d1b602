#pragma once
// The two work-centre lines of the write-back that do more than assign fields: a work
// centre chosen as a processing line of a production launch ("Centri di Lavoro
// (Produzione)") and a work centre chosen for time recording ("Centri di Lavoro
// (Rilevamento)"). Errors are thrown to the write-back, which ends in the error box.

#include "platform/db/Recordset.h"

class LookupCaller;

// A new processing line in the caller's DatLPF for the launch of its DatLP, taking code,
// bill-of-materials line and schedule from the current line of DatLPF when the caller's
// ActiveBar22 asks for a reference line (message 357 and nothing written when there is no
// usable one); then the launch phase (tbLancc) of that bill-of-materials line gets the
// centre's cost added and the launch its time.
void writeProductionWorkCentre(db::Recordset &row, const LookupCaller &caller);

// The work centre's data into the caller's boxes, its non-blank processing types (TIPOLAV1 to
// TIPOLAV10) into Combo1 with their slot (1 to 10) as item data, and the customer's discount or mark-up for the centre
// (tbCCSc, read on the list's own connection) into the Tag of Text2.
void writeTimeRecordingWorkCentre(db::Recordset &row, const QString &listConnectionString, const LookupCaller &caller);
