// The picker's move of a posted row to another supplier (CambForn), run by the supplier
// list's confirmation on a hidden picker: the row's quantity leaves the old supplier's lot for
// the new supplier's lot at the new price, in one transaction on ARTICOLI, and the row keeps
// the new purchase price; a failure rolls the lots back, is told, and leaves the row as it was.
#include "articles/engine/PickerOpening.h"
#include "articles/engine/SupplierChange.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/windows/BoundData.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"

#include <QLineEdit>

bool frmSeekA::CambForn(short callerCode, double newPrice, long oldSupplier, long newSupplier)
{
    ui::setMousePointerHourglass();
    const QString code = QString::number(callerCode);
    const QString key = pickerCallerKey(code);
    QWidget *caller = key.isEmpty() ? nullptr : GWindows().Finestre.item(key);
    const db::RecordsetPtr header = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMov")) : nullptr;
    const db::RecordsetPtr row = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMovv")) : nullptr;
    const auto field = [](const db::RecordsetPtr &rs, const char *name) {
        return currentOptionalField(rs, QString::fromLatin1(name));
    };
    if (!header || !row || row->Eof() || row->Bof()) {
        ui::setMousePointerDefault();
        MsgErrore(PendingError{3021, QStringLiteral("CambForn"), DizionMsg(5)}, QStringLiteral("Sect. CambForn()"));
        return false;
    }
    vrf8->setText(pickerWarehouseSuffix(field(header, "DEPOSITO")));
    SupplierChangeInput in;
    in.caller = code;
    in.suffix = vrf8->text();
    in.article = field(row, "NUMERO").toInt();
    in.tipoCaus = field(header, "TIPO_CAUS").toString();
    in.clfrCaus = field(header, "CLFR_CAUS").toString();
    in.document = field(header, "NUMERO_DOC").toInt();
    in.deliveryDate = field(header, "DATACONS").toString();
    // the working date, stored in the installation's order
    in.workingDate = dateOfStoredText(GSession().DataLavoro).value_or(QDate::currentDate());
    // the stock moves in the unit the posting moved: the row's quantity times its unit factor,
    // its price divided by it
    const QVariant storedFactor = field(row, "UNITA_MIS2");
    const double factor = storedFactor.toDouble() > 0 ? storedFactor.toDouble() : 1;
    const double rowQuantity = field(row, "QUANTITA").toDouble();
    const QString kind = in.tipoCaus.trimmed().toUpper();
    const QString party = in.clfrCaus.trimmed().toUpper();
    double price = field(row, "PREZZ_ACQU").toDouble();
    if (field(header, "RICARSCON").toInt() != 0 || kind == QLatin1String("C") ||
        (kind == QLatin1String("X") && party == QLatin1String("F"))) {
        price = field(row, "PREZZ_VEND").toDouble();
        if (rowQuantity != 0)
            price /= rowQuantity;
    }
    in.quantity = rowQuantity * factor;
    in.rowPrice = price / factor;
    in.currency = field(row, "VALUTA").isNull() ? 1 : field(row, "VALUTA").toDouble();
    in.var = field(row, "VAR").toString().trimmed();
    in.var1 = field(row, "VAR1").toString().trimmed();
    in.unit = field(row, "UNITA_MIS1").toString();
    in.oldSupplier = oldSupplier;
    in.newSupplier = newSupplier;
    in.newPrice = newPrice;

    ConnectionPtr connection;
    db::RecordsetPtr none;
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    if (ApriDBAdo(nullptr, nullptr, file, QString(), connection, none) != 0) {
        ui::setMousePointerDefault();
        return false;
    }
    SupplierChangeOutcome outcome = SupplierChangeOutcome::Untouched;
    const int done = runPosting(*connection, nullptr, QStringLiteral("Sect. CambForn()"),
                                [&](PostingNotices &) { outcome = moveRowToSupplier(*connection, in); });
    ui::setMousePointerDefault();
    if (done != 0)
        return false;
    if (outcome == SupplierChangeOutcome::NoOldLot) {
        ui::MsgBox(DizionMsg(257), ui::vbInformation, zavroTitle);
        return false;
    }
    if (outcome == SupplierChangeOutcome::Untouched)
        return true;
    return AggRecAdo(1, row, QStringLiteral("PREZZ_ORIG"), newPrice) == 0;
}
