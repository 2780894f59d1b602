#pragma once
// The withholding-tax defaults of the company (tbConf of ANNI: integration, withholding
// rates, the agents' fund contribution and the withholding causal kind) copied into a record.

#include "platform/db/Recordset.h"

// Copies INTEGRAT, RITACC, RITIMP, ENASARCO and TIPOCAUSRIT, each when not Null, from the
// current row of `configuration` (or, when it is null, of tbConf read from the company's
// ANNI) into the fields of the same name of the current record. Errors go to the error box
// ("Sect. ElabRitenuta()").
void ElabRitenuta(const db::RecordsetPtr &record, const db::RecordsetPtr &configuration);
