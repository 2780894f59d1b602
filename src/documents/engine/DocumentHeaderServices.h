#pragma once
// What a document header takes from a party and from a warehouse causal: the three
// carrier lines and the causal's code, description, type and flags.

#include "platform/db/Recordset.h"

#include <QString>

// Fills VETTORE1, VETTORE2 and VETTORE3 of the destination, each cut to 80 characters.
// Mode "99": each line is the source's field of the same name (empty when Null). Any other
// mode is the suffix of the source's name and address fields: line 1 the name and the
// address, line 2 postcode, town and "(province)", line 3 the VAT number, the telephone and
// the carriers' register number, each with its caption (messages 1121 to 1123); a part the
// party lacks is left out with its separator.
void ElabVett(const db::RecordsetPtr &destination, const db::RecordsetPtr &source, const QString &mode);

// Copies a warehouse causal into a document: CODICE_CAUS, DESC_CAUS (trimmed), TIPO_CAUS
// from TIPOLOGIA, CLFR_CAUS from CLIENT_FORN, CNT. An empty causal recordset shows message
// 254 and copies nothing.
void ElabCausMag(const db::RecordsetPtr &document, const db::RecordsetPtr &causal);
