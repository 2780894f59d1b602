#pragma once
// The generation of the treasury contracts ("Evasione" of the contracts window): every
// active contract (`tbTCont.RUN` = 1) becomes the bank movements of one year of its rhythm
// in the working year's `tbTesor<yy>`, and is then inactive.
//
// A contract is generated under its record lock, in one transaction with it: its movements
// and its RUN 0 are kept or undone together, so a contract either has all its movements and
// RUN 0, or none of them and stays active. A movement that an interrupted run already wrote
// (the same note, which names the contract, its date and the period, and the same value date)
// is not written twice. A contract that another user holds is left as it is, and so is one
// whose period is not 1, 2, 4, 6 or 12; both are named to the user.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The competence dates of a contract: `periods` movements from `first`, 12 / periods months
// apart, each step from the date before it (31 January, 29 February, 29 March …); with
// `endOfMonth` every date is the last day of its month. Empty for a period that is not 1,
// 2, 4, 6 or 12.
QList<QDate> contractDates(const QDate &first, int periods, bool endOfMonth);

// The note of a contract's n-th movement: "N°" + the number in three characters + "/" +
// the contract's date as "0#-##-##" + "  (" + n + ")".
QString contractNote(int number, const QString &storedDate, int n);

// What a generation did.
struct ContractRunResult {
    int generated = 0;     // contracts generated and made inactive
    int movements = 0;     // movements written
    QStringList locked;    // contracts held by another user: left active
    QStringList badPeriod; // contracts whose period is not 1, 2, 4, 6 or 12: left active
    QStringList failed;    // contracts whose movements could not be written: left active
    QString failure;       // the first such error
};

// Generates every active contract, in NUMERO order. Throws only when the contracts cannot be
// read at all.
ContractRunResult generateContractMovements();

// The message that closes a generation: message 43 and, one per line, the contracts left
// active with the reason.
QString contractRunMessage(const ContractRunResult &result);
