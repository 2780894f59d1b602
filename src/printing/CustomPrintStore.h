#pragma once
// Deleting and duplicating a custom print: the definition of `tbStamp` and its conditions of
// `tbStampp` are written as one whole, in one transaction on the connection of `XIMPOSTAZ`
// (joining the caller's when it holds one). A definition or condition held by another
// connection stops the whole and the data layer's lock conflict (1222) names the holder;
// nothing is written then.

#include "platform/db/Connection.h"

#include <QString>

// Deletes the definition and its conditions.
void CancStampa(db::Connection &connection, int numero);

// Copies the definition and its conditions; the copy's name is the source's, cut so that
// " (" + the copy's number + ")" follows within the 40 characters of `NOME`. The copy's number.
int DuplicaStampa(db::Connection &connection, int numero);

// The name of a copy: the source's name cut to fit " (n)" within 40 characters.
QString duplicateName(const QString &name, int number);
