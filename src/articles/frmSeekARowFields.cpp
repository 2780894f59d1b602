// The article picker's row fields: quantity, unit, price, discounts or mark-up, exchange
// value, factor, tare, the purchase-price panel, order reference and delivery date, with the
// data sheet and memo buttons and the row's totals.
#include "articles/frmSeekA.h"

#include "articles/engine/RowPrices.h"
#include "articles/frmPrdDB.h"
#include "core/DataAccess.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/VatAmounts.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <memory>
#include <optional>

namespace
{

const vb::Locale &rowLocale()
{
    return vb::Locale::forIso(GLocale().Iso);
}

// A number typed in a row field: the locale's form, or with "." as the decimal point; 0 when
// the text holds none.
double rowNumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // The locale's own reading goes first, so text that is valid there keeps its local meaning;
    // the decimal point is tried only when that reading fails.
    std::optional<double> n = vb::toNumber(t, rowLocale());
    if (!n && t.contains(u'.')) {
        vb::Locale point = rowLocale();
        point.decimalSeparator = u'.';
        // The thousands separator is emptied because in a locale that groups with "." the same
        // character would otherwise have two roles.
        point.thousandsSeparator = QChar();
        n = vb::toNumber(t, point);
    }
    return n.value_or(0);
}

double rowNumber(const ui::MaskEdBox *box)
{
    return rowNumber(box->Text());
}

// Writes in the same locale that rowNumber reads, so a value put in a box can be read back from
// it.
QString rowText(double value)
{
    return vb::CStr(value, rowLocale());
}

// An amount as the price box `box` shows amounts: its pattern, with the configured decimals
// ("0.60", "24,30"), unless the pattern shows fewer decimals than the amount has.
QString amountText(double value, const ui::MaskEdBox *box)
{
    if (!box->Format().isEmpty()) {
        // Reading the shown text back reveals lost decimals: 0.125 under a two-decimal pattern
        // comes back as a different number, so the full value is written instead.
        const QString shown = ui::displayText(value, box->Format());
        if (rowNumber(shown) == value)
            return shown;
    }
    return rowText(value);
}

bool rowBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool callerAmong(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

// A null, closed or empty recordset and an unknown column all give an invalid QVariant, which the
// callers read as 0 or as a flag that is off. They can therefore pass the data control's recordset
// without checking it first.
QVariant articleField(const db::RecordsetPtr &article, const QString &field)
{
    if (!article || article->State() != db::adStateOpen || article->Eof() || article->Bof() ||
        article->fields().indexOf(field) < 0)
        return {};
    return article->value(field);
}

// Any non-zero number counts as set, negative ones included; null and 0 don't.
bool articleFlag(const QVariant &value)
{
    return !value.isNull() && value.toDouble() != 0;
}

// The sale VAT rate of the article that its VAT-inclusive prices take: none when the article
// has no sale VAT code or rate.
std::optional<double> saleVatRate(const db::RecordsetPtr &article)
{
    const QVariant vatCode = articleField(article, QStringLiteral("CODICE_IV1"));
    const QVariant vatRate = articleField(article, QStringLiteral("PERC_IV1"));
    if (!articleFlag(vatCode) || !articleFlag(vatRate))
        return std::nullopt;
    return vatRate.toDouble();
}

} // namespace

// ---- enabling and the quantity

bool frmSeekA::priceBoxesStayDisabled() const
{
    return callerAmong(vrf->text(), {"999", "400", "401", "402", "403", "2003", "2020", "4000"});
}

// The first discount box stays off for caller 9 and when NoSconti1 is set. The second and third,
// MaskEdBox9 and MaskEdBox12, are not opened here, although MaskEdBox1_Change closes them along
// with the rest.
void frmSeekA::enablePriceBoxes()
{
    MaskEdBox2->setEnabled(true);
    MaskEdBox4->setEnabled(true);
    MaskEdBox3->setEnabled(vrf->text() != QLatin1String("9") && !GOptions().NoSconti1);
}

// A quantity opens the price boxes, and a blank one closes them. The callers listed in
// priceBoxesStayDisabled, and 3004, take the closing branch whatever the quantity is. The date box
// is only ever opened here, and only if it is visible.
void frmSeekA::MaskEdBox1_Change()
{
    if (!rowBlank(MaskEdBox1->Text()) && !priceBoxesStayDisabled() && vrf->text() != QLatin1String("3004")) {
        enablePriceBoxes();
        if (MaskEdBoxDT->isVisible())
            MaskEdBoxDT->setEnabled(true);
        return;
    }
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3, MaskEdBox9, MaskEdBox12, MaskEdBox4, MaskEdBox15})
        box->setEnabled(false);
    Label8->setEnabled(false);
    Label12->setEnabled(false);
}

void frmSeekA::MaskEdBox1_GotFocus()
{
    atRoutineExitOrEarlyReturn(QStringLiteral("Sect. MaskEdBox1_GotFocus()"), [&] {
        // Without a current article there is nothing to price, so the routine leaves before any
        // default quantity is written.
        if (!hasCurrentArticle()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return false;
        }
        const QString code = vrf->text();
        const short pricing = GOptions().NoFatMlt;
        if (code != QLatin1String("999")) {
            if (vrf7->text().toDouble() > 0)
                toolById(11).setEnabled(false);
            // In modes 3 and 5 a disabled scroll bar ends the routine here, so the quantity keeps
            // its text and no variant step runs.
            if ((pricing == 3 || pricing == 5) && !HScroll1->isEnabled())
                return false;
            // A pending grid edit is written before the article is used. If the write leaves no
            // current article, the recordset is read again so that the steps below have one to
            // work on.
            if (GridSeekA->hasPendingEdit()) {
                GridSeekA->writePendingEdit();
                if (!hasCurrentArticle() && DatSeekA->Recordset())
                    DatSeekA->Recordset()->Requery();
            }
        }
        // Mode 3 puts the quantity back to 1 at each focus that gets this far; the other modes do
        // so only when the box is blank, so a typed quantity survives a return to the box.
        if (pricing == 3 || rowBlank(MaskEdBox1->Text())) {
            MaskEdBox1->setText(QStringLiteral("1"));
            MaskEdBox1->selectAll();
        }
        if (!callerAmong(code, {"999", "3004", "4000", "40000"}))
            ElabVariante();
        // This comes after the default of 1, so the quantity of the chosen code replaces it. With
        // no current record in DatCodQta the earlier quantity stays.
        if (quantityCode) {
            const db::RecordsetPtr codes = DatCodQta->Recordset();
            if (codes && codes->State() == db::adStateOpen && !codes->Eof() && !codes->Bof())
                MaskEdBox1->setText(rowText(codes->value(QStringLiteral("QUANTITA")).toDouble()));
        }
        if (Cmd1->isEnabled()) {
            Command2->hide();
            if (!priceBoxesStayDisabled())
                enablePriceBoxes();
        }
        return true;
    });
}

// ---- unit of measure

void frmSeekA::Combo1_Click()
{
    // vrf6 holds the position last applied, counted from 1. CalcUM compares the list with it and
    // does nothing when they agree, so it has to run before vrf6 is updated; the other way round
    // the price would stay in the old unit. With a quantity of 0 the choice is not applied and
    // vrf6 keeps its value.
    atRoutineBoundary(QStringLiteral("Sect. Combo1_Click()"), [&] {
        const int position = Combo1->currentIndex() + 1;
        if (position == vrf6->text().toInt() || rowNumber(MaskEdBox1) == 0)
            return;
        CalcUM();
        vrf6->setText(QString::number(position));
        MaskEdBox1->setText(QStringLiteral("1"));
        CalcTot();
        Combo2->setEnabled(position != 1);
    });
}

void frmSeekA::CalcUM()
{
    atRoutineBoundary(QStringLiteral("Sect. CalcUM()"), [&] {
        const int position = Combo1->currentIndex() + 1;
        if (position == vrf6->text().toInt())
            return;
        // The price is converted from what the box shows now, not from the article's list price,
        // so running it twice for one change of unit would convert twice. The vrf6 check above
        // prevents that.
        const double factor = articleField(DatSeekA->Recordset(), QStringLiteral("FATTMOLTP")).toDouble();
        MaskEdBox2->setText(rowText(priceInUnit(rowNumber(MaskEdBox2), factor, position == 1, GOptions().NumDecPrz)));
    });
}

// ---- the fixed and VAT-inclusive sale price

void frmSeekA::PrezScar2(const db::RecordsetPtr &article, ui::MaskEdBox *priceBox, int controlFlag)
{
    atRoutineBoundary(QStringLiteral("Sect. PrezScar2()"), [&] {
        // The fixed price applies only in mark-up mode with a control flag of 0. It is final, so
        // the three discount boxes are set to 0 and no VAT is added. CalcTot passes -1 to skip
        // this branch, since it must not clear the discounts it has just used.
        const double fixed = articleField(article, QStringLiteral("FISSOIVATO")).toDouble();
        if (RicarScon && controlFlag == 0 && fixed > 0) {
            priceBox->setText(rowText(fixed));
            for (ui::MaskEdBox *discount : {MaskEdBox3, MaskEdBox9, MaskEdBox12})
                discount->setText(QStringLiteral("0"));
            return;
        }
        if (rowBlank(priceBox->Text()))
            priceBox->setText(QStringLiteral("0"));
        // The box is both source and result: 100 at a rate of 22 becomes 122. A second call on the
        // same box would add the VAT again, so the caller has to put the net price in it first.
        // Without a rate the price stays as it is.
        if (const std::optional<double> rate = saleVatRate(article))
            priceBox->setText(rowText(CalcTotIvato(0, rowNumber(priceBox), *rate, GOptions().NumDecPrz)));
    });
}

// ---- the boxes' checks

void frmSeekA::MaskEdBox2_LostFocus()
{
    // A visible but blank Label10 or a disabled price box means there is no price to check, so the
    // totals are left alone.
    if ((Label10->isVisible() && rowBlank(Label10->text())) || !MaskEdBox2->isEnabled())
        return;
    VerifNumMask(*MaskEdBox2, QStringLiteral("0"));
    CalcTot();
}

// Serves the three discount boxes MaskEdBox3, MaskEdBox9 and MaskEdBox12, with a blank counting as
// 0.
void frmSeekA::DiscountBox_LostFocus(ui::MaskEdBox *box)
{
    if (rowBlank(box->Text()))
        box->setText(QStringLiteral("0"));
    VerifNumMask(*box, QStringLiteral("0"));
    CalcTot();
    if (!Cmd1->isEnabled())
        return;
    // When the box that would come next is disabled, focus goes to Cmd1 instead. From the first
    // discount box both the second one and MaskEdBox4 must be off for this.
    const bool nextDisabled = (box == MaskEdBox3 && !MaskEdBox9->isEnabled() && !MaskEdBox4->isEnabled()) ||
                              (box == MaskEdBox9 && !MaskEdBox12->isEnabled()) ||
                              (box == MaskEdBox12 && !MaskEdBox4->isEnabled());
    if (nextDisabled)
        Cmd1->setFocus();
}

void frmSeekA::MaskEdBox4_LostFocus()
{
    // Puts back 1, the value that leaves prices unchanged, and returns the focus so that the user
    // can type again. A negative value and an exception during the check or the totals both end
    // here.
    const auto refuse = [this] {
        ui::MsgBox(DizionMsg(223), ui::vbInformation, zavroTitle);
        MaskEdBox4->setText(QStringLiteral("1"));
        MaskEdBox4->selectAll();
        MaskEdBox4->setFocus();
    };
    try {
        // The exchange value multiplies the price, so a blank or 0 is turned into 1 before the
        // check; a 0 would wipe out the row's total.
        if (rowBlank(MaskEdBox4->Text()) || rowNumber(MaskEdBox4) == 0)
            MaskEdBox4->setText(QStringLiteral("1"));
        VerifNumMask(*MaskEdBox4, QStringLiteral("1"));
        if (rowNumber(MaskEdBox4) < 0) {
            refuse();
            return;
        }
        CalcTot();
    } catch (const std::exception &) {
        refuse();
    }
}

void frmSeekA::MaskEdBox15_LostFocus()
{
    // A blank factor becomes 1 here only for articles with NOFATMLT set. The totals are worked out
    // again only in modes 4 and 6.
    if (articleFlag(articleField(DatSeekA->Recordset(), QStringLiteral("NOFATMLT"))) && rowBlank(MaskEdBox15->Text()))
        MaskEdBox15->setText(QStringLiteral("1"));
    VerifNumMask(*MaskEdBox15, QStringLiteral("1"));
    if (GOptions().NoFatMlt == 4 || GOptions().NoFatMlt == 6)
        CalcTot();
}

void frmSeekA::MaskEdBox17_LostFocus()
{
    // A tare equal to the article's own is left unchecked; only a changed one goes through the
    // number check.
    if (rowNumber(MaskEdBox17) != articleField(DatSeekA->Recordset(), QStringLiteral("TARA")).toDouble())
        VerifNumMask(*MaskEdBox17, QStringLiteral("0"));
}

void frmSeekA::MaskEdBoxDT_LostFocus()
{
    VerifData(*MaskEdBoxDT, 0, 0, -1);
}

// ---- minimum invoiceable quantity

bool frmSeekA::VerifMinFattQta()
{
    return atRoutineBoundary(QStringLiteral("Sect. VerifMinFattQta()"), false, [&] {
        if (!hasCurrentArticle())
            return false;
        // A minimum of 0, or none stored, means no limit. With a minimum of 10 and a quantity of 4
        // the box is set to 10, gets the focus, and the method returns true; true therefore means
        // that the quantity was replaced.
        const double minimum = articleField(DatSeekA->Recordset(), QStringLiteral("MINFATTQTA")).toDouble();
        if (minimum == 0 || rowNumber(MaskEdBox1) >= minimum)
            return false;
        ui::MsgBox(DizionMsg(988), ui::vbInformation, zavroTitle);
        setBlinking(500);
        if (rowBlank(MaskEdBox2->Text()))
            MaskEdBox2->setText(QStringLiteral("0"));
        MaskEdBox1->setText(rowText(minimum));
        MaskEdBox1->setFocus();
        return true;
    });
}

// ---- the purchase-price panel

void frmSeekA::SSLstAcqRic(int show, const QString &rowKind, const QString &stockSide, double purchasePrice)
{
    // The conditions are tested before visibility is touched, so a call that fails one of them
    // leaves the panel as it was, even when it asks to hide it.
    atRoutineBoundary(QStringLiteral("Sect. SSLstAcqRic()"), [&] {
        if (GOptions().NoFatMlt == 4 || !RicarScon || !GOptions().LstVndSpp)
            return;
        const bool kind = rowKind == QLatin1String("P") || rowKind == QLatin1String("S") ||
                          rowKind == QLatin1String("X") || stockSide == QLatin1String("C");
        if (!kind)
            return;
        const bool visible = show != 0;
        for (QWidget *w : std::initializer_list<QWidget *>{Label16, Text5, MaskEdBox18})
            w->setVisible(visible);
        Text5->clear();
        MaskEdBox18->clear();
        // With VarSet 6 the purchase price can be typed only while the panel is shown, and
        // Text5_LostFocus does nothing for a read-only box.
        if (GOptions().VarSet == 6)
            Text5->setReadOnly(!visible);
        // A purchase price of 0 leaves both boxes empty, because there is no base for a mark-up.
        if (purchasePrice == 0)
            return;
        Text5->setText(MaskEdBox5->Format().isEmpty() ? rowText(purchasePrice)
                                                      : vb::Format(purchasePrice, MaskEdBox5->Format(), rowLocale()));
        MaskEdBox18->setText(QStringLiteral("0"));
    });
}

void frmSeekA::Text5_LostFocus()
{
    if (Text5->isReadOnly())
        return;
    atRoutineBoundary(QStringLiteral("Sect. Text5_LostFocus()"), [&] {
        if (rowBlank(Text5->text()))
            Text5->setText(QStringLiteral("0"));
        // The price is rewritten in the pattern of the unit price box, but the mark-up is worked
        // out from the number read before that, so decimals the pattern drops don't affect it.
        const double purchase = rowNumber(Text5->text());
        Text5->setText(MaskEdBox5->Format().isEmpty() ? rowText(purchase)
                                                      : vb::Format(purchase, MaskEdBox5->Format(), rowLocale()));
        // a purchase price of 0 gives no mark-up over it
        if (MaskEdBox18->isVisible())
            MaskEdBox18->setText(rowText(markupOverPurchase(rowNumber(MaskEdBox5), purchase, GOptions().NumDecPrz)));
    });
}

void frmSeekA::MaskEdBox18_LostFocus()
{
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBox18_LostFocus()"), [&] {
        setBlinking(0);
        if (rowBlank(MaskEdBox18->Text()))
            MaskEdBox18->setText(QStringLiteral("0"));
        VerifNumMask(*MaskEdBox18, QStringLiteral("0"));
        // The mark-up is added to the purchase price the way a VAT rate is added to a net price:
        // 80 with 25 gives a list price of 100. CalcTot then writes the mark-up box again from the
        // resulting unit price, so any discounts show in it.
        MaskEdBox2->setText(
            rowText(CalcTotIvato(0, rowNumber(Text5->text()), rowNumber(MaskEdBox18), GOptions().NumDecPrz)));
        CalcTot();
    });
}

// ---- order reference and the side buttons

void frmSeekA::MaskEdBoxOrd_LostFocus()
{
    atRoutineBoundary(QStringLiteral("Sect. MaskEdBoxOrd_LostFocus()"), [&] {
        // The tag carries the CODICE_CF of the order found. It is emptied first so that a number
        // of 0 or an unknown order can't leave the previous order's party behind.
        MaskEdBoxOrd->setTag(QString());
        const double number = rowNumber(MaskEdBoxOrd);
        if (number == 0 || !DatListP->Recordset())
            return;
        // The list control takes over the connection string of the recordset it already shows, so
        // the order is looked up in that same database.
        if (const db::RecordsetPtr rs = DatListP->Recordset(); !rs->ActiveConnectionString().isEmpty())
            DatListP->setConnectionString(rs->ActiveConnectionString());
        QueryDB2(DatListP, QString(), QStringLiteral("SELECT CODICE_CF FROM tbMovOC WHERE NUMERO_DOC = ?"), QString(),
                 {qlonglong(number)});
        const db::RecordsetPtr order = DatListP->Recordset();
        if (order && order->State() == db::adStateOpen && !order->Eof()) {
            MaskEdBoxOrd->setTag(order->value(QStringLiteral("CODICE_CF")).toString());
            return;
        }
        ui::MsgBox(DizionMsg(8) + QStringLiteral(" (") + DizionMsg(1019) + u')', ui::vbInformation, zavroTitle);
        MaskEdBoxOrd->setSelection(0, 6);
        MaskEdBoxOrd->setFocus();
    });
}

void frmSeekA::Command1_Click()
{
    if (!hasCurrentArticle())
        return;
    // The sheet is destroyed when this method returns, so it lasts no longer than the SettaXDati
    // call.
    auto sheet = std::make_unique<frmPrdDB>(this);
    SettaXDati(*sheet, this, DatSeekA->Recordset(), false, true);
}

void frmSeekA::Command13_Click()
{
    const short mode = GOptions().VarSet;
    // Modes 5 and 6 share memo 16 and mode 4 has memo 27; the others add 13, so mode 1 opens memo
    // 14.
    const int memo = mode == 4 ? 27 : (mode == 5 || mode == 6) ? 16 : mode + 13;
    QString text;
    DizionMemo(memo, text);
}

// ---- the row's totals

void frmSeekA::CalcTot()
{
    // Reads the row's boxes, has rowTotals work out unit price and total, and writes the results
    // back. The boxes are the only store for these values, so handlers must put a corrected value
    // in its box before calling this.
    atRoutineBoundary(QStringLiteral("Sect. CalcTot()"), [&] {
        int decimals = GOptions().NumDecPrz;
        const bool ownCurrency = vrf->text() == QLatin1String("60");
        // The currency can lower the number of decimals but not raise it: 4 configured with a
        // currency of 2 gives 2, while 2 with a currency of 3 stays 2.
        if (ownCurrency && GCurrency().NumDec < decimals)
            decimals = GCurrency().NumDec;
        // A blank quantity leaves the totals shown before as they are.
        if (rowBlank(MaskEdBox1->Text()))
            return;
        RowTotalsInput in;
        in.listPrice = rowNumber(MaskEdBox2);
        in.currency = rowBlank(MaskEdBox4->Text()) ? 1 : rowNumber(MaskEdBox4);
        in.first = rowNumber(MaskEdBox3);
        in.second = rowNumber(MaskEdBox9);
        in.third = rowNumber(MaskEdBox12);
        in.discountMode = RicarScon;
        in.quantity = rowNumber(MaskEdBox1);
        in.factorMode = GOptions().NoFatMlt;
        in.factor = rowBlank(MaskEdBox15->Text()) ? 0 : rowNumber(MaskEdBox15);
        in.discountOnTotal = GOptions().GestDC;
        // Mode 6 needs its unit price worked out beforehand, from the list price already
        // multiplied by the exchange value. A factor of 0 or a blank one skips this.
        if (in.factorMode == 6 && in.factor != 0)
            in.modeSixUnit = ElabFatMlt6(in.listPrice * in.currency, in.factor, 0);
        in.decimals = decimals;
        const RowTotals totals = rowTotals(in);
        const double price = totals.unit;
        const double quantity = in.quantity;
        // Both boxes start from the same net price, and PrezScar2 then adds the VAT to MaskEdBox14
        // in place. For caller 60 no VAT is added and the two stay equal.
        MaskEdBox5->setText(rowText(price));
        MaskEdBox14->setText(rowText(price));
        if (!ownCurrency)
            PrezScar2(DatSeekA->Recordset(), MaskEdBox14, -1);
        // the row's totals as its prices show amounts
        Text2->setText(amountText(totals.total, MaskEdBox5));
        // the VAT-inclusive total as the document's line has it: the VAT added to the row's
        // total and rounded once, not the rounded VAT-inclusive price times the quantity
        const std::optional<double> rate = ownCurrency ? std::nullopt : saleVatRate(DatSeekA->Recordset());
        // At two decimals and a rate of 22, 3 pieces at 0.33 make 0.99 and so 1.21 with VAT. The
        // rounded VAT-inclusive price of 0.40 times 3 would give 1.20.
        Text3->setText(amountText(rate ? CalcTotIvato(0, totals.total, *rate, decimals)
                                       : ArrotDec(rowNumber(MaskEdBox14) * quantity, decimals),
                                  MaskEdBox14));
        // The mark-up is measured on the net unit price, not on the VAT-inclusive one in
        // MaskEdBox14.
        if (MaskEdBox18->isVisible())
            MaskEdBox18->setText(rowText(markupOverPurchase(price, rowNumber(Text5->text()), decimals)));
        // the prices as their boxes show amounts, with the configured decimals ("165,00"),
        // unless the user is typing in one or the price has more decimals than the box shows
        for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox5, MaskEdBox14}) {
            if (box->Format().isEmpty() || box->hasFocus() || rowBlank(box->Text()))
                continue;
            const double value = rowNumber(box);
            const QString shown = ui::displayText(value, box->Format());
            if (rowNumber(shown) == value) {
                // Only the look of the text changes, not its value, so the box's signals are held
                // back and no change handler answers to it.
                const QSignalBlocker quiet(box);
                box->setText(shown);
            }
        }
    });
}
