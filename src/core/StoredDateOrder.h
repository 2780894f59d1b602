#pragma once
// The order of the date texts an installation stores ("ddmmyy" day first, "mmddyy" month
// first for "US"), recorded once in its catalogue DITTE (tbInstallazione) when it is made. The
// program writes its dates in the order its installation file asks for (FmtData, line 8); one
// that asks for the other order would put a second order into the same columns, and every
// date stored before would be misread: it does not open the installation.

#include <QString>

namespace db
{
class Session;
}

// The order recorded on the DITTE catalogue's session; empty when none is recorded.
QString storedDateOrder(db::Session &ditte);
// Records `order` ("ddmmyy" or "mmddyy") when the installation records none yet; the order
// recorded afterwards.
QString recordStoredDateOrder(db::Session &ditte, const QString &order);

// At start-up, after the installation file and the message catalogue: true when the
// installation records no order or the one of FmtData; otherwise a box naming both orders
// (the recorded one and the one line 8 asks for) and false: the program does not open it.
bool checkStoredDateOrder();
