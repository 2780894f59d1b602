// The picker's row after its quantity was checked: the free stock of the chosen variant, the
// units the row may be expressed in, the price lists offered, the VAT rate, the discount and
// factor boxes and the dimension calculation.
#include "articles/engine/PriceListLabel.h"
#include "articles/engine/StockLoad.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace
{

// The number is written with the conventions of the locale held in GLocale().Iso, so the VAT and
// factor boxes show it as that locale does.
QString setupText(double value)
{
    return vb::CStr(value, vb::Locale::forIso(GLocale().Iso));
}

// A null field counts as off and any non-zero number as on, so 1 and -1 give the same answer.
bool setupFlag(const QVariant &value)
{
    return !value.isNull() && value.toDouble() != 0;
}

} // namespace

// Starts from the whole article's stock less what is committed: 10 in QUANTITA and 4 in IMPEGNATO
// give 6. Only a positive result with a variant chosen is narrowed to the variant; 3 less 5
// returns -2 without opening the database.
double frmSeekA::rowFreeStock(const db::RecordsetPtr &article)
{
    const auto number = [&](const char *field) {
        return currentOptionalField(article, QString::fromLatin1(field)).toDouble();
    };
    double available = number("QUANTITA") - number("IMPEGNATO");
    const short varSet = GOptions().VarSet;
    // The button's caption doubles as state: while it still reads "Variants" nothing has been
    // picked. With VarSet 2 or 3 the variant counts as chosen whatever the button shows.
    const bool variantChosen =
        (Command2->isVisible() && Command2->text() != QLatin1String("Variants")) || varSet == 2 || varSet == 3;
    if (available <= 0 || !variantChosen)
        return available;
    // the variant of the row: the chosen pair ("first+second"), or the batch code typed
    QString variant = Command2->text().section(u'+', 0, 0).trimmed();
    // The split is at the first plus sign: "RED+XL" gives "RED" and "XL", while a caption without
    // a plus leaves the second part empty.
    QString variant1 = Command2->text().contains(u'+') ? Command2->text().section(u'+', 1).trimmed() : QString();
    // Above VarSet 1 the typed text replaces the first part even when it is blank, whereas Text4
    // below replaces the second part only when something is typed in it.
    if (varSet > 1)
        variant = Text1->text().trimmed();
    if (!Text4->text().trimmed().isEmpty())
        variant1 = Text4->text().trimmed();
    db::Connection articoli;
    articoli.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
    return variantFreeStock(articoli, vrf8->text(),
                            currentOptionalField(article, QStringLiteral("NUMERO")).toLongLong(), variant, variant1);
}

// Combo1 always receives the base unit; it stays enabled only when a second unit is offered beside
// it.
void frmSeekA::fillUnits(const db::RecordsetPtr &article, bool purchaseUnit, bool loadSide)
{
    const auto value = [&](const char *field) { return currentOptionalField(article, QString::fromLatin1(field)); };
    Combo1->setEnabled(true);
    Combo1->clear();
    // UmArt stands in only for a null unit. A purchase unit then takes precedence, provided it is
    // not blank.
    QString base = value("UNITA_MIS1").isNull() ? GOptions().UmArt : value("UNITA_MIS1").toString().trimmed();
    if (purchaseUnit && !value("UNITA_MIS0").toString().trimmed().isEmpty())
        base = value("UNITA_MIS0").toString().trimmed();
    Combo1->addItem(base);
    const QString second = value("UNITA_MIS2").toString().trimmed();
    const QVariant factor = value("FATTMOLTP");
    // A second unit needs a name and a factor that really converts: a factor of 12 offers it,
    // while null, 0 or 1 leaves one entry and locks the box.
    if (!loadSide && !setupFlag(value("DIST")) && !second.isEmpty() && !factor.isNull() && factor.toDouble() != 0 &&
        factor.toDouble() != 1)
        Combo1->addItem(second);
    else
        Combo1->setEnabled(false);
    Combo1->setCurrentIndex(0);
    // the position of the unit the price is expressed in: the first, until the user picks the
    // second (Combo1_Click converts the price and the posting multiplies by the factor)
    vrf6->setText(QStringLiteral("1"));
}

// The order of the entries matters because setRowVat selects by position, list number minus one;
// that is why "0" comes last. Call this first, since an empty Combo2 would leave setRowVat nothing
// to select.
void frmSeekA::fillPriceLists(bool purchaseSide)
{
    Combo2->setEnabled(true);
    Combo2->clear();
    const QStringList lists =
        purchaseSide ? QStringList{"1", "2", "3", "4"} : QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    Combo2->addItems(lists);
}

// The rate comes from the article, may be replaced by the document's, and falls back to "0" if the
// box is still empty. The purchase side reads CODICE_IVA and PERC_IVA, the other side CODICE_IV1
// and PERC_IV1.
void frmSeekA::setRowVat(const db::RecordsetPtr &header, const db::RecordsetPtr &article, bool purchaseSide)
{
    const QString suffix = purchaseSide ? QStringLiteral("A") : QStringLiteral("1");
    MaskEdBox8->clear();
    if (!currentOptionalField(article, QStringLiteral("CODICE_IV") + suffix).isNull())
        MaskEdBox8->setText(setupText(currentOptionalField(article, QStringLiteral("PERC_IV") + suffix).toDouble()));
    // the list in force, as the price label names it
    const QString code = vrf->text().trimmed();
    int position = priceListOfLabel(Label2->text()) - 1;
    if (position < 0 || code == QLatin1String("9"))
        position = 0;
    // The position is capped at the last entry: a label naming list 7 gives position 6, which
    // becomes 3 when only the four purchase lists are offered.
    Combo2->setCurrentIndex(std::min(position, Combo2->count() - 1));
    if (code == QLatin1String("9"))
        Combo2->setEnabled(false);
    const int caller = code.toInt();
    // With FORZALIQ set on the header, its rate overrides the article's, except for codes 0, 9 and
    // those from 60 up.
    if (code != QLatin1String("0") && code != QLatin1String("9") && caller < 60 &&
        setupFlag(currentOptionalField(header, QStringLiteral("FORZALIQ"))))
        MaskEdBox8->setText(setupText(currentOptionalField(header, QStringLiteral("PERC_IVA")).toDouble()));
    if (MaskEdBox8->Text().trimmed().isEmpty())
        MaskEdBox8->setText(QStringLiteral("0"));
}

// Returns false only when GridVar is open and would lose the focus to MaskEdBox3; the boxes and
// the total are already done by then.
bool frmSeekA::prepareRowBoxes(const db::RecordsetPtr &header, const db::RecordsetPtr &article, const QString &causal)
{
    const QString code = vrf->text().trimmed();
    const auto &options = GOptions();
    if (code != QLatin1String("60") && RicarScon && !options.NoSconti) {
        for (ui::MaskEdBox *box : {MaskEdBox9, MaskEdBox12}) {
            if (box->Text().trimmed().isEmpty())
                box->setText(QStringLiteral("0"));
            // NoSconti1 locks the boxes but leaves their values in place, so a discount already
            // set still shows.
            box->setEnabled(!options.NoSconti1);
        }
        Label8->setEnabled(true);
        Label12->setEnabled(true);
    }
    // the document's factor, for an article priced by it, when the pricing set none
    if (options.NoFatMlt == 1 && code != QLatin1String("0") && code != QLatin1String("9") &&
        code != QLatin1String("60") && setupFlag(currentOptionalField(article, QStringLiteral("NOFATMLT"))) &&
        MaskEdBox15->Text().trimmed().isEmpty()) {
        const QVariant factor = currentOptionalField(header, QStringLiteral("FATMLT"));
        if (!factor.isNull())
            MaskEdBox15->setText(setupText(factor.toDouble()));
    }
    // Any value other than 0 makes HScroll1_Change act. Qt clamps a scroll bar's value to its
    // range, so the minimum must be below zero for -1 to hold. Mode 5 also depends on the interval
    // of Timer1, mode 3 does not.
    if ((options.NoFatMlt == 3 || (options.NoFatMlt == 5 && Timer1->interval() != 500)) &&
        currentOptionalField(article, QStringLiteral("VALORE1")).toDouble() > 0 && HScroll1->isEnabled())
        HScroll1->setValue(-1);
    // The total is worked out after the discounts and the factor have been filled in, and before
    // the focus moves.
    CalcTot();
    if (!RicarScon && causal != QLatin1String("P")) {
        if (GridVar->isVisible())
            return false;
        MaskEdBox3->selectAll();
        MaskEdBox3->setFocus();
    } else if (MaskEdBox2->isEnabled() && MaskEdBox2->isVisible()) {
        MaskEdBox2->selectAll();
        MaskEdBox2->setFocus();
    }
    return true;
}

void frmSeekA::HScroll1_Change()
{
    // Zero is the bar's resting position, so returning to it calculates nothing.
    if (HScroll1->value() == 0)
        return;
    const auto calculate =
        windowRequest<void(QScrollBar *, ui::MaskEdBox *, ui::MaskEdBox *, const db::RecordsetPtr &)>(
            QStringLiteral("CalcQtaLst"));
    if (!calculate) {
        // The signals are blocked so that putting the bar back to zero does not raise another
        // change.
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setValue(0);
        return;
    }
    calculate(HScroll1, MaskEdBox1, MaskEdBox2, DatSeekA->Recordset());
    atRoutineBoundary(QStringLiteral("Sect. HScroll1_Change()"), [&] {
        // the article row being edited in the list is saved first
        if (GridSeekA->hasPendingEdit())
            GridSeekA->writePendingEdit();
        CalcTot();
        const short mode = GOptions().NoFatMlt;
        // In modes 3 and 5 a true answer from VerifMinFattQta ends the routine here, leaving Cmd1
        // as it was.
        if ((mode == 3 || mode == 5) && VerifMinFattQta())
            return;
        Cmd1->setEnabled(true);
    });
}
