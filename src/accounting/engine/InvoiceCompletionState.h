#pragma once
// The working state of an invoice entry's completion (GestPNota1), shared by its stages:
// the document and its rows, the posting settings of tbVincoli on the document's side, the
// entry found, the VAT groups and account groups built from the rows, and the totals.

#include "accounting/engine/GestPNota1.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <utility>

struct AnalyticEntry;
struct AnalyticChartRead;
namespace db
{
class PendingRead;
}

namespace invoice_completion
{

// Catalogue numbers of the notes of generated rows, also stored in tbPNotaa.GENERATA.
enum GeneratedRow : int {
    withholdingRow = 1201,
    nonDeductibleVatRow = 1202,
    intraVatRow = 1204,
    removedEveryRun = 1205,
    packagingRow = 1207,
    partyCounterRow = 1206,
    downPaymentRow = 1209,
};
// The note of the default revenue or cost row while it is being filled.
inline const QString defaultRowNote = QStringLiteral("<*>");

// A field of a record; Null when the record has no such field.
QVariant fieldOf(const db::RecordsetPtr &record, const char *field);
double numberOf(const db::RecordsetPtr &record, const char *field);
bool isSet(const db::RecordsetPtr &record, const char *field);
QString textOf(const db::RecordsetPtr &record, const char *field); // trimmed

// The posting settings (tbVincoli's single row), read on the document's side.
struct PostingSettings {
    db::RecordsetPtr row;
    bool purchase = false;
    QString text(const char *column) const { return textOf(row, column); }
    // The sales or the purchase column of a pair, by the document's side.
    QString side(const char *sale, const char *purchaseColumn) const { return text(purchase ? purchaseColumn : sale); }
    qint32 code(const char *sale, const char *purchaseColumn) const
    {
        return fieldOf(row, purchase ? purchaseColumn : sale).toInt();
    }
};

// A refusal of the completion: told after the rollback.
[[noreturn]] void refuse(int message, const QString &more = QString());

struct Completion;
// A write of the completion on the journal whose answer it does not need: the server engine
// sends it without waiting, with the next ones, and reads its answer with the journal's next
// request, which is always the completion's own (a read, a write it waits for, the balance
// check), so that a failure is told as any failure of the completion is.
void writeWithoutWaiting(Completion &c, const QString &sql, const QVariantList &values);
// Rows added to a table of the journal the same way, in one statement.
void insertWithoutWaiting(Completion &c, const QString &table, const QStringList &columns,
                          const QList<QVariantList> &rows);

struct VatGroup {
    qint32 code = 0; // 0: free
    double rate = 0;
    double taxable = 0;
    double packaging = 0;
    double nonDeductiblePercent = 0;
    QString account; // kept while the per-account VAT split is on
};

struct AccountGroup {
    QString account; // empty: none
    double amount = 0;
    double nonDeductible = 0;
};

// The five expenses, in the order the account walk opens them.
enum Expense : int { stampDuty, collection, various, shipping, packing, expenseCount };

struct Completion {
    Completion(db::Connection &journalConnection, PostingNotices &postingNotices, QString yearSuffix)
        : journal(journalConnection), notices(postingNotices), year(std::move(yearSuffix))
    {
    }

    // Given by the caller.
    db::Connection &journal;
    // The company's chart (CONTAB): the settings, the registers and the accounts' descriptions
    // are read on it, outside the transaction.
    std::shared_ptr<db::Session> chart;
    // The chart's descriptions of the accounts the entry's rows may take, sent on `chart` while
    // the journal's connection writes the VAT register rows and the header and reads the rows
    // (sendChartDescriptions); declared after `chart`, so that an answer never taken is read on
    // it. The rows stage takes it when it holds every account the stage describes.
    struct SentDescriptions {
        QStringList accounts;
        std::shared_ptr<db::PendingRead> rows;
    } chartDescriptions;
    ConnectionPtr journalHandle; // the same connection, for the engines that keep it
    PostingNotices &notices;
    QString year;
    db::RecordsetPtr document, rows;
    qint32 number = 0;
    QString documentDate;
    short causal = 0;
    qint32 codcf = 0;
    QString partyName;
    qint32 codpag = 0;
    bool takingsByAccount = false;
    bool professionalLines = false;
    bool perAccountVat = false;
    bool switchesRead = false; // the two above were read (else the entry's lookup reads them)

    // From the document and the settings.
    PostingSettings settings;
    double cambio = 1;
    bool purchase = false;
    bool professional = false;
    double contribution = 0, contributionVat = 0;

    // The entry found.
    int numReg = 0;
    QString entryRegister, entryEuRegister, registerType;
    bool creditNote = false;
    int soggetto = 0;
    QString entryDate;
    bool intraPair = false;
    bool entryOpenItems = false; // the entry's NOAPRCHIUD
    db::RecordsetPtr header;     // the entry's header, locked, until stage 2 has completed it
    // The entry's rows, read once the header is locked and answered with the header's update
    // (stage 2 takes them; null once taken)
    std::shared_ptr<db::PendingRead> entryRowsRead;
    // The entry's VAT register rows (stage 1), sent after the header's update
    QList<QVariantList> vatRegisterRows;
    bool openItems = false; // the entry's open items are written (NOAPRCHIUD, GESTPART)
    // The header as completed by stage 2 (its update hands the row back as stored), for the
    // open items and the engines (null: changed since, read again when next needed)
    db::RecordsetPtr completedHeader;
    // The entry as the balance check read it, for the analytic engine (null: not read yet)
    std::shared_ptr<const AnalyticEntry> entryRead;
    // The accounts the entry's rows name once stages 2 and 3 have written them, and the
    // chart's analytic rows for them, sent before the balance check reads the entry
    QStringList entryAccounts;
    std::shared_ptr<const AnalyticChartRead> analyticChart;

    // The answers given before any write.
    bool rescheduleOpenItems = true;  // No to message 211 keeps the settled open items
    bool replaceIntrastatRows = true; // No to message 112 keeps the Intrastat rows

    // Built from the rows (stage 1).
    bool hasRows = false;
    std::array<VatGroup, 9> vat{};
    std::array<AccountGroup, 20> accounts{};
    int rowMode = 0;
    int stampSlot = 0, expenseSlot = 0;
    double pendingExpenses = 0;
    std::array<double, expenseCount> expenses{};
    double nonDeductibleVat = 0;
    double totxxx = 0, totiva = 0;
    bool takings = false, volumeDiscount = false, rowAccount = false;

    // Written by stage 2 for the last stage.
    InvoiceEntryCompletion carry;

    QString pnota() const { return QStringLiteral("tbPNota") + year; }
    QString pnotaa() const { return QStringLiteral("tbPNotaa") + year; }
};

// Stage 1: the VAT groups and account groups of the rows and the entry's tbRegIva rows
// (vatRegisterRows), which sendVatRegisterRows writes in place of the entry's earlier ones.
void analyseDocumentRows(Completion &c);
void writeVatRegisterRows(Completion &c);
void sendVatRegisterRows(Completion &c);
// The entry's rows as stage 2 reads them, sent once the header is locked (entryRowsRead).
void sendEntryRowsRead(Completion &c);
// Before stage 2: the chart's descriptions of the accounts its rows may take (the document's
// groups and the settings' general accounts), sent on the chart's session.
void sendChartDescriptions(Completion &c);
// Stage 2: the entry header, the professional variant, the removal of generated rows, the
// revenue or cost rows by row mode, the amounts by prefix and the VAT rows.
void completeEntryHeaderAndRows(Completion &c);
// Drops the completed header after a write changed it: its next reader reads it again.
void forgetEntryHeader(Completion &c);
// The last stage, before any write: whether the open items are written, and the questions
// that decide what is written (211 settled open items, 112 Intrastat rows).
void askBeforeWriting(Completion &c);
// The last stage: the open items, the down-payment and rounding rows with their party
// counter-row, the packaging row and the self-invoice totals.
void completeOpenItemsAndRows(Completion &c);
// The engines the entry is handed to, in their fixed order. True when one of them may have
// changed the entry's rows or header: the withholding engine, or an engine the caller gave
// (the system's analytic, treasury and Intrastat engines only read the entry).
bool handToEngines(Completion &c, short apAnaTes, bool showWindows, const InvoiceCompletionEngines &engines);

} // namespace invoice_completion
