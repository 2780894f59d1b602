#pragma once
// The registration of a non-conformity: a complaint about a customer document, or a fault
// found on a production launch, a work centre or a job line, as a row of the year's register
// tbXNC<yy> (PRODUZ). A caller registers from its header and current row by a context code;
// the register keeps at most one row per reference and day: a second registration on the
// same day finds it again without asking.
//
// Contexts: 3 and 15 a document of a customer (complaint); 4 and 5 a launch at a work
// centre; 9, 10 and 16 a job line; 20 a line of a work centre's document.

#include "platform/db/Recordset.h"

#include <QString>

class QObject;

namespace production
{

// Registers a non-conformity for the caller's `header` and current row of `rows` (may be
// null where the context needs none). `host` is the registering window (may be null), handed
// to the register window; `yearText` the caller's year, whose last two characters choose the
// register; `commandText` the tool tip of the caller's command, shown in the question asked
// before a new row is made. -1 when the row of today was found or made (the register window
// then shows it: the request of nonConformityRegisterKey()), 0 when a check refused (the
// message told), the user answered No, or a read failed.
short RegistraNC(short context, QObject *host, db::Recordset &header, db::Recordset *rows, const QString &yearText,
                 const QString &commandText, QVariant *registered = nullptr);

// The register window on a row (SettaFormNC): the context (in/out), the year text, the
// registering window and the row's NUMREG.
using NonConformityRegisterRequest = void(short &, const QString &, QObject *, const QVariant &);
QString nonConformityRegisterKey();

} // namespace production
