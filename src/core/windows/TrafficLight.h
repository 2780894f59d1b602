#pragma once
// The traffic light of a document's rows: green when no open row is due within the
// company's look-ahead days (option GestSemaforo, 0: no light), yellow when one is due by
// then, red when one is overdue (due before the working date). The rows and their due-date
// field depend on the caller code:
//   "600"  maintenance contracts: DATASCAD of the rows of NUMERO_DOC with STATO0 = 0;
//   "2003" production launches: DATACONS of the rows of CODLANC with STATO < 2;
//   "402"  DATACONS of the rows of CODICE;
//   any other (jobs, "3000"): DATACONS of the rows of NUMERO_DOC with a residual quantity
//          (QUANTITA > 0) that are not excluded (ESCL = 0).
// Dates are texts of six or eight characters read by the one date rule of the data layer,
// in the statement and here alike; rows without a date never colour the light.

#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QWidget;

struct TrafficLight {
    QString picture = QStringLiteral("SLGreen"); // "SLGreen", "SLYellow" or "SLRed"
    int tipMessage = 0;                          // 0 (no tip), 1599 due soon, 1600 overdue
};

// The light of document `number`'s rows of `table`, read on `connectionString`, for the
// working date and the days ahead, with the dates read by `dateStyle`.
TrafficLight trafficLightOf(const QString &connectionString, const QString &callerCode, const QString &table,
                            const QVariant &number, const QDate &workingDate, int daysAhead, int dateStyle);

// Sets the picture and tip of `light` from the working date (DataLavoro) and GestSemaforo,
// reading on the connection of `rows`. False, with the light untouched, when the option is
// off; errors are reported in the error box (the light then stays as it was set).
bool Semaforo_Mngmt(const QString &callerCode, QWidget *light, const QString &table, const QVariant &number,
                    const db::RecordsetPtr &rows);
