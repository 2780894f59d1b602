#pragma once
// The default accounting causal of each document kind, and the causal list of a document
// window filled with it.

#include "platform/db/Recordset.h"

#include <QString>

class QWidget;

// The default causal number of a document kind by its caller code: "10", "12", "37" and
// "36" for a customer (party kind "C") give 1; "11", "8" and "36" for a supplier ("F") 2;
// "14" 7; "13" 8; "33" 33; "16" 34; "60" 9; "38" the configured self-invoice causal
// (AutoFattCod); any other code 0. The mode text ("", "+", "-") and the record are accepted
// and do not change the result.
double GestCausCont(const QString &callerCode, const QString &partyKind, const QString &modeText,
                    const db::RecordsetPtr &record);

// Fills the causal list of a document window (its data control `DatCC`, shown by
// `DBComboCC`) with the default causal of a customer document ("10", "16", "33", "14", "13",
// "37", "36", "38") or of a purchase ("11"). 0 when filled, -1 when the list stays empty
// (catalogue message 380) or failed ("Sect. GestCausCont0()"); any other code does nothing
// and gives 0.
short GestCausCont0(const QString &callerCode, QWidget *window);
