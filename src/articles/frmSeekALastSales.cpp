// The hand-back of "Ultimi P. Vend." to the picker: the chosen sale is taken over into the
// row: its factors (also into the article), then the row's whole quantity entry and pricing,
// then the sale's list price, discounts or mark-up, variants and factor.
#include "articles/PickerNumbers.h"
#include "articles/engine/ArticleFactors.h"
#include "articles/frmPrdUV.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLineEdit>

namespace
{

// A factor column that holds a value other than blank and "0".
QVariant factorOf(db::Recordset &row, const char *field)
{
    const QVariant v = row.value(QString::fromLatin1(field));
    if (v.isNull() || v.toString().trimmed().isEmpty() || v.toDouble() == 0)
        return {};
    return v.toDouble();
}

// The quantity of the chosen sale's factors; the factors go into the article. False when the
// row ends here (no quantity, or the article could not be written).
bool takeFactors(frmSeekA &picker, db::Recordset &sale, const db::RecordsetPtr &article, short lockFlag)
{
    if (picker.MaskEdBox1->Text().trimmed().isEmpty())
        return false;
    const double tare = pickerBoxNumber(picker.MaskEdBox17->Text());
    const bool withTare = picker.MaskEdBox17->isVisible() && tare > 0;
    double quantity = withTare ? 1 : pickerBoxNumber(picker.MaskEdBox1->Text());
    const std::array<QVariant, 3> factors{factorOf(sale, "FATMLT1"), factorOf(sale, "FATMLT2"),
                                          factorOf(sale, "FATMLT3")};
    if (!factors[0].isNull() || !factors[1].isNull() || !factors[2].isNull()) {
        const bool written = atRoutineBoundary(QString(), [&] {
            const qlonglong number = article->value(QStringLiteral("NUMERO")).toLongLong();
            // a caller holding the article's lock writes it on its own connection
            if (lockFlag == -1 && article->ActiveConnection()) {
                writeArticleFactors(*article->ActiveConnection(), number, factors);
                return;
            }
            db::Connection connection;
            connection.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
            writeArticleFactors(connection, number, factors);
        });
        if (!written)
            return false;
        quantity = quantityOfFactors(quantity, factors);
    }
    if (withTare)
        quantity += tare;
    picker.MaskEdBox1->setText(pickerNumberText(quantity));
    return true;
}

} // namespace

void takeLastSaleIntoPicker(frmPrdUV &window, frmSeekA &picker, short lockFlag)
{
    const db::RecordsetPtr article = picker.DatSeekA->Recordset();
    const db::RecordsetPtr row = window.DatUV->Recordset();
    const bool chosen = row && row->State() == db::adStateOpen && !row->Eof() && !row->Bof() && article &&
                        !article->Eof() && !article->Bof();
    {
        if (!chosen) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
        } else if (GOptions().NoFatMlt >= 2 || takeFactors(picker, *row, article, lockFlag)) {
            const auto number = [&](const char *field) { return row->value(QString::fromLatin1(field)).toDouble(); };
            // the row's whole quantity entry and pricing, then the sale's own prices over it
            picker.MaskEdBox1_GotFocus();
            const db::RecordsetPtr current = picker.DatSeekA->Recordset();
            if (current && !current->Eof() && !current->Bof())
                picker.MaskEdBox1_LostFocus();
            picker.MaskEdBox2->setText(pickerNumberText(number("PREZZ_LIST")));
            picker.MaskEdBox3->setText(pickerNumberText(number("SCON_RICAR")));
            if (picker.RicarScon) {
                picker.MaskEdBox9->setText(pickerNumberText(number("SCONTO1")));
                picker.MaskEdBox12->setText(pickerNumberText(number("SCONTO2")));
            }
            const short varSet = GOptions().VarSet;
            if (varSet >= 4 && varSet <= 6) {
                const QVariant first = row->value(QStringLiteral("VAR"));
                if (!first.isNull() && !picker.Text1->isReadOnly())
                    picker.Text1->setText(first.toString().trimmed());
                const QVariant second = row->value(QStringLiteral("VAR1"));
                if (varSet == 4 && !second.isNull())
                    picker.Text4->setText(second.toString().trimmed());
            }
            const QVariant factor = row->value(QStringLiteral("FATMLT1"));
            const bool articleFactor = article->value(QStringLiteral("NOFATMLT")).toDouble() != 0;
            if (((GOptions().NoFatMlt == 1 && articleFactor) || GOptions().NoFatMlt == 6) && !factor.isNull())
                picker.MaskEdBox15->setText(pickerNumberText(factor.toDouble()));
            picker.CalcTot();
        }
    }
}
