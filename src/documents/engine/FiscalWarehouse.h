#pragma once
// The fiscal warehouse movement of a document (company option FiscMg): every document that
// moves stock is mirrored in MOVIMENT by a movement header in tbMov<yy> and one row per
// document row in tbMovv<yy>, valued at cost; the stock record an inspector reads.
//
// A movement is found by its warehouse causal (CODICE_CAUS) and the document's reference
// (FATTFORN): the document kind right-aligned in two characters (" 9", "12" …), "-", the
// number and the number suffix, at most 10 characters.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include "documents/engine/RowColumns.h"
#include <QString>
#include <QStringList>

#include <QVariant>
#include <QVariantList>
#include <memory>

struct FiscalMirrorRow;

// The mirror's connection and the movement it handled last. The rows of one document are
// added one call at a time; while the current movement is the document's, a call finds it
// without a new search.
class FiscalWarehouseMirror
{
public:
    // A mirror writing through `connection`, which may be the caller's connection on another
    // catalogue of the company (the document's own transaction): MOVIMENT's tables are then
    // reached by the catalogue's name, and the mirror commits nothing of its own.
    explicit FiscalWarehouseMirror(std::shared_ptr<db::Connection> connection);
    // The program's mirror: ConnMagFisc, with RsMovMag holding the current movement across
    // calls, as start-up prepares them.
    static FiscalWarehouseMirror program();

    // How many times the movement was searched for by causal and reference.
    int searches() const { return searches_; }
    // The current movement (RsMovMag): the last one created or found.
    const db::RecordsetPtr &movement() const { return movement_; }
    // The movement rows table of the working year, as a statement on the mirror's connection
    // names it ("MOVIMENT.dbo.tbMovv26" from another catalogue).
    QString rowsTable() const { return table(QStringLiteral("tbMovv")); }

private:
    // A movement table of the working year ("tbMov", "tbMovv"), with MOVIMENT's name when the
    // connection is on another catalogue.
    QString table(const QString &name) const;

    FiscalWarehouseMirror(std::shared_ptr<db::Connection> connection, db::RecordsetPtr movement, db::RecordsetPtr row);

    std::shared_ptr<db::Connection> connection_;
    db::RecordsetPtr movement_;
    db::RecordsetPtr row_;
    db::RecordsetPtr adder_;     // the rows table, for the rows mode 4 adds
    db::RecordsetPtr rowBuffer_; // a detached row of its columns, for the rows handed over
    QStringList heldNames_[2];   // the columns of the rows handed over: a till receipt's, the others'
    RowColumns columns_;         // the columns of the rows handed over and of the rows they are made from
    FiscalMirrorRow *held_ = nullptr;
    QString prefix_;
    int searches_ = 0;

    friend bool MagazFiscal(FiscalWarehouseMirror &, int, long, const QVariant &, const QString &, const QString &, int,
                            QString &, db::Recordset &, db::Recordset *);
    friend bool fiscalMirrorRow(FiscalWarehouseMirror &, long, QString &, db::Recordset &, db::Recordset &,
                                FiscalMirrorRow &);
};

// The kinds of call of MagazFiscal.
enum FiscalMirrorMode : int {
    fiscalCreate = 2,    // create the document's movement
    fiscalDelete = 3,    // delete the movement with its rows, all or nothing
    fiscalAddRow = 4,    // bring the movement's header in line with the document, add one row
    fiscalDeleteRow = 5, // delete the row matching the document row (code, variants, quantity)
};

// Writes the fiscal movement of a document. Nothing happens unless FiscMg is on, `goAhead`
// is -1 and `causal` is not 0; modes 4 and 5 also need a row whose NUMERO is not 0.
// `description` "" lets causals 5 and 3 take their default (messages 795, 1116);
// `reference` is normalised in place (a blank in front when its third character is not "-").
// A reference longer than 10 characters is refused with a message: cut, it could name another
// document's movement. Mode 4 without a movement shows messages 8 and 307; mode 5 without a
// matching row 460 and 307 (both information only). False when the call failed (the error box
// has shown why) or refused the reference; what the call wrote belongs to the connection's
// transaction when it has one, so the caller can undo it.
bool MagazFiscal(FiscalWarehouseMirror &mirror, int mode, long causal, const QVariant &description,
                 const QString &causalType, const QString &partyKind, int goAhead, QString &reference,
                 db::Recordset &header, db::Recordset *row);

// The columns of a movement row; the document row's fields the mirror reads bear the same names.
const QStringList &fiscalMirrorRowColumns();

// The movement row of one document row, as columns and values.
struct FiscalMirrorRow {
    QStringList columns;
    QVariantList values;
};

// Mode 4 for a document whose rows are written together: the movement found and its header
// brought in line with the document as mode 4 does (with its messages), and the row `row` adds
// to it handed over in `out`, for the caller to write into `mirror.rowsTable()` with the
// document's other rows. `row` is the document row as stored, on its current record (a record
// being added counts). As MagazFiscal, false when the call failed or was refused; `out` is
// empty when nothing is mirrored (FiscMg off, no causal, no article).
bool fiscalMirrorRow(FiscalWarehouseMirror &mirror, long causal, QString &reference, db::Recordset &header,
                     db::Recordset &row, FiscalMirrorRow &out);

// The reference of a movement: kind, "-", number and suffix, with a leading blank when the
// third character is not "-".
QString fiscalReference(const QString &reference);
