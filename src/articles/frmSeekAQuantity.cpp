// The picker's quantity handler and the sale pricing of its row: when the quantity box is
// left, the quantity is checked (articles/engine/QuantityChecks) and the row is priced from
// the customer's own price list, else from the article's list that the document's list and
// the quantity breaks choose, with the customer's group discounts
// (articles/engine/SalePricing); then the row totals are computed.
#include "articles/engine/ArticleFactors.h"
#include "articles/engine/PriceListColumns.h"
#include "articles/engine/PriceListLabel.h"
#include "articles/engine/QuantityChecks.h"
#include "articles/engine/SalePricing.h"
#include "articles/frmSeekA.h"
#include "articles/frmSeekACustomerCode.h"
#include "articles/frmSeekALotChoice.h"
#include "articles/frmSeekALotQuestions.h"
#include "articles/frmSeekAPurchasePricing.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace
{

// Empty or unreadable text counts as 0, so callers cannot tell a typed 0 from text that is no
// number.
double quantityNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    std::optional<double> n = vb::toNumber(t, vb::Locale::forIso(GLocale().Iso));
    if (!n) {
        // Second try for text the installation's format rejects: a point as decimal sign and no
        // thousands separator.
        vb::Locale point = vb::Locale::forIso(GLocale().Iso);
        point.decimalSeparator = u'.';
        point.thousandsSeparator = QChar();
        n = vb::toNumber(t, point);
    }
    return n.value_or(0);
}

// Writes in the installation's format, the one quantityNumber tries first, so a value put in a box
// can be read back.
QString quantityText(double value)
{
    return vb::CStr(value, vb::Locale::forIso(GLocale().Iso));
}

QString quantityArticoli()
{
    return connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
}

} // namespace

void frmSeekA::MaskEdBox1_LostFocus()
{
    // one restart after an error, then the error box stays and the focus goes to the quantity
    for (int pass = 0; pass < 2; ++pass) {
        // The boundary turns an error in quantityLeft into false, which is what allows the second
        // pass.
        const bool ok = atRoutineBoundary(QStringLiteral("Sect. MaskEdBox1_LostFocus()"), [&] { quantityLeft(); });
        ui::setMousePointerDefault();
        if (ok)
            return;
        // Quantity 1 and discount 0 replace what was typed, so the second pass does not start from
        // the same input that failed.
        MaskEdBox1->setText(QStringLiteral("1"));
        MaskEdBox3->setText(QStringLiteral("0"));
        MaskEdBox1->selectAll();
        // Only after the second failure; setting the focus before the restart would come too
        // early.
        if (pass == 1)
            MaskEdBox1->setFocus();
    }
}

// Runs in a fixed order: batch questions and quantity checks, defaults for empty boxes, units and
// lists, pricing, VAT, and last the row boxes. Cmd1 is enabled when a path is complete; a refused
// or interrupted row returns without touching it.
void frmSeekA::quantityLeft()
{
    // "Ultimi P. Vend.", disabled while the quantity is typed, serves the row again: the OK
    // records the customer's last sale only while it is enabled
    if (vrf7->text().toDouble() > 0) {
        toolById(11).setVisible(true);
        toolById(11).setEnabled(!GOptions().NoPrezVen);
    }
    if (Command2->isVisible())
        Command2->setEnabled(true);
    // While the variants grid is open nothing is checked or priced.
    if (GridVar->isVisible())
        return;
    const QString code = vrf->text().trimmed();
    static const QStringList onlyOk = {QStringLiteral("999"),  QStringLiteral("400"), QStringLiteral("401"),
                                       QStringLiteral("402"),  QStringLiteral("403"), QStringLiteral("2003"),
                                       QStringLiteral("2020"), QStringLiteral("3004")};
    // These callers need neither checks nor a price from here, so the row can be confirmed at
    // once.
    if (onlyOk.contains(code)) {
        Cmd1->setEnabled(true);
        return;
    }
    // The document's header is found through the calling window, so without one there is nothing
    // to price against.
    QWidget *caller = callerWindow();
    if (!caller)
        return;
    const db::RecordsetPtr header = namedDataControlRecordset(caller, QStringLiteral("DatMov"));
    const QString causal = currentOptionalField(header, QStringLiteral("TIPO_CAUS")).toString().trimmed();
    const QString party = currentOptionalField(header, QStringLiteral("CLFR_CAUS")).toString().trimmed();
    // The load side chooses the pack size and the exchange rate, the purchase side the pricing.
    // They differ for type C with party C, which is checked as a load but priced by PrezScar, and
    // for callers 4000 and 40000, which count as purchase whatever their type.
    const bool loadSide = causal == QLatin1String("C") || (causal == QLatin1String("X") && party == QLatin1String("F"));
    const bool purchaseSide = (causal == QLatin1String("C") && party != QLatin1String("C")) ||
                              (causal == QLatin1String("X") && party == QLatin1String("F")) ||
                              code == QLatin1String("4000") || code == QLatin1String("40000");
    // supplierPriceForCustomer reads this letter back when it passes on the purchase price.
    vrf5->setText(purchaseSide ? QStringLiteral("C") : QStringLiteral("S"));
    SSLstAcqRic(0, causal, vrf5->text(), 0);
    // Without an article the focus goes to MaskEdBox7 and the quantity stays unchecked.
    if (!hasCurrentArticle()) {
        MaskEdBox7->setFocus();
        return;
    }
    const db::RecordsetPtr article = DatSeekA->Recordset();
    const auto number = [&](const char *field) {
        return currentOptionalField(article, QString::fromLatin1(field)).toDouble();
    };
    // Caller 4000 skips the batch questions and the quantity checks and only has its totals
    // computed further down.
    if (code != QLatin1String("4000")) {
        // On false the questions have already placed the focus where it is needed, so nothing more
        // is done here.
        if (!batchQuestionsPassed(*this, header, currentOptionalField(article, QStringLiteral("NUMERO")), causal,
                                  party))
            return;
        QuantityCheckInput in;
        in.quantity = quantityNumber(MaskEdBox1->Text());
        in.loadSide = loadSide;
        in.production = causal == QLatin1String("P");
        in.available = rowFreeStock(article);
        in.minimumStock = number("SCORTA_MIN");
        // The pack size has one field for loads, QTAPACKC, and one for the other rows, QTAPACKS.
        in.pack = number(loadSide ? "QTAPACKC" : "QTAPACKS");
        in.reorder = number("QUANT_RIOR");
        in.minimumInvoiceable = number("MINFATTQTA");
        // NoFatMlt 3 and 5 switch off the check of the minimum invoiceable quantity.
        in.checkMinimumInvoiceable = GOptions().NoFatMlt != 3 && GOptions().NoFatMlt != 5;
        in.tare = quantityNumber(MaskEdBox17->Text());
        // Index 1 is the second entry of the unit list; a disabled list counts as the first unit.
        in.secondUnit = Combo1->isEnabled() && Combo1->currentIndex() == 1;
        in.factor = number("FATTMOLTP");
        in.quietShortage = GOptions().Messaggi;
        // checkQuantity may ask questions, so the pointer is reset before it runs.
        ui::setMousePointerDefault();
        // The check gets the message box as a function that returns true for Yes, so it decides
        // which questions to ask without knowing the window.
        const QuantityCheckResult r = checkQuantity(in, [](int message) {
            return ui::MsgBox(DizionMsg(message), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
        });
        // VerifMinFattQta takes over here. This test stands before the box is written, so
        // r.quantity is not put in it, and the row is not priced in this pass.
        if (r.stop == QuantityStop::MinimumRaised) {
            VerifMinFattQta();
            return;
        }
        // The checked quantity is written back even when it is refused, so the user returns to the
        // value the check ended with.
        MaskEdBox1->setText(quantityText(r.quantity));
        if (r.stop == QuantityStop::Refused) {
            MaskEdBox1->setFocus();
            return;
        }
        // vrf2 keeps whether the quantity goes beyond the free stock, as "1" or "0".
        vrf2->setText(r.beyondStock ? QStringLiteral("1") : QStringLiteral("0"));
        if (GOptions().NoFatMlt == 4 || GOptions().NoFatMlt == 6)
            MaskEdBox15->setEnabled(true);
    }
    // Empty boxes get a number before the totals and the pricing. MaskEdBox4 gets 1 and the others
    // 0.
    if (MaskEdBox2->Text().trimmed().isEmpty())
        MaskEdBox2->setText(QStringLiteral("0"));
    if (MaskEdBox3->Text().trimmed().isEmpty())
        MaskEdBox3->setText(QStringLiteral("0"));
    if (MaskEdBox4->Text().trimmed().isEmpty())
        MaskEdBox4->setText(QStringLiteral("1"));
    if (MaskEdBox8->Text().trimmed().isEmpty())
        MaskEdBox8->setText(QStringLiteral("0"));
    // On the load side the document's rate, when it has one, replaces whatever is in the box, the
    // default 1 included.
    if (loadSide && !currentOptionalField(header, QStringLiteral("CAMBIO")).isNull())
        MaskEdBox4->setText(quantityText(currentOptionalField(header, QStringLiteral("CAMBIO")).toDouble()));
    // Has to come after the defaults above, because CalcTot runs on the boxes as they stand.
    if (code == QLatin1String("4000")) {
        CalcTot();
        Cmd1->setEnabled(true);
        return;
    }
    // the second unit already chosen: the row keeps its unit and its price
    if (Combo1->isEnabled() && vrf6->text().trimmed() == QLatin1String("2") && Combo1->currentIndex() == 1) {
        CalcTot();
        Cmd1->setEnabled(true);
        return;
    }
    fillUnits(article, (causal == QLatin1String("X") && party == QLatin1String("F")) || code == QLatin1String("40000"),
              loadSide);
    fillPriceLists(purchaseSide);
    // the factor comes from the pricing, else from the document
    MaskEdBox15->clear();
    // The order matters. PrezScar sets the list price and discounts first; saleBatchStep may then
    // put the batch's price over it when RicarScon is off; the purchase price comes after both
    // because it starts from the batch price.
    if (!purchaseSide) {
        PrezScar(header, article);
        const std::optional<double> batchPrice = saleBatchStep(*this, article);
        supplierPriceForCustomer(header, article, causal, party, batchPrice);
        customerArticleCode(*this, header, article);
    } else {
        PrezCar(*this, header, article, causal, party);
    }
    setRowVat(header, article, purchaseSide);
    // When the row boxes cannot be prepared, Cmd1 stays as it was.
    if (!prepareRowBoxes(header, article, causal))
        return;
    Cmd1->setEnabled(true);
}

// Goes from the most specific price to the most general. A matching line of the customer's own
// list ends the method; otherwise the article's list gives the price and discounts, and the
// customer's discounts for the product group may then replace the discounts.
void frmSeekA::PrezScar(const db::RecordsetPtr &header, const db::RecordsetPtr &article)
{
    const QString code = vrf->text().trimmed();
    const double quantity = quantityNumber(MaskEdBox1->Text());
    const QVariant articleNumber = currentOptionalField(article, QStringLiteral("NUMERO"));
    double customer = currentOptionalField(header, QStringLiteral("CODICE_CF")).toDouble();
    // Caller 602 is priced for the document's CODICE_CFF when there is one.
    if (code == QLatin1String("602") && currentOptionalField(header, QStringLiteral("CODICE_CFF")).toDouble() > 0)
        customer = currentOptionalField(header, QStringLiteral("CODICE_CFF")).toDouble();
    // A group of 0 switches off the group conditions of both queries below, which test "? > 0"
    // first. Callers 15 and 16 are therefore priced without the group.
    const double group = code == QLatin1String("15") || code == QLatin1String("16")
                             ? 0
                             : currentOptionalField(header, QStringLiteral("CODICE_MRC")).toDouble();
    // the document's date and the customer's lines' dates, stored in the installation's order
    const QDate documentDate =
        dateOfStoredValue(currentOptionalField(header, QStringLiteral("DATA"))).value_or(QDate());
    const auto setLabel = [&](int list, int text) { Label2->setText(priceListLabel(list, DizionMsg(text))); };
    // the customer's own price list
    if (code != QLatin1String("0") && code != QLatin1String("9") && code != QLatin1String("60") &&
        code != QLatin1String("00") && customer != 0) {
        QString variant;
        QString variant1;
        // "Variants" is the neutral caption; another text is taken as the batch's variants.
        // "RED+XL" gives variant RED and variant1 XL, and a caption without a plus sign leaves
        // variant1 empty and unfiltered.
        if (Command2->isVisible() && Command2->text() != QLatin1String("Variants")) {
            variant = Command2->text().section(u'+', 0, 0);
            variant1 = Command2->text().contains(u'+') ? Command2->text().section(u'+', 1) : QString();
        }
        QString sql = QStringLiteral("SELECT * FROM tbListP WHERE NUMERO = ? AND SIMUL = 0 AND DATA1 IS NOT NULL"
                                     " AND (CODICE_CF = ? OR (? > 0 AND CODICE_MRC = ?))");
        // The group is bound twice, once for the "> 0" test and once for the comparison. The
        // values must follow the order of the placeholders, so the variants are appended along
        // with their conditions.
        QVariantList binds = {articleNumber, customer, group, group};
        if (!variant.isEmpty()) {
            sql += QStringLiteral(" AND VAR = ?");
            binds << variant;
        }
        if (!variant1.isEmpty()) {
            sql += QStringLiteral(" AND VAR1 = ?");
            binds << variant1;
        }
        db::Recordset lines;
        lines.Open(sql + QStringLiteral(" ORDER BY SQZ"), quantityArticoli(), db::adOpenForwardOnly, db::adLockReadOnly,
                   binds);
        struct Read {
            CustomerPriceLine line;
            QVariantMap row;
        };
        QList<Read> read;
        for (; !lines.Eof(); lines.MoveNext()) {
            Read r;
            r.line.from = dateOfStoredValue(lines.value(QStringLiteral("DATA1"))).value_or(QDate());
            r.line.to = dateOfStoredValue(lines.value(QStringLiteral("DATA2"))).value_or(QDate());
            const QVariant q = lines.value(QStringLiteral("QUANTITA"));
            // A Null quantity stays unset instead of becoming 0, so a line without a break can be
            // told from a break at 0.
            if (!q.isNull())
                r.line.quantity = q.toDouble();
            for (const QString &f : {QStringLiteral("LISTINO"), QStringLiteral("SCONTO"), QStringLiteral("SCONTO1"),
                                     QStringLiteral("SCONTO2"), QStringLiteral("CODICE_CAT"), QStringLiteral("FATMLT1"),
                                     QStringLiteral("FATMLT2"), QStringLiteral("FATMLT3")})
                r.row.insert(f, lines.value(f));
            // A line whose start date cannot be read is left out, because the sort and the search
            // go by that date.
            if (r.line.from.isValid())
                read << r;
        }
        lines.Close();
        // by start date, then by quantity break (Null first)
        std::stable_sort(read.begin(), read.end(), [](const Read &a, const Read &b) {
            if (a.line.from != b.line.from)
                return a.line.from < b.line.from;
            // With -1 for Null, breaks of Null, 10 and 0 on the same date sort as Null, 0, 10.
            // Lines equal in both keep their SQZ order, as the sort is stable.
            return a.line.quantity.value_or(-1) < b.line.quantity.value_or(-1);
        });
        // Built in the order of `read`, so the index that customerPriceLine returns fits both
        // lists.
        QList<CustomerPriceLine> walk;
        for (const Read &r : read)
            walk << r.line;
        if (const std::optional<int> found = customerPriceLine(walk, quantity, documentDate)) {
            const QVariantMap &row = read[*found].row;
            Combo2->setCurrentIndex(0);
            setLabel(1, 1118);
            Label2->setProperty("Tag", QStringLiteral("Lis.Cli."));
            setBlinking(600);
            MaskEdBox2->setText(quantityText(row.value(QStringLiteral("LISTINO")).toDouble()));
            MaskEdBox3->setText(quantityText(row.value(QStringLiteral("SCONTO")).toDouble()));
            MaskEdBox9->setText(quantityText(row.value(QStringLiteral("SCONTO1")).toDouble()));
            MaskEdBox12->setText(quantityText(row.value(QStringLiteral("SCONTO2")).toDouble()));
            // The line's factor is taken only if it has one and the article's NOFATMLT is not 0.
            if (GOptions().NoFatMlt == 1 && !row.value(QStringLiteral("FATMLT1")).isNull() &&
                currentOptionalField(article, QStringLiteral("NOFATMLT")).toDouble() != 0)
                MaskEdBox15->setText(quantityText(row.value(QStringLiteral("FATMLT1")).toDouble()));
            if (GOptions().NoFatMlt == 2) {
                // the line's factors become the article's and make the quantity
                const std::array<QVariant, 3> factors{row.value(QStringLiteral("FATMLT1")),
                                                      row.value(QStringLiteral("FATMLT2")),
                                                      row.value(QStringLiteral("FATMLT3"))};
                // This writes to the article in the database while the row is still being edited,
                // so it stays even if the row is then given up. The quantity computed from the
                // factors replaces the typed one, but the price line chosen for the typed quantity
                // is kept.
                db::Connection articoli;
                articoli.Open(quantityArticoli());
                writeArticleFactors(articoli, articleNumber.toLongLong(), factors);
                MaskEdBox1->setText(quantityText(quantityOfFactors(1, factors)));
            }
            const QVariant currency = currentOptionalField(article, QStringLiteral("VALUTA"));
            if (!currency.isNull())
                MaskEdBox4->setText(quantityText(currency.toDouble()));
            const QVariant category = currentOptionalField(article, QStringLiteral("CODICE_CAT"));
            if (!category.isNull())
                MaskEdBox13->setText(category.toString());
            // The line's category wins over the article's when it is above 0; otherwise the
            // article's stays.
            if (row.value(QStringLiteral("CODICE_CAT")).toDouble() > 0)
                MaskEdBox13->setText(row.value(QStringLiteral("CODICE_CAT")).toString());
            // The article's lists and the product group's discounts are left out once the customer
            // has a price line of their own.
            return;
        }
    }
    // the article's lists
    const QVariant documentList = currentOptionalField(header, QStringLiteral("PREZZ_LIST"));
    // Eleven places let the list number be the index directly; 0 and 1 stay at 0 because list 1
    // has no threshold of its own.
    std::array<double, 11> breaks{};
    for (int n = 2; n <= 10; ++n)
        breaks[std::size_t(n)] =
            currentOptionalField(article, QStringLiteral("QTALIST") + QString::number(n)).toDouble();
    // A document without a list passes no number rather than 0, so saleListNumber can tell the two
    // apart.
    const std::optional<int> list =
        saleListNumber(documentList.isNull() ? std::nullopt : std::optional<int>(documentList.toInt()), breaks,
                       quantity, code == QLatin1String("9"));
    if (list) {
        const PriceListColumns columns = priceListColumns(*list, RicarScon, false);
        const auto value = [&](const QString &f) { return currentOptionalField(article, f); };
        const QVariant category = value(QStringLiteral("CODICE_CAT"));
        if (!category.isNull())
            MaskEdBox13->setText(category.toString());
        // Lists other than the first may have their own category, which replaces the article's
        // general one when it is above 0.
        if (*list != 1 && value(columns.category).toDouble() > 0)
            MaskEdBox13->setText(value(columns.category).toString());
        // Without RicarScon only the first discount is taken and the price box is left alone;
        // saleBatchStep then supplies the price from the batch or the article.
        if (RicarScon) {
            MaskEdBox2->setText(quantityText(value(columns.price).toDouble()));
            MaskEdBox3->setText(quantityText(value(columns.first).toDouble()));
            // A Null second or third discount leaves its box unchanged, while a Null price or
            // first discount is written as 0.
            if (!value(columns.second).isNull())
                MaskEdBox9->setText(quantityText(value(columns.second).toDouble()));
            if (!value(columns.third).isNull())
                MaskEdBox12->setText(quantityText(value(columns.third).toDouble()));
            if (!value(QStringLiteral("VALUTA")).isNull())
                MaskEdBox4->setText(quantityText(value(QStringLiteral("VALUTA")).toDouble()));
            setLabel(*list, 1114);
        } else {
            MaskEdBox3->setText(quantityText(value(columns.first).toDouble()));
            setLabel(*list, 1116);
        }
    }
    // the customer's discounts for the article's product group
    const QVariant productGroup = currentOptionalField(article, QStringLiteral("CODICE_MRC"));
    if (!code.startsWith(u'0') && code != QLatin1String("9") && code != QLatin1String("16") &&
        code != QLatin1String("60") && RicarScon && customer != 0 && !productGroup.isNull()) {
        db::Recordset discounts;
        discounts.Open(
            QStringLiteral("SELECT SCONTO, SCONTO1, SCONTO2 FROM tbListGrp WHERE (CODICE_CF = ? OR (? > 0 AND "
                           "CODICE_MRC = ?)) AND CODICE_MRC = ? ORDER BY CODICE_CF DESC"),
            quantityArticoli(), db::adOpenForwardOnly, db::adLockReadOnly, {customer, group, group, productGroup});
        // Only the first row is used, so the descending CODICE_CF order of the query decides
        // between several. The three discounts are replaced, zeros included, and the price stays
        // that of the article's list.
        if (!discounts.Eof()) {
            MaskEdBox3->setText(quantityText(discounts.value(QStringLiteral("SCONTO")).toDouble()));
            MaskEdBox9->setText(quantityText(discounts.value(QStringLiteral("SCONTO1")).toDouble()));
            MaskEdBox12->setText(quantityText(discounts.value(QStringLiteral("SCONTO2")).toDouble()));
            setLabel(1, 1118);
            Label2->setProperty("Tag", QStringLiteral("Lis.Cli."));
            setBlinking(610);
        }
        discounts.Close();
    }
}

// The purchase price shown beside a sale row: the article's, or with LstVndSpp the price its
// supplier agreed for this customer (or for every customer) at the row's quantity; a price
// whose validity (DATAF) ended before the document date is not taken.
void frmSeekA::supplierPriceForCustomer(const db::RecordsetPtr &header, const db::RecordsetPtr &article,
                                        const QString &causal, const QString &party, std::optional<double> batchPrice)
{
    // The batch price from saleBatchStep comes first and PREZZ_VEN1 stands in when there is none.
    // The result remains in use if no supplier row gives a better match below.
    double purchase = batchPrice.value_or(currentOptionalField(article, QStringLiteral("PREZZ_VEN1")).toDouble());
    const bool forCustomer =
        GOptions().LstVndSpp && RicarScon &&
        (causal == QLatin1String("S") || (causal == QLatin1String("X") && party == QLatin1String("C")));
    // The search applies to sales, type S or type X with party C, and needs both LstVndSpp and
    // RicarScon.
    if (forCustomer) {
        Text5->clear();
        const QDate documentDate =
            dateOfStoredValue(currentOptionalField(header, QStringLiteral("DATA"))).value_or(QDate());
        db::Recordset prices;
        prices.Open(
            QStringLiteral("SELECT CODICE_CF, PREZZ_ACQU, ACQ2B, PREZZ_ACQ2, ACQ3B, PREZZ_ACQ3, ACQ4B, PREZZ_ACQ4, "
                           "DLVCND, DATAF FROM tbArtForn WHERE NUMERO = ? AND (CODICE_CFC = 0 OR CODICE_CFC = ?) "
                           "ORDER BY CODICE_CFC DESC, SQZ"),
            quantityArticoli(), db::adOpenForwardOnly, db::adLockReadOnly,
            {currentOptionalField(article, QStringLiteral("NUMERO")),
             currentOptionalField(header, QStringLiteral("CODICE_CF")).toDouble()});
        // The rows with this customer's CODICE_CFC come before those with 0, which hold for every
        // customer. The loop passes over expired rows and stops at the first valid one, so an
        // agreed price wins over a general one.
        for (; !prices.Eof(); prices.MoveNext()) {
            const QDate until = dateOfStoredValue(prices.value(QStringLiteral("DATAF"))).value_or(QDate());
            if (until.isValid() && documentDate.isValid() && until < documentDate)
                continue;
            const auto v = [&](const char *f) { return prices.value(QString::fromLatin1(f)).toDouble(); };
            // The supplier whose price is used replaces the one put there by the batch step.
            vrf1->setText(prices.value(QStringLiteral("CODICE_CF")).toString());
            const SupplierPriceRow row{v("PREZZ_ACQU"),
                                       {v("ACQ2B"), v("ACQ3B"), v("ACQ4B")},
                                       {v("PREZZ_ACQ2"), v("PREZZ_ACQ3"), v("PREZZ_ACQ4")}};
            // When supplierBreakPrice returns nothing, the batch's or the article's price stays,
            // but the supplier and DLVCND still come from this row.
            if (const std::optional<double> price = supplierBreakPrice(row, quantityNumber(MaskEdBox1->Text())))
                purchase = *price;
            const QVariant condition = prices.value(QStringLiteral("DLVCND"));
            if (!condition.isNull())
                Text1->setText(condition.toString().trimmed());
            // Ends the search even if this row gave no price; later rows are not tried.
            break;
        }
        prices.Close();
    }
    // Reached on every sale row, with or without a supplier search. quantityLeft made the same
    // call with 0 at its start; here the first argument is -1 and the last is the purchase price
    // found.
    SSLstAcqRic(-1, causal, vrf5->text(), purchase);
}
