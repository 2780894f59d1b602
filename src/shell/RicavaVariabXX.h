#pragma once
// The login's and the company switch's loading of the chosen company's options: the options
// themselves (see core/CompanyOptions.h) and the main window's part of them, its background
// colour and its four status panels.

#include "core/CompanyOptions.h"

#include <QColor>

class PrincTesor;

// Loads the options of the company folder `PathDitta` and dresses `window` (when given) from
// the company header. `mode` is 2 for this program; the other arguments are those of
// loadCompanyOptions.
void RicavaVariabXX(int mode, PrincTesor *window, QString &stepText, int &connectionState, ConnectionPtr &connection,
                    db::RecordsetPtr &recordset, db::RecordsetPtr &recordset1);

// The colour of a stored colour number (the old runtime's 0x00BBGGRR).
QColor colorOfStoredNumber(long number);
