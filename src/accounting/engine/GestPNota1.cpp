#include "accounting/engine/GestPNota1.h"
#include "core/DateTexts.h"

#include "accounting/engine/InvoiceCompletionState.h"
#include "analytics/engine/GestAnalit.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/RowsInsert.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"

#include <cmath>
#include <optional>

namespace invoice_completion
{

QVariant fieldOf(const db::RecordsetPtr &record, const char *field)
{
    if (!record)
        return {};
    // the field found once by its name, then read by its place
    const db::Fields fields = record->fields();
    const int index = fields.indexOf(QLatin1String(field));
    if (index < 0 || !record->hasCurrentRecord())
        return {};
    return fields.Item(index).Value();
}

double numberOf(const db::RecordsetPtr &record, const char *field)
{
    const QVariant v = fieldOf(record, field);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool isSet(const db::RecordsetPtr &record, const char *field)
{
    return numberOf(record, field) != 0;
}

QString textOf(const db::RecordsetPtr &record, const char *field)
{
    return fieldOf(record, field).toString().trimmed();
}

void refuse(int message, const QString &more)
{
    throw PostingRefused{[message, more] { ui::MsgBox(DizionMsg(message) + more, ui::vbInformation, zavroTitle); }};
}

void writeWithoutWaiting(Completion &c, const QString &sql, const QVariantList &values)
{
    const std::shared_ptr<db::Session> session = c.journal.session();
    session->setCommandTimeout(c.journal.CommandTimeout);
    session->executeWithoutWaiting(sql, values);
}

void insertWithoutWaiting(Completion &c, const QString &table, const QStringList &columns,
                          const QList<QVariantList> &rows)
{
    insertRowsWithoutWaiting(c.journal, table, columns, rows);
}

} // namespace invoice_completion

namespace
{

using namespace invoice_completion;

// Message: the entry does not balance (debits, credits, the header's total).
constexpr int entryNotBalanced = 10143;

// The journal's switches (tbConf1 of ANNI, read on the journal's connection): receipts
// (PNSCONTRINI), professional lines (PNPROFESS), VAT rows per account (PNIVACONTO).
QString switchesTable()
{
    return companyTables(QStringLiteral("ANNI")) + QStringLiteral("tbConf1");
}

bool switchSet(const QVariant &value)
{
    return !value.isNull() && value.toInt() != 0;
}

void ask(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbQuestion, zavroTitle);
}

// Outcome of the lookup: go on, or end without writing (with or without a refusal).
enum class Found { entry, blocked };

// Finds the document's entry, checks it may be completed and locks its header for the rest
// of the transaction.
Found findAndLockEntry(Completion &c)
{
    const db::RecordsetPtr &doc = c.document;
    // the numbers are stored trimmed: compared whole, the journal's document index finds them
    QString where;
    QVariantList params;
    const QString number = QString::number(c.number);
    if (c.causal == 9) {
        where = QStringLiteral("DATAREG = ? AND NUMCAUS = ?");
        params << longStoredDate(c.documentDate) << c.causal; // the day's entry, in the journal's form
    } else {
        const QString suffix = textOf(doc, "NUMEROBIS");
        if (!suffix.isEmpty()) {
            where = QStringLiteral("NUMEROBIS = ?");
            params << suffix;
        } else {
            where = QStringLiteral("(NUMEROBIS IS NULL OR RTRIM(NUMEROBIS) = '')");
        }
        if (c.purchase && c.causal == 22) {
            // an intra-EU purchase is found under its own causal, or under the purchase causal 2
            // it may have been posted with
            where += QStringLiteral(" AND NUMCAUS IN (22, 2) AND FATTFORN = ?");
            params << number;
        } else if (c.purchase) {
            where += QStringLiteral(" AND NUMCAUS = ? AND FATTFORN = ?");
            params << c.causal << number;
        } else {
            where += QStringLiteral(" AND NUMDOC = ? AND NUMCAUS = ?");
            params << number << c.causal;
        }
    }
    // the switches not read yet come with the entry, from the one row of tbConf1
    QString switches;
    if (!c.switchesRead)
        for (const char *column : {"PNPROFESS", "PNIVACONTO"})
            switches += QStringLiteral(", (SELECT TOP(1) ") + QLatin1String(column) + QStringLiteral(" FROM ") +
                        switchesTable() + QStringLiteral(") AS Z") + QLatin1String(column);
    const db::RecordsetPtr entry = db::Recordset::fromResult(c.journal.session()->execute(
        QStringLiteral("SELECT NUMREG, BLOC, REGIVA, REGIVACEE, CNTRLFATT, STAMPIVA, NUMPROT, NOTACRED, SOGGETTO, "
                       "DATAREG, NOAPRCHIUD") +
            switches + QStringLiteral(" FROM ") + c.pnota() + QStringLiteral(" WHERE ") + where +
            QLatin1String(c.causal == 22 ? " ORDER BY CASE WHEN NUMCAUS = 22 THEN 0 ELSE 1 END, NUMREG"
                                         : " ORDER BY NUMREG"),
        params));
    if (entry->Eof())
        refuse(105);
    const auto value = [&entry](const char *field) { return entry->value(QLatin1String(field)); };
    if (!c.switchesRead) {
        c.professionalLines = switchSet(value("ZPNPROFESS"));
        c.perAccountVat = switchSet(value("ZPNIVACONTO"));
        c.switchesRead = true;
    }
    if (c.purchase && value("CNTRLFATT").toInt() != 0 && textOf(doc, "FATTFORN").isEmpty())
        c.notices.afterCommit([] { ask(104); });
    if (value("BLOC").toInt() != 0)
        return Found::blocked;
    c.numReg = value("NUMREG").toInt();
    c.entryRegister = value("REGIVA").toString().trimmed();
    c.entryEuRegister = value("REGIVACEE").toString().trimmed();
    c.creditNote = value("NOTACRED").toInt() != 0;
    c.soggetto = value("SOGGETTO").toInt();
    c.entryDate = value("DATAREG").toString().trimmed();
    c.entryOpenItems = value("NOAPRCHIUD").toInt() != 0;
    // the posting settings (tbVincoli's single row) with the kind of the entry's VAT register,
    // read on the chart's session while the journal's connection checks and locks the entry
    const int registerNumber = c.entryRegister.toInt();
    const std::shared_ptr<db::PendingRead> settingsRead =
        registerNumber > 0
            ? c.chart->executeLater(QStringLiteral("SELECT TOP(1) *, (SELECT TIPO FROM tbRegistri WHERE REGIVA = ?) "
                                                   "AS ZTIPOREGIVA FROM tbVincoli"),
                                    {registerNumber})
            : c.chart->executeLater(QStringLiteral("SELECT TOP(1) * FROM tbVincoli"));
    if (c.purchase && doc && doc->fields().indexOf(QStringLiteral("NUMEROPROT")) >= 0)
        doc->fields().Item(QStringLiteral("NUMEROPROT")).setValue(value("NUMPROT"));
    if (value("CNTRLFATT").toInt() == 0)
        throw PostingRefused{[] { ask(106); }};
    if (value("STAMPIVA").toInt() != 0)
        throw PostingRefused{[] { ask(107); }};
    askBeforeWriting(c);

    // the lock on the header, held until the transaction ends; another workstation
    // holding it refuses the completion. A pessimistic read inside the transaction takes the
    // lock with the row; the header read with it is the one stage 2 completes.
    auto header = std::make_shared<db::Recordset>();
    header->Open(QStringLiteral("SELECT * FROM ") + c.pnota() + QStringLiteral(" WHERE NUMREG = ?"), c.journal,
                 db::adOpenKeyset, db::adLockPessimistic, {c.numReg});
    if (header->Eof())
        header->LockCurrent(); // a header gone since the lookup: fails as a lock on no record
    c.header = header;

    const db::RecordsetPtr settings = db::Recordset::fromResult(settingsRead->result());
    c.settings = PostingSettings{settings, c.purchase};
    if (registerNumber > 0) {
        QVariant kind;
        if (!settings->Eof()) {
            kind = settings->value(QStringLiteral("ZTIPOREGIVA"));
        } else {
            // no settings row: the register alone
            const db::QueryResult r =
                c.chart->execute(QStringLiteral("SELECT TIPO FROM tbRegistri WHERE REGIVA = ?"), {registerNumber});
            if (r.rowCount > 0)
                kind = r.cells[0];
        }
        c.registerType = kind.toString().trimmed();
    }

    c.intraPair = c.causal != 9 && isSet(doc, "CEE") && c.entryEuRegister.toInt() > 0 &&
                  !c.settings.text("GENIVAACEE").isEmpty() && !c.settings.text("GENIVAVCEE").isEmpty();
    // the entry's rows, read on the locked entry: their answer comes with the header's update
    sendEntryRowsRead(c);
    return Found::entry;
}

// The chart's analytic rows for the entry's causal and accounts as this completion wrote
// them, sent on the chart's session so that they come while the journal's connection reads
// the entry back (checkBalance); the analytic engine takes them when the entry read names the
// same causal and accounts. Not sent when the withholding engine writes the entry first, nor
// for an entry that takes no analytic movement.
void sendAnalyticChart(Completion &c)
{
    const db::RecordsetPtr header = c.completedHeader ? c.completedHeader : c.header;
    const QVariant causAna = fieldOf(header, "CAUSANA");
    if (causAna.isNull() || causAna.toDouble() == 0 || c.entryAccounts.isEmpty() ||
        (c.purchase && isSet(c.document, "RITENUTA")))
        return;
    c.analyticChart =
        std::make_shared<const AnalyticChartRead>(sendAnalyticChartRead(c.chart, causAna, c.entryAccounts));
}

// Debits, credits and the header's total agree, or the completion is refused naming them.
void checkBalance(Completion &c)
{
    // the sums come with the entry's rows and movement, which the analytic engine reads next
    const std::shared_ptr<db::Session> session = c.journal.session();
    session->setCommandTimeout(c.journal.CommandTimeout);
    const auto entry = std::make_shared<const AnalyticEntry>(readAnalyticEntry(*session, c.year, c.numReg));
    c.entryRead = entry;
    const double debits = ArrotDec(entry->debits);
    const double credits = ArrotDec(entry->credits);
    const double dare = ArrotDec(entry->dare);
    if (std::fabs(debits - credits) > 0.001 || std::fabs(debits - dare) > 0.001) {
        const int d = GCurrency().NumDec;
        refuse(entryNotBalanced, QStringLiteral(" (") + QString::number(debits, 'f', d) + QStringLiteral(" / ") +
                                     QString::number(credits, 'f', d) + QStringLiteral(" / ") +
                                     QString::number(dare, 'f', d) + u')');
    }
}

} // namespace

int GestPNota1(qint32 ap0, const QString &ap00, short &ap2, qint32 codcf, const QString &Nomcf, qint32 codpag,
               double &totxxx, double &totiva, const db::RecordsetPtr &MyrdO, const db::RecordsetPtr &MyrdOO,
               short apAnaTes, const QString &DtloginAnn0, const GestPNota1Options &options)
{
    return atRoutineBoundary(QStringLiteral("Sect. GestPNota1()"), -1, [&]() -> int {
        bool takingsByAccount = false;
        if (ap2 == 99) {
            ap2 = 9;
            takingsByAccount = true;
        }

        ConnectionPtr journal = options.journal;
        if (!journal) {
            QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTABPN.mdf");
            db::RecordsetPtr none;
            if (ApriDBAdo(nullptr, nullptr, file, QString(), journal, none) != 0)
                return -1;
        }

        // The switches, read on the journal's connection (the open items the completion
        // writes are in the same catalogue): the receipts' causal 34 is completed only with
        // receipts on, so for it they are read first; for the others they come with the
        // entry's lookup. The posting settings are read with the entry's VAT register.
        std::optional<db::QueryResult> conf;
        if (ap2 == 34) {
            conf = journal->session()->execute(
                QStringLiteral("SELECT TOP(1) PNSCONTRINI, PNPROFESS, PNIVACONTO FROM ") + switchesTable());
            if (conf->rowCount == 0 || !switchSet(conf->cells[0]))
                return 0;
        }

        double newTotxxx = totxxx, newTotiva = totiva;
        const int result =
            runPosting(*journal, options.notices, QStringLiteral("Sect. GestPNota1()"), [&](PostingNotices &notices) {
                Completion c(*journal, notices, DtloginAnn0.isEmpty() ? GSession().AnnoTab : DtloginAnn0);
                c.journalHandle = journal;
                c.chart =
                    db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")));
                c.document = MyrdO;
                c.rows = MyrdOO;
                c.number = ap0;
                c.documentDate = ap00;
                c.causal = ap2;
                c.codcf = codcf;
                c.partyName = Nomcf;
                c.codpag = codpag;
                c.takingsByAccount = takingsByAccount;
                if (conf) {
                    c.professionalLines = switchSet(conf->cells[1]);
                    c.perAccountVat = switchSet(conf->cells[2]);
                    c.switchesRead = true;
                }
                c.purchase = textOf(MyrdO, "CLFR_CAUS") == QLatin1String("F") &&
                             textOf(MyrdO, "TIPO_CAUS") == QLatin1String("C");
                const double cambio = numberOf(MyrdO, "CAMBIO");
                c.cambio = cambio > 0 ? cambio : 1.0;
                c.professional = ap2 == 1 && (numberOf(MyrdO, "RITACC") > 0 || numberOf(MyrdO, "ENASARCO") > 0);
                c.totxxx = totxxx;
                c.totiva = totiva;

                if (findAndLockEntry(c) == Found::blocked)
                    return;
                // the integrative contribution, by the switches read with the entry
                const double integrat = numberOf(MyrdO, "INTEGRAT");
                if (c.professional && (isSet(MyrdO, "RITENUTA") || c.professionalLines) && integrat > 0) {
                    c.contribution = ArrotDec(c.cambio * numberOf(MyrdO, "TOTXXX") * integrat / 100);
                    c.contributionVat = ArrotDec(numberOf(MyrdO, "PERC_IVA") * c.contribution / 100);
                }
                analyseDocumentRows(c);
                sendChartDescriptions(c);
                writeVatRegisterRows(c);
                completeEntryHeaderAndRows(c);
                completeOpenItemsAndRows(c);
                sendAnalyticChart(c);
                // the chart's session back to the pool, for the engines (held by the analytic
                // chart's read while that is in flight)
                c.chart.reset();
                checkBalance(c);
                // the engines read the finished entry inside the transaction; their windows
                // open after the commit. One that may have written the entry has it checked again.
                if (handToEngines(c, apAnaTes, options.showWindows, options.engines))
                    checkBalance(c);
                newTotxxx = c.totxxx;
                newTotiva = c.totiva;
            });
        if (result == 0) {
            totxxx = newTotxxx;
            totiva = newTotiva;
        }
        return result;
    });
}
