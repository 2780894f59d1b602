#pragma once
// The list statement of the bank movements after the search dialog ("Ricerca"): the window's
// own conditions (tick list, value-date month, actual or budget movements) and, when the
// dialog was confirmed, the dialog's (date range on the value or due date, extendability,
// movement type, operation, resource, causal, classification, subject, amount and the
// tick-off state). Every typed or saved value is bound.

#include "treasury/MovementListFilter.h"

#include <QDate>
#include <QString>
#include <optional>

struct MovementSearch {
    // the window
    QString year;      // two digits: the table tbTesor<yy>
    int sortEntry = 0; // 0 value date, 1 due date, 2 to 4 as the list filter
    int month = 1;     // the slider: 1 every month, 2 January … 13 December
    bool tickList = false;
    bool actualOnly = false; // "ISS"
    bool budgetOnly = false; // "ISB"
    // the dialog
    bool confirmed = false;
    std::optional<QDate> from, to;
    bool dueDate = false; // "Scadenza": the range applies to DATACONS, else to DATAV
    int extendable = 0;   // 0 "Tutti", 1 "Prorogabile", 2 "Non Prorogabile"
    int movementType = 0; // 0 "Tutti", 1 "Saldati", 2 "Non Saldati"
    int operation = 0;    // 0 "Tutti", 1 "Entrate", 2 "Uscite"
    QString resource;     // the resource's name ("Risorsa")
    QString account;      // the saved search's account number (CC)
    QString causal;
    QString classification;
    QString subject;
    bool supplier = false; // "Fornitore"
    std::optional<double> amount;
    bool ticked = false; // "Controllo"
};

MovementListStatement movementSearchStatement(const QString &fields, const MovementSearch &search, int dateStyle);
