#pragma once
// Field copies between document records that the document windows and the invoicing of
// transport documents share: packages and weights summed from one header into another, the
// multiplying factors and the variant fields of a row.

#include "platform/db/Recordset.h"

#include <QString>

// Mode -3 adds the source header's positive NUMCOLLI, PESO and TARA to the destination's
// (an empty destination field counts as 0); sign "-" takes them off instead. 0.
int AggiornaPesoTara(const QString &sign, db::Recordset &destination, db::Recordset &source, int mode);

// The row's FATMLT1 … FATMLT3 from the three named fields of the source.
void ElabFatMlt(db::Recordset &row, db::Recordset &source, const QString &field1, const QString &field2,
                const QString &field3);

// A value scaled by a row's multiplying factor: value + (value × factor − value), rounded to
// the currency's decimals, when the factor (Null counts as 1) is above 0; the value as it is
// otherwise; 0 for 0. The third argument is not read.
double ElabFatMlt6(double value, const QVariant &factor, double unused);

// The row's VX00 and VX1 … VX10 from the source row.
void ElabVarVx(db::Recordset &row, db::Recordset &source);

// The field of a record as a number: Null and blank texts count as 0.
double numberOf(db::Recordset &record, const QString &field);
// The field of a record as trimmed text: Null is empty.
QString trimmedOf(db::Recordset &record, const QString &field);
