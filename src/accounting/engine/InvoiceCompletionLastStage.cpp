// The last stage of an invoice entry's completion: the entry's open items through the
// payment-term engine, the down-payment and rounding-discount rows with the party's
// counter-row, the packaging contribution row, the totals of a self-invoice, and the engines
// the entry is handed to (withholding, analytic, treasury, Intrastat). Everything runs inside
// the completion's transaction on its CONTABPN connection; the open items of ANNI are written
// on the same connection by their cross-catalogue name, so that a failure anywhere leaves
// the entry, its open items and the engines' records as they were.
#include "accounting/engine/GestIntra.h"
#include "accounting/engine/InvoiceCompletionState.h"
#include "accounting/engine/terms/CalcPg.h"
#include "core/DateTexts.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "platform/db/Session.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"

#include <optional>
#include <utility>

namespace invoice_completion
{

namespace
{

// Messages: the cash account or the rounding-discount account is missing from the chart.
constexpr int downPaymentAccountMissing = 109;
constexpr int discountAccountMissing = 110;

QString anniTables()
{
    return companyTables(QStringLiteral("ANNI"));
}

bool selfInvoice(const Completion &c)
{
    return GOptions().AutoFatt && GOptions().AutoFattCod > 0 && c.causal == GOptions().AutoFattCod;
}

// The date the open items count from: the document's DATA, else the date given by the caller.
QString scheduleDate(const Completion &c)
{
    const QString date = textOf(c.document, "DATA");
    return date.isEmpty() ? c.documentDate : date;
}

std::optional<int> yearOf(const QString &dateText)
{
    const std::optional<QDate> date = dateOfStoredText(dateText);
    if (!date)
        return std::nullopt;
    return date->year();
}

// The chart's descriptions of an account; nothing when the account is not in the chart.
std::optional<std::pair<QVariant, QVariant>> chartAccount(const Completion &c, const QString &account)
{
    if (account.isEmpty())
        return std::nullopt;
    const db::QueryResult r =
        c.chart->execute(QStringLiteral("SELECT DESCR1, DESCR2 FROM tbPConti WHERE CODCONTO = ?"), {account});
    if (r.rowCount == 0)
        return std::nullopt;
    return std::make_pair(QVariant(r.cells[0].toString().left(30)), QVariant(r.cells[1].toString().left(10)));
}

void addRow(Completion &c, const QString &account, const QVariant &descr1, const QVariant &descr2, bool debit,
            double amount, const QString &note, int generated)
{
    const double rounded = ArrotDec(amount);
    c.entryAccounts << account.trimmed();
    writeWithoutWaiting(c,
                        QStringLiteral("INSERT INTO ") + c.pnotaa() +
                            QStringLiteral(" (NUMREG, NUMCONTO, DESCR1, DESCR2, DAREAVERE, IMPORTO, IMPORTO1, NOTE, "
                                           "PROFESS, GENERATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                        {c.numReg, account, descr1, descr2, debit ? QStringLiteral("D") : QStringLiteral("A"),
                         debit ? QVariant(rounded) : QVariant(), debit ? QVariant() : QVariant(rounded), note,
                         generated});
}

// The completed entry header as stage 2 wrote it, for the open items and the engines; read
// again after a write changed it (forgetEntryHeader).
db::RecordsetPtr entryHeader(Completion &c)
{
    if (c.completedHeader && c.completedHeader->State() != 0)
        return c.completedHeader;
    auto header = std::make_shared<db::Recordset>();
    header->Open(QStringLiteral("SELECT * FROM ") + c.pnota() + QStringLiteral(" WHERE NUMREG = ?"), c.journal,
                 db::adOpenKeyset, db::adLockOptimistic, {c.numReg});
    c.completedHeader = header;
    return header;
}

// The open items of the entry through the payment-term engine (journal mode "1001").
void writeOpenItems(Completion &c)
{
    if (!c.openItems || selfInvoice(c) || !c.rescheduleOpenItems)
        return;
    const db::RecordsetPtr header = entryHeader(c);
    const auto head = [&header](const char *field) { return header->value(QLatin1String(field)); };

    // The amount to schedule is what the party owes: its row (the entry's total less the
    // withholding, without the non-deductible VAT the cost rows carry, without the VAT of an
    // intra-EU pair); an entry without party row schedules its total. The amount and the
    // TOTIND figure lose what the document was paid already.
    double amount = c.carry.partySide.isEmpty() ? head("DARE").toDouble() : c.carry.partyAmount;
    QVariant totInd = head("TOTIND");
    const bool totIndGiven = !totInd.isNull() && totInd.toDouble() != 0;
    for (const char *paid : {"ACCONTO", "ABBUONO", "TOTOMAG", "CAPARRA"}) {
        const QVariant value = fieldOf(c.document, paid);
        if (value.isNull())
            continue;
        amount -= value.toDouble();
        if (totIndGiven)
            totInd = totInd.toDouble() - value.toDouble();
    }

    QString kind = QStringLiteral("1001");
    qint32 numReg = c.numReg;
    QString date = scheduleDate(c);
    const bool supplierSide = head("SOGGETTO").toInt() == 1;
    qint32 documentNumber = qint32(vb::Val(head(supplierSide ? "FATTFORN" : "NUMDOC").toString().trimmed()));
    QString side = c.carry.partySide;
    qint32 payment = head("CODICE_PAG").toInt();
    qint32 party = supplierSide ? -c.codcf : c.codcf;
    QString causalDescription = head("CAUSALE").toString();
    double vat = c.carry.vatLessContribution;
    // the engine opens the entry's open items itself (an entry's kind reads nothing of the
    // recordset it is handed) and hands them back here
    db::RecordsetPtr items = std::make_shared<db::Recordset>();
    db::RecordsetPtr document = c.document;
    double causal = c.causal;
    QVariant protocol = head("NUMPROT");
    short noQuestions = -1; // asked before any write
    short unpaid = short(head("INSOLUTO").toInt());
    short purchase = c.causal == 2 ? 2 : 0;

    CalcPgOptions options;
    options.scheduleConnection = c.journalHandle;
    options.scheduleCatalogue = anniTables();
    if (CalcPg(kind, numReg, date, documentNumber, side, payment, party, causalDescription, amount, vat, totInd, items,
               document, causal, protocol, noQuestions, unpaid, purchase, options) != 0)
        throw PostingRefused{}; // the payment-term engine has told the user
}

// The down-payment and rounding-discount rows with the party's counter-row.
void writeDownPaymentRows(Completion &c)
{
    if (c.causal == 9)
        return;
    const double acconto = numberOf(c.document, "ACCONTO");
    const double abbuono = numberOf(c.document, "ABBUONO") + numberOf(c.document, "TOTOMAG");
    if (acconto == 0 && abbuono == 0)
        return;

    struct Pass {
        QString account;
        const char *word;
        double amount;
        int missing;
        std::optional<std::pair<QVariant, QVariant>> chart;
    };
    QList<Pass> passes;
    if (acconto != 0)
        passes << Pass{c.settings.text("GENCAS"), "Acconto", acconto, downPaymentAccountMissing, {}};
    if (abbuono != 0)
        passes << Pass{c.settings.side("PVABB", "PAABB"), "Abbuono", abbuono, discountAccountMissing, {}};
    // both accounts are checked before any row is added: a missing one adds none
    for (Pass &pass : passes) {
        pass.chart = chartAccount(c, pass.account);
        if (!pass.chart) {
            const int message = pass.missing;
            c.notices.afterCommit([message] { ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle); });
            return;
        }
    }

    double total = 0;
    for (const Pass &pass : passes) {
        addRow(c, pass.account, pass.chart->first, pass.chart->second, !c.purchase, pass.amount,
               DizionMsg(downPaymentRow) + u' ' + QLatin1String(pass.word) + QStringLiteral(" *"), downPaymentRow);
        total += ArrotDec(pass.amount);
    }
    const QString account = (c.purchase ? QStringLiteral("70") : QStringLiteral("30")) +
                            (c.carry.foreignParty ? u'1' : u'0') + QString::number(c.codcf).rightJustified(7, u'0');
    addRow(c, account, c.partyName.left(30), c.partyName.mid(30, 10), c.purchase, total, DizionMsg(partyCounterRow),
           partyCounterRow);
    writeWithoutWaiting(c,
                        QStringLiteral("UPDATE ") + c.pnota() +
                            QStringLiteral(" SET DARE = DARE + ?, AVERE = AVERE + ? WHERE NUMREG = ?"),
                        {ArrotDec(total), ArrotDec(total), c.numReg});
    forgetEntryHeader(c);
}

// The packaging contribution held back from the revenue rows, on GENCONAI.
void writePackagingRow(Completion &c)
{
    if (c.carry.packagingHeldBack == 0)
        return;
    const QString account = c.settings.text("GENCONAI");
    const auto chart = chartAccount(c, account);
    if (!chart)
        return;
    addRow(c, account, chart->first, chart->second, c.creditNote, c.carry.packagingHeldBack, DizionMsg(packagingRow),
           packagingRow);
}

} // namespace

void forgetEntryHeader(Completion &c)
{
    if (const db::RecordsetPtr header = std::exchange(c.completedHeader, nullptr); header && header->State() != 0)
        header->Close();
}

void askBeforeWriting(Completion &c)
{
    c.openItems = c.causal != 9 && c.entryOpenItems && isSet(c.document, "GESTPART");

    if (c.openItems && !selfInvoice(c) && c.codpag > 0) {
        const std::optional<int> year = yearOf(scheduleDate(c));
        if (year && journalOpenItemsSettled(c.journal, anniTables(), c.numReg, *year))
            c.rescheduleOpenItems = ui::MsgBox(DizionMsg(211), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbNo;
    }
    if (c.causal != 9)
        c.replaceIntrastatRows = GestIntraAskReplace(c.causal, c.journal, c.document, c.rows, c.year);
}

void completeOpenItemsAndRows(Completion &c)
{
    writeOpenItems(c);
    writeDownPaymentRows(c);
    writePackagingRow(c);
    if (selfInvoice(c)) {
        writeWithoutWaiting(
            c, QStringLiteral("UPDATE ") + c.pnota() + QStringLiteral(" SET DARE = ?, AVERE = ? WHERE NUMREG = ?"),
            {c.carry.debitTotal, c.carry.debitTotal, c.numReg});
        forgetEntryHeader(c);
    }
}

bool handToEngines(Completion &c, short apAnaTes, bool showWindows, const InvoiceCompletionEngines &engines)
{
    bool entryWritten = false;
    const InvoiceCompletionEngines standard = InvoiceCompletionEngines::standard();
    // every engine reads the one completed header; the withholding engine may write it, so the
    // engines after it read it again
    const auto run = [&](const InvoiceEngine &given, const InvoiceEngine &system, bool writesHeader,
                         bool readsEntry = false) {
        InvoiceEngineCall call{c.journal, entryHeader(c), {},       {},          c.document, c.rows,
                               c.year,    apAnaTes,       c.causal, showWindows, c.notices,  c.replaceIntrastatRows};
        // the entry as the balance check read it, while no engine has written it since
        if (readsEntry && !entryWritten) {
            call.analyticEntry = c.entryRead.get();
            call.analyticChart = c.analyticChart.get();
        }
        const int result = (given ? given : system)(call);
        if (writesHeader || given)
            forgetEntryHeader(c);
        entryWritten = entryWritten || writesHeader || given;
        if (result != 0)
            throw PostingRefused{c.notices.takeFailure()};
    };
    if (c.purchase && isSet(c.document, "RITENUTA"))
        run(engines.withholding, standard.withholding, true);
    run(engines.analytic, standard.analytic, false, true);
    run(engines.treasury, standard.treasury, false);
    if (c.causal != 9)
        run(engines.intrastat, standard.intrastat, false);
    forgetEntryHeader(c);
    return entryWritten;
}

} // namespace invoice_completion
