#pragma once
// The article search conditions ("Condizioni di ricerca"): what the user fills in the
// conditions dialog becomes one condition over tbArticoli joined with a warehouse's totals
// tbArt<w>, its terms joined with " AND " in a fixed order, without "WHERE" (the lists that
// apply it add it). Every typed text is trimmed and bound to a "?" placeholder; texts
// compared with LIKE begin with the typed text, whose "%", "_" and "!" match themselves.
//
// Terms, in order:
//   code from/to     only with "from": the first characters of CODICE, as many as each
//                    bound has, at least "from" and at most "to"; without "to", the codes
//                    beginning with "from"
//   drawing code     CODDS begins with it
//   description      DESCRIZION begins with it
//   supplier name    an article of a supplier price row (tbArtForn) whose name begins with it
//   customer name    an article with an alternative code (tbCodAlt) of a customer whose
//                    name begins with it
//   group            CODICE_MRC; brand CODICE_MARC; category CODICE_CAT (the chosen codes)
//   nature           NATMER equal to it
//   location         UBICAZ begins with it
//   inventory        first entry INVENTARIO = 0, second INVENTARIO = 1, any other none
//   "Situazione Scorte"  QUANTITA + ORDINATO - IMPEGNATO < SCORTA_MIN
//   "Sole Distinte Base" DIST = 1; "Con Quantità > 0" QUANTITA > 0; "Soggetto Co.Na.I."
//                    SOGGCONAI = 1

#include "articles/engine/BoundText.h"

#include <QString>
#include <QVariant>

struct ArticleConditionInputs {
    QString codeFrom;
    QString codeTo;
    QString drawingCode;
    QString description;
    QString supplierName;
    QString customerName;
    QVariant group;    // CODICE_MRC of the chosen goods group; null when none is chosen
    QVariant brand;    // CODICE of the chosen brand
    QVariant category; // CODICE of the chosen category
    QString nature;
    QString location;
    int inventory = -1; // the chosen entry of the inventory list, -1 none
    bool belowMinimumStock = false;
    bool billsOfMaterialsOnly = false;
    bool positiveStock = false;
    bool conaiSubject = false;
};

// The condition of the inputs; empty when no input is set.
BoundText articleConditionOf(const ArticleConditionInputs &inputs);
