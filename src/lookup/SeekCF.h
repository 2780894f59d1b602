#pragma once
// The party search opener: a window that needs a customer ("C"), supplier ("F"), agent
// ("A"), carrier ("V") or supplier subject to withholding tax ("R") calls SeekCF with the
// kind and its caller code; the search window lists the parties of the company, and its
// confirmation writes the chosen party into the caller.

#include <QString>

void SeekCF(const QString &kind, const QString &callerCode);

// The condition of the caller's list (without " WHERE "), bound to no value: the foreign
// parties for the caller codes 70 and 71, the re-charge parties for 211, else for customers
// and suppliers the company's extra condition (option QryIntegrCF); empty for none.
QString partyListCondition(const QString &kind, const QString &callerCode);

// The list statement of a kind with the caller's condition, ordered by name.
QString partyListStatement(const QString &kind, const QString &callerCode);
