/*
 * Carries the supplier price chosen in the list window into the window that opened it, then hides
 * the list. ConfListino reads the break from the tool's text, finds the caller by its code and
 * hands the current supplier record to one of two writers: intoPicker for code 101,
 * intoDocumentRow for other callers. Both take level 0 for the computed total and the break's
 * number otherwise. intoDocumentRow settles price and supplier, has the stock moved, writes the
 * line between BlockDBAdo and SBlockDBAdo, and for some callers ends in totalsOfHost. The line's
 * old figures must be read before they are overwritten, because the totals need them.
 */
#include "articles/frmSeekAFConfirmation.h"
#include "articles/engine/PickerOpening.h"

#include "articles/PickerNumbers.h"
#include "articles/engine/PriceListLabel.h"
#include "articles/engine/SupplierPrices.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekAF.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/DocumentTotalBoxes.h"
#include "documents/engine/VatAmounts.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>

namespace
{

bool onRecord(const db::RecordsetPtr &rs)
{
    // The order of the tests matters: the pointer is checked before it is used, and the state
    // before the position, so a null or closed recordset simply answers false.
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

// The window key of a caller code: the picker itself for 101, else the picker's callers.
QString callerKey(const QString &code)
{
    if (code == QLatin1String("101"))
        return QStringLiteral("Cento");
    // An empty key means that no window is known for the code; ConfListino then looks nothing up
    // and reports it.
    return pickerCallerKey(code);
}

// The picker's row: the break's price and discounts, the supplier, its code and notes.
void intoPicker(frmSeekAF &window, frmSeekA &picker, db::Recordset &record, int level, double total)
{
    if (level > 0) {
        // GestScont picks the price and the three discounts of the break from the supplier record;
        // they are turned into numbers and back so that the picker's boxes all get the format of
        // pickerNumberText.
        const PriceListBoxes boxes = GestScont(record, level);
        picker.MaskEdBox2->setText(pickerNumberText(boxes.price.toDouble()));
        picker.MaskEdBox3->setText(pickerNumberText(boxes.discount1.toDouble()));
        picker.MaskEdBox9->setText(pickerNumberText(boxes.discount2.toDouble()));
        picker.MaskEdBox12->setText(pickerNumberText(boxes.discount3.toDouble()));
        picker.Label2->setText(purchaseListLabel(level));
    } else {
        // the computed total: a price without discounts
        picker.MaskEdBox2->setText(pickerNumberText(total));
        // The discounts must be cleared here, or those left from an earlier choice would be taken
        // off a total that is already final.
        for (ui::MaskEdBox *box : {picker.MaskEdBox3, picker.MaskEdBox9, picker.MaskEdBox12})
            box->setText(QStringLiteral("0"));
        picker.Label2->setText(purchaseListLabel(1));
    }
    // From here on both cases are alike: even with the computed total the picker takes the
    // supplier, the supplier's code and the notes of the current record.
    picker.vrf1->setText(record.value(QStringLiteral("CODICE_CF")).toString().trimmed());
    picker.vrf3->setText(record.value(QStringLiteral("CODICE1")).toString().trimmed());
    QString notes = record.value(QStringLiteral("NOTE1")).toString().trimmed();
    const QVariant note2 = record.value(QStringLiteral("NOTE2"));
    // The two notes become one text joined by a plus sign, so "A" and "B" give "A+B"; a null NOTE2
    // leaves the first note as it is.
    if (!note2.isNull())
        notes += QLatin1Char('+') + note2.toString().trimmed();
    picker.vrfdati->setText(notes);
    const QVariant condition = record.value(QStringLiteral("DLVCND"));
    if (GOptions().VarSet == 6 && !condition.isNull())
        window.Text1->setText(condition.toString().trimmed());
}

// The host's four total boxes (purchase cost, taxable, VAT, document total): the boxes it binds
// to the header's TOTACQ, TOTXXX, TOTIVA and TOTIND; nullptr where it has none.
std::array<ui::MaskEdBox *, 4> totalBoxesOf(QWidget *host)
{
    // The boxes are recognised by the field they are bound to, not by their object names, since
    // these may differ between windows. The array keeps the order of the field list, which
    // totalsOfHost relies on when it passes the four totals by index.
    std::array<ui::MaskEdBox *, 4> boxes{};
    static const char *const fields[] = {"TOTACQ", "TOTXXX", "TOTIVA", "TOTIND"};
    for (ui::MaskEdBox *box : host->findChildren<ui::MaskEdBox *>())
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (box->DataField().compare(QLatin1String(fields[i]), Qt::CaseInsensitive) == 0)
                boxes[i] = box;
    return boxes;
}

// A document window of the family: its total boxes follow the row's change (CalcTotMov) and
// its Check2 marks the document as changed. The grid shows the price columns one position
// further right for the callers 0, 5, 6, 7, 2000, 2001 and 2002: the unit price at 6 + s, the
// amount at 13 - t and the VAT percentage at 14 - t.
void totalsOfHost(QWidget *host, const QString &code, db::Recordset &header, db::Recordset &row, double oldQuantity,
                  double oldPrice, double oldAmount)
{
    static const QStringList shifted{QStringLiteral("0"),   QStringLiteral("5"),    QStringLiteral("6"),
                                     QStringLiteral("7"),   QStringLiteral("2000"), QStringLiteral("2001"),
                                     QStringLiteral("2002")};
    // Worked out, caller 5 has s = 1 and t = 0, so price, amount and VAT stand at 7, 13 and 14. A
    // caller outside the list, such as 1, has s = 0 and t = 1, giving 6, 12 and 13. Caller 0 has t
    // = 2, giving 7, 11 and 12.
    const int s = shifted.contains(code) ? 1 : 0;
    const int t = code == QLatin1String("0") ? 2 : 1 - s;
    const int priceColumn = 6 + s, amountColumn = 13 - t, vatColumn = 14 - t;
    // Stands in for the host's grid: CalcTotMov asks for cells by column number and gets the new
    // values straight from the row's recordset. It therefore has to run after the row was written.
    // A column not listed here answers 0.
    const auto grid = [&](int column) {
        const auto number = [&](const char *field) { return row.value(QString::fromLatin1(field)).toDouble(); };
        if (column == 5)
            return number("QUANTITA");
        if (column == priceColumn)
            return number("PREZZ_ACQU");
        if (column == amountColumn)
            return number("PREZZ_VEND");
        if (column == vatColumn)
            return pickerBoxNumber(row.value(QStringLiteral("CODICE_IVA")).toString());
        return 0.0;
    };
    const std::array<ui::MaskEdBox *, 4> boxes = totalBoxesOf(host);
    // The four totals are worked out together, so a host that lacks one of the boxes keeps its
    // totals untouched and only has its Check2 ticked below.
    if (std::all_of(boxes.begin(), boxes.end(), [](ui::MaskEdBox *b) { return b != nullptr; })) {
        std::array<double, 4> totals{};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            totals[i] = pickerBoxNumber(boxes[i]->Text());
        // The last four arguments are both input and result: they go in with the figures now
        // shown, come back adjusted for the row, and are then written to the same boxes.
        CalcTotMov(amountColumn, priceColumn, vatColumn, oldQuantity, oldPrice, oldAmount, grid, header, row, totals[0],
                   totals[1], totals[2], totals[3]);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setText(pickerNumberText(totals[i]));
    }
    if (auto *changed = host->findChild<QCheckBox *>(QStringLiteral("Check2")))
        changed->setChecked(true);
}

// A job or quote line: the supplier and the prices, under the line's lock.
void intoDocumentRow(frmSeekAF &window, QWidget *caller, const QString &code, db::Recordset &record, int level,
                     double total)
{
    const db::RecordsetPtr header = namedDataControlRecordset(caller, QStringLiteral("DatMov"));
    const db::RecordsetPtr row = namedDataControlRecordset(caller, QStringLiteral("DatMovv"));
    if (!onRecord(row)) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        return;
    }
    // Answers an empty text when there is no header record or the header lacks the field, so the
    // comparisons below just fail instead of raising an error.
    const auto headerText = [&](const char *field) {
        return onRecord(header) && header->fields().indexOf(QString::fromLatin1(field)) >= 0
                   ? header->value(QString::fromLatin1(field)).toString().trimmed()
                   : QString();
    };
    // The line's own factor multiplies the supplier's price. A factor of 0 or null counts as 1,
    // otherwise the price would be wiped out: a price of 12.5 stays 12.5, and with a factor of 2
    // it becomes 25.
    double oldFactor = row->value(QStringLiteral("VALUTA")).toDouble();
    if (oldFactor == 0)
        oldFactor = 1;
    const QVariant oldSupplier = row->value(QStringLiteral("CODICE_CF"));
    QVariant supplier = record.value(QStringLiteral("CODICE_CF"));
    double price = 0;
    // The first break is stored in PREZZ_ACQU, the later ones in PREZZ_ACQ followed by their
    // number, so level 3 reads PREZZ_ACQ3. An empty later break counts as price 0.
    if (level == 1) {
        price = oldFactor * record.value(QStringLiteral("PREZZ_ACQU")).toDouble();
    } else if (level > 1) {
        const QVariant breakPrice = record.value(QStringLiteral("PREZZ_ACQ") + QString::number(level));
        price = breakPrice.isNull() ? 0 : oldFactor * breakPrice.toDouble();
    } else {
        // the computed total: not in discount mode, and the supplier stays
        if (window.RicarScon) {
            ui::MsgBox(DizionMsg(261), ui::vbInformation, zavroTitle);
            return;
        }
        price = total * oldFactor;
        supplier = oldSupplier;
    }
    // the row's stock moves to the new supplier's lot, except for the rows that never posted
    // it; choosing the same supplier again asks first
    static const QStringList noMove{QStringLiteral("2"),    QStringLiteral("2000"), QStringLiteral("2001"),
                                    QStringLiteral("2002"), QStringLiteral("3000"), QStringLiteral("3001"),
                                    QStringLiteral("3002")};
    if (!noMove.contains(code)) {
        const bool sameSupplier = supplier.toLongLong() == oldSupplier.toLongLong();
        // Only a numbered break of the same supplier raises the question. Answering no skips the
        // stock move alone; the line below is still rewritten with the chosen price. The computed
        // total keeps the supplier and goes on to CambForn without asking.
        if (!(sameSupplier && level > 0 &&
              ui::MsgBox(DizionMsg(262), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)) {
            frmSeekA hidden;
            if (!hidden.CambForn(short(code.toInt()), price, long(oldSupplier.toLongLong()),
                                 long(supplier.toLongLong())))
                return; // told: the row stays as it was
        }
    }
    // These three are kept before anything is set, because totalsOfHost has to tell CalcTotMov
    // what the line counted for until now.
    const double oldQuantity = row->value(QStringLiteral("QUANTITA")).toDouble();
    const double oldPrice = row->value(QStringLiteral("PREZZ_ACQU")).toDouble();
    const double oldAmount = row->value(QStringLiteral("PREZZ_VEND")).toDouble();
    // True when the header is in discount mode and its causal is a customer one of type S or X.
    // Such a line gets only price, amount and the supplier's code below, and its document totals
    // are not touched here.
    const bool customerDiscountSale =
        onRecord(header) && header->value(QStringLiteral("RICARSCON")).toBool() &&
        headerText("CLFR_CAUS") == QLatin1String("C") &&
        (headerText("TIPO_CAUS") == QLatin1String("S") || headerText("TIPO_CAUS") == QLatin1String("X"));
    short lockFlag = 0;
    if (BlockDBAdo(BlockWrite, row, QStringLiteral("CODICE_CF"), lockFlag) != 0)
        return; // held elsewhere: the box named the holder, the line stays
    // Fields that the line's recordset does not have are skipped, so one sequence of writes serves
    // the different row tables of the callers.
    const auto set = [&](const char *field, const QVariant &value) {
        if (row->fields().indexOf(QString::fromLatin1(field)) >= 0)
            (*row)[QString::fromLatin1(field)].setValue(value);
    };
    if (supplier.toLongLong() != oldSupplier.toLongLong())
        set("CODICE_CF", supplier);
    const double quantity = row->value(QStringLiteral("QUANTITA")).toDouble();
    if (customerDiscountSale) {
        set("PREZZ_ACQU", price);
        set("PREZZ_VEND", quantity * price);
        if (!record.value(QStringLiteral("CODICE1")).isNull())
            set("CODICE11", record.value(QStringLiteral("CODICE1")));
    } else if (code != QLatin1String("3002")) {
        // Caller 3002 gets here neither by this branch nor by the one above unless it is a
        // customer discount sale; its line otherwise takes the supplier alone.
        const QString n = QString::number(level);
        // In discount mode the line stores the supplier's list price with the three discounts of
        // the break, each null as 0. In the other mode it stores the bare purchase price, and the
        // line's existing mark-up is applied afterwards.
        if (window.RicarScon) {
            const SupplierBreakFields f = supplierBreakFields(std::max(level, 1));
            const auto valueOr0 = [&](const QString &field) {
                const QVariant v = record.value(field);
                return v.isNull() ? QVariant(0.0) : v;
            };
            set("PREZZ_ACQU", valueOr0(f.list));
            set("SCON_RICAR", valueOr0(f.discount1));
            set("SCONTO1", valueOr0(f.discount2));
            set("SCONTO2", valueOr0(f.discount3));
        } else {
            double unit = 0;
            if (level == 1)
                unit = record.value(QStringLiteral("PREZZ_ACQU")).toDouble();
            else if (level > 1)
                unit = record.value(QStringLiteral("PREZZ_ACQ") + n).toDouble();
            else
                unit = price;
            set("PREZZ_ACQU", unit);
            // The mark-up is a percentage added to the price: 10 with a mark-up of 20 gives 12,
            // and a quantity of 3 then makes an amount of 36. PREZZ_ACQU keeps the figure without
            // mark-up.
            price += price * row->value(QStringLiteral("SCON_RICAR")).toDouble() / 100;
        }
        set("PREZZ_SCONT", price);
        const double amount = quantity * price;
        set("PREZZ_VEND", amount);
        // The VAT rate is read as a number from the text of CODICE_IVA, and the amount with VAT is
        // rounded to the decimals set for prices.
        const double rate = pickerBoxNumber(row->value(QStringLiteral("CODICE_IVA")).toString());
        set("PREZZ_IVATO", ArrotDec(CalcTotIvato(0, amount, rate, 0), GOptions().NumDecPrz));
    }
    // Closes what BlockDBAdo opened, with the flag it filled in. An early return added between the
    // two calls would leave the line without this release.
    SBlockDBAdo(row, 0, lockFlag);
    // a document window of the family (not a job, a quote, a picking list or caller 0) brings
    // its totals up to date
    static const QStringList ownTotals{QStringLiteral("0"),    QStringLiteral("3000"), QStringLiteral("3001"),
                                       QStringLiteral("3002"), QStringLiteral("2000"), QStringLiteral("2001"),
                                       QStringLiteral("2002")};
    // The header is tested once more because it is passed by reference, and the line could be
    // written without one.
    if (!customerDiscountSale && !ownTotals.contains(code) && onRecord(header))
        totalsOfHost(caller, code, *header, *row, oldQuantity, oldPrice, oldAmount);
}

} // namespace

void ConfListino(frmSeekAF &window)
{
    const QString breakText = window.tool(QStringLiteral("Listino Acquisto")).Text().trimmed();
    if (breakText.isEmpty()) {
        ui::MsgBox(DizionMsg(259), ui::vbInformation, zavroTitle);
        return;
    }
    bool numbered = false;
    const int level = breakText.toInt(&numbered);
    // The tool holds either a break number or a word. "3" converts and means the third break; a
    // word does not convert, means the computed total and is passed on as level 0.
    const bool totalWord = !numbered;
    const db::RecordsetPtr record = window.DatSeekAF->Recordset();
    if (!totalWord && !onRecord(record)) {
        ui::MsgBox(DizionMsg(260), ui::vbInformation, zavroTitle);
        return;
    }
    const QString code = window.vrf->text().trimmed();
    const QString key = callerKey(code);
    atRoutineBoundary(QString(), [&] {
        QWidget *caller = key.isEmpty() ? nullptr : GWindows().Finestre.item(key);
        const double total = pickerBoxNumber(window.Label5->text());
        // The check above lets the computed total through without a supplier row, so the record is
        // tested again here; both writers receive it by reference.
        if (!caller || !onRecord(record)) {
            // no window of this system answers that caller
            ui::MsgBox(DizionMsg(483), ui::vbInformation, zavroTitle);
        } else if (auto *picker = qobject_cast<frmSeekA *>(caller); picker && code == QLatin1String("101")) {
            intoPicker(window, *picker, *record, totalWord ? 0 : level, total);
        } else {
            intoDocumentRow(window, caller, code, *record, totalWord ? 0 : level, total);
        }
    });
    // A return inside intoDocumentRow ends only that function, so the pointer is reset and the
    // window hidden even when the line was refused or left unchanged.
    ui::setMousePointerDefault();
    window.hide();
}
