#pragma once
// The fulfilment of a job ("Evasione") once the user has confirmed the dialog: the target's
// reference row and number, the job's lock and the target header's lock, the new header, the
// notes rows, the fulfilment engine's run over the job's rows with the stock steps, the
// body-note lines and, for the invoices of the company that posts its documents, the journal
// entry, its VAT register rows and the payment schedule.
//
// The whole run is one transaction of one connection on the company's CONTABPN (the journal
// engines name their tables without catalogue); the job, the target document, the stock and
// the schedule are reached by their catalogue's name from it. Once it holds the job (waiting,
// when another workstation's fulfilment holds it, for that one to end) it goes on only with the
// job's rows as the request saw them; otherwise it writes nothing and says that the job was
// changed meanwhile. It commits after the last step;
// any failure, a refused question, a failed engine status or a refused completion rolls back
// everything (no document, entry, protocol number, stock or job change) and the user is told
// the step that failed. The engines' boxes are shown after the commit.

#include "accounting/engine/InvoiceCompletionEngines.h"
#include "jobs/engine/FulfilmentHeader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

// A row of the job (or quote) as its requester saw it: its key and the figures that decide what
// a fulfilment delivers of it.
struct JobRowSeen {
    qlonglong key = 0;      // SQZ
    double quantity = 0;    // QUANTITA, still to deliver
    double toFulfil = 0;    // QUANTITA1, the quantity to fulfil
    double delivered = 0;   // QUANTITA2
    bool fulfilled = false; // RUN
    bool excluded = false;  // ESCL
    bool operator==(const JobRowSeen &) const = default;
};
// The rows of a job in the order of their keys.
using JobRowsSeen = QList<JobRowSeen>;

// The rows a recordset on a job's (or quote's) rows table holds, as read (the recordset is not
// moved).
JobRowsSeen jobRowsSeen(db::Recordset &rows);
// The rows of job `job` (of quote `job` with `quote`) of the working year, as stored now.
JobRowsSeen storedJobRows(bool quote, const QVariant &job);
// `seen` with the stored rows it does not hold added (a view that listed some of the rows).
JobRowsSeen withRowsNotShown(JobRowsSeen seen, const JobRowsSeen &stored);

// What the user chose in the fulfilment dialog, and what the job window hands over. A quote's
// target (Commessa Cliente, Ordine Cliente …) makes `job` a quote of tbPrv of the working year.
struct JobFulfilmentRequest {
    // The target, the dates, the warehouse causal and the fiscal receipt's "Corrispettivo"
    // (number, suffix and document type are set by the run).
    FulfilmentHeaderChoices header;
    QVariant job;               // the job's NUMERO_DOC
    QString targetYear;         // the target tables' year ("26"); AnnoTab when empty
    QString booklet;            // the transport document's booklet code ("" for booklet 1)
    bool lastDocument = false;  // "Ultimo Documento": append to the last document
    qint32 typedNumber = 0;     // "Numero del documento": append to this document (0: none)
    QString typedBis;           // its "Bis"
    bool transferNotes = false; // "Trasferisci Note" (Check2)
    bool carryRows = true;      // the job's rows go along (Check4); off: one priced notes row
    bool fulfilNotes = false;   // "Evasione Note" (Check6)
    bool logFile = false;       // "Process log file"
    // The quote road: "Copia documenti allegati" (Check7) and the quote's attachment kind (the
    // window's TBDocc, "P26").
    bool copyAttachments = false;
    QString attachmentKind;
    // The job's long note cut into the display lines of the job window's note box.
    QStringList noteLines;
    // The ticked body-note boxes: their label and the job field they show.
    QList<std::pair<QString, QString>> bodyNotes;
    QString sourceTag, sourceCaption;
    // The job's rows as the requester saw them when the dialog was confirmed: the run, once it
    // holds the job, writes nothing unless it finds them so (another fulfilment, or a change of
    // the rows, may have come first while it waited for the job).
    JobRowsSeen seenRows;
    // The user went on past the question on the job's payment code that names no term (message
    // 208): the invoice's schedule does not tell it again.
    bool missingTermAsked = false;
};

// Points where a test makes the run fail; each may throw.
struct JobFulfilmentHooks {
    std::function<void(const QString &step)> afterStep; // after each step of the run
    std::function<void()> afterRows;                    // the journal posting's rows written
    std::function<void(int)> beforeInstalment;          // each instalment of the schedule
    InvoiceCompletionEngines engines;                   // the entry's completion engines
};

struct JobFulfilmentResult {
    bool done = false;
    bool appended = false;
    qint32 number = 0;  // the document created or appended to
    QString failedStep; // the step the run failed at ("" when it was only refused)
};

// The step texts of the run.
namespace jobFulfilmentStep
{
inline const QString lock = QStringLiteral("Lock record ...");
inline const QString open = QStringLiteral("Open db(s) ...");
inline const QString create = QStringLiteral("Create document ...");
inline const QString other = QStringLiteral("Other operations ...");
inline const QString store = QStringLiteral("Moviment store ...");
inline const QString accounting = QStringLiteral("Finantial accounting ...");
} // namespace jobFulfilmentStep

// The tables and figures of a target of the job road.
struct JobFulfilmentTables {
    QString catalogue; // "FATTURE", "BOLLE", "MOVIMENT", "DOCTRANSF"
    QString head, rows;
    QString kindCode;    // the reference kind handed to the engine ("10", "12" …)
    int mode = 5;        // the engine's mode
    short causal = 0;    // the accounting causal (tbCaus.NUMERO), 0 for none
    bool posted = false; // posted into the journal when the company posts its documents
};
JobFulfilmentTables jobFulfilmentTables(FulfilmentTarget target, const QString &yy, const QString &booklet,
                                        bool carryRows);

// The job or quote is closed to fulfilment: fulfilled (RUNDOC), or in a closing state (EVASO is
// the state word of vocabulary 10 with key 2 or 3).
bool jobClosedToFulfilment(db::Recordset &job);

// The job's payment code (CODICE_PAG) names no payment term: none was chosen (0), or its term
// is gone from the payment terms.
bool jobPaymentTermMissing(db::Recordset &job);

// Runs the fulfilment of the job or the quote; the boxes tell the user what happened.
JobFulfilmentResult runJobFulfilment(const JobFulfilmentRequest &request, const JobFulfilmentHooks &hooks = {});
