/*
 * Fills the picker's price, currency, supplier and variant boxes of a sale row from a stock batch.
 * saleBatchStep has a window load the article's batches and goes by their count: with none the
 * article's own fields are taken, with one that batch, and with several the window opens modally
 * and ElabCarScar runs as its confirmation. Both paths write straight into the picker's boxes;
 * what goes back to the caller is the purchase price of the batch the window stands on at the end.
 * RicarScon decides whether the row's price may be replaced, and VarSet where the variants go.
 */
#include "articles/frmSeekALotChoice.h"

#include "articles/PickerNumbers.h"
#include "articles/engine/LotChoice.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekSt.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// A Null field comes back as an empty string, so callers test isEmpty() instead of isNull().
QString textOf(db::Recordset &rs, const char *field)
{
    return rs.value(QString::fromLatin1(field)).toString().trimmed();
}

// The variants button shows the batch's variants ("VAR+VAR1") when the variants are no batch codes.
void showVariantCaption(frmSeekA &picker, db::Recordset &batch)
{
    const QString first = textOf(batch, "VAR");
    if (!picker.Command2->isVisible() || GOptions().VarSet >= 2 || first.isEmpty())
        return;
    const QString second = textOf(batch, "VAR1");
    // PrezScar splits this caption at the first '+' to filter the customer's prices by VAR and
    // VAR1, so both places must keep the same separator.
    picker.Command2->setText(second.isEmpty() ? first : first + QLatin1Char('+') + second);
}

// One batch, or none: its price (the article's without a batch), currency and supplier.
void takeSingleBatch(frmSeekA &picker, const db::RecordsetPtr &article, db::Recordset *batch, bool keepPrice)
{
    db::Recordset &source = batch ? *batch : *article;
    if (!keepPrice) {
        const double price =
            source.value(batch ? QStringLiteral("PREZZ_ACQU") : QStringLiteral("PREZZ_VEN1")).toDouble();
        picker.Text5->setText(pickerNumberText(price));
        picker.MaskEdBox2->setText(pickerNumberText(price));
        // A Null currency leaves the box as it was, while the supplier below is written even when
        // empty.
        const QVariant currency = source.value(QStringLiteral("VALUTA"));
        if (!currency.isNull())
            picker.MaskEdBox4->setText(pickerNumberText(currency.toDouble()));
    }
    picker.vrf1->setText(source.value(QStringLiteral("CODICE_CF")).toString().trimmed());
    if (batch) {
        // VarSet 2 to 4 fill both variant boxes, 5 and above only Text1; 0 and 1 use the button's
        // caption instead.
        if (GOptions().VarSet > 1) {
            picker.Text1->setText(textOf(*batch, "VAR"));
            if (GOptions().VarSet < 5)
                picker.Text4->setText(textOf(*batch, "VAR1"));
        } else {
            showVariantCaption(picker, *batch);
        }
    }
    // CalcUM comes last, when the new price is already in the boxes, and is skipped when the price
    // was kept.
    if (!keepPrice && picker.Combo1->isEnabled() && picker.vrf6->text().trimmed() == QLatin1String("2"))
        picker.CalcUM();
}

} // namespace

std::optional<double> saleBatchStep(frmSeekA &picker, const db::RecordsetPtr &article)
{
    std::optional<double> purchase;
    if (!article || article->State() != db::adStateOpen || article->Eof() || article->Bof())
        return purchase;
    const short varSet = GOptions().VarSet;
    // A batch matters with VarSet 2 to 5, or when the variants button is shown and MaskEdBox11 is
    // still blank.
    const bool batchChoice = (varSet >= 2 && varSet <= 5) ||
                             (picker.MaskEdBox11->Text().trimmed().isEmpty() && picker.Command2->isVisible());
    if (!batchChoice && picker.RicarScon)
        return purchase;
    // After the return above, batchChoice can be false only with RicarScon off, so this has the
    // value of RicarScon.
    const bool keepPrice = picker.RicarScon && batchChoice;
    std::unique_ptr<frmSeekSt> window = VisSituazCaricoArticolo(
        picker.vrf8->text().trimmed(), article->value(QStringLiteral("NUMERO")).toLongLong(), article, true);
    if (!window)
        return purchase;
    const db::RecordsetPtr batches = window->DatSituaz->Recordset();
    const int count = batches ? batches->RecordCount() : 0;
    if (count == 0) {
        takeSingleBatch(picker, article, nullptr, keepPrice);
    } else if (count == 1) {
        batches->MoveFirst();
        takeSingleBatch(picker, article, batches.get(), keepPrice);
    } else {
        // The window holds the picker by reference; it is destroyed at the end of this function,
        // before the caller's picker can go.
        window->setBatchConfirmation([&picker](frmSeekSt &w) { ElabCarScar(w, picker); });
        window->showModal();
    }
    // Read before Unload, while the window still has its current batch. An empty result makes
    // supplierPriceForCustomer fall back to the article's PREZZ_VEN1.
    if (const db::RecordsetPtr current = window->currentBatch())
        purchase = current->value(QStringLiteral("PREZZ_ACQU")).toDouble();
    window->Unload();
    return purchase;
}

// The window is hidden here, not unloaded, because saleBatchStep still reads its current batch
// afterwards.
void ElabCarScar(frmSeekSt &window, frmSeekA &picker)
{
    atRoutineBoundary(QStringLiteral("Sect. ElabCarScar()"), [&] {
        const db::RecordsetPtr batch = window.currentBatch();
        if (!batch || batch->value(QStringLiteral("NUMERO")).toDouble() <= 0) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        const short varSet = GOptions().VarSet;
        if (window.vrf->text().trimmed() == QLatin1String("101")) {
            // Free stock is what is not yet committed: 10 in stock with 4 committed leaves 6.
            const double free = batch->value(QStringLiteral("QUANTITA")).toDouble() -
                                batch->value(QStringLiteral("IMPEGNATO")).toDouble();
            bool takeVariants = true;
            if (batchIsShort(pickerBoxNumber(picker.MaskEdBox1->Text()),
                             batch->value(QStringLiteral("QUANTITA")).toDouble(),
                             batch->value(QStringLiteral("IMPEGNATO")).toDouble(), varSet, textOf(*batch, "VAR"))) {
                // With RicarScon the quantity is cut to the free stock without a choice. Otherwise
                // the user decides: Yes keeps the typed quantity and empties the variant boxes, No
                // leaves the row untouched.
                if (picker.RicarScon) {
                    ui::MsgBox(DizionMsg(266), ui::vbInformation, zavroTitle);
                    picker.MaskEdBox1->setText(pickerNumberText(free));
                } else if (ui::MsgBox(DizionMsg(267), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes) {
                    picker.Text1->clear();
                    picker.Text4->clear();
                    // With VarSet 3 the boxes stay empty after a Yes; other values above 1 fill
                    // them again below.
                    takeVariants = varSet != 3;
                } else {
                    // the row stays as it is
                    window.hide();
                    return;
                }
            }
            if (!picker.RicarScon) {
                const double price = batch->value(QStringLiteral("PREZZ_ACQU")).toDouble();
                picker.Text5->setText(pickerNumberText(price));
                picker.MaskEdBox2->setText(pickerNumberText(price));
            }
            picker.MaskEdBox4->setText(pickerNumberText(batch->value(QStringLiteral("VALUTA")).toDouble()));
            picker.vrf1->setText(textOf(*batch, "CODICE_CF"));
            if (varSet > 1 && takeVariants) {
                if (!batch->value(QStringLiteral("VAR")).isNull())
                    picker.Text1->setText(textOf(*batch, "VAR"));
                if (varSet < 5 && !batch->value(QStringLiteral("VAR1")).isNull())
                    picker.Text4->setText(textOf(*batch, "VAR1"));
            }
        }
        showVariantCaption(picker, *batch);
        window.hide();
    });
}
