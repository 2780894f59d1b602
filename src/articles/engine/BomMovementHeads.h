#pragma once
// The movement head that a produced article's stock movements go under: the load of the
// product (causal 12), the unload of its components (11), or an order's unload (100), written
// into the run's heads of the year (tbMov<yy> of MOVIMENT) with the next number, the date, the
// originating document's reference and the company's default VAT and currency.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// EsegueDistMv: `codcaus` the causal (12 load, 11 unload, 100 order unload) and `descaus` its
// description; `DataMv` the movement date as stored; `MyrdM1` the heads recordset, left on the
// new head; `Deposito` the warehouse index (written when above 0); `rifLotto` the lot reference
// (none: empty); `RifMv` the originating document's reference and `RifCL` the reference text of
// the fiscal note. With a progress text (`progress`, the caller's process log shown on screen)
// a line names the movement. True when the head could not be written (the error box said why).
bool EsegueDistMv(long codcaus, const QString &descaus, const QString &DataMv, const db::RecordsetPtr &MyrdM1,
                  const QVariant &Deposito, const QString &rifLotto, const QString &RifMv, const QString &RifCL,
                  QString *progress = nullptr);
