#pragma once
// The statements of the bank movements list: the opening list of the opener and the list
// filter of the window (year, sort entry, bank and account, value-date month, tick list,
// actual or budget movements). Dates are texts of 6 or 8 characters (two- or four-digit
// year); the statements compare and order them as dates through the date conversion of the
// data layer, which reads both forms alike. Typed and stored texts are bound values.

#include <QList>
#include <QString>
#include <QVariantList>

// The list filter's settings.
struct MovementListFilter {
    QString year;      // two digits: the table tbTesor<yy>
    int sortEntry = 0; // 0 value date, 1 due date, 2 settlement date, 3 date, 4 natural order
    QString bank;      // the bank box's name; empty: every bank
    QString account;   // the chosen bank's account number; blank: the name alone filters
    int month = 1;     // the slider: 1 every month, 2 January … 13 December
    bool tickList = false;
    QList<int> tickedHere; // movements ticked in this tick list, kept listed (NUMERO_DOC)
    bool actualOnly = false;
    bool budgetOnly = false;
};

struct MovementListStatement {
    QString text;
    QVariantList params;
};

// A date-text column as a date: "CONVERT(datetime, …day/month/year…, style)".
QString movementDateExpression(const QString &column, int dateStyle);

// The opening list: the year's movements (in the tick list only the unticked, actual,
// non-forecast ones) by value date, bank, causal and classification; `newestOnly` (the
// option Accesso) reads the 26 newest, newest first.
QString openingMovementList(const QString &fields, const QString &year, bool tickList, bool newestOnly, int dateStyle);

// The list filter's statement.
MovementListStatement movementListStatement(const QString &fields, const MovementListFilter &filter, int dateStyle);

// A LIKE pattern for texts beginning with `text`, for "LIKE ? ESCAPE '!'".
QString likeBeginsWith(const QString &text);
