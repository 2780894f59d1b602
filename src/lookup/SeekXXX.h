#pragma once
// The list catalogue of the coded-table lookup: `SeekXXX` opens the lookup window on the
// list of a kind (VAT rates, provinces, countries, variants, causals, work centres …) with
// its title, database, statement and grid layout, shows it modally and, when the user
// confirms a row, writes the row into the caller's record and controls. A few kinds hand
// the row to the lookup window's caller code instead.
//
// The extra condition of the kinds that take one is program text; the values it compares
// with come as bound values (`extraParams`, one per "?" placeholder), never pasted into it.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

class QWidget;
namespace ui
{
class DataControl;
}

// Opens the lookup on the list kind for the caller (may be null) and writes the chosen row
// into the current record of `recordset` (may be null for the kinds that write none, or
// into a new record of it for the new-row kinds). `extra`: a condition appended after
// " WHERE " for the kinds that take one; for "Centri Lavoro (Produzione)" the suffix of the
// field to fill.
void SeekXXX(const QString &kind, QWidget *caller, const db::RecordsetPtr &recordset, const QString &extra,
             const QVariantList &extraParams = {});

// The VAT-code lookup for a record: "Aliquote Iva", no caller window.
void SeekAlqIva(const db::RecordsetPtr &recordset);

// The company bank-account lookup for the caller's data control: "Banche"; the caller whose
// Tag is "Ricerca di Scadenze" gets the bank in its text boxes instead of a record.
void SeekBancheSc(QWidget *caller, ui::DataControl *data);
