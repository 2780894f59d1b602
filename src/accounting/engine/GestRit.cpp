/*
 * Keeps the yearly tbRitAcc register in step with one journal entry, either linking the entry to a
 * register row or clearing that link. GestRit checks the header, reads and checks the causal,
 * finds or adds the row, fills it and, for an invoice, hands over to GestRitPag and GestRitPN.
 * Those checks must come before the lookup, because GestRit1 already writes a link when a row is
 * chosen. Register and entry are written on the journal connection, while causals and VAT codes
 * are read through pooled sessions. The helpers turn nulls and texts into plain values, so the
 * steps can test for 0 or empty.
 */
#include "accounting/engine/GestRit.h"

#include "accounting/engine/GestRit1.h"
#include "accounting/engine/GestRitCalc.h"
#include "accounting/engine/GestRitPN.h"
#include "accounting/engine/GestRitPag.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"

#include <QHash>
#include <optional>

namespace
{

QString trimmed(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The value of a named column in one row of a result; null when the column is missing.
QVariant cellOf(const db::QueryResult &r, int row, const char *column)
{
    // The cells lie in one flat list, row after row: with 5 columns, row 2 and column 3 are at 2 *
    // 5 + 3 = 13.
    for (int c = 0; c < r.columns.size(); ++c)
        if (r.columns[c].name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return r.cells.value(row * r.columns.size() + c);
    return {};
}

// Takes row 0 of the result, so the caller must have made sure there is one. Columns are found by
// name in a SELECT *; one that is missing comes back null and reads as 0, false or an empty text.
WithholdingCausal causalOf(const db::QueryResult &r)
{
    auto n = [&](const char *column) { return withholdingNumber(cellOf(r, 0, column)); };
    WithholdingCausal c;
    c.numero = int(n("NUMERO"));
    c.percRit = n("PERCRIT");
    c.percImp = n("PERCIMP");
    c.codTrib = cellOf(r, 0, "CODTRIB");
    c.percCassa = n("PERCCASSA");
    c.soggCass = n("SOGGCASS") != 0;
    c.soggIva = n("SOGGIVA") != 0;
    c.soggRit = n("SOGGRIT") != 0;
    c.soggRitSp = n("SOGGRITSP") != 0;
    c.codIva = n("CODIVA");
    c.codIva1 = int(n("CODIVA1"));
    c.codIvaNon = n("CODIVANON");
    c.codIvaNon1 = int(n("CODIVANON1"));
    c.codIvaSp = n("CODIVASP");
    c.codIvaSp1 = int(n("CODIVASP1"));
    c.contoComp = trimmed(cellOf(r, 0, "CONTOCOMP"));
    c.contoSpes = trimmed(cellOf(r, 0, "CONTOSPES"));
    return c;
}

// The withholding causal: `numero` above 0 that one, else the first of the table; none when
// it does not exist.
std::optional<WithholdingCausal> readCausal(int numero)
{
    const db::QueryResult r =
        numero > 0 ? withholdingSetupRows(withholdingChartFile(),
                                          QStringLiteral("SELECT * FROM tbRitAcc WHERE NUMERO = ?"), {numero})
                   : withholdingSetupRows(withholdingChartFile(),
                                          QStringLiteral("SELECT TOP(1) * FROM tbRitAcc ORDER BY NUMERO"));
    // With no causal asked for, an empty result means that the table itself is empty.
    if (r.rowCount == 0)
        return std::nullopt;
    return causalOf(r);
}

// The invoice's VAT rows with the TIPO_IVA of their codes (-1 for an unknown code).
std::vector<WithholdingVatRow> vatRowsOf(const db::RecordsetPtr &vatRows)
{
    // Each VAT code is looked up once per call, however many rows share it; an unknown code is
    // remembered too, as -1.
    QHash<int, int> kinds;
    std::vector<WithholdingVatRow> out;
    for (vatRows->Requery(); !vatRows->Eof(); vatRows->MoveNext()) {
        const int code = int(withholdingNumber(vatRows->value(QStringLiteral("CODICE_IVA"))));
        auto kind = kinds.constFind(code);
        if (kind == kinds.cend()) {
            const db::QueryResult r = withholdingSetupRows(
                withholdingVatFile(), QStringLiteral("SELECT TIPO_IVA FROM tbAlqIva WHERE CODICE_IVA = ?"), {code});
            kind = kinds.insert(code, r.rowCount > 0 ? int(withholdingNumber(r.cells[0])) : -1);
        }
        out.push_back({withholdingNumber(vatRows->value(QStringLiteral("IMPONIBILE"))),
                       withholdingNumber(vatRows->value(QStringLiteral("IVA"))), *kind});
    }
    // The loop leaves the cursor at the end. It goes back to the first row for the next reader,
    // except in an empty set, where Bof and Eof are both true and there is no row to go to.
    if (!vatRows->Bof() || !vatRows->Eof())
        vatRows->MoveFirst();
    return out;
}

// A catalogue message with the question icon and the OK button, after the commit.
void tellAfterCommit(PostingNotices &notices, int message)
{
    // The number is captured by value because the box opens after this function has returned.
    notices.afterCommit([message] { ui::MsgBox(DizionMsg(message), ui::vbQuestion | ui::vbOKOnly, zavroTitle); });
}

// Changes the field in the current row only; the caller's Update() stores it, so several fields go
// out in one write.
void set(const db::RecordsetPtr &row, const char *field, const QVariant &value)
{
    row->fields().Item(QLatin1String(field)).setValue(value);
}

} // namespace

double withholdingNumber(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return vb::Val(value.toString());
    return value.toDouble();
}

QString withholdingSuffixCondition(const QVariant &numeroBis, QVariantList &params)
{
    const QString suffix = trimmed(numeroBis);
    if (suffix.isEmpty())
        return QStringLiteral(" AND (NUMEROBIS IS NULL OR RTrim(NUMEROBIS) = '')");
    // The value is appended at the end of the list, so a caller must already have bound the
    // placeholders that stand before this condition in its statement.
    params << suffix;
    return QStringLiteral(" AND RTrim(NUMEROBIS) = ?");
}

db::QueryResult withholdingSetupRows(const QString &fileName, const QString &sql, const QVariantList &params)
{
    // The session is not the journal connection, so this must not be used to read back what the
    // running posting has written.
    return db::pooledSession(connectionStringFor(fileName))->execute(sql, params);
}

QString withholdingChartFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
}

QString withholdingVatFile()
{
    return GFolders().PathAltro + QStringLiteral("VARIE.mdf");
}

int GestRit(short &mode, db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows,
            db::RecordsetPtr &vatRows, QString &year, const GestRitOptions &options)
{
    // The parameter is a reference: the caller gets the suffix back and can name the same year's
    // tables.
    if (year.isEmpty())
        year = GSession().AnnoTab;
    auto head = [&header](const char *field) { return header->value(QLatin1String(field)); };
    const double dare = withholdingNumber(head("DARE"));
    const int noPagFatt = int(withholdingNumber(head("NOPAGFATT")));
    // Any of these at 0 ends the call before a transaction is opened.
    if (dare == 0 || withholdingNumber(head("CODICE_CF")) == 0 || noPagFatt == 0 ||
        withholdingNumber(head("GESTRIT")) == 0)
        return 0;
    const bool payment = noPagFatt == 1;
    const QVariant numReg = head("NUMREG");
    const QString registerTable = QStringLiteral("tbRitAcc") + year;

    // A plain return inside this function ends the withholding work without an error, so the
    // journal posting around it still goes through.
    return runPosting(journal, options.notices, QStringLiteral("Sect. GestRit()"), [&](PostingNotices &notices) {
        // Removal and lookup need an existing row, so an empty register ends them at once; mode 0
        // goes on because it may add the first row.
        if ((mode == 1 || mode == 20) &&
            journal.OpenRecordset(QStringLiteral("SELECT TOP(1) NUMERO FROM ") + registerTable)->Eof())
            return;

        // The causal and its checks come before anything is linked or written.
        const int ownCausal = noPagFatt == 2 ? int(withholdingNumber(head("CODCAUSRIT"))) : 0;
        // Stays at its defaults for a removal, which clears the link without needing a causal and
        // so cannot be stopped by a bad one.
        WithholdingCausal causal;
        if (mode != 1) {
            // A payment, or an invoice whose CODCAUSRIT is 0, passes 0 and gets the causal with
            // the lowest NUMERO.
            const std::optional<WithholdingCausal> read = readCausal(ownCausal);
            // Only a causal named by the invoice is reported as missing here. If the table is
            // empty and none was named, the default causal has no CONTOCOMP and stops at message
            // 401 below.
            if (!read && ownCausal > 0)
                return tellAfterCommit(notices, 399);
            if (read)
                causal = *read;
            // A causal named by the invoice that carries a VAT code must agree with the entry's
            // ALIQCOD: 22 against 10 gives message 400, while a CODIVA1 of 0 accepts any code.
            if (ownCausal > 0 && causal.codIva1 > 0 && causal.codIva1 != int(withholdingNumber(head("ALIQCOD"))))
                return tellAfterCommit(notices, 400);
            if (causal.contoComp.isEmpty())
                return tellAfterCommit(notices, 401);
            // A PERCCASSA of 4 without SOGGIVA needs a CODIVANON1 other than 0; with SOGGIVA set,
            // that code is not asked for.
            if (causal.percCassa > 0 && !causal.soggIva && causal.codIvaNon1 == 0)
                return tellAfterCommit(notices, 402);
        }

        // The register row: by the entry's link, or chosen in the pick list.
        const bool linked = withholdingNumber(head("PREFATTOK")) != 0;
        // Outside removal, an entry not yet linked goes to the pick list in two cases: an ordinary
        // payment, which looks for its invoice, and the invoice of a pre-invoice, which looks for
        // the payment already registered. The others search directly and may find nothing, in
        // which case mode 0 adds a row.
        const bool preInvoice = withholdingNumber(head("PREFATTURA")) != 0;
        db::RecordsetPtr row;
        if (mode == 1 || linked || (noPagFatt != 2 && preInvoice) || (noPagFatt != 1 && !preInvoice)) {
            // A payment is found by its entry alone: the row's document date and suffix are
            // those of the invoice, which the payment's entry does not carry.
            QVariantList params{numReg};
            QString condition;
            if (payment) {
                condition = QStringLiteral("MovPag = ?");
            } else {
                // The placeholders must be filled in this order: entry number, document date, then
                // the suffix if there is one.
                condition = QStringLiteral("MovFatt = ? AND RTrim(DATA) = ?");
                params << trimmed(head("DATADOC"));
                condition += withholdingSuffixCondition(head("NUMEROBIS"), params);
            }
            // Should several rows match, the one with the lowest NUMERO is the current row and the
            // one worked on.
            row = journal.OpenRecordset(QStringLiteral("SELECT * FROM ") + registerTable + QStringLiteral(" WHERE ") +
                                            condition + QStringLiteral(" ORDER BY NUMERO"),
                                        params);
        } else {
            // -1 asks for rows that have a payment and no invoice, 0 for rows that have an invoice
            // and no payment.
            const qint32 chosen =
                GestRit1(noPagFatt == 2 && preInvoice ? -1 : 0, journal, header, year, {options.showWindow, &notices});
            // Without a choice nothing is linked, and no row is added in its place.
            if (chosen < 1)
                return;
            // Opened after GestRit1 has stored the link, so the tests on MOVFATT and MOVPAG below
            // see it.
            row = journal.OpenRecordset(
                QStringLiteral("SELECT * FROM ") + registerTable + QStringLiteral(" WHERE NUMERO = ?"), {chosen});
        }
        // Holds a reference to the variable, so it also reads the row that is opened later in
        // place of an empty result.
        auto reg = [&row](const char *field) { return row->value(QLatin1String(field)); };

        if (mode == 1) {
            if (row->Eof())
                return;
            // Only this entry's side is cleared; the other entry's link and dates stay.
            if (payment) {
                set(row, "MOVPAG", 0);
                set(row, "DATPAG", QString());
            } else {
                set(row, "MOVFATT", 0);
                set(row, "DATFATT", QString());
                set(row, "DATA", QString());
                for (const char *field :
                     {"TOTA", "TOTC", "TOTD", "TOTE", "TOTF", "TOTG", "TOTH", "TOTI", "TOTL", "SOMMAPAG"})
                    set(row, field, 0);
            }
            row->Update();
            // Tested after this side has been cleared: removing invoice 120 deletes the row when
            // MOVPAG is 0, but keeps it when MOVPAG is 135.
            if (withholdingNumber(reg("MOVPAG")) == 0 && withholdingNumber(reg("MOVFATT")) == 0)
                row->Delete();
            return;
        }
        // Mode 20 ends here, after the lookup and any link GestRit1 has stored, and before amounts
        // are written.
        if (mode != 0)
            return;

        // Eof comes first because an empty result has no TOTG to read. The check stands before the
        // first change to the row, so a refusal leaves its amounts alone.
        if (!row->Eof() && withholdingNumber(reg("TOTG")) > 0 && (causal.codIvaSp1 == 0 || causal.contoSpes.isEmpty()))
            return tellAfterCommit(notices, 403);
        if (row->Eof()) {
            // TOP(0) brings no rows, only the columns that AddNew needs.
            const db::RecordsetPtr added =
                journal.OpenRecordset(QStringLiteral("SELECT TOP(0) * FROM ") + registerTable);
            added->AddNew();
            set(added, payment ? "MOVPAG" : "MOVFATT", numReg);
            // NUMERO is not set here: it is read back after the insert and used to reopen the row,
            // so a new row and a found one are treated alike from here on.
            added->Update();
            const QVariant numero = added->value(QStringLiteral("NUMERO"));
            row = journal.OpenRecordset(
                QStringLiteral("SELECT * FROM ") + registerTable + QStringLiteral(" WHERE NUMERO = ?"), {numero});
        }

        if (payment) {
            set(row, "DATPAG", head("DATAREG"));
            set(row, "DATVERS", head("DATAREG"));
            // A payment without an invoice has only its DARE to record. The invoice, when it
            // comes, overwrites TOTA and TOTE with its own figures; a row that already has an
            // invoice keeps them.
            if (withholdingNumber(reg("MOVFATT")) == 0) {
                set(row, "TOTA", dare);
                set(row, "TOTE", dare);
            }
        } else {
            vatRows = journal.OpenRecordset(QStringLiteral("SELECT * FROM tbRegIva") + year +
                                                QStringLiteral(" WHERE NUMREG = ? AND NOVIS = 0 ORDER BY SQZ"),
                                            {numReg});
            // The row's own percentages are passed along with the causal and are read before the
            // defaults below are filled in, so one not yet set arrives as 0.
            const WithholdingAmounts a = withholdingOfInvoice(
                vatRowsOf(vatRows), causal, withholdingNumber(reg("PERCIMP")), withholdingNumber(reg("PERCRIT")));
            const std::pair<const char *, double> amounts[] = {
                {"TOTA", a.totA}, {"TOTB", a.totB}, {"TOTC", a.totC},        {"TOTD", a.totD},
                {"TOTE", a.totE}, {"TOTF", a.totF}, {"TOTG", a.totG},        {"TOTH", a.totH},
                {"TOTI", a.totI}, {"TOTL", a.totL}, {"SOMMAPAG", a.sommaPag}};
            for (const auto &[field, value] : amounts)
                set(row, field, value);
            set(row, "DATFATT", head("DATAREG"));
            set(row, "NUMFATT", vb::Val(trimmed(head("FATTFORN"))));
            set(row, "FATTFORN", head("NUMDOC"));
            set(row, "NUMEROBIS", trimmed(head("NUMEROBIS")));
            set(row, "DATA", head("DATADOC"));
        }
        set(row, "CODICE_CF", head("CODICE_CF"));
        set(row, "NOMINATIVO", head("NOMINATIVO"));
        // The causal fills only what the row lacks, so a code or rate already stored there
        // survives another posting.
        if (withholdingNumber(reg("CODTRIB")) == 0)
            set(row, "CODTRIB", causal.codTrib);
        if (withholdingNumber(reg("PERCRIT")) == 0)
            set(row, "PERCRIT", causal.percRit);
        // Here 100 counts as not set, like 0: a stored 50 stays, while 0 or 100 takes the causal's
        // PERCIMP.
        if (const double share = withholdingNumber(reg("PERCIMP")); share == 0 || share == 100)
            set(row, "PERCIMP", causal.percImp);
        set(row, "CODCAUSRIT",
            withholdingNumber(head("CODCAUSRIT")) > 0 ? int(withholdingNumber(head("CODCAUSRIT"))) : causal.numero);
        set(row, "CNTRLFATT", 1);
        // Stored before the instalments and entry lines are restated, since GestRitPN is handed
        // this same row.
        row->Update();

        // A payment stops at the register; only an invoice changes instalments and entry lines,
        // after which the lines are read again so the caller does not hold the old ones.
        if (!payment) {
            double net = withholdingNumber(reg("SOMMAPAG"));
            GestRitPag(journal, header, net);
            GestRitPN(journal, header, rows, vatRows, causal, row, year);
            rows = journal.OpenRecordset(QStringLiteral("SELECT * FROM tbPNotaa") + year +
                                             QStringLiteral(" WHERE NUMREG = ? ORDER BY SQZ"),
                                         {numReg});
        }
        // The register row is offered to no window: this system's main window has no
        // withholding movements tool to show it in.
    });
}
