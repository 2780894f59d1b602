#pragma once
// What the demonstration company's fulfilments of jobs need: the body-note lines of the
// fulfilment dialog ("CommesseConfigEvas.ini" and its "-US" twin in the company's shared
// folder) and one customer with cumulative bank receipts and a usual carrier.

#include <QString>

namespace db
{
class Session;
}

// `companyShare` is the host folder of the company in the shared folder (CONDIVISA/DITTA001).
// Files that exist are kept; the customer is changed only while it has no carrier.
void seedDemoFulfilment(db::Session &clienti, const QString &companyShare, int lastYear);
