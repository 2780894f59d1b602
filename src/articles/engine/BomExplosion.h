#pragma once
// The bill of materials posted to stock as lines (EsegueDist): each valid component of the
// bill (an assembly's own components in its place when unloading) is found in the warehouse,
// its lots read in SQZ order (one made at the article's price when it has none), and posted
// by the causal: a load into the first lot, an unload taken from the lots in portions (one
// line a portion), the release of a customer commitment, or no stock effect; the article's
// totals of the warehouse follow, and a lot left with nothing is deleted with its
// reservations. Mode 10 writes the one line of a produced article and moves no stock.
//
// Everything runs on the caller's ARTICOLI connection, inside its transaction when it has
// one (else in one of its own): a failure, or "No" to the question of an unload that the lots
// cannot cover, leaves every lot, total, reservation and line as it was. A component missing
// from the warehouse is told (253 and its code) and skipped.

#include "articles/engine/BomMaterialRows.h"

#include <QDate>
#include <QString>

namespace db
{
class Connection;
}
class PostingNotices;

struct BomExplosionInput {
    short mode = 2; // 2 the picker's "Conto Lav.", 11 a produced article's components, 10 the article
    QString causal; // TIPO_CAUS: "C" load, "S" unload; any other moves no stock
    QString second; // "" or "X": the unload releases a customer commitment
    double quantity = 0;
    QString reference; // modes 2 and 11: the bill's number (the produced article's NUMERO); 10: the code
    QString var, var1; // mode 10: the variants of the line
    QString suffix;    // the warehouse suffix: digits, "" for the first warehouse
    QDate date;        // the movement's date; invalid: the working date
    BomRowsTarget target;
};

// 0 when posted (lines written: `lines`), -1 when nothing is kept (refused, "No", or a
// failure already told, or handed to `outer` when given).
int EsegueDist(db::Connection &articoli, const BomExplosionInput &input, int *lines = nullptr,
               PostingNotices *outer = nullptr);
