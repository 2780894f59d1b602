#pragma once
// The multiplying factors an article keeps for its rows: VALORE1, VALORE2 and PESONETTO of
// tbArticoli, taken over from a price line or a last sale.

#include <QVariant>
#include <array>

namespace db
{
class Connection;
}

// Writes the factors of `article` that are given (a null QVariant leaves its field as it is)
// in one statement. A row held by another connection fails with the lock conflict; throws the
// data layer's error.
void writeArticleFactors(db::Connection &connection, qlonglong article, const std::array<QVariant, 3> &factors);

// The quantity 1 (or `start`) multiplied in turn by each factor that is set and above 0.
double quantityOfFactors(double start, const std::array<QVariant, 3> &factors);
