#pragma once
// The article picker as the chooser of a job's product (caller code "999"): the articles that
// have a bill of materials, with the quantity box enabled so that the user gives the quantity
// required. Reached by other subsystems through the window request "SeekDistinta".

#include <QString>
#include <QVariantMap>

class QWidget;

// `suffix`: the job's warehouse suffix; `listLessDiscounts`: the job's price mode (the price
// labels follow it). True when an article was confirmed: `chosen` then holds its NUMERO, CODICE
// and DESCRIZION, and QUANTITA the quantity typed (empty when none).
bool SeekDistinta(QWidget *caller, const QString &suffix, bool listLessDiscounts, QVariantMap &chosen);
