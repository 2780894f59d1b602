/*
 * Prices a load row from the article's supplier rows in tbArtForn or from the article's own
 * prices. PrezCar collects the keys of the supplier rows still valid on the document's date, and
 * their number decides the rest: several open a list through chooseSupplier and end the pricing
 * there, one is priced by its quantity break, and none falls back to the article. Production rows
 * take the first supplier's details but no price. Results are left in the picker's boxes, and the
 * quantity box is both input and output, since a reorder quantity may replace it before the break
 * is looked up.
 */
#include "articles/frmSeekAPurchasePricing.h"

#include "articles/PickerNumbers.h"
#include "articles/engine/PriceListLabel.h"
#include "articles/engine/PurchaseBreaks.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekAF.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/ui/MousePointer.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace
{

// The bare path, since ApriDBAdo is handed a file; the other readers here wrap it in
// connectionStringFor.
QString articoliFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
}

// The price and three discounts of break `level` of `prices` into the picker's boxes.
void applyBreak(frmSeekA &picker, db::Recordset &prices, int level)
{
    // The three discounts go to MaskEdBox3, 9 and 12, the same boxes the sale pricing uses. An
    // empty value is shown as 0.
    const PriceListBoxes boxes = GestScont(prices, level);
    picker.MaskEdBox2->setText(pickerNumberText(boxes.price.toDouble()));
    picker.MaskEdBox3->setText(pickerNumberText(boxes.discount1.toDouble()));
    picker.MaskEdBox9->setText(pickerNumberText(boxes.discount2.toDouble()));
    picker.MaskEdBox12->setText(pickerNumberText(boxes.discount3.toDouble()));
}

// "Elenco Fornitori" on the suppliers found, read-only, for the user's choice.
void chooseSupplier(frmSeekA &picker, const QVariant &article, const QVariantList &keys, const QString &causal,
                    const QString &partyKind)
{
    frmSeekAF window;
    // The registry holds the address of a local window, so the entry has to be removed before this
    // function returns.
    GWindows().Finestre.add(QStringLiteral("Duecentoqua"), &window);
    if (SettaArtForn(window, QStringLiteral("101"), causal, partyKind, article, QVariant(), picker.RicarScon) == 0) {
        QStringList marks;
        // One placeholder a key, so three keys give "?,?,?". PrezCar calls this with at least two
        // keys, so the IN list is not empty.
        for (qsizetype n = 0; n < keys.size(); ++n)
            marks << QStringLiteral("?");
        const QString statement = QStringLiteral("SELECT * FROM tbArtForn WHERE SQZ IN (") + marks.join(u',') +
                                  QStringLiteral(") ORDER BY NOMINATIVO");
        QString file = articoliFile();
        ConnectionPtr connection;
        db::RecordsetPtr list;
        if (ApriDBAdo(&window, window.DatSeekAF, file, statement, connection, list, keys) == 0) {
            window.SiNoMod(false);
            window.tool(QStringLiteral("Cancella")).setEnabled(false);
            window.vrf8->setText(picker.vrf8->text());
            ui::setMousePointerDefault();
            window.showModal();
        }
    }
    GWindows().Finestre.remove(QStringLiteral("Duecentoqua"));
    window.Unload();
}

} // namespace

void PrezCar(frmSeekA &picker, const db::RecordsetPtr &header, const db::RecordsetPtr &article, const QString &causal,
             const QString &partyKind)
{
    // The error title is built by a function that reads `step` by reference, so it can name the
    // stage reached.
    QString step = QStringLiteral("Inizialing ...");
    const bool ok = atRoutineBoundary(
        [&] { return QStringLiteral("Sect. PrezCar() - ") + step; },
        [&] {
            const QVariant number = currentOptionalField(article, QStringLiteral("NUMERO"));
            const qlonglong party = currentOptionalField(header, QStringLiteral("CODICE_CF")).toLongLong();
            const bool production = causal == QLatin1String("P");
            QString statement = QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ?");
            QVariantList values{number};
            // Only the document's own supplier counts for types X and C with party kind F and for
            // production, provided the document has one; otherwise the rows of all suppliers are
            // candidates.
            if ((((causal == QLatin1String("X") || causal == QLatin1String("C")) && partyKind == QLatin1String("F")) ||
                 production) &&
                party > 0) {
                statement += QStringLiteral(" AND CODICE_CF = ?");
                values << party;
                picker.vrf1->setText(QString::number(party));
            }
            // Caller 7 with TracOrd narrows the rows further to the CODICE_CFC kept in the Tag of
            // MaskEdBoxOrd. Each value is appended together with its condition, because the
            // placeholders are filled by position.
            if (picker.vrf->text().trimmed() == QLatin1String("7") && GOptions().TracOrd) {
                statement += QStringLiteral(" AND CODICE_CFC = ?");
                values << picker.MaskEdBoxOrd->Tag().trimmed().toLongLong();
            }
            // The order decides which row counts as the first: keys.first() below is the lowest
            // SQZ still valid.
            statement += QStringLiteral(" ORDER BY SQZ");
            // the rows still valid on the document's date (no end date: always valid), the
            // document's date stored in the installation's order
            const QDate documentDate =
                dateOfStoredValue(currentOptionalField(header, QStringLiteral("DATA"))).value_or(QDate());
            QVariantList keys;
            {
                db::Recordset rows;
                rows.Open(statement, connectionStringFor(articoliFile()), db::adOpenForwardOnly, db::adLockReadOnly,
                          values);
                for (; !rows.Eof(); rows.MoveNext()) {
                    const QDate until = dateOfStoredValue(rows.value(QStringLiteral("DATAF"))).value_or(QDate());
                    // The last day is included: a row ending on 31 March is kept for a document of
                    // 31 March and dropped for 1 April. If either date is missing the row is kept.
                    if (until.isValid() && documentDate.isValid() && until < documentDate)
                        continue;
                    keys << rows.value(QStringLiteral("SQZ"));
                }
            }
            step = QStringLiteral("Elaboration ...");
            const bool articleRowUsable =
                article && article->State() == db::adStateOpen && !article->Eof() && !article->Bof();
            // Without a usable article row nothing is priced, though vrf1 may already show the
            // document's supplier.
            if (!articleRowUsable)
                return;
            // Type C without a party kind ignores the supplier rows and takes level 0 of the
            // article's own prices.
            if (causal == QLatin1String("C") && partyKind.isEmpty()) {
                applyBreak(picker, *article, 0);
                picker.Label2->setText(purchaseListLabel(1));
                picker.vrf1->setText(currentOptionalField(article, QStringLiteral("CODICE_CF")).toString().trimmed());
                return;
            }
            db::Recordset supplier;
            if (!keys.isEmpty())
                supplier.Open(QStringLiteral("SELECT * FROM tbArtForn WHERE SQZ = ?"),
                              connectionStringFor(articoliFile()), db::adOpenForwardOnly, db::adLockReadOnly,
                              {keys.first()});
            const bool hasSupplier = !keys.isEmpty() && !supplier.Eof();
            const double quantity = pickerBoxNumber(picker.MaskEdBox1->Text());
            if (hasSupplier) {
                // The supplier's and the article's reorder quantities may replace the typed one.
                // This comes before the pricing, which reads the box again into rowQuantity, so
                // the break fits the new quantity.
                if (const std::optional<double> reorder = supplierReorderQuantity(
                        supplier.value(QStringLiteral("QUANT_RIOR")).toDouble(),
                        currentOptionalField(article, QStringLiteral("QUANT_RIOR")).toDouble(), quantity))
                    picker.MaskEdBox1->setText(pickerNumberText(*reorder));
            }
            step = QStringLiteral("Ending Up ...");
            // With several suppliers the choice is the user's and nothing below runs. Production
            // does not ask and goes on with the first row.
            if (keys.size() > 1 && !production) {
                chooseSupplier(picker, number, keys, causal, partyKind);
                return;
            }
            const double rowQuantity = pickerBoxNumber(picker.MaskEdBox1->Text());
            picker.vrf3->clear();
            if (!production) {
                picker.Label2->setText(purchaseListLabel(1));
                // the breaks of the supplier row, the prices of the article's own when the
                // supplier row has no list price
                db::Recordset &thresholds = hasSupplier ? supplier : *article;
                // The thresholds come from the supplier row whenever there is one, even if the
                // prices are then taken from the article because PREZZ_LIST is 0.
                const int level = purchaseBreak({thresholds.value(QStringLiteral("ACQ2B")).toDouble(),
                                                 thresholds.value(QStringLiteral("ACQ3B")).toDouble(),
                                                 thresholds.value(QStringLiteral("ACQ4B")).toDouble()},
                                                rowQuantity);
                const bool fromArticle = !hasSupplier || supplier.value(QStringLiteral("PREZZ_LIST")).toDouble() == 0;
                applyBreak(picker, fromArticle ? *article : supplier, level);
                // The label for level 1 is already set above, so only a higher break changes it.
                if (level > 1)
                    picker.Label2->setText(purchaseListLabel(level));
            }
            if (hasSupplier) {
                picker.vrf1->setText(supplier.value(QStringLiteral("CODICE_CF")).toString().trimmed());
                const QVariant code = supplier.value(QStringLiteral("CODICE1"));
                if (!code.isNull())
                    picker.vrf3->setText(code.toString().trimmed());
                if (causal == QLatin1String("X") && partyKind == QLatin1String("F")) {
                    // NOTE2 is joined with a plus sign when it is not Null: "A" and "B" give
                    // "A+B", while a Null NOTE2 leaves "A".
                    QString notes = supplier.value(QStringLiteral("NOTE1")).toString().trimmed();
                    const QVariant note2 = supplier.value(QStringLiteral("NOTE2"));
                    if (!note2.isNull())
                        notes += QLatin1Char('+') + note2.toString().trimmed();
                    picker.vrfdati->setText(notes);
                }
                const QVariant condition = supplier.value(QStringLiteral("DLVCND"));
                // With VarSet 6 the first variant box holds the supplier row's DLVCND.
                if (GOptions().VarSet == 6 && !condition.isNull())
                    picker.Text1->setText(condition.toString().trimmed());
            } else {
                picker.vrf1->setText(currentOptionalField(article, QStringLiteral("CODICE_CF")).toString().trimmed());
                // The asterisk marks a document supplier with no valid price row for this article:
                // party 57 is shown as "57*" in place of the article's own supplier.
                if ((causal == QLatin1String("X") || causal == QLatin1String("C")) && partyKind == QLatin1String("F"))
                    picker.vrf1->setText(QString::number(party) + QLatin1Char('*'));
            }
        });
    // The error ends here, so quantityLeft goes on to the VAT and the row boxes after a failed
    // pricing. The pointer is reset because the failure may have come before chooseSupplier did
    // so.
    if (!ok)
        ui::setMousePointerDefault();
}
