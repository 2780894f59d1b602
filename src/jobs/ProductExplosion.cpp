/*
 * Puts the bill of materials of a chosen product into a job as lines, and notes the product in the
 * job's header and notes row. EsplodiDistinta asks for the product through the SeekDistinta
 * routine, plans the explosion, puts its questions and then calls explodeBom; the header and notes
 * row follow. Choosing no product takes the other path and clears the product from the job. Header
 * fields are set without an Update here and the sheet is marked as changed, while setNotesRow
 * writes its row at once.
 */
#include "jobs/ProductExplosion.h"

#include "articles/engine/Warehouses.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/WindowRequests.h"
#include "core/windows/NotAvailable.h"
#include "jobs/engine/JobBomExplosion.h"
#include "jobs/frmCommSP.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/DataControl.h"

#include <QLineEdit>

namespace
{

QString companyFile(const char *catalogue)
{
    return GCompanyFolder().PathDitta + QString::fromLatin1(catalogue) + QStringLiteral(".mdf");
}

bool yes(int message)
{
    return ui::MsgBox(DizionMsg(message), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
}

// The notes row's pieces and unit price, written at once.
void setNotesRow(frmCommSP &sheet, const QVariant &pieces, const QVariant &price)
{
    const db::RecordsetPtr notes = sheet.DatLista->Recordset();
    if (!notes || !notes->hasCurrentRecord())
        return;
    // An invalid QVariant means that the pieces stay as they are; the price is written in either
    // case.
    if (pieces.isValid())
        notes->fields()[QStringLiteral("PEZZI")].setValue(pieces);
    notes->fields()[QStringLiteral("PREZZ_PROD")].setValue(price);
    notes->Update();
    sheet.DatLista->setRecordset(notes);
    sheet.ElabVeriff();
}

} // namespace

void EsplodiDistinta(frmCommSP &sheet)
{
    const db::RecordsetPtr header = sheet.DatMov->Recordset();
    if (!header || !header->hasCurrentRecord())
        return;
    const auto pick =
        windowRequest<bool(QWidget *, const QString &, bool, QVariantMap &)>(QStringLiteral("SeekDistinta"));
    if (!pick) {
        answerNotAvailable();
        return;
    }
    try {
        if (!header->value(QStringLiteral("CODPROD")).toString().trimmed().isEmpty() && !yes(668))
            return;
        const QString suffix = warehouseSuffixOfPosition(int(header->value(QStringLiteral("DEPOSITO")).toDouble()));
        const bool listLess = header->value(QStringLiteral("RICARSCON")).toInt() != 0;
        QVariantMap chosen;
        if (!pick(&sheet, suffix, listLess, chosen)) {
            // no product chosen: the job's product may go
            if (header->value(QStringLiteral("NUMPROD")).toLongLong() > 0 && !yes(669))
                return;
            // Reached without a question when the job has no product number. A 0 is a valid
            // QVariant, so the call of setNotesRow below sets PEZZI to 0 as well as the price.
            header->fields()[QStringLiteral("NUMPROD")].setValue(0);
            for (const char *field : {"CODPROD", "DESPROD", "NOTEPROD"})
                header->fields()[QString::fromLatin1(field)].setValue(QString());
            sheet.DatMov->setRecordset(header);
            setNotesRow(sheet, 0, 0);
            sheet.markChanged();
            return;
        }
        const qlonglong product = chosen.value(QStringLiteral("NUMERO")).toLongLong();
        const QString typed = chosen.value(QStringLiteral("QUANTITA")).toString();
        // An empty quantity counts as 1, and so does a text that vb::toNumber cannot read in the
        // installation's number format.
        const double quantity =
            typed.isEmpty() ? 1 : vb::toNumber(typed, vb::Locale::forIso(GLocale().Iso)).value_or(1);

        BomExplosionSettings settings;
        settings.noFatMlt = GOptions().NoFatMlt;
        settings.ordCD = GOptions().OrdCD;
        settings.priceDecimals = GOptions().NumDecPrz;
        settings.defaultVatPercent = GCurrency().PercIvaDef;
        settings.defaultVatCode = GCurrency().CodIvaDef;

        db::Connection articoli, commesse;
        articoli.Open(connectionStringFor(companyFile("ARTICOLI")));
        commesse.Open(connectionStringFor(companyFile("COMMESSE")));
        // the packaging levies' materials, read by the levy of each component
        auto levies = std::make_shared<db::Recordset>();
        levies->Open(QStringLiteral("SELECT TOP(0) CODMAT FROM tbCnMateriali"),
                     connectionStringFor(companyFile("ANNI")), db::adOpenStatic, db::adLockReadOnly);
        const BomPlan plan = planBomExplosion(articoli, product, settings);
        // every question before anything is written
        const bool components = plan.componentCount > 0 && yes(670);
        // The count is tested first, so a plan without phases is not asked about them. A No to
        // either question does not stop the routine: the answers go to explodeBom, and the header
        // still takes the product.
        const bool phases = plan.phaseCount > 0 && yes(458);
        ui::setMousePointerHourglass();
        // The last two characters of Text1 pick the table: a text of 2024 gives tbComm24.
        const QString linesTable = QStringLiteral("tbComm") + sheet.Text1->text().right(2);
        // An exception here jumps to the handler, so the assignments that give the header its new
        // product are skipped.
        explodeBom(articoli, commesse, linesTable, plan, quantity, components, phases, *header, settings, levies);

        // the lines are in: the product goes into the header and the notes row
        header->fields()[QStringLiteral("NUMPROD")].setValue(product);
        header->fields()[QStringLiteral("CODPROD")].setValue(chosen.value(QStringLiteral("CODICE")));
        header->fields()[QStringLiteral("DESPROD")].setValue(chosen.value(QStringLiteral("DESCRIZION")));
        const db::RecordsetPtr note =
            articoli.OpenRecordset(QStringLiteral("SELECT NOTE FROM tbArticoli WHERE NUMERO = ?"), {product});
        if (note && !note->Eof() && !note->value(QStringLiteral("NOTE")).toString().trimmed().isEmpty())
            header->fields()[QStringLiteral("NOTEPROD")].setValue(
                note->value(QStringLiteral("NOTE")).toString().trimmed());
        header->fields()[QStringLiteral("QTAPROD")].setValue(quantity);
        sheet.DatMov->setRecordset(header);
        // Without a bill the notes row is left alone. The price is worked out after the header has
        // its product and quantity, because bomProductPrice is handed that header. Null pieces
        // become an invalid QVariant, which leaves PEZZI unchanged.
        if (plan.hasBill)
            setNotesRow(sheet, plan.pieces.isNull() ? QVariant() : plan.pieces,
                        bomProductPrice(articoli, product, *header, suffix));
        levies->Close();
        articoli.Close();
        commesse.Close();
        if (const db::RecordsetPtr lines = sheet.DatMovv->Recordset()) {
            // The lines were written through a connection of their own, so the sheet's recordset
            // has to run its query again to show them.
            lines->Requery();
            sheet.DatMovv->setRecordset(lines);
        }
        sheet.markChanged();
        ui::setMousePointerDefault();
    } catch (const std::exception &e) {
        // The pointer goes back before the message, so that the error box does not appear under an
        // hourglass.
        ui::setMousePointerDefault();
        MsgErrore(PendingError::from(e), QString());
    }
}
