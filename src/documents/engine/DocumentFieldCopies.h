#pragma once
// Field copies between document records that the document windows and the invoicing of
// transport documents share: packages and weights summed from one header into another, the
// multiplying factors and the variant fields of a row.

#include "platform/db/Recordset.h"

#include <QString>

// Adds packages and weights to a document header: NUMCOLLI (text "#,###.#0", cut to 10
// characters), PESO (gross weight) and TARA (net weight), both "####.#0" in the user's locale
// when their column is text, the number to two decimals otherwise. `sign` "+" adds, "-" takes
// off. `quantity` above 0 is a row of the article `source` (acting only with the header's
// COLLPES1 "Auto Colli/Peso"): that many packages, their net weight and tare, or their gross
// weight PESOLORDO when the article has no tare. -2 (only without COLLPES1) and -3 (always)
// take the packages and weights of another document's header `source`; the quantity is
// then set to 1. Returns 0.
int AggiornaPesoTara(const QString &sign, db::Recordset &destination, db::Recordset &source, double &quantity);

// The number held in a record's field times `quantity`: 0 for Null or blank; a text of digits,
// commas and points read in the user's locale, any other text by its leading number.
double AggiornaPesoTara1(db::Recordset &record, const QString &field, double quantity);

// Adds the article's PESONETTO and TARA to the running net weight and tare, converted from the
// article's unit UNITA_MISP ("GR.", "KG.", "Q.LI", "TON.") to `unit` (unconverted when either is
// blank, they are equal, or the locale is "US").
void CalcolaPesoTara(const QString &unit, double &netWeight, double &tare, db::Recordset &article);
// The same from the article's UNITA_MISP, PESONETTO and TARA as read (a Null weight adds
// nothing).
void CalcolaPesoTara(const QString &unit, double &netWeight, double &tare, const QVariant &articleUnit,
                     const QVariant &articleNet, const QVariant &articleTare);

// The packaging levy of a document row being written from `article`, when the year's options
// are loaded and both the party (header SOGGCONAI) and the article are subject to it: the net
// weight per unit in kilograms, the material's levy per tonne (tbCnMateriali), the kilograms
// less the party's exemption for the material (tbCnCliEsen) or its header exemption, and the
// levy PREZZ_CONAI rounded to the currency's decimals. `levies` is a recordset open on the
// company's ANNI catalogue; its connection runs the levy queries. An article weighed in
// another unit with no net weight is reported (messages 629, 1099) and gets no levy.
void ElabConai(const db::RecordsetPtr &levies, db::Recordset &article, db::Recordset &header, db::Recordset &row);

// The row's FATMLT1 … FATMLT3 from the three named fields of the source.
void ElabFatMlt(db::Recordset &row, db::Recordset &source, const QString &field1, const QString &field2,
                const QString &field3);

// A value scaled by a row's multiplying factor: value + (value × factor − value), the
// increment rounded to the currency's decimals, when the factor (Null counts as 1) is above 0; the value as it is
// otherwise; 0 for 0. The third argument is not read.
double ElabFatMlt6(double value, const QVariant &factor, double unused);

// The row's VX00 and VX1 … VX10 from the source row.
void ElabVarVx(db::Recordset &row, db::Recordset &source);

// The variants chosen in the article picker, from its variants button's caption: "A+B" writes
// VAR = "A" and VAR1 = "B", a caption without "+" writes VAR alone, "Variants" (none chosen)
// writes nothing.
void Command2ElabVar(const QString &caption, db::Recordset &target);

// The price and three discounts of price list `list` of an article (0 base price PREZZ_VEN1,
// 1 PREZZ_LIST with SCONTO, SCONTO200, SCONTO204, n ≥ 2 "PREZZ_LIS"+n with "SCONTO"+n,
// "SCONTO"+(n+199), "SCONTO"+(n+203)), as the article picker's boxes "Listino", "Ric.%",
// "2°Sc." and "3°Sc." show them: each box starts at 0; list 1 copies its price and first
// discount even when Null (an empty box), the rest only values that are not Null.
struct PriceListBoxes {
    QVariant price = 0, discount1 = 0, discount2 = 0, discount3 = 0;
};
PriceListBoxes GestScont(db::Recordset &prices, int list);

// The field of a record as a number: Null and blank texts count as 0.
double numberOf(db::Recordset &record, const QString &field);
// The field of a record as trimmed text: Null is empty.
QString trimmedOf(db::Recordset &record, const QString &field);

// A field that the record's table may lack (document tables differ in their columns): Null,
// 0 or empty when it has no such column.
QVariant optionalField(db::Recordset &record, const QString &field);
QVariant optionalField(db::Recordset &record, QLatin1String field);
// The same on the current record of `record`; Null without one (no recordset, closed, or
// standing before its first or after its last record).
QVariant currentOptionalField(const db::RecordsetPtr &record, const QString &field);
double optionalNumber(db::Recordset &record, const QString &field);
QString optionalText(db::Recordset &record, const QString &field);
