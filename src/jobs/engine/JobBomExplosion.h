#pragma once
// The explosion of a product's bill of materials into a job's lines, one level deep: one
// article line ("A") per component of the bill (tbDistt of ARTICOLI), priced by the job's price
// mode (JobBomPricing), and one processing line ("L") per phase of the bill's processing schema
// (tbFass). Quantities are the quantity required times the quantity per product. Every line
// of one explosion is written in one transaction: a failure leaves the job's lines as they
// were, and the job's header is changed only after the lines are in.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace db
{
class Connection;
}

struct BomExplosionSettings {
    short noFatMlt = 0; // the pricing option NoFatMlt
    short ordCD = 0;    // 1: components and phases by code
    short priceDecimals = 2;
    double defaultVatPercent = 0; // PercIvaDef
    QString defaultVatCode;       // CodIvaDef
};

// What the bill holds, read before anything is asked or written.
struct BomPlan {
    qlonglong product = 0;
    bool hasBill = false; // the product has a bill-of-materials header
    int schema = 0;       // CODSCH, 0 without a header
    bool byOrd = false;   // the header's ORD
    QVariant pieces;      // the header's PEZZI (Null when not set)
    int componentCount = 0;
    int phaseCount = 0;
};

BomPlan planBomExplosion(db::Connection &articoli, qlonglong product, const BomExplosionSettings &settings);

// The product's own unit price by the job's price mode (for the notes row's PREZZ_PROD).
double bomProductPrice(db::Connection &articoli, qlonglong product, db::Recordset &header, const QString &stockSuffix);

struct BomExplosionResult {
    int componentLines = 0;
    int phaseLines = 0;
};

// Writes the lines of `plan` into `linesTable` of `commesse` for the job `header` (its
// NUMERO_DOC, price mode RICARSCON, price list PREZZ_LIST, FATMLT, VAT PERC_IVA/ALIQCOD/PERC_IND,
// DATA and DATACONS): the components when `components`, the phases when `phases`. One
// transaction; a failure rolls every line back and is thrown. Afterwards the weights of the
// components' articles, for the quantities written, are added to `header` (in memory).
// `levies`: a recordset open on the company's ANNI catalogue for the packaging levy, or null.
BomExplosionResult explodeBom(db::Connection &articoli, db::Connection &commesse, const QString &linesTable,
                              const BomPlan &plan, double quantityRequired, bool components, bool phases,
                              db::Recordset &header, const BomExplosionSettings &settings,
                              const db::RecordsetPtr &levies = nullptr);
