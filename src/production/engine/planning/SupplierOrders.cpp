/*
 * Turns the groups listed by PianiffOF1 into documents, one per group. For each group PianiffOF2
 * reads the supplier, then runs one posting: it numbers and saves a header, selects the plan rows
 * by supplier and section, and lets MovInvv create the order rows with their stock effects. The
 * header, the rows and the run share one connection, so all of it falls under the same posting. A
 * group that fails ends the loop, and the groups after it are not tried. The step text is updated
 * along the way so that an error can name the stage it came from.
 */
#include "production/engine/planning/SupplierOrders.h"

#include "articles/engine/FulfilmentStockSteps.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "documents/engine/DocumentNumbering.h"
#include "documents/engine/fulfilment/FulfilmentRun.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

namespace production
{
namespace
{

QString catalogueFile(const char *file)
{
    return GCompanyFolder().PathDitta + QLatin1String(file);
}

// The header table depends on the document kind, so its columns may differ; one that is absent is
// skipped without notice. A mistyped column name therefore shows up only as a field that stays
// empty.
void setIfPresent(db::Recordset &rs, const QString &field, const QVariant &value)
{
    if (rs.fields().indexOf(field) >= 0)
        rs[field].setValue(value);
}

// The supplier's columns the order header takes over, under the header's name when it differs.
const QList<std::pair<const char *, const char *>> &supplierColumns()
{
    // Each first name must also be in the SELECT on tbFornitori in PianiffOF2. A name missing
    // there reads as null, and the header column would then be written as NULL.
    static const QList<std::pair<const char *, const char *>> columns = {{"NOMINATIVO", "NOMIN_CF"},
                                                                         {"PREZZ_LIST", "PREZZ_LIST"},
                                                                         {"ALIQCOD", "ALIQCOD"},
                                                                         {"ALIQIVA", "ALIQIVA"},
                                                                         {"PERC_IVA", "PERC_IVA"},
                                                                         {"PERC_IND", "PERC_IND"},
                                                                         {"VALUTA", "VALUTA"},
                                                                         {"INDIRIZZO", "INDIRIZ_CF"},
                                                                         {"LOCALITA", "LOCALIT_CF"},
                                                                         {"PROVINCIA", "PROVINC_CF"},
                                                                         {"CAP", "CAP_CF"},
                                                                         {"PART_IVA", "PARTIVA_CF"},
                                                                         {"FAX", "FAX"},
                                                                         {"PERS_RIF", "PERS_RIF"},
                                                                         {"SPEDIZIONE", "SPEDIZIONE"},
                                                                         {"PORTO", "PORTO"},
                                                                         {"RESA", "RESA"},
                                                                         {"GARANZIA", "GARANZIA"},
                                                                         {"BANCAINC", "BANCAINC"},
                                                                         {"CODICE_PAG", "CODICE_PAG"},
                                                                         {"BOLLI", "BOLLI"},
                                                                         {"INCASSO", "INCASSO"},
                                                                         {"VARIE", "VARIE"},
                                                                         {"FORZALIQ", "FORZALIQ"},
                                                                         {"SCONTO", "SCONTO"},
                                                                         {"SCONTO1", "SCONTO1"},
                                                                         {"FATTMAGG", "FATTMAGG"},
                                                                         {"FATMLT", "FATMLT"},
                                                                         {"PCPART", "PCPART"},
                                                                         {"RITENUTA", "RITENUTA"},
                                                                         {"ESTERO", "ESTERO"},
                                                                         {"GESTPART", "GESTPART"}};
    return columns;
}

// The e-mail of the customer the plan serves (its first order's customer, when it wants its
// orders mailed); "" for none.
QString planCustomerMail(db::Connection &moviment, const QVariant &plan)
{
    // Sorted so that a plan serving several orders consistently takes the lowest RIFORD.
    const db::QueryResult orders = moviment.session()->execute(
        QStringLiteral("SELECT RIFORD FROM tbTracc1 WHERE CODPIAN = ? GROUP BY RIFORD ORDER BY RIFORD"), {plan});
    if (orders.rowCount == 0)
        return {};
    const db::QueryResult customer = moviment.session()->execute(
        QStringLiteral("SELECT CODICE_CF FROM tbMovOC WHERE NUMERO_DOC = ?"), {orders.cells.value(0)});
    if (customer.rowCount == 0)
        return {};
    // The LEFT JOIN keeps a customer without an address row, whose EMAIL is then null and ends as
    // "". The descending order brings a row with RIFORDF set to the top, so checking the first row
    // is enough.
    const db::QueryResult mail =
        db::pooledSession(connectionStringFor(catalogueFile("CLIENTI.mdf")))
            ->execute(QStringLiteral("SELECT RIFORDF, EMAIL FROM tbClienti LEFT JOIN tbEmailC ON "
                                     "tbClienti.CODICE = tbEmailC.CODICE WHERE "
                                     "tbClienti.CODICE = ? ORDER BY RIFORDF DESC"),
                      {customer.cells.value(0)});
    // Column 0 is RIFORDF, the customer's wish to have orders mailed; without it the address is
    // not used even when there is one.
    if (mail.rowCount == 0 || !mail.cells.value(0).toBool())
        return {};
    return mail.cells.value(1).toString().trimmed();
}

} // namespace

bool PianiffOF2(PlanningWindow &window, const PlanOrderOptions &options, QList<qlonglong> *orders)
{
    // An empty window means PianiffOF1 has listed nothing, so the user gets a message and no
    // connection is opened.
    if (window.groups.isEmpty()) {
        ui::MsgBox(DizionMsg(145), ui::vbInformation, zavroTitle);
        return false;
    }
    QString step = QStringLiteral("Open db(s) ...");
    bool done = false;
    // The caption is passed as a function, so `step` is read when the text is needed and not when
    // the routine starts.
    atRoutineBoundary(
        [&] { return QStringLiteral("Sect. PianiffOF2() - Sect. ") + step; }, 0,
        [&] {
            // The kind is joined into table names and cannot be bound as a parameter: "OF" leads
            // to tbMovOF, tbMovvOF and tbTraccOrdOF. It has to be a suffix for which all three
            // tables exist.
            const QString kind = options.kind;
            auto moviment = std::make_shared<db::Connection>();
            moviment->Open(connectionStringFor(catalogueFile("MOVIMENT.mdf")));
            // Read before any order is created, so a missing causal stops the whole run with
            // nothing written. The check applies to each kind, although only "OF" uses the
            // description.
            const db::QueryResult causal = moviment->session()->execute(
                QStringLiteral("SELECT DESC_CAUS FROM VARIE.dbo.tbCausaliMg WHERE CODICE_CAUS = 9"));
            if (causal.rowCount == 0) {
                ui::MsgBox(DizionMsg(254), ui::vbInformation, zavroTitle);
                return 0;
            }
            const auto clienti = db::pooledSession(connectionStringFor(catalogueFile("CLIENTI.mdf")));
            // Depends on the plan and not on the supplier, so it is read once and written to each
            // header.
            const QString mail = planCustomerMail(*moviment, options.plan);

            step = QStringLiteral("Starting loop ...");
            for (const PlanGroup &group : window.groups) {
                step = QStringLiteral("Create Order (") + QString::number(group.supplier) + QStringLiteral(") ...");
                // The supplier is read afresh for each group, because the window holds only its
                // code and name.
                const db::QueryResult supplier = clienti->execute(
                    QStringLiteral(
                        "SELECT CODICE, NOMINATIVO, PREZZ_LIST, ALIQCOD, ALIQIVA, PERC_IVA, PERC_IND, VALUTA, "
                        "INDIRIZZO, LOCALITA, PROVINCIA, CAP, PART_IVA, FAX, PERS_RIF, SPEDIZIONE, PORTO, "
                        "RESA, GARANZIA, BANCAINC, CODICE_PAG, BOLLI, INCASSO, VARIE, FORZALIQ, VAR2, VAR22, "
                        "SCONTO, SCONTO1, FATTMAGG, FATMLT, PCPART, RITENUTA, ESTERO, GESTPART, ISO, CEE FROM "
                        "tbFornitori WHERE CODICE = ?"),
                    {qlonglong(group.supplier)});
                // Looks a column up by name in the first row. An unknown column, or a supplier
                // that returned no row, gives a null value instead of an error.
                const auto supplierValue = [&](const QString &column) {
                    for (int i = 0; i < supplier.columns.size(); ++i)
                        if (supplier.columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
                            return supplier.cells.value(i);
                    return QVariant();
                };
                // One posting per group: the header, its rows and their stock effects belong
                // together, while each order is independent of the others.
                const int failed =
                    runPosting(*moviment, nullptr, QStringLiteral("Sect. PianiffOF2()"), [&](PostingNotices &notices) {
                        // the header, numbered inside the transaction
                        RecordNumberQuery numberQuery;
                        numberQuery.table = QStringLiteral("tbMov") + kind;
                        numberQuery.extraField = QStringLiteral("NUMEROBIS");
                        const RecordNumber next = nextRecordNumber(*moviment, numberQuery);
                        // The condition is never true, so this opens an empty recordset that has
                        // the table's columns and can take a new row, without loading existing
                        // orders.
                        const db::RecordsetPtr header = moviment->OpenRecordset(QStringLiteral("SELECT * FROM tbMov") +
                                                                                kind + QStringLiteral(" WHERE 1 = 0"));
                        header->AddNew();
                        db::Recordset &h = *header;
                        // Mode 1 takes the number just drawn. Mode 0 has to wait for the first
                        // Update, because it copies NUMERO_DOC from the saved row. Other modes
                        // leave NUMERO unset here.
                        if (options.numberingMode == 1)
                            setIfPresent(h, QStringLiteral("NUMERO"), qlonglong(next.number));
                        setIfPresent(h, QStringLiteral("NUMEROBIS"), next.extra);
                        setIfPresent(h, QStringLiteral("DATA"), options.date);
                        // Only provisional: the delivery date of the first plan row replaces it
                        // once the rows are open.
                        setIfPresent(h, QStringLiteral("DATACONS"), options.date);
                        setIfPresent(h, QStringLiteral("CODICE_CF"), qlonglong(group.supplier));
                        // "OF" takes its description from the causal read above and is marked "F";
                        // any other kind gets -11, "P", no description and an empty CLFR_CAUS.
                        const bool supplierOrder = kind == QLatin1String("OF");
                        setIfPresent(h, QStringLiteral("CODICE_CAUS"), supplierOrder ? -1 : -11);
                        setIfPresent(h, QStringLiteral("DESC_CAUS"),
                                     supplierOrder ? causal.cells.value(0) : QVariant());
                        setIfPresent(h, QStringLiteral("TIPO_CAUS"),
                                     supplierOrder ? QStringLiteral("X") : QStringLiteral("P"));
                        setIfPresent(h, QStringLiteral("CLFR_CAUS"), supplierOrder ? QStringLiteral("F") : QString());
                        setIfPresent(h, QStringLiteral("NOTE"), DizionMsg(1081));
                        setIfPresent(h, QStringLiteral("RICARSCON"), 1);
                        setIfPresent(h, QStringLiteral("CAMBIO"), 1);
                        setIfPresent(h, QStringLiteral("NUMDEC"), GCurrency().NumDec);
                        setIfPresent(h, QStringLiteral("COLLPES1"), GOptions().AutoColPes);
                        setIfPresent(h, QStringLiteral("DEPOSITO"), options.warehouse);
                        // Copies the supplier's terms in one sweep. It comes before the
                        // assignments below, which replace or complete some of these columns.
                        for (const auto &[from, to] : supplierColumns())
                            setIfPresent(h, QLatin1String(to), supplierValue(QLatin1String(from)));
                        // Must follow the copy loop, which has just put the supplier's own VALUTA
                        // into this column.
                        setIfPresent(h, QStringLiteral("VALUTA"), GCurrency().ValutaDes);
                        const QVariant payment = supplierValue(QStringLiteral("CODICE_PAG"));
                        const db::QueryResult paymentKind = moviment->session()->execute(
                            QStringLiteral("SELECT TIPO FROM VARIE.dbo.tbPagam WHERE CODICE_PAG = ?"), {payment});
                        // An unknown or missing payment code returns no row, and TIPO is then
                        // written as NULL.
                        setIfPresent(h, QStringLiteral("TIPO"), paymentKind.cells.value(0));
                        // The null tests leave ABI and CAB unwritten when the supplier has no
                        // value for them; a longer value is cut to five characters.
                        if (!supplierValue(QStringLiteral("VAR2")).isNull())
                            setIfPresent(h, QStringLiteral("ABI"),
                                         supplierValue(QStringLiteral("VAR2")).toString().left(5));
                        if (!supplierValue(QStringLiteral("VAR22")).isNull())
                            setIfPresent(h, QStringLiteral("CAB"),
                                         supplierValue(QStringLiteral("VAR22")).toString().left(5));
                        const QString iso = supplierValue(QStringLiteral("ISO")).toString().trimmed();
                        // All three conditions are needed: ISO "DE" with CEE set gives true and
                        // CODCAUSINT 1, while "IT", a blank ISO or CEE unset gives false and 0.
                        const bool community = !iso.isEmpty() && iso != QLatin1String("IT") &&
                                               supplierValue(QStringLiteral("CEE")).toBool();
                        setIfPresent(h, QStringLiteral("CEE"), community);
                        setIfPresent(h, QStringLiteral("CODCAUSINT"), community ? 1 : 0);
                        setIfPresent(h, QStringLiteral("NOTE1"), mail);
                        // Saves the new header first, because NUMERO_DOC is not assigned in this
                        // routine and is read back from the saved row just below.
                        header->Update();
                        if (options.numberingMode == 0)
                            setIfPresent(h, QStringLiteral("NUMERO"), h.value(QStringLiteral("NUMERO_DOC")));
                        // Formats whichever number was set above. It does not save, so the change
                        // waits for the Update after the plan rows are opened.
                        ElabFrmNm(options.numberFormat, h);

                        // the group's plan rows
                        step =
                            QStringLiteral("Create list (") + QString::number(group.supplier) + QStringLiteral(") ...");
                        // ELAB = 0 restricts the order to plan rows not yet marked as processed.
                        QString statement = QStringLiteral("SELECT * FROM tbOrdForn WHERE CODPIAN = ? AND ELAB = 0 AND "
                                                           "CODICE_CF = ?");
                        QVariantList params{options.plan, qlonglong(group.supplier)};
                        // Set only when the plan was grouped by product code; otherwise supplier
                        // and section identify the rows.
                        if (!group.productCode.isEmpty()) {
                            statement += QStringLiteral(" AND CODICE1 = ?");
                            params << group.productCode;
                        }
                        statement += QStringLiteral(" AND SEZ = ? ORDER BY ");
                        // Values are bound by position, so they have to be appended in the order
                        // of their question marks: plan, supplier, product code if any, section.
                        params << group.section;
                        // DATACONS is text in day-month-year order, so sorting it directly would
                        // put "05042024" before "10032024". It is rebuilt as 05/04/2024 and
                        // converted with style 103, which reads the day first.
                        statement +=
                            options.bySequence
                                ? QStringLiteral("SQZ")
                                : QStringLiteral("CONVERT(datetime, SUBSTRING(DATACONS, 1, 2) + '/' + "
                                                 "SUBSTRING(DATACONS, 3, 2) + '/' + SUBSTRING(DATACONS, 5, 4), 103), "
                                                 "CODICE");
                        const db::RecordsetPtr rows = moviment->OpenRecordset(statement, params);
                        // The first row decides the header's delivery date: the earliest one when
                        // sorted by date, but simply that of the lowest SQZ when sorted by
                        // sequence.
                        if (!rows->Eof())
                            setIfPresent(h, QStringLiteral("DATACONS"), rows->value(QStringLiteral("DATACONS")));
                        header->Update();

                        // the rows through the fulfilment run, with their stock effects
                        FulfilmentCall call;
                        call.mode = 2;
                        call.sourceTag = QStringLiteral("Pianificazione Ordini");
                        call.sourceCaption = DizionMsg(1081);
                        // A plan has no header of its own, so the new order's header serves as
                        // both source and target. Both pointers share one recordset, and a change
                        // through either shows in the other.
                        call.sourceHead = header;
                        call.sourceRows = rows;
                        // The run has to use the posting's own connection: the header saved above
                        // belongs to that transaction.
                        call.connection = moviment;
                        call.targetHead = header;
                        // The target rows start as an empty recordset; their table is given by
                        // name in targetRowsTable.
                        call.targetRows = std::make_shared<db::Recordset>();
                        call.targetRowsTable = QStringLiteral("tbMovv") + kind;
                        call.targetTracesTable = QStringLiteral("tbTraccOrd") + kind;
                        call.coefficient = 1;
                        // Taken from the first plan row and applied to the whole order. The Eof
                        // test comes first because an empty selection has no row to read.
                        call.exactLots = !rows->Eof() && rows->value(QStringLiteral("PERFCORR")).toInt() != 0;
                        call.targetCode = QStringLiteral("7");
                        call.noteRows = options.notes ? 1 : 0;
                        // The notices belong to runPosting, so this pointer is meant for use
                        // within this posting only.
                        call.notices = &notices;
                        // TOP(0) returns the columns without any rows, so the picker gets the
                        // table's structure at little cost. The lots and reservations queries
                        // below fetch at most one NUMERO each.
                        call.picker.articles = moviment->OpenRecordset(QStringLiteral("SELECT TOP(0) * FROM ") +
                                                                       companyTables(QStringLiteral("ARTICOLI")) +
                                                                       QStringLiteral("tbArt"));
                        call.picker.lots = moviment->OpenRecordset(QStringLiteral("SELECT TOP(1) NUMERO FROM ") +
                                                                   companyTables(QStringLiteral("ARTICOLI")) +
                                                                   QStringLiteral("tbSituaz"));
                        call.picker.reservations = moviment->OpenRecordset(
                            QStringLiteral("SELECT TOP(1) NUMERO FROM ") + companyTables(QStringLiteral("ARTICOLI")) +
                            QStringLiteral("tbSituaz0"));
                        call.picker.components = moviment->OpenRecordset(QStringLiteral("SELECT TOP(0) * FROM ") +
                                                                         companyTables(QStringLiteral("ARTICOLI")) +
                                                                         QStringLiteral("tbDistt"));
                        FulfilmentStockSteps steps;
                        // The leading :: picks the global function, since this code sits inside
                        // the production namespace. The steps object is passed along for the stock
                        // side of the run.
                        const FulfilmentOutcome outcome = ::MovInvv(call, steps);
                        // Throwing is what makes the posting fail; a plain return would let it end
                        // as a success. The message box travels inside the exception as a
                        // function, with the step's text copied because `outcome` no longer exists
                        // once the stack unwinds.
                        if (!outcome.ok)
                            throw PostingRefused{[text = outcome.failedStep] {
                                ui::MsgBox(DizionMsg(1081) + QStringLiteral(": ") + text, ui::vbCritical, zavroTitle);
                            }};
                        // Written after the run has succeeded, and needs its own Update because
                        // the header was last saved before the run.
                        setIfPresent(h, QStringLiteral("RUNDOC"), 0);
                        header->Update();
                        // The list is optional. The number is added only after the run and the
                        // last Update have gone through, so a refused order does not appear in it.
                        if (orders)
                            *orders << h.value(QStringLiteral("NUMERO_DOC")).toLongLong();
                    });
                // Stops at the first group that fails. `done` stays false, although numbers of
                // earlier orders remain in `orders`, so a caller that gets false may still find
                // orders there.
                if (failed != 0)
                    return 0;
            }
            step = QStringLiteral("End operations ...");
            // Reached only when each group has been posted.
            done = true;
            return 0;
        });
    return done;
}

} // namespace production
