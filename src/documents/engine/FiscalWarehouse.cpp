/*
 * Keeps a fiscal copy of stock documents: one movement header per document and one row per
 * document row, in tables named by working year. MagazFiscal does the work and branches on its
 * mode, while FiscalWarehouseMirror carries the connection, the current movement and cached
 * columns from one call to the next. Creation has to come before rows are added, since adding a
 * row looks for a header and never makes one. fiscalMirrorRow runs the same add-row path but sets
 * held_, so the finished row is returned to the caller instead of being written.
 */
#include "documents/engine/FiscalWarehouse.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/VatAmounts.h"
#include "platform/ui/Prompt.h"

namespace
{

// Creation and search both open the header with this list, so whichever of them left the movement
// current, the add-row step finds the fields it compares and changes.
const QString mirrorMovementFields =
    QStringLiteral("NUMERO_DOC, NUMERO, DATA, FATTFORN, FISCMG, NOMOVMAG, DEPOSITO, CODICE_CF, NOMIN_CF, PREZZ_LIST, "
                   "NOTE, CODICE_MRC, GRUPPO_MRC, CODICE_CAUS, DESC_CAUS, TIPO_CAUS, CLFR_CAUS, RICARSCON, CNT, "
                   "ALIQCOD, PERC_IVA, PERC_IND, ALIQIVA, VALUTA, CAMBIO, NUMDEC");
// The separator must stay exactly ", " because fiscalMirrorRowColumns splits on it. A column added
// here also needs a value in the add-row step, or it stays unset in the new row.
const QString mirrorRowFields = QStringLiteral(
    "NUMERO_DOC, NUMERO, CODICE, CODICE1, DESCRIZION, UNITA_MIS1, UNITA_MIS2, QUANTITA, VALUTA, PREZZ_ACQU, "
    "SCON_RICAR, SCONTO1, SCONTO2, PREZZ_VEND, PREZZ_SCRC, PREZZ_ORIG, FATMLT1, FATMLT2, FATMLT3, PREZZ_SCONT, "
    "PREZZ_IVATO, PCPART, ESCL, CODICE_IVA, ALIQCOD, PERC_IND, NOTE, CODICE_CF, OMAG, VAR, VAR1, VX00, VX1, VX2, VX3, "
    "VX4, VX5, VX6, VX7, VX8, VX9, VX10, CODDS, CODDSSP, CODDSVR");

// The document kind of a till receipt: no brand, no factors, valued at the original price.
const QString mirrorTillReceipt = QStringLiteral("60");

// Two stored values differ: texts trimmed, numbers by value, Null as empty.
bool mirrorDiffers(const QVariant &a, const QVariant &b)
{
    // the same value of the same type differs by none of the rules
    if (a.typeId() == b.typeId() && a == b)
        return false;
    // Numbers are compared only when both sides convert, so "12.50" and 12.5 are equal. An empty
    // QVariant does not convert: against "" it is equal, against 0 it is compared as "" with "0"
    // and counts as different.
    bool na = false, nb = false;
    const double da = a.toDouble(&na), db_ = b.toDouble(&nb);
    if (na && nb)
        return da != db_;
    return a.toString().trimmed() != b.toString().trimmed();
}

// The abbreviation of a document kind in the movement's NOTE.
QString mirrorKindAbbreviation(const QString &kind)
{
    // Keys are two characters wide, as cut from a normalised reference: "9-123" becomes " 9-123",
    // whose kind " 9" gives "TT". A key without its leading blank would not match.
    static const std::pair<const char *, const char *> kinds[] = {
        {"10", "SI"}, {"12", "TD"}, {"16", "CR"}, {" 8", "LT"}, {"33", "IR"}, {" 9", "TT"},
        {"14", "CN"}, {"11", "PI"}, {"13", "AI"}, {"38", "AF"}, {"60", "CC"}};
    for (const auto &[k, abbreviation] : kinds)
        if (kind == QLatin1String(k))
            return QLatin1String(abbreviation);
    // A kind that is not listed gives an empty text, and the NOTE then holds just its fixed
    // prefix.
    return {};
}

bool mirrorOnRecord(const db::RecordsetPtr &rs)
{
    // The order of the tests matters: the pointer and the open state are checked first, so the
    // count and the position are asked only of an open recordset.
    return rs && rs->State() != 0 && rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof();
}

} // namespace

const QStringList &fiscalMirrorRowColumns()
{
    // Split once, on the first call; the static list lives as long as the program, so the returned
    // reference stays valid.
    static const QStringList columns = mirrorRowFields.split(QStringLiteral(", "));
    return columns;
}

QString fiscalReference(const QString &reference)
{
    // "12-7" has "-" in third place and is kept; "9-15" has "1" there and becomes " 9-15". A
    // second pass leaves both as they are, so a reference already normalised by an earlier call
    // can be passed again.
    return reference.mid(2, 1) == QLatin1String("-") ? reference : u' ' + reference;
}

// Starts with fresh recordsets, hence with no current movement: unless a movement is created
// first, the first row added has to search for its header.
FiscalWarehouseMirror::FiscalWarehouseMirror(std::shared_ptr<db::Connection> connection)
    : FiscalWarehouseMirror(std::move(connection), std::make_shared<db::Recordset>(), std::make_shared<db::Recordset>())
{
}

FiscalWarehouseMirror::FiscalWarehouseMirror(std::shared_ptr<db::Connection> connection, db::RecordsetPtr movement,
                                             db::RecordsetPtr row)
    : connection_(std::move(connection)), movement_(std::move(movement)), row_(std::move(row))
{
    // The prefix is worked out here once, so the connection should already be open on its final
    // catalogue. A missing or closed connection leaves it empty, and table names are then resolved
    // in whatever catalogue the connection uses.
    const QString moviment = catalogueOfFile(GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf"));
    if (connection_ && connection_->State() != 0 &&
        connection_->catalogue().compare(moviment, Qt::CaseInsensitive) != 0)
        prefix_ = moviment + QStringLiteral(".dbo.");
}

FiscalWarehouseMirror FiscalWarehouseMirror::program()
{
    // The two recordsets are made only when absent and are shared with the globals, so the current
    // movement outlives the returned object. The row columns cached in adder_ and the search count
    // belong to each returned mirror.
    ConnectionGlobals &g = GConnections();
    if (!g.RsMovMag)
        g.RsMovMag = std::make_shared<db::Recordset>();
    if (!g.RsMovvMag)
        g.RsMovvMag = std::make_shared<db::Recordset>();
    return FiscalWarehouseMirror(g.ConnMagFisc, g.RsMovMag, g.RsMovvMag);
}

QString FiscalWarehouseMirror::table(const QString &name) const
{
    // The year suffix is read at each call, unlike the prefix, which the constructor fixed.
    return prefix_ + name + GSession().AnnoTab;
}

bool MagazFiscal(FiscalWarehouseMirror &mirror, int mode, long causal, const QVariant &description,
                 const QString &causalType, const QString &partyKind, int goAhead, QString &reference,
                 db::Recordset &header, db::Recordset *row)
{
    // Having nothing to mirror counts as success, so callers need not test the option first. The
    // reference is not normalised on this path.
    if (!GOptions().FiscMg || goAhead != -1 || causal == 0)
        return true;
    // Creation and whole deletion may pass a null row; past this test the two row modes can
    // dereference it freely.
    if ((mode == fiscalAddRow || mode == fiscalDeleteRow) &&
        (!row || optionalNumber(*row, QStringLiteral("NUMERO")) == 0))
        return true;
    // The lambda reads step by reference when it is called, so an error names the stage reached,
    // for example "Sect. MagazFiscal() - Searching movement ... [4]". Each new stage should set
    // step before its first statement.
    QString step = QStringLiteral("Starting ...");
    const auto section = [&] {
        return QStringLiteral("Sect. MagazFiscal() - ") + step + QStringLiteral(" [") + QString::number(mode) +
               QStringLiteral("]");
    };
    // Normalising comes before the length test because the added blank counts: ten characters
    // without "-" in third place become eleven and are refused. The kind below also relies on the
    // two-character alignment.
    reference = fiscalReference(reference);
    if (reference.size() > 10) {
        ui::MsgBox(DizionMsg(9560) + u' ' + reference.trimmed(), ui::vbExclamation, QStringLiteral("Zavro"));
        return false;
    }
    const QString kind = reference.left(2);
    db::Connection &connection = *mirror.connection_;
    db::Recordset &movement = *mirror.movement_;

    // Starts true so that the other modes are judged by the boundary alone; only a whole deletion
    // can clear it.
    bool deleted = true;
    // A return inside this lambda ends the body only, not MagazFiscal. The early exits below, such
    // as a movement that was not found, therefore count as a normal end.
    const bool ended = atRoutineBoundary(section, [&] {
        if (mode != fiscalCreate) {
            // Only adding a row may reuse the current movement, and only if both causal and
            // reference match; otherwise rows would land under another document's header. Both
            // kinds of deletion search afresh.
            const bool current = mode == fiscalAddRow && mirrorOnRecord(mirror.movement_) &&
                                 movement[QStringLiteral("CODICE_CAUS")].Value().toLongLong() == causal &&
                                 movement[QStringLiteral("FATTFORN")].text() == reference;
            if (!current) {
                step = QStringLiteral("Searching movement ...");
                ++mirror.searches_;
                // Opened updatable, because the add-row step edits the header through this same
                // recordset, which also becomes the current movement for later calls.
                movement.Open(QStringLiteral("SELECT ") + mirrorMovementFields + QStringLiteral(" FROM ") +
                                  mirror.table(QStringLiteral("tbMov")) +
                                  QStringLiteral(" WHERE CODICE_CAUS = ? AND FATTFORN = ?"),
                              connection, db::adOpenKeyset, db::adLockOptimistic, {qlonglong(causal), reference});
                if (movement.RecordCount() == 0) {
                    // Only adding a row reports the missing header, since that row cannot be
                    // mirrored. For the deletions there is nothing left to remove, so they end
                    // quietly.
                    if (mode == fiscalAddRow)
                        ui::MsgBox(DizionMsg(8) + QStringLiteral(" [") + DizionMsg(307) + QStringLiteral(" (") +
                                       QString::number(causal) + u'/' + reference + QStringLiteral(")]"),
                                   ui::vbInformation, QStringLiteral("Zavro"));
                    return;
                }
                movement.MoveFirst();
            }
            const QVariant movementKey = movement[QStringLiteral("NUMERO_DOC")].Value();
            if (mode == fiscalDelete) {
                // the rows and the header go together or not at all: a row held by another
                // connection refuses the deletion and names its holder
                step = QStringLiteral("Deleting movement ...");
                // Any result of runPosting other than 0 makes MagazFiscal return false, even if
                // the boundary itself ends normally.
                deleted =
                    runPosting(connection, nullptr, section(), [&](PostingNotices &) {
                        // the rows are locked first: one that another workstation holds
                        // refuses the whole deletion and names its holder
                        db::Recordset held;
                        // Nothing is read from this recordset; it is opened for its lock and stays
                        // in scope until both deletions have run.
                        held.Open(QStringLiteral("SELECT SQZ FROM ") + mirror.table(QStringLiteral("tbMovv")) +
                                      QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                  connection, db::adOpenKeyset, db::adLockPessimistic, {movementKey});
                        connection.Execute(QStringLiteral("DELETE FROM ") + mirror.table(QStringLiteral("tbMovv")) +
                                               QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                           {movementKey});
                        connection.Execute(QStringLiteral("DELETE FROM ") + mirror.table(QStringLiteral("tbMov")) +
                                               QStringLiteral(" WHERE NUMERO_DOC = ?"),
                                           {movementKey});
                    }) == 0;
                // Closed whether or not the deletion succeeded, so a later add-row call fails the
                // mirrorOnRecord test and searches again instead of writing under a deleted
                // header.
                movement.Close();
                return;
            }
            if (mode == fiscalDeleteRow) {
                step = QStringLiteral("Deleting single record ...");
                db::Recordset &found = *mirror.row_;
                // The row is matched by content, so the caller must pass the quantity it was
                // mirrored with: a row stored with 5 is not found by one that now says 3. To
                // change a quantity, delete with the old value before adding the new one.
                found.Open(QStringLiteral("SELECT SQZ, NUMERO_DOC FROM ") + mirror.table(QStringLiteral("tbMovv")) +
                               QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = ? AND VAR = ? AND VAR1 = ? AND "
                                              "QUANTITA = ?"),
                           connection, db::adOpenKeyset, db::adLockOptimistic,
                           {movementKey, optionalField(*row, QStringLiteral("CODICE")).toString(),
                            optionalField(*row, QStringLiteral("VAR")).toString(),
                            optionalField(*row, QStringLiteral("VAR1")).toString(),
                            optionalNumber(*row, QStringLiteral("QUANTITA"))});
                if (found.RecordCount() == 0) {
                    ui::MsgBox(DizionMsg(460) + u' ' +
                                   optionalField(*row, QStringLiteral("CODICE")).toString().trimmed() +
                                   QStringLiteral(" [") + DizionMsg(307) + QStringLiteral("]!"),
                               ui::vbInformation, QStringLiteral("Zavro"));
                    return;
                }
                found.MoveFirst();
                // Removes the first match only. If a document has two identical rows, one call
                // takes away one of them and the other stays, which keeps one call per document
                // row.
                found.Delete();
                return;
            }
            // A value outside the four modes gets as far as the search and then ends here with
            // nothing written.
            if (mode != fiscalAddRow)
                return;

            // the header follows the document's party, date, warehouse and brand
            step = QStringLiteral("Editing record ...");
            // False for kind "60". It decides three things: whether the header's brand is
            // followed, whether the factors are copied, and which price values the row.
            const bool brand = kind != mirrorTillReceipt;
            const bool newBrand = brand && mirrorDiffers(movement[QStringLiteral("CODICE_MRC")].Value(),
                                                         optionalField(header, QStringLiteral("CODICE_MRC")));
            const bool newParty = mirrorDiffers(movement[QStringLiteral("CODICE_CF")].Value(),
                                                optionalField(header, QStringLiteral("CODICE_CF")));
            const bool newDate =
                mirrorDiffers(movement[QStringLiteral("DATA")].Value(), optionalField(header, QStringLiteral("DATA")));
            const bool newWarehouse = mirrorDiffers(movement[QStringLiteral("DEPOSITO")].Value(),
                                                    optionalField(header, QStringLiteral("DEPOSITO")));
            // Once the first row has aligned the header, the following rows of an unchanged
            // document normally find no difference and skip the update.
            if (newBrand || newParty || newDate || newWarehouse) {
                if (newDate)
                    movement[QStringLiteral("DATA")].setValue(optionalField(header, QStringLiteral("DATA")));
                if (newWarehouse)
                    movement[QStringLiteral("DEPOSITO")].setValue(optionalNumber(header, QStringLiteral("DEPOSITO")));
                // The name is copied only when the party code changes; a new NOMIN_CF under the
                // same CODICE_CF leaves the movement as it was. PREZZ_LIST returns to the value
                // given at creation.
                if (newParty) {
                    movement[QStringLiteral("CODICE_CF")].setValue(optionalField(header, QStringLiteral("CODICE_CF")));
                    movement[QStringLiteral("NOMIN_CF")].setValue(optionalField(header, QStringLiteral("NOMIN_CF")));
                    movement[QStringLiteral("PREZZ_LIST")].setValue(QStringLiteral("1"));
                }
                // The group travels with the brand code in the same way: a change of GRUPPO_MRC
                // alone is not noticed.
                if (newBrand) {
                    movement[QStringLiteral("CODICE_MRC")].setValue(
                        optionalNumber(header, QStringLiteral("CODICE_MRC")));
                    movement[QStringLiteral("GRUPPO_MRC")].setValue(
                        optionalNumber(header, QStringLiteral("GRUPPO_MRC")));
                }
                movement.Update();
            }

            step = QStringLiteral("Adding record ...");
            // the rows table's columns, read once for the mirror's rows
            if (!mirror.adder_ || mirror.adder_->State() == 0) {
                mirror.adder_ = std::make_shared<db::Recordset>();
                // TOP(0) fetches no rows: only the columns are needed, for AddNew and as the model
                // for rowBuffer_. The recordset stays open and serves later rows too.
                mirror.adder_->Open(QStringLiteral("SELECT TOP(0) ") + mirrorRowFields + QStringLiteral(" FROM ") +
                                        mirror.table(QStringLiteral("tbMovv")),
                                    connection);
            }
            // a row the caller writes with the document's other rows is made in a detached
            // record and handed over
            if (mirror.held_ && !mirror.rowBuffer_)
                mirror.rowBuffer_ = db::Recordset::fromRows(mirror.adder_->columns(), {});
            // held_ is set only while fiscalMirrorRow runs. Everything below fills the target
            // alike, and the two paths part again once the row is complete.
            db::Recordset &target = mirror.held_ ? *mirror.rowBuffer_ : *mirror.adder_;
            db::Recordset &source = *row;
            target.AddNew();
            target[QStringLiteral("NUMERO_DOC")].setValue(movementKey);
            // a field of the row, or Null where the row's table lacks it; the columns of the rows
            // handed over are found once
            RowColumns &columns = mirror.columns_;
            const auto copied = [&](const char *field) {
                const int at = mirror.held_ ? columns.of(source, field) : source.fields().indexOf(QLatin1String(field));
                return at < 0 ? QVariant() : source[at].Value();
            };
            const auto set = [&](const char *field, const QVariant &value) {
                if (!mirror.held_) {
                    target[QLatin1String(field)].setValue(value);
                    return;
                }
                const int at = columns.of(target, field);
                if (at < 0)
                    target[QLatin1String(field)].setValue(value); // refused as the named field is
                else
                    target[at].setValue(value);
            };
            for (const char *field :
                 {"NUMERO", "CODICE", "CODICE1",    "DESCRIZION", "UNITA_MIS1", "UNITA_MIS2", "QUANTITA",
                  "PCPART", "ESCL",   "CODICE_IVA", "ALIQCOD",    "PERC_IND",   "NOTE",       "CODICE_CF",
                  "OMAG",   "VAR",    "VAR1",       "CODDS",      "CODDSSP",    "CODDSVR"})
                set(field, copied(field));
            // the variant quantities and, but for a till receipt, the factors: as ElabVarVx and
            // ElabFatMlt copy them, each field the row must have
            const auto required = [&](const char *field) {
                // Unlike copied, a column that is absent is asked for by name rather than turned
                // into Null, so its lack is not passed over silently.
                const int at = mirror.held_ ? columns.of(source, field) : -1;
                return at < 0 ? source[QLatin1String(field)].Value() : source[at].Value();
            };
            for (const char *field : {"VX00", "VX1", "VX2", "VX3", "VX4", "VX5", "VX6", "VX7", "VX8", "VX9", "VX10"})
                set(field, required(field));
            if (brand)
                for (const char *field : {"FATMLT1", "FATMLT2", "FATMLT3"})
                    set(field, required(field));
            set("VALUTA", 1);
            // The mirrored price is already final, so discounts and mark-ups are cleared; that is
            // why PREZZ_SCONT can equal the unit price below.
            for (const char *zero : {"SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_SCRC"})
                set(zero, 0);
            // valued at cost; a mark-up document and a till receipt at the original price
            const bool original = optionalNumber(header, QStringLiteral("RICARSCON")) != 0 || !brand;
            const double unit =
                optionalNumber(source, original ? QStringLiteral("PREZZ_ORIG") : QStringLiteral("PREZZ_ACQU"));
            // With quantity 3 and unit price 12.50 the amount is 37.50: 12.50 goes to the
            // purchase, discounted and original prices, 37.50 to PREZZ_VEND and into the
            // VAT-inclusive total.
            const double amount = optionalNumber(source, QStringLiteral("QUANTITA")) * unit;
            set("PREZZ_ACQU", unit);
            set("PREZZ_SCONT", unit);
            set("PREZZ_ORIG", unit);
            set("PREZZ_VEND", amount);
            set("PREZZ_IVATO",
                CalcTotIvato(0, amount, optionalNumber(source, QStringLiteral("CODICE_IVA")), GCurrency().NumDec));
            if (mirror.held_) {
                // every column but the factors of a till receipt's row, which it leaves to the
                // table; the names made once and shared by every row handed over
                QStringList &names = mirror.heldNames_[brand ? 1 : 0];
                // The names are gathered with the first row of each of the two layouts and reused
                // afterwards, so the layout must not change between rows.
                const bool named = !names.isEmpty();
                mirror.held_->values.reserve(target.fields().Count());
                for (int c = 0; c < target.fields().Count(); ++c) {
                    // The skip covers name and value together; dropping only one would shift the
                    // values after it under the wrong columns.
                    if (!brand && target.fields().Item(c).Name().startsWith(QLatin1String("FATMLT")))
                        continue;
                    if (!named)
                        names << target.fields().Item(c).Name();
                    mirror.held_->values << target[c].Value();
                }
                mirror.held_->columns = names;
                // The values have been copied out, so the pending record is dropped and the buffer
                // is ready for the next row's AddNew.
                target.CancelUpdate();
                return;
            }
            target.Update();
            return;
        }

        // creation
        step = QStringLiteral("Causal management ...");
        // A description of blanks counts as empty. Causals other than 5 and 3 then keep an empty
        // text.
        QString causalDescription = description.toString().trimmed();
        if (causalDescription.isEmpty() && causal == 5)
            causalDescription = DizionMsg(795).toUpper();
        else if (causalDescription.isEmpty() && causal == 3)
            causalDescription = DizionMsg(1116).toUpper();
        step = QStringLiteral("Creating movement ...");
        // No search is made for an existing header, so creation should be called once per
        // document. The recordset opens empty and ends up on the new record, which later add-row
        // calls reuse.
        movement.Open(QStringLiteral("SELECT TOP(0) ") + mirrorMovementFields + QStringLiteral(" FROM ") +
                          mirror.table(QStringLiteral("tbMov")),
                      connection);
        movement.AddNew();
        // A placeholder, since the key does not exist until the record has been stored.
        movement[QStringLiteral("NUMERO")].setValue(0);
        for (const char *field : {"DATA", "CODICE_CF", "NOMIN_CF"})
            movement[QLatin1String(field)].setValue(optionalField(header, QLatin1String(field)));
        movement[QStringLiteral("DEPOSITO")].setValue(optionalNumber(header, QStringLiteral("DEPOSITO")));
        movement[QStringLiteral("FATTFORN")].setValue(reference);
        movement[QStringLiteral("FISCMG")].setValue(1);
        movement[QStringLiteral("NOMOVMAG")].setValue(1);
        movement[QStringLiteral("PREZZ_LIST")].setValue(QStringLiteral("1"));
        if (kind != mirrorTillReceipt) {
            movement[QStringLiteral("CODICE_MRC")].setValue(optionalNumber(header, QStringLiteral("CODICE_MRC")));
            movement[QStringLiteral("GRUPPO_MRC")].setValue(optionalNumber(header, QStringLiteral("GRUPPO_MRC")));
        }
        movement[QStringLiteral("CODICE_CAUS")].setValue(qlonglong(causal));
        movement[QStringLiteral("DESC_CAUS")].setValue(causalDescription.left(50));
        movement[QStringLiteral("TIPO_CAUS")].setValue(causalType);
        movement[QStringLiteral("CLFR_CAUS")].setValue(partyKind);
        // Stored as a flag: a document value of 12.5 becomes 1. The add-row step reads the
        // document's own field, not this one.
        movement[QStringLiteral("RICARSCON")].setValue(optionalNumber(header, QStringLiteral("RICARSCON")) != 0 ? 1
                                                                                                                : 0);
        const CurrencyGlobals &currency = GCurrency();
        // VAT defaults and currency come from the global settings, not from the document, with an
        // exchange rate of 1. A code that is not a number becomes 0.
        movement[QStringLiteral("ALIQCOD")].setValue(currency.CodIvaDef.trimmed().toInt());
        movement[QStringLiteral("PERC_IVA")].setValue(currency.PercIvaDef);
        movement[QStringLiteral("PERC_IND")].setValue(double(currency.PercIndDef));
        movement[QStringLiteral("ALIQIVA")].setValue(currency.TipoIvaDef.trimmed());
        movement[QStringLiteral("VALUTA")].setValue(currency.ValutaDes);
        movement[QStringLiteral("CAMBIO")].setValue(1);
        movement[QStringLiteral("NUMDEC")].setValue(currency.NumDec);
        const QString abbreviation = mirrorKindAbbreviation(kind);
        // Kind "12" gives "FW-DOC. TD".
        movement[QStringLiteral("NOTE")].setValue(QStringLiteral("FW-DOC. ") + abbreviation);
        // Two updates are needed: the first stores the record so that its key can be read, the
        // second writes that key into NUMERO. With key 731, both fields end up as 731.
        movement.Update();
        // the movement's number is its key
        movement[QStringLiteral("NUMERO")].setValue(movement[QStringLiteral("NUMERO_DOC")].Value());
        movement.Update();
    });
    // True also covers calls that only showed an information message, so it does not prove that
    // something was written.
    return ended && deleted;
}

bool fiscalMirrorRow(FiscalWarehouseMirror &mirror, long causal, QString &reference, db::Recordset &header,
                     db::Recordset &row, FiscalMirrorRow &out)
{
    // Cleared first, so a call with nothing to mirror, or one that finds no movement, returns true
    // with empty columns. The caller must test for that before building an insert.
    out = {};
    mirror.held_ = &out;
    const bool done =
        MagazFiscal(mirror, fiscalAddRow, causal, QString(), QString(), QString(), -1, reference, header, &row);
    // Reset before returning: held_ points at the caller's object, and a later MagazFiscal call on
    // this mirror must write to the table again.
    mirror.held_ = nullptr;
    if (!done)
        out = {};
    return done;
}
