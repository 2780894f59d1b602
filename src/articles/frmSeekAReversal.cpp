// The picker's undoing of a posted document row's stock effects before the row is deleted
// (CancArtt): under the article's lock, in that lock's one transaction, the totals, lots and
// reservations get back what the posting moved (articles/engine/StockReversal) and the header
// loses the row's weights; a failure rolls all of it back and keeps the row.
#include "articles/engine/StockReversal.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"

#include <QLineEdit>

namespace
{

// Gives an invalid QVariant when the recordset is null, closed or off its records, or when the
// column is absent. The caller can then treat a missing column like a null one: isNull() is true,
// the text is empty and the number is 0.
QVariant reversalField(const db::RecordsetPtr &rs, const QString &field)
{
    if (!rs || rs->State() != db::adStateOpen || rs->Eof() || rs->Bof() || rs->fields().indexOf(field) < 0)
        return {};
    return rs->value(field);
}

} // namespace

// Returns true when the row may go, which includes the cases with nothing to reverse: a zero
// quantity, a blank article code, or an article no longer found. It returns false when the user
// declines, the article can't be opened or locked, or the reversal isn't committed. The steps run
// in a fixed order: read the row, lock the article, reverse, commit, and then touch the header.
bool frmSeekA::CancArtt(const QString &callerCode, const db::RecordsetPtr &header, const db::RecordsetPtr &row)
{
    ui::setMousePointerHourglass();
    setTag(QStringLiteral("0"));
    const QString code = callerCode.trimmed();
    const auto field = [&](const db::RecordsetPtr &rs, const char *name) {
        return reversalField(rs, QString::fromLatin1(name));
    };
    // The returns below go through here, so the "0" put in the tag and the hourglass don't outlast
    // the call.
    const auto finish = [&](bool result) {
        setTag(QString());
        ui::setMousePointerDefault();
        return result;
    };
    // The kind decides which movements are undone, so without it no stock can be reversed. The
    // user then chooses: Yes returns true with the stock left untouched, No keeps the row.
    const QString kind = field(header, "TIPO_CAUS").toString().trimmed().toUpper();
    if (kind.isEmpty()) {
        ui::setMousePointerDefault();
        const int answer =
            ui::MsgBox(DizionMsg(76) + crlf + crlf + QStringLiteral("[") + DizionMsg(254) + QStringLiteral("]"),
                       ui::vbYesNo | ui::vbExclamation, zavroTitle);
        return finish(answer == ui::vbYes);
    }
    // the warehouse of the document
    if (code != QLatin1String("200")) {
        // The stored warehouse counts one less than the table suffix: DEPOSITO 1 gives "2" and so
        // tbArt2, while 0 or null gives no suffix and so tbArt. Caller 200 keeps the suffix
        // already in the box.
        const QVariant deposito = field(header, "DEPOSITO");
        vrf8->setText(!deposito.isNull() && deposito.toInt() > 0 ? QString::number(deposito.toInt() + 1) : QString());
    }
    const QString suffix = vrf8->text().trimmed();
    const double rowQuantity = field(row, "QUANTITA").toDouble();
    const QString articleCode = field(row, "CODICE").toString().trimmed().toUpper();
    // Leaving here on a zero quantity also protects the division by rowQuantity in the net unit
    // price.
    if (rowQuantity == 0 || articleCode.isEmpty())
        return finish(true);
    const QVariant storedFactor = field(row, "UNITA_MIS2");
    // A null or zero factor counts as 1, because it is both a multiplier and a divisor below.
    const double factor = storedFactor.isNull() || storedFactor.toDouble() == 0 ? 1 : storedFactor.toDouble();

    StockReversalInput in;
    in.caller = code;
    in.suffix = suffix;
    in.tipoCaus = kind;
    in.clfrCaus = field(header, "CLFR_CAUS").toString().trimmed().toUpper();
    in.ricarScon = field(header, "RICARSCON").toInt() != 0;
    in.document = field(header, "NUMERO_DOC").toInt();
    in.deliveryDate = field(header, "DATACONS").toString();
    // the document's date, stored in the installation's order
    in.movementDate = dateOfStoredValue(field(header, "DATA")).value_or(QDate());
    // Callers 6 and 7 take the quantity as the row has it, the others multiply it by the factor: 3
    // with a factor of 12 reverses 36.
    in.quantity = code == QLatin1String("6") || code == QLatin1String("7") ? rowQuantity : rowQuantity * factor;
    // PREZZ_VEND is divided by quantity and factor to reach one base unit: 180 for 3 with a factor
    // of 12 gives 5.
    in.netUnitPrice = ArrotDec(field(row, "PREZZ_VEND").toDouble() / rowQuantity / factor, GOptions().NumDecPrz);
    const QVariant original = field(row, "PREZZ_ORIG");
    // Apart from callers 0 and 200, PREZZ_ACQU stands in only when PREZZ_ORIG is null; a stored
    // PREZZ_ORIG of 0 is kept as the cost.
    in.recordedCost = code == QLatin1String("0")     ? field(row, "PREZZ_ACQU").toDouble()
                      : code == QLatin1String("200") ? original.toDouble()
                      : original.isNull()            ? field(row, "PREZZ_ACQU").toDouble()
                                                     : original.toDouble();
    in.currency = field(row, "VALUTA").isNull() ? 1 : field(row, "VALUTA").toDouble();
    in.party = field(row, "CODICE_CF").toInt();
    if (code != QLatin1String("200")) {
        in.var = field(row, "VAR").toString().trimmed();
        in.var1 = field(row, "VAR1").toString().trimmed();
    }
    in.unit = field(row, "UNITA_MIS1").toString();
    in.postedLot = field(row, "SQZART").toLongLong();
    in.forcedOrderLot = GOptions().FrzMovOrd;

    ConnectionPtr connection;
    db::RecordsetPtr article;
    // The suffix becomes part of the table name, since a query parameter can't name a table; the
    // article code is bound as a parameter.
    QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    const QString w = suffix;
    if (ApriDBAdo(nullptr, nullptr, file,
                  QStringLiteral("SELECT tbArticoli.NUMERO, VARVAR, DIST, PERC_IV1, PESONETTO, TARA, PESOLORDO, "
                                 "QUANTITA, IMPEGNATO, ORDINATO FROM tbArticoli INNER JOIN tbArt%1 ON "
                                 "tbArticoli.NUMERO = tbArt%1.NUMERO WHERE CODICE = ?")
                      .arg(w),
                  connection, article, {articleCode}) != 0)
        return finish(false);
    if (!article || article->Eof()) {
        ui::setMousePointerDefault();
        ui::MsgBox(DizionMsg(250), ui::vbInformation, zavroTitle);
        return finish(true);
    }
    if (DatSeekA)
        DatSeekA->setRecordset(article);
    in.article = article->value(QStringLiteral("NUMERO")).toInt();

    db::RecordsetPtr lock;
    short lockFlag = 0;
    // The lock comes before any change, so a failure here leaves with nothing to undo.
    if (BlockRdAdoXX(connection, lock, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE NUMERO = ?"), lockFlag,
                     {qlonglong(in.article)}) != 0)
        return finish(false);
    StockReversalResult result;
    bool kept = false;
    std::function<void()> tell;
    PendingError pending;
    try {
        // The engine puts its yes/no question through this callback, which first takes the
        // hourglass away so that the box can be answered.
        reverseStock(*connection, in, result, [] {
            ui::setMousePointerDefault();
            return ui::MsgBox(DizionMsg(249), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
        });
        // Reached only when reverseStock returns normally; after any exception kept stays false
        // and the release loop is skipped in favour of the rollback.
        kept = true;
    } catch (const PostingRefused &refused) {
        tell = refused.tell;
    } catch (const db::DbException &e) {
        // a lot or reservation held by another workstation: the box names its holder
        if (e.error().nativeError == db::nativeLockConflict)
            tell = lockConflictTold(*connection);
        else
            pending = PendingError::from(e);
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    // the lock goes with the commit of the reversal, or with the rollback of a failure; a
    // release that keeps failing is given up after three tries and rolled back
    bool released = false;
    for (int attempt = 0; attempt < 3 && kept && !released; ++attempt)
        released = SBlockRdAdoXX(0, nullptr, lock, QString(), lockFlag) == 0;
    if (!released) {
        kept = false;
        try {
            if (connection->inTransaction())
                connection->RollbackTrans();
        } catch (const std::exception &) {
            // the transaction went with the connection
        }
        lockFlag = 0;
    }
    // Failure messages were only collected so far and are shown now, after the commit or rollback,
    // so no error box holds the article's lock while it waits for the user.
    ui::setMousePointerDefault();
    if (pending.isSet())
        MsgErrore(pending, QStringLiteral("Sect. CancArtt()"));
    else if (tell)
        tell();
    if (!kept)
        return finish(false);
    // the header loses the row's weights
    double full = in.quantity;
    // This follows the commit, so a reversal that was rolled back leaves the header's weights as
    // they were. The quantity is the one reversed, with the factor already applied where it
    // counts.
    if (header && article)
        AggiornaPesoTara(QStringLiteral("-"), *header, *article, full);
    // This notice and the next only inform: the reversal is already committed and the method still
    // returns true.
    if (result.lotsMissing)
        ui::MsgBox(DizionMsg(251), ui::vbInformation, zavroTitle);
    if (result.articleShort)
        ui::MsgBox(DizionMsg(252), ui::vbInformation, zavroTitle);
    return finish(true);
}
