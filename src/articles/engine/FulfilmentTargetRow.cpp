// The target row of a fulfilment pass: its fields as the source row, the lot and the run give
// them, its prices (mark-up on the lot's cost, discounts, factors, the VAT-inclusive prices of
// a till receipt), the packaging levy and the weights it adds to the target head; then its
// fiscal mirror row and the customer's last sale price.
#include "articles/engine/FulfilmentStockSteps.h"

#include "articles/engine/LastSalePrices.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/Rounding.h"
#include "core/RowsInsert.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/FiscalWarehouse.h"
#include "documents/engine/VatAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/InsertColumns.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

#include <optional>

namespace
{

// The target rows held before they are written by one statement: a statement of many more
// values costs more to prepare than it saves.
constexpr qsizetype heldRowsPerStatement = 32;

bool among(int value, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == value)
            return true;
    return false;
}

// Sets a field the target table has; a column it lacks is passed over (the document tables
// differ in their columns).
void put(db::Recordset &row, const QString &field, const QVariant &value)
{
    if (row.fields().indexOf(field) >= 0)
        row[field].setValue(value);
}
void put(db::Recordset &row, const char *field, const QVariant &value)
{
    put(row, QLatin1String(field), value);
}
// Copies a field of the source row the target table has.
void copy(db::Recordset &row, db::Recordset &source, const char *field, const char *from = nullptr)
{
    const QString f = QLatin1String(field);
    if (row.fields().indexOf(f) >= 0 && source.fields().indexOf(QLatin1String(from ? from : field)) >= 0)
        row[f].setValue(source[QLatin1String(from ? from : field)].Value());
}

} // namespace

void FulfilmentStockSteps::writeTargetRow(FulfilmentRun &run, const FulfilmentPass &pass)
{
    RunState &s = state(run);
    const FulfilmentCall &call = run.call();
    const CompanyOptionGlobals &o = GOptions();
    const int code = run.runCode(), mode = run.mode();
    db::Recordset &source = *call.sourceRows;

    // the quantities and cost back in the source row's unit; the unit price stays converted
    const double f = pass.unitFactor;
    double quantity = pass.quantity, excess = pass.excess, cost = pass.rowCost;
    if (f >= 1) {
        quantity *= f;
        excess *= f;
        cost /= f;
    } else if (f > 0) {
        quantity /= f;
        excess /= f;
        cost *= f;
    }
    if (mode == 6 || mode == 7) {
        if (pass.firstPass)
            copyRow(run, pass);
        return;
    }
    if (!pass.firstPass && s.singleRow) {
        // the row was written whole on the first pass: it no longer names one supplier
        if (s.holdRows) {
            const qsizetype at =
                s.rowBuffer ? s.heldColumns.indexOf(s.rowBuffer->fields().indexOf(QStringLiteral("CODICE_CF"))) : -1;
            if (!s.heldRows.isEmpty() && at >= 0)
                s.heldRows.last()[at] = qlonglong(0);
        } else if (s.lastTargetRow.isValid())
            run.connection().Execute(QStringLiteral("UPDATE ") + call.targetRowsTable +
                                         QStringLiteral(" SET CODICE_CF = 0 WHERE SQZ = ?"),
                                     {s.lastTargetRow});
        return;
    }
    if (!(mode > 99 || mode == 2 || mode == 9) || !call.targetHead || call.targetRowsTable.isEmpty())
        return;
    const QString type = run.movementType(), party = run.movementParty();
    const bool supplierOrder = type == QLatin1String("X") && party == QLatin1String("F");
    if (type != QLatin1String("C") && !supplierOrder && run.markUp()) {
        // one row for the whole source row, at its purchase price
        s.singleRow = true;
        quantity = pass.baseQuantity;
        excess = pass.baseExcess;
        cost = pass.purchasePrice;
    }
    quantity += excess;

    if (!s.targetRows) {
        s.targetRows = std::make_shared<db::Recordset>();
        s.targetRows->Open(QStringLiteral("SELECT TOP(0) * FROM ") + call.targetRowsTable, run.connection(),
                           db::adOpenKeyset, db::adLockOptimistic);
    }
    if (s.holdRows && !s.rowBuffer)
        s.rowBuffer = db::Recordset::fromRows(s.targetRows->columns(), {});
    db::Recordset &row = s.holdRows ? *s.rowBuffer : *s.targetRows;
    db::Recordset &targetHead = *call.targetHead;
    db::Recordset &sourceHead = *call.sourceHead;
    row.AddNew();
    // the columns the row sets: a held row is written with these only, the others taking
    // their defaults as in a row saved through its recordset
    std::vector<bool> written(size_t(row.fields().Count()), false);
    const auto mark = [&](const QString &field) {
        if (const int at = row.fields().indexOf(field); at >= 0)
            written[size_t(at)] = true;
    };
    // each column found once a run by its name: set, then marked
    const auto put = [&](db::Recordset &r, const char *field, const QVariant &value) {
        const int at = s.columns.of(r, field);
        if (at < 0)
            return;
        r[at].setValue(value);
        if (&r == &row)
            written[size_t(at)] = true;
        else
            mark(QLatin1String(field));
    };
    const auto copy = [&](db::Recordset &r, db::Recordset &from, const char *field, const char *fromField = nullptr) {
        const int at = s.columns.of(r, field);
        const int given = at < 0 ? -1 : s.columns.of(from, fromField ? fromField : field);
        if (given < 0)
            return;
        r[at].setValue(from[given].Value());
        if (&r == &row)
            written[size_t(at)] = true;
        else
            mark(QLatin1String(field));
    };
    const bool articleRow = optionalNumber(source, QStringLiteral("NUMERO")) > 0 && !pass.code.trimmed().isEmpty();
    // rows that post no stock (modes above 101) find their article here, without creating it
    if (articleRow &&
        (!s.article || s.article->Eof() ||
         trimmedOf(*s.article, QStringLiteral("CODICE")).compare(pass.code.trimmed(), Qt::CaseInsensitive) != 0))
        findArticle(run, pass, false);
    const bool sourceArticle = articleRow && s.article && !s.article->Eof();
    put(row, "NUMERO_DOC", targetHead.value(QStringLiteral("NUMERO_DOC")));
    put(row, "NUMERO", qlonglong(sourceArticle ? s.articleNumber : 0));
    put(row, "CODICE", pass.code);
    put(row, "CODICE1", pass.secondCode);
    put(row, "DESCRIZION", pass.description);
    put(row, "UNITA_MIS1", pass.unit);
    if (const QVariant u2 = optionalField(source, QStringLiteral("UNITA_MIS2"));
        !u2.isNull() && optionalNumber(source, QStringLiteral("UNITA_MIS2")) > 0)
        put(row, "UNITA_MIS2", u2);
    if (pass.weightFactor > 1)
        put(row, "UNITA_MIS2", pass.weightFactor);
    put(row, "QUANTITA", quantity);
    const long causal = run.movementCausal();
    if (among(int(causal), {25, 9, 0}) || code == -55) {
        put(row, "QUANTITA1", quantity);
        put(row, "QUANTITA2", quantity);
        if (among(code, {-9, -8, -89, -88}) || mode == 101)
            copy(row, sourceHead, "DATACONS", "DATA");
        else
            copy(row, source, "DATACONS");
    }
    put(row, "VALUTA", pass.exchange);

    // prices
    double markUp = pass.markUp, discount1 = pass.discount1, discount2 = pass.discount2, factor1 = pass.factor1;
    bool partial = pass.partialRow;
    const double sourceVat = optionalNumber(source, QStringLiteral("CODICE_IVA"));
    const bool priced = mode != 100 && mode != 101 && code != -9 && code != -89;
    // the job's agreed unit price, kept when the lot's cost differs from the row's
    std::optional<double> agreed;
    if (priced) {
        double purchase = cost;
        if (!run.markUp() && type != QLatin1String("C") && !supplierOrder) {
            if (ArrotDec(cost - pass.purchasePrice, 6) != 0) {
                // the lot's cost differs from the row's: the row keeps the price the customer
                // was offered, and the mark-up says what that price is on the lot's cost (below
                // zero when the lot costs more than the price), both taken in the unit of the cost
                double unitPrice = pass.unitPrice;
                if (f >= 1)
                    unitPrice /= f;
                else if (f > 0)
                    unitPrice *= f;
                if (cost == 0 || quantity == 0 || pass.exchange == 0)
                    markUp = 0;
                else
                    markUp = unitPrice / (cost * pass.exchange) * 100 - 100;
                // a company that prices whole rows (GestDC) keeps the row's amount
                agreed = o.GestDC && o.NoFatMlt != 4 ? unitPrice * quantity : unitPrice;
                partial = true;
                discount1 = discount2 = factor1 = 0;
            }
        } else if (among(code, {25, 9, 10, -46, 0, -4, -5, -55, -3, -2, -1, -11, -9, -8, -7, -6, -89, -88})) {
            if (!pass.consumption)
                purchase = optionalNumber(source, QStringLiteral("PREZZ_ACQU"));
            if ((code == -1 || code == -11) && !optionalField(source, QStringLiteral("REVV")).isNull())
                copy(row, source, "REVV");
            if (code == -1)
                copy(row, source, "CARICOPROD");
        }
        put(row, "SCON_RICAR", markUp);
        if (discount1 > 0)
            put(row, "SCONTO1", discount1);
        if (discount2 > 0)
            put(row, "SCONTO2", discount2);
        if (factor1 > 0)
            put(row, "FATMLT1", factor1);
        if (among(o.NoFatMlt, {2, 3, 5, 6}) && row.fields().indexOf(QStringLiteral("FATMLT1")) >= 0 &&
            source.fields().indexOf(QStringLiteral("FATMLT3")) >= 0) {
            ElabFatMlt(row, source, QStringLiteral("FATMLT1"), QStringLiteral("FATMLT2"), QStringLiteral("FATMLT3"));
            for (const char *field : {"FATMLT1", "FATMLT2", "FATMLT3"})
                mark(QLatin1String(field));
        }
        double amount = optionalNumber(source, QStringLiteral("PREZZ_VEND")) * call.coefficient;
        if (mode == 9) {
            purchase = CalcTotIvato(0, purchase, sourceVat, o.NumDecPrz);
            amount = CalcTotIvato(0, amount, sourceVat, GCurrency().NumDec);
        }
        if (pass.consumption)
            amount = quantity * cost * pass.exchange;
        put(row, "PREZZ_ACQU", purchase);
        put(row, "PREZZ_VEND", amount);

        // the net unit price
        const double base = purchase * pass.exchange;
        double b = base;
        if (o.GestDC && o.NoFatMlt != 4)
            b = base * quantity;
        if (o.NoFatMlt == 6)
            b = ElabFatMlt6(base, optionalField(row, QStringLiteral("FATMLT1")), quantity);
        double net;
        const QString sourceType = run.sourceType();
        if (!run.markUp() && sourceType != QLatin1String("C") &&
            !(sourceType == QLatin1String("X") && party == QLatin1String("F"))) {
            net = b + b * markUp / 100;
        } else {
            net = b - b * markUp / 100;
            if (discount1 > 0)
                net -= net * discount1 / 100;
            if (discount2 > 0)
                net -= net * discount2 / 100;
        }
        if (partial) {
            if (agreed)
                net = *agreed;
            if (factor1 > 0 && (o.NoFatMlt == 1 || o.NoFatMlt == 4))
                net *= factor1;
            const int d = mode == 9 ? GCurrency().NumDec : o.NumDecPrz;
            // the net price rounded first, then multiplied, as a row's price is made
            net = ArrotDec(net, d);
            amount = net;
            if (!(o.NoFatMlt == 4 || o.GestDC))
                amount = ArrotDec(net * quantity, d);
            put(row, "PREZZ_VEND", amount);
            if (!o.GestDC) {
                put(row, "PREZZ_SCONT", net);
            } else {
                const double x = o.NoFatMlt == 4 ? factor1 : quantity;
                put(row, "PREZZ_SCONT", x != 0 ? ArrotDec(amount / x, d) : 0.0);
            }
        } else {
            if (!among(code, {-1, -7, -6, -11, -89, -88}))
                net = optionalNumber(source, QStringLiteral("PREZZ_SCONT"));
            if (pass.consumption)
                net = cost * pass.exchange;
            if (mode == 9)
                net = CalcTotIvato(0, net, sourceVat, GCurrency().NumDec);
            put(row, "PREZZ_SCONT", net);
        }
        if (mode != 9) {
            put(row, "PREZZ_IVATO", CalcTotIvato(0, amount, pass.vatRate, o.NumDecPrz));
            put(row, "PREZZ_SCRC", ArrotDec(amount - quantity * purchase, o.NumDecPrz));
        }
    }
    put(row, "PREZZ_ORIG", pass.startingPrice);
    put(row, "CODICE_IVA", pass.vatRate);
    put(row, "ALIQCOD", qlonglong(pass.vatCode));
    const bool supplierCodes = (code >= -9 && code <= -6) || code == -89 || code == -88;
    if (!supplierCodes) {
        for (const char *field : {"PERC_IND", "PCPART", "NOTE", "NOMENCL"})
            copy(row, source, field);
        const QString table = call.targetRowsTable;
        if (code == -1 || table == QLatin1String("tbMovvOF") || table == QLatin1String("tbMovvRC") ||
            run.orderFamily()) {
            copy(row, source, "NOTE1");
            copy(row, source, "NOTE2");
        }
        if (code != -1 && code != -11) {
            if (mode != 9)
                copy(row, source, "CODICE_CAT");
            for (const char *field : {"TIPP", "LISTT", "COLLPES"})
                copy(row, source, field);
            const QString sourceType = run.sourceType();
            if (sourceType == QLatin1String("S") ||
                (sourceType == QLatin1String("X") && party == QLatin1String("C") && mode != 9) ||
                (sourceType == QLatin1String("P") && mode != 9))
                copy(row, source, "NOPROV");
        }
    } else {
        copy(row, source, "NOTE", "NOTE1");
    }
    if (code == -5)
        copy(row, source, "NOTE1");
    put(row, "CODICE_CF", qlonglong(pass.rowParty));
    if (call.excludeRows == 1 || mode == 105)
        put(row, "ESCL", 1);
    else
        copy(row, source, "ESCL");
    copy(row, source, "OMAG");
    put(row, "VAR", pass.variant);
    put(row, "VAR1", pass.variant1);
    if (!supplierCodes && s.columns.of(row, "VX10") >= 0 && s.columns.of(source, "VX10") >= 0) {
        // the variant quantities, as ElabVarVx copies them: each a field both rows must have
        for (const char *field : {"VX00", "VX1", "VX2", "VX3", "VX4", "VX5", "VX6", "VX7", "VX8", "VX9", "VX10"}) {
            const int at = s.columns.of(row, field), given = s.columns.of(source, field);
            if (at < 0 || given < 0) {
                // a field one of the rows lacks: refused by its name, as ElabVarVx refuses it
                row[QLatin1String(field)].setValue(source[QLatin1String(field)].Value());
                continue;
            }
            row[at].setValue(source[given].Value());
            written[size_t(at)] = true;
        }
    }
    if (mode == 2 && code == 0)
        copy(row, source, "DIST");
    if ((call.targetRowsTable.startsWith(QLatin1String("tbComm")) &&
         call.sourceTag == QLatin1String("Mandati di fatturazione")) ||
        code == -5) {
        for (const char *field : {"TIPO", "CODICE_OPER", "CODCENTRO", "NUMLAV", "FI"})
            copy(row, source, field);
        if (code == -5) {
            copy(row, source, "RIFOF");
            copy(row, source, "POSIZIONE");
        }
    } else if (code == -4 && mode != 103) {
        put(row, "TIPO", articleRow ? QStringLiteral("A") : QStringLiteral("V"));
    }
    if (o.FrzMovOrd && (causal == 9 || causal == 25))
        put(row, "SQZART", s.chosen);
    // the reference of the row's origin
    if (call.mode != 4 && call.mode != 41 && !among(code, {0, -1, -5, -55, -7, -6, -89, -88})) {
        QVariant reference;
        if (run.orderFamily())
            reference = optionalField(sourceHead, QStringLiteral("NUMERO_DOC"));
        else if (run.orderSchedule())
            reference = optionalField(source, code == -45 ? QStringLiteral("SQZ") : QStringLiteral("NUMERO_DOC"));
        else
            reference = optionalField(source, QStringLiteral("RIFOCF"));
        put(row, "RIFOCF", reference);
    }
    if (run.customerOrderNotes())
        for (const char *field : {"NOTE10", "NOTE11", "NOTE20", "NOTE21", "DATA", "SAL"})
            copy(row, source, field);
    for (const char *field : {"CODDS", "CODDSSP", "CODDSVR"})
        copy(row, source, field);
    if (quantity != 0) {
        put(row, "PESONETTO", optionalNumber(source, QStringLiteral("PESONETTO")) / quantity);
        if (!optionalField(source, QStringLiteral("TARA")).isNull() &&
            source.fields().indexOf(QStringLiteral("TARA")) >= 0)
            put(row, "TARA", optionalNumber(source, QStringLiteral("TARA")) / quantity);
    }
    // the packaging levy
    if (among(code, {10, 25, 0, -2, -4, -5, -55}) && GSession().ConfAnniOK && sourceArticle && mode < 100 &&
        !run.orderSchedule() && row.fields().indexOf(QStringLiteral("PREZZ_CONAI")) >= 0) {
        if (!s.levies) {
            s.levies = std::make_shared<db::Recordset>();
            s.levies->Open(QStringLiteral("SELECT TOP(0) CODMAT FROM tbCnMateriali"),
                           connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf")),
                           db::adOpenStatic, db::adLockReadOnly);
        }
        ElabConai(s.levies, *s.article, targetHead, row);
        // the levy, when it applies, sets its four fields together
        if (!row[QStringLiteral("CONTRIBCONAI")].isNull())
            for (const char *field : {"PESONETTO", "CONTRIBCONAI", "QUANTITACONAI", "PREZZ_CONAI"})
                mark(QLatin1String(field));
    }
    if (s.holdRows) {
        QList<int> columns;
        QVariantList values;
        for (int c = 0; c < int(written.size()); ++c)
            if (written[size_t(c)]) {
                columns << c;
                values << row[c].Value();
            }
        if (columns != s.heldColumns) {
            writeHeldRows(run);
            s.heldColumns = columns;
        }
        s.heldRows << values;
        if (s.mirrored)
            holdMirrorRow(run, row, written);
        row.CancelUpdate();
        if (s.heldRows.size() >= heldRowsPerStatement)
            writeHeldRows(run);
    } else {
        row.Update();
        s.lastTargetRow = row.value(QStringLiteral("SQZ"));
        s.rowTarget = s.lastTargetRow;
    }
    if (sourceArticle) {
        double weighed = quantity;
        AggiornaPesoTara(QStringLiteral("+"), targetHead, *s.article, weighed);
    }
    if (!s.holdRows)
        mirrorRow(run);
    if (sourceArticle)
        lastSalePrice(run, pass, pass.startingPrice);
}

// The target rows held so far, appended in their order, then their fiscal mirror rows.
void FulfilmentStockSteps::writeHeldRows(FulfilmentRun &run)
{
    RunState &s = state(run);
    if (!s.heldRows.isEmpty()) {
        QStringList names;
        for (const int c : std::as_const(s.heldColumns))
            names << s.rowBuffer->fields().Item(c).Name();
        insertRows(run.connection(), run.call().targetRowsTable, names, s.heldRows);
        s.heldRows.clear();
    }
    if (!s.heldMirrorRows.isEmpty()) {
        insertRows(run.connection(), s.mirror->rowsTable(), s.heldMirrorColumns, s.heldMirrorRows);
        s.heldMirrorRows.clear();
    }
}

// The fiscal mirror row of a held target row (`row`, the record being added, with the columns
// it sets marked in `written`): made from the row as the table will hold it (the columns it
// leaves and the mirror reads at their constant defaults), and held to be written after the
// target rows.
void FulfilmentStockSteps::holdMirrorRow(FulfilmentRun &run, db::Recordset &row, const std::vector<bool> &written)
{
    RunState &s = state(run);
    const FulfilmentCall &call = run.call();
    if (s.targetDefaults.isEmpty()) {
        // the target rows table, named with or without its catalogue
        QString catalogue, table = call.targetRowsTable;
        if (const qsizetype dot = table.indexOf(QLatin1String(".dbo."), 0, Qt::CaseInsensitive); dot >= 0) {
            catalogue = table.left(dot);
            table = table.mid(dot + 5);
        }
        const std::shared_ptr<const db::InsertColumns> columns =
            db::insertColumns(*run.connection().session(), catalogue, table);
        for (int c = 0; c < row.fields().Count(); ++c) {
            QVariant fallback;
            const QString name = row.fields().Item(c).Name();
            for (const db::InsertColumn &column : columns->columns)
                if (column.defaultKnown && column.name.compare(name, Qt::CaseInsensitive) == 0)
                    fallback = column.defaultValue;
            s.targetDefaults << fallback;
            if (fiscalMirrorRowColumns().contains(name, Qt::CaseInsensitive))
                s.mirrorReads << c;
        }
    }
    // what the row leaves to the table, in the columns the mirror reads
    for (const int c : std::as_const(s.mirrorReads))
        if (!written[size_t(c)])
            row[c].setValue(s.targetDefaults.value(c));
    if (!s.mirror)
        s.mirror = std::make_unique<FiscalWarehouseMirror>(call.connection);
    db::Recordset &head = *call.targetHead;
    QString reference = call.targetCode.trimmed() + u'-' + optionalText(head, QStringLiteral("NUMERO")).trimmed() +
                        optionalText(head, QStringLiteral("NUMEROBIS")).trimmed();
    FiscalMirrorRow mirrored;
    if (!fiscalMirrorRow(*s.mirror, run.movementCausal(), reference, head, row, mirrored))
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("MagazFiscal"), QStringLiteral("MovInvv()"));
    if (mirrored.columns.isEmpty())
        return;
    if (mirrored.columns != s.heldMirrorColumns) {
        // rows of other columns go first, in their order
        if (!s.heldMirrorRows.isEmpty())
            writeHeldRows(run);
        s.heldMirrorColumns = mirrored.columns;
    }
    s.heldMirrorRows << mirrored.values;
}

// Modes 6 and 7: the reduced row of the movement head the run added.
void FulfilmentStockSteps::copyRow(FulfilmentRun &run, const FulfilmentPass &pass)
{
    RunState &s = state(run);
    const db::RecordsetPtr &copyRows = run.copyTarget();
    if (!copyRows)
        return;
    db::Recordset &row = *copyRows;
    db::Recordset &source = *run.call().sourceRows;
    row.AddNew();
    put(row, "NUMERO_DOC", run.newHeadKey());
    const bool articleRow = optionalNumber(source, QStringLiteral("NUMERO")) > 0 && !pass.code.trimmed().isEmpty();
    put(row, "NUMERO", qlonglong(articleRow && s.article && !s.article->Eof() ? s.articleNumber : 0));
    put(row, "CODICE", pass.code);
    put(row, "CODICE1", pass.secondCode);
    put(row, "DESCRIZION", pass.description);
    put(row, "UNITA_MIS1", pass.unit);
    if (optionalNumber(source, QStringLiteral("UNITA_MIS2")) > 0)
        copy(row, source, "UNITA_MIS2");
    const double f = pass.unitFactor;
    put(row, "QUANTITA", f >= 1 ? pass.quantity * f : (f > 0 ? pass.quantity / f : pass.quantity));
    put(row, "PREZZ_ACQU", f >= 1 ? pass.rowCost / f : (f > 0 ? pass.rowCost * f : pass.rowCost));
    put(row, "VALUTA", pass.exchange);
    put(row, "PREZZ_VEND",
        ArrotDec(optionalNumber(source, QStringLiteral("PREZZ_VEND")) * run.call().coefficient, GOptions().NumDecPrz));
    put(row, "CODICE_IVA", pass.vatRate);
    put(row, "ALIQCOD", qlonglong(pass.vatCode));
    for (const char *field : {"PERC_IND", "COLLPES", "NOTE"})
        copy(row, source, field);
    put(row, "CODICE_CF", qlonglong(pass.rowParty));
    put(row, "VAR", pass.variant);
    put(row, "VAR1", pass.variant1);
    for (const char *field : {"CODDS", "CODDSSP", "CODDSVR"})
        copy(row, source, field);
    row.Update();
}

// The row's fiscal mirror: added to the target's fiscal warehouse movement when the movement
// causal keeps the inventory and the target is a document the mirror records.
void FulfilmentStockSteps::mirrorRow(FulfilmentRun &run)
{
    RunState &s = state(run);
    const FulfilmentCall &call = run.call();
    const QString kind = call.targetCode.trimmed();
    if (!run.inventory() || kind.isEmpty() || kind == QLatin1String("2") || kind == QLatin1String("60"))
        return;
    if (!s.mirror)
        s.mirror = std::make_unique<FiscalWarehouseMirror>(call.connection);
    db::Recordset &head = *call.targetHead;
    QString reference = kind + u'-' + optionalText(head, QStringLiteral("NUMERO")).trimmed() +
                        optionalText(head, QStringLiteral("NUMEROBIS")).trimmed();
    if (!MagazFiscal(*s.mirror, fiscalAddRow, run.movementCausal(), QString(), QString(), QString(), -1, reference,
                     head, s.targetRows.get()))
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("MagazFiscal"), QStringLiteral("MovInvv()"));
}

// The customer's last sale price of the article, on the source row's first pass.
void FulfilmentStockSteps::lastSalePrice(FulfilmentRun &run, const FulfilmentPass &pass, double startingPrice)
{
    RunState &s = state(run);
    const FulfilmentCall &call = run.call();
    const long customer = call.picker.lastSaleCustomer.trimmed().toLong();
    if (s.lastSaleDone || !pass.firstPass || run.mode() >= 100 || customer <= 0 || !s.targetRows)
        return;
    s.lastSaleDone = true;
    db::Recordset &row = *s.targetRows;
    const double quantity =
        numberOf(row, QStringLiteral("QUANTITA")) > 0 ? numberOf(row, QStringLiteral("QUANTITA")) : 1;
    const double price = numberOf(row, QStringLiteral("PREZZ_VEND")) / quantity;
    const db::RecordsetPtr last = run.connection().OpenRecordset(
        QStringLiteral("SELECT TOP(1) PREZZ_VEND FROM ") + s.articoli +
            QStringLiteral("tbUltVend WHERE CODICE_CF = ? AND NUMERO = ? ORDER BY SSMA_TimeStamp DESC"),
        {qlonglong(customer), qlonglong(s.articleNumber)});
    const bool same = !last->Eof() && ArrotDec(numberOf(*last, QStringLiteral("PREZZ_VEND")) - price, 6) == 0;
    LastSale sale;
    sale.article = s.articleNumber;
    sale.customer = customer;
    sale.listPrice = numberOf(row, QStringLiteral("PREZZ_ACQU"));
    sale.firstDiscountOrMarkup = numberOf(row, QStringLiteral("SCON_RICAR"));
    sale.secondDiscount = optionalField(row, QStringLiteral("SCONTO1"));
    sale.thirdDiscount = optionalField(row, QStringLiteral("SCONTO2"));
    sale.factor1 = optionalField(row, QStringLiteral("FATMLT1"));
    sale.finalPrice = price;
    sale.purchasePrice = startingPrice;
    sale.discountRow = run.markUp();
    sale.quantity = pass.baseQuantity;
    sale.documentKind = DizionMsg(1527);
    db::Recordset &head = *call.sourceHead;
    sale.documentNumber = among(run.runCode(), {9, -46, 25, 0, -2, -6})
                              ? optionalField(head, QStringLiteral("NUMERO_DOC"))
                              : optionalField(head, QStringLiteral("NUMERO"));
    sale.alternativeCode = pass.secondCode.trimmed();
    // the working date, as the last sales keep their dates
    sale.date = lastSaleDateOf(GSession().DataLavoro);
    sale.variant1 = pass.variant;
    sale.variant2 = pass.variant1;
    sale.note = sale.date;
    sale.user = GSession().Utente;
    if (ElabUltPVend(run.connection(), same ? 1 : 2, sale, s.articoli) != 0)
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("ElabUltPVend"), QStringLiteral("MovInvv()"));
}
