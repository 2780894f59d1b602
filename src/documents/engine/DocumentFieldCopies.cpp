/*
 * Computes and copies the values that pass between document records: package and weight totals,
 * weight units, the CONAI levy, price factors, variants and price-list boxes. The routines share
 * no state of their own; they work on the current record of the recordsets handed in and call no
 * Update. Small readers such as numberOf() and optionalField() settle what a Null, a text or an
 * absent field counts as. The calculations run inside atRoutineBoundary, which yields a fallback
 * result after an error, while the plain copies ElabFatMlt() and ElabVarVx() let it reach the
 * caller.
 */
#include "documents/engine/DocumentFieldCopies.h"

#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "platform/db/FieldType.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"

#include <QHash>
#include <algorithm>

namespace
{

// Messages: the article has no net weight; "Articolo".
constexpr int msgNoNetWeight = 629;
constexpr int msgArticle = 1099;

} // namespace

// Null counts as 0. A text is read by Val, which knows just the point as decimal sign and stops at
// the first character it cannot use, whatever the user's locale. For a column that may be absent
// use optionalNumber().
double numberOf(db::Recordset &record, const QString &field)
{
    const QVariant v = record[field].Value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return vb::Val(v.toString());
    return v.toDouble();
}

QString trimmedOf(db::Recordset &record, const QString &field)
{
    const QVariant v = record[field].Value();
    return v.isNull() ? QString() : v.toString().trimmed();
}

namespace
{

// The user's locale for the weights' texts.
const vb::Locale &weightsLocale()
{
    // writeWeight() formats with this locale and AggiornaPesoTara1() reads with it. The two must
    // agree, or a total stored as text would not read back as the same number.
    return vb::Locale::forIso(GLocale().Iso);
}

bool copyHasField(db::Recordset &record, const QString &field)
{
    return record.fields().indexOf(field) >= 0;
}

// An empty or all-space text counts as blank like a Null, while a numeric 0 does not.
bool blankField(db::Recordset &record, const QString &field)
{
    const QVariant v = record[field].Value();
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A header total written back: the formatted text in a text column, the number otherwise.
void writeWeight(db::Recordset &header, const QString &field, double value, const QString &pattern, int maxLength)
{
    // The same total may be a text column in one table and a number in another, so the type is
    // asked of the field itself. A maxLength of 0 means no limit.
    if (db::isTextType(header[field].Type())) {
        QString text = vb::Format(value, pattern, weightsLocale());
        if (maxLength > 0)
            text = text.left(maxLength);
        header[field].setValue(text);
    } else {
        header[field].setValue(ArrotDec(value, 2));
    }
}

} // namespace

// Reads a weight or a total and multiplies it by the quantity; with quantity 1 it serves as a
// plain reader of totals. Null, blank or an error gives 0.
double AggiornaPesoTara1(db::Recordset &record, const QString &field, double quantity)
{
    return atRoutineBoundary(QStringLiteral("Sect. AggiornaPesoTara1()"), 0.0, [&] {
        const QVariant v = record[field].Value();
        if (v.isNull())
            return 0.0;
        if (v.typeId() != QMetaType::QString)
            return v.toDouble() * quantity;
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return 0.0;
        // Only digits, commas and points are read by the locale's rules, so "1.234,50" is 1234.5
        // for an Italian user. A sign, a space or a unit inside the text sends it to Val: "12 KG"
        // gives 12.
        const bool plain =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u',' || c == u'.'; });
        double number = 0;
        if (plain) {
            const std::optional<double> read = vb::toNumber(text, weightsLocale());
            number = read ? *read : vb::Val(text);
        } else {
            number = vb::Val(text);
        }
        return number * quantity;
    });
}

// Adds to the destination header, or subtracts for the sign "-", the packages and weights of a row
// or of a whole header. A quantity above 0 means a row of that many units; -2 and -3 mean that the
// source is itself a header. Any other quantity does nothing. The result is 0 in every case, so it
// tells nothing about success.
int AggiornaPesoTara(const QString &sign, db::Recordset &destination, db::Recordset &source, double &quantity)
{
    // The step is put into the routine's name by a function, so an error shows the phase that was
    // reached.
    QString step = QStringLiteral("Phase 1");
    return atRoutineBoundary(
        [&] { return QStringLiteral("Sect. AggiornaPesoTara() - ") + step; }, 0,
        [&] {
            // A table without COLLPES1 counts as not automatic.
            const bool automatic = copyHasField(destination, QStringLiteral("COLLPES1")) &&
                                   numberOf(destination, QStringLiteral("COLLPES1")) != 0;
            const bool row = quantity > 0;
            const bool header = quantity == -2 || quantity == -3;
            // Rows count only when the destination is automatic. A header passed as -2 counts only
            // when it is not, so the same goods are not added by both ways; -3 skips that test.
            if ((row && !automatic) || (quantity == -2 && automatic) || (!row && !header))
                return 0;

            double packages = 0, gross = 0, net = 0, tare = 0;
            if (row) {
                packages = quantity;
                if (!blankField(source, QStringLiteral("PESONETTO")))
                    net = quantity * numberOf(source, QStringLiteral("PESONETTO"));
                if (!blankField(source, QStringLiteral("TARA")))
                    tare = quantity * numberOf(source, QStringLiteral("TARA"));
            } else {
                // a header whose table has no packages or weights (a job's) has none to add
                const auto carried = [&](const QString &field) {
                    return copyHasField(source, field) && !blankField(source, field)
                               ? AggiornaPesoTara1(source, field, 1)
                               : 0.0;
                };
                // The quantity is a reference: after a header is carried the caller's variable
                // holds 1, so the -2 or -3 must be set again before another call.
                quantity = 1;
                packages = carried(QStringLiteral("NUMCOLLI"));
                gross = carried(QStringLiteral("PESO"));
                // A header keeps its net weight in TARA and its gross in PESO, unlike the source
                // of a row, where TARA is the tare of one unit.
                net = carried(QStringLiteral("TARA"));
            }
            step = QStringLiteral("Phase 2");
            // Can end the call only for a header, because the packages of a row are its quantity,
            // which is above 0.
            if (packages == 0 && gross == 0 && net == 0 && tare == 0)
                return 0;
            if (row) {
                const double grossPerUnit = numberOf(source, QStringLiteral("PESOLORDO"));
                // The article's own gross weight is used only when there is no tare. Ten units of
                // net 2 and tare 0.5 give 20 + 5 = 25, whatever PESOLORDO says; with no tare and
                // PESOLORDO 2.3 they give 23.
                gross = grossPerUnit > 0 && tare == 0 ? quantity * grossPerUnit : net + tare;
            }
            const bool subtract = sign == QLatin1String("-");
            // The tare needs no change of sign: it is already inside the gross and is not written
            // by itself.
            if (subtract) {
                packages = -packages;
                gross = -gross;
                net = -net;
            }
            step = QStringLiteral("Phase 3 [%1/%2/%3]").arg(packages).arg(gross).arg(net);
            // An amount is written only when its sign fits the operation. Zeros are passed over,
            // so they do not reformat a total.
            const auto applies = [subtract](double v) { return subtract ? v < 0 : v > 0; };
            const QString packagesField = QStringLiteral("NUMCOLLI"), grossField = QStringLiteral("PESO"),
                          netField = QStringLiteral("TARA");
            // the fields the header's table has
            if (!copyHasField(destination, packagesField))
                packages = 0;
            if (!copyHasField(destination, grossField))
                gross = 0;
            if (!copyHasField(destination, netField))
                net = 0;
            // The old total is read through AggiornaPesoTara1() because it may be a text in the
            // user's locale, which numberOf() would misread.
            if (applies(packages))
                writeWeight(destination, packagesField, packages + AggiornaPesoTara1(destination, packagesField, 1),
                            QStringLiteral("#,###.#0"), 10);
            if (applies(gross))
                writeWeight(destination, grossField, gross + AggiornaPesoTara1(destination, grossField, 1),
                            QStringLiteral("####.#0"), 0);
            if (applies(net))
                writeWeight(destination, netField, net + AggiornaPesoTara1(destination, netField, 1),
                            QStringLiteral("####.#0"), 0);
            return 0;
        });
}

namespace
{

double numberOfValue(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return vb::Val(v.toString());
    return v.toDouble();
}

// Adds to the two totals instead of setting them, so the caller must start them at 0 or at the sum
// so far. A Null weight adds nothing.
void addWeights(const QString &unit, double &netWeight, double &tare, const QVariant &articleUnit,
                const QVariant &articleNet, const QVariant &articleTare)
{
    // kilograms per unit of each weight unit
    static const QHash<QString, double> kilograms = {{QStringLiteral("GR."), 0.001},
                                                     {QStringLiteral("KG."), 1},
                                                     {QStringLiteral("Q.LI"), 100},
                                                     {QStringLiteral("TON."), 1000}};
    const QString from = articleUnit.isNull() ? QString() : articleUnit.toString().trimmed();
    const QString to = unit.trimmed();
    double factor = 1;
    // Converts only between two different units that are both in the table; otherwise, or with the
    // US locale, the factor stays 1 and the figure is added as it is. The names must match
    // exactly, with capitals and point.
    if (!to.isEmpty() && !from.isEmpty() && from != to && GLocale().Iso != QLatin1String("US") &&
        kilograms.contains(from) && kilograms.contains(to))
        factor = kilograms.value(from) / kilograms.value(to);
    if (!articleNet.isNull())
        netWeight += numberOfValue(articleNet) * factor;
    if (!articleTare.isNull())
        tare += numberOfValue(articleTare) * factor;
}

} // namespace

void CalcolaPesoTara(const QString &unit, double &netWeight, double &tare, db::Recordset &article)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcolaPesoTara()"), [&] {
        addWeights(unit, netWeight, tare, article[QStringLiteral("UNITA_MISP")].Value(),
                   article[QStringLiteral("PESONETTO")].Value(), article[QStringLiteral("TARA")].Value());
    });
}

// For a caller that already has the article's values at hand; the rules are those of the recordset
// form.
void CalcolaPesoTara(const QString &unit, double &netWeight, double &tare, const QVariant &articleUnit,
                     const QVariant &articleNet, const QVariant &articleTare)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcolaPesoTara()"),
                      [&] { addWeights(unit, netWeight, tare, articleUnit, articleNet, articleTare); });
}

// Works out the levy of one row from the article's weight, the rate of its material and the
// exemption. The row's QUANTITA must be set before the call. The levies recordset supplies only
// the connection for the lookups. Every early return leaves the row's levy fields as they were, so
// old values are not cleared.
void ElabConai(const db::RecordsetPtr &levies, db::Recordset &article, db::Recordset &header, db::Recordset &row)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabConai() [") + trimmedOf(article, QStringLiteral("CODICE")) + u']', [&] {
        // The session flag, the flags of header and article, and a material code must all be
        // present before anything is looked up.
        if (!GSession().ConfAnniOK)
            return;
        if (numberOf(header, QStringLiteral("SOGGCONAI")) == 0 || numberOf(article, QStringLiteral("SOGGCONAI")) == 0)
            return;
        const double material = numberOf(article, QStringLiteral("CODMATCONAI"));
        if (material == 0)
            return;

        double weight = numberOf(article, QStringLiteral("PESONETTO"));
        const QString unit = trimmedOf(article, QStringLiteral("UNITA_MISP"));
        // A blank unit is taken as kilograms. The message on a missing net weight comes only for
        // another unit; in kilograms a zero weight goes on and gives a zero levy.
        if (!unit.isEmpty() && unit != QLatin1String("KG.")) {
            if (weight == 0) {
                ui::MsgBox(DizionMsg(msgNoNetWeight) + QStringLiteral(" (") + DizionMsg(msgArticle) +
                               QStringLiteral("/CONAI: ") + trimmedOf(article, QStringLiteral("CODICE")) + u')',
                           ui::vbInformation, zavroTitle);
                return;
            }
            // the weight per unit in kilograms
            if (unit == QLatin1String("TON."))
                weight *= 1000;
            else if (unit == QLatin1String("Q.LI"))
                weight *= 100;
            else if (unit == QLatin1String("GR."))
                weight *= 0.001;
            // A unit that is none of the three above keeps its figure, which is then treated as
            // kilograms.
            weight = ArrotDec(weight);
        }

        const QString connection = levies->ActiveConnectionString();
        const auto first = [&](const QString &statement, const QVariantList &values) {
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(statement, connection, db::adOpenForwardOnly, db::adLockReadOnly, values);
            return rs;
        };
        const db::RecordsetPtr levy =
            first(QStringLiteral("SELECT CONTRIBUTO FROM tbCnMateriali WHERE CODMAT = ?"), {qint32(material)});
        if (levy->Eof())
            return;
        const double perTonne = numberOf(*levy, QStringLiteral("CONTRIBUTO"));
        // Looked up before the first write to the row, so a failing query leaves the row
        // unchanged.
        const db::RecordsetPtr exemption =
            first(QStringLiteral("SELECT ESENCONAI FROM tbCnCliEsen WHERE CODICE_CF = ? AND CODMATCONAI = ?"),
                  {qint32(numberOf(header, QStringLiteral("CODICE_CF"))), qint32(material)});

        row[QStringLiteral("PESONETTO")].setValue(weight);
        row[QStringLiteral("CONTRIBCONAI")].setValue(perTonne);
        // From here on these are the kilograms of the whole row: 0.5 per unit and a quantity of
        // 200 give 100.
        double kilos = weight * numberOf(row, QStringLiteral("QUANTITA"));
        // Not every header table has this column; without it the header grants no exemption.
        const double headerExemption = header.fields().indexOf(QStringLiteral("ESENCONAI")) >= 0
                                           ? numberOf(header, QStringLiteral("ESENCONAI"))
                                           : 0;
        const double partyExemption = exemption->Eof() ? 0 : numberOf(*exemption, QStringLiteral("ESENCONAI"));
        if (headerExemption != 0 || !exemption->Eof()) {
            // The party's percentage for this material goes before the header's general one, which
            // applies when the first is 0 or absent. At 40 percent the 100 kilograms become 60.
            const double percent = partyExemption > 0 ? partyExemption : (headerExemption > 0 ? headerExemption : 0);
            kilos -= kilos * percent / 100;
        }
        exemption->Close();
        row[QStringLiteral("QUANTITACONAI")].setValue(ArrotDec(kilos));
        // The rate is per tonne, hence the division: 60 kilograms at 150 give 9. The unrounded
        // kilograms are used, so the rounding of QUANTITACONAI does not enter the price.
        row[QStringLiteral("PREZZ_CONAI")].setValue(ArrotDec(kilos * perTonne / 1000));
    });
}

// The caller names the source columns because they differ from the row's; Nulls are copied as
// Nulls.
void ElabFatMlt(db::Recordset &row, db::Recordset &source, const QString &field1, const QString &field2,
                const QString &field3)
{
    row[QStringLiteral("FATMLT1")].setValue(source[field1].Value());
    row[QStringLiteral("FATMLT2")].setValue(source[field2].Value());
    row[QStringLiteral("FATMLT3")].setValue(source[field3].Value());
}

// Multiplies a value by a factor, where Null counts as 1 and a factor of 0 or less leaves the
// value alone. With two decimals, 10.333 times 1.1 has the increment 1.0333, rounded to 1.03, and
// gives 11.363. The outer rounding to ten places only clears the noise of binary sums. After an
// error the value comes back unchanged.
double ElabFatMlt6(double value, const QVariant &factor, double)
{
    return atRoutineBoundary(QStringLiteral("Sect. ElabFatMlt6()"), value, [&] {
        if (value == 0)
            return 0.0;
        const double f = factor.isNull() ? 1.0 : factor.toDouble();
        // only the increment is rounded to the currency's decimals; the value keeps its own
        if (f > 0)
            return ArrotDec(value + ArrotDec(value * f - value), 10);
        return value;
    });
}

// Source and row use the same column names; the first is VX00, not VX0, so the list cannot be made
// by counting.
void ElabVarVx(db::Recordset &row, db::Recordset &source)
{
    for (const char *field : {"VX00", "VX1", "VX2", "VX3", "VX4", "VX5", "VX6", "VX7", "VX8", "VX9", "VX10"})
        row[QLatin1String(field)].setValue(source[QLatin1String(field)].Value());
}

// Splits a button's caption into the variant fields. The caption "Variants" stands for no choice
// and writes nothing.
void Command2ElabVar(const QString &caption, db::Recordset &target)
{
    atRoutineBoundary(QStringLiteral("Sect. Command2ElabVar()"), [&] {
        if (caption == QLatin1String("Variants"))
            return;
        // Only the first plus divides: "A+B+C" gives VAR "A" and VAR1 "B+C". Without a plus VAR1
        // keeps its old value.
        const qsizetype plus = caption.indexOf(u'+');
        if (plus >= 0) {
            target[QStringLiteral("VAR")].setValue(caption.left(plus));
            target[QStringLiteral("VAR1")].setValue(caption.mid(plus + 1));
        } else {
            target[QStringLiteral("VAR")].setValue(caption);
        }
    });
}

// Picks the price and discount columns of one price list. The boxes live outside the guarded
// block, so after an error the caller gets those filled up to then.
PriceListBoxes GestScont(db::Recordset &prices, int list)
{
    PriceListBoxes boxes;
    atRoutineBoundary(QStringLiteral("Sect. GestScont()"), [&] {
        const auto value = [&](const QString &field) { return prices[field].Value(); };
        // A Null column leaves the box as PriceListBoxes starts it.
        const auto whenSet = [&](QVariant &box, const QString &field) {
            const QVariant v = value(field);
            if (!v.isNull())
                box = v;
        };
        if (list <= 0) {
            whenSet(boxes.price, QStringLiteral("PREZZ_VEN1"));
        } else if (list == 1) {
            // List 1 has column names without a number, and its price and first discount are taken
            // even when Null.
            boxes.price = value(QStringLiteral("PREZZ_LIST"));
            boxes.discount1 = value(QStringLiteral("SCONTO"));
            whenSet(boxes.discount2, QStringLiteral("SCONTO200"));
            whenSet(boxes.discount3, QStringLiteral("SCONTO204"));
        } else {
            const QString n = QString::number(list);
            whenSet(boxes.price, QStringLiteral("PREZZ_LIS") + n);
            whenSet(boxes.discount1, QStringLiteral("SCONTO") + n);
            // The second and third discounts lie at fixed distances from the list number: list 3
            // reads PREZZ_LIS3, SCONTO3, SCONTO202 and SCONTO206. List 1 fits the same rule with
            // 200 and 204.
            whenSet(boxes.discount2, QStringLiteral("SCONTO") + QString::number(list + 199));
            whenSet(boxes.discount3, QStringLiteral("SCONTO") + QString::number(list + 203));
        }
    });
    return boxes;
}

// An absent column and a Null one both give a Null value, so the caller cannot tell them apart.
QVariant optionalField(db::Recordset &record, const QString &field)
{
    const int at = record.fields().indexOf(field);
    return at < 0 ? QVariant() : record[at].Value();
}

QVariant optionalField(db::Recordset &record, QLatin1String field)
{
    const int at = record.fields().indexOf(field);
    return at < 0 ? QVariant() : record[at].Value();
}

// The pointer and the current record are tested first, so an empty recordset or one past its end
// gives Null instead of a read.
QVariant currentOptionalField(const db::RecordsetPtr &record, const QString &field)
{
    return record && record->hasCurrentRecord() ? optionalField(*record, field) : QVariant();
}

double optionalNumber(db::Recordset &record, const QString &field)
{
    return record.fields().indexOf(field) < 0 ? 0.0 : numberOf(record, field);
}

// Keeps the spaces around the text, unlike trimmedOf().
QString optionalText(db::Recordset &record, const QString &field)
{
    const QVariant v = optionalField(record, field);
    return v.isNull() ? QString() : v.toString();
}
