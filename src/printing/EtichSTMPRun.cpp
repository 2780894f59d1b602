// The label window's run: ElabStamp prints the labels of the chosen paper format and label
// type from the records of its source (customers, suppliers, articles or the rows of one
// document), directly or from the user's label list; Anteprima runs it into a PDF.
#include "printing/EtichSTMP.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Connection.h"
#include "platform/report/PdfPrinter.h"
#include "platform/report/Printer.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "printing/LabelRowAttachments.h"
#include "printing/PdfRun.h"
#include "printing/PrinterChoice.h"
#include "printing/engine/LabelPhases.h"
#include "printing/engine/LabelRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace
{
// A run stopped by a check or an answer before anything was printed.
struct LabelRunRefused {
};

// The catalogue name of a label run of kinds 1 to 3 is not a plain name of the company's.
constexpr int msgLabelDatabaseName = 11100;
// The typed statement of a label run is not one SELECT.
constexpr int msgLabelStatementRefused = 11101;

// Empty or non-numeric text gives 0, which the callers read as nothing typed: " 12 " gives 12,
// "2,5" gives 0.
int runBoxNumber(const QLineEdit *e)
{
    return e->text().trimmed().toInt();
}

// Does not return: after the message it throws LabelRunRefused, which ElabStamp catches without a
// second message. Call it only inside ElabStamp's try block, because the type is not a
// std::exception and the handler for those would not see it.
void refuseRun(int message, ui::MsgBoxStyle style = ui::vbExclamation)
{
    ui::MsgBox(DizionMsg(message), style, zavroTitle);
    throw LabelRunRefused{};
}

// The comparison is exact, including case and angle brackets, so the caller trims the field name
// first.
bool isArticleDataName(const QString &n)
{
    return n == QLatin1String("> P.VENDITA <") || n == QLatin1String("> SALE PRICE <") ||
           n == QLatin1String("> P.VEN.RIC. <") || n == QLatin1String("> SAL.P.REL. <");
}
} // namespace

// The PDF run and the printer name live outside the boundary's lambda, so that DownDriverPDF gets
// them on each way out of it. The early return leaves only the lambda, and the closing call below
// still runs.
void EtichSTMP::Anteprima()
{
    std::unique_ptr<PdfRun> run;
    QString printerName;
    atRoutineBoundary(QStringLiteral("Sect. Anteprima()"), [&] {
        PreviewDrivers drivers;
        DriverAnteprima(drivers);
        if (StampPredefAnt(drivers) == 0)
            return;
        // The file name carries the user number, such as APPOGGIO7 for user 7, so that users
        // sharing the folder do not write over each other's preview. A result of 0 means there is
        // nothing to print into, and ElabStamp is not called.
        if (ElabPrvwXX(report::pdfPrinterName(), GFolders().CartellaCondivisa + QStringLiteral("TEMP"),
                       QStringLiteral("APPOGGIO") + QString::number(GSession().NumUtente), run, 0, printerName) != 0)
            ElabStamp();
    });
    DownDriverPDF(run, printerName, -1, this);
}

// Works in stages: checks, printer, source records, label list, page set-up, print, summary. A
// refusal leaves through LabelRunRefused and leaves the counts of the last run on the window;
// other exceptions are rethrown with the name of the stage they stopped in.
void EtichSTMP::ElabStamp()
{
    // Names the current stage for the error text. The progress callbacks passed to the attachments
    // and to printLabels write into it too, so an error inside the print names the finer step.
    QString step = QStringLiteral("Starting ...");
    ui::setMousePointerHourglass();
    report::Printer &printer = report::currentPrinter();
    // Declared outside the boundary because the clean-up after it must know whether a print
    // document may still be open.
    bool documentOpen = false;
    atRoutineBoundary(QStringLiteral("Sect. ElabStamp()"), [&] {
        try {
            // Without a current paper format or label type the run ends with no message.
            if (!type_ || type_->Eof() || !paper_ || paper_->Eof())
                throw LabelRunRefused{};
            // The kind steers the rest of the run: up to 2 the records are parties matched by a
            // numeric CODICE, 3 is articles, and 4 is the rows of one document found by its
            // number.
            const int kind = type_->value(QStringLiteral("TIPODB")).toInt();
            // The SQZ order is the order in which the fields are handed to the label engine.
            const db::RecordsetPtr fieldRows =
                settings().OpenRecordset(QStringLiteral("SELECT * FROM tbEtEticc WHERE TIPOCONF = ? ORDER BY SQZ"),
                                         {type_->value(QStringLiteral("TIPOCONF"))});
            const QList<LabelField> fields = labelFieldsOf(*fieldRows);
            const bool listMode = Check1->isChecked();
            // 1. checks
            if (kind != 4 && fields.isEmpty())
                refuseRun(21, ui::vbInformation);
            LabelPaper paper;
            paper.ALTETIC = paper_->value(QStringLiteral("ALTETIC")).toDouble();
            paper.LARGETIC = paper_->value(QStringLiteral("LARGETIC")).toDouble();
            paper.NCOL = paper_->value(QStringLiteral("NCOL")).toInt();
            paper.NRIG = paper_->value(QStringLiteral("NRIG")).toInt();
            paper.MARGSIN = paper_->value(QStringLiteral("MARGSIN")).toDouble();
            paper.MARGSUP = paper_->value(QStringLiteral("MARGSUP")).toDouble();
            if (!paper.usable())
                refuseRun(22);
            const int number = runBoxNumber(MaskEdBox3);
            std::optional<LabelDocumentSource> source;
            // Stays empty for kinds other than 4, so the later tests on source->keyedByNumeroDoc
            // must check source first.
            if (kind == 4) {
                if (type_->value(QStringLiteral("PATHFILE")).toString().trimmed().isEmpty())
                    refuseRun(23);
                // Zero covers an empty box and text that is no number. refuseRun is not used here
                // because the box must get the focus, with its first six characters selected for
                // retyping, between the message and the throw.
                if (number == 0) {
                    ui::MsgBox(DizionMsg(24), ui::vbExclamation, zavroTitle);
                    MaskEdBox3->setFocus();
                    MaskEdBox3->setSelection(0, 6);
                    throw LabelRunRefused{};
                }
                source = labelDocumentSource(type_->value(QStringLiteral("PATHFILE")).toString(),
                                             type_->value(QStringLiteral("TBFILE")).toString());
                if (!source)
                    refuseRun(23);
            } else if (!listMode && Text1->text().trimmed().isEmpty()) {
                // With neither a list nor a statement to narrow the records, the run needs two
                // confirmations. The second question appears only after a yes to the first.
                if (ui::MsgBox(DizionMsg(25), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes ||
                    ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                    throw LabelRunRefused{};
            }
            // 2. article data
            bool articleData = false;
            // Only kinds 3 and up look for article data. One field with an article picture or one
            // of the price names is enough to have the article databases opened below.
            if (kind >= 3)
                for (const LabelField &f : fields)
                    if (f.CAMPOIMGART || isArticleDataName(f.CAMPO.trimmed()))
                        articleData = true;
            // 3. printer
            step = QStringLiteral("Setting Printer ...");
            // A current PDF printer must stay as it is, or a preview started by Anteprima would go
            // to the printer chosen in the box. An empty box also keeps the current printer.
            if (!Combo2->currentText().isEmpty() && !report::isPdfPrinter(printer.DeviceName()) &&
                !samePrinterName(Combo2->currentText(), printer.DeviceName()))
                printer.setDeviceName(Combo2->currentText());
            // 4. the source records
            step = QStringLiteral("Opening Databases(1) ...");
            // Declared at this level because the phases and the attachments of job rows still read
            // through this connection long after the rows are loaded.
            db::Connection document;
            QVariantMap header;
            QList<QVariantMap> rows;
            bool jobRows = false;
            if (kind == 4) {
                document.Open(connectionStringFor(source->file));
                // the header's columns that a label may print; a document table that lacks
                // some of them (a job has no packages) leaves them empty
                QStringList columns =
                    QStringLiteral("NUMERO_DOC DATA CODICE_CF NOMIN_CF INDIRIZ_CF LOCALIT_CF PROVINC_CF "
                                   "CAP_CF CODICE_CF1 NOMIN_CF1 INDIRIZ_CF1 LOCALIT_CF1 PROVINC_CF1 "
                                   "CAP_CF1 NUMCOLLI COLLPES")
                        .split(u' ');
                if (!source->keyedByNumeroDoc)
                    columns << QStringLiteral("NUMERO");
                if (source->transportData)
                    columns << QStringLiteral("ASPETMERC VETTORE1 VETTORE2 VETTORE3 RIFVSOFF RIFVSDDT").split(u' ');
                // Table and column names cannot be bound as parameters, so they come from the
                // resolved source, while the typed number is bound.
                const db::RecordsetPtr headerRs = document.OpenRecordset(
                    QStringLiteral("SELECT * FROM ") + source->headerTable + QStringLiteral(" WHERE ") +
                        (source->keyedByNumeroDoc ? QStringLiteral("NUMERO_DOC") : QStringLiteral("NUMERO")) +
                        QStringLiteral(" = ?"),
                    {number});
                if (headerRs->Eof()) {
                    ui::MsgBox(QStringLiteral("[Sect. ElabStamp()]\r\n\r\n") + DizionMsg(8), ui::vbExclamation,
                               zavroTitle);
                    throw LabelRunRefused{};
                }
                const QVariantMap whole = labelRecordOf(*headerRs);
                for (const QString &c : std::as_const(columns))
                    header.insert(c, whole.value(c));
                // The rows are always looked up by NUMERO_DOC. When the header was found by
                // NUMERO, the typed number is not that key, so the value is taken from the header
                // just read.
                QString rowsSql =
                    QStringLiteral("SELECT * FROM ") + source->rowsTable + QStringLiteral(" WHERE NUMERO_DOC = ?");
                // Leaves out rows whose NUMERO is zero, negative or null.
                if (Check2->isChecked())
                    rowsSql += QStringLiteral(" AND NUMERO > 0");
                rowsSql += QStringLiteral(" ORDER BY SQZ");
                const db::RecordsetPtr rowsRs =
                    document.OpenRecordset(rowsSql, {header.value(QStringLiteral("NUMERO_DOC"))});
                for (; !rowsRs->Eof(); rowsRs->MoveNext())
                    rows << labelRecordOf(*rowsRs);
                // Job rows are recognised by the end of the file name, in either case. This flag
                // turns on the phases and the attachments below.
                jobRows = source->file.endsWith(QLatin1String("COMMESSE.MDF"), Qt::CaseInsensitive);
            } else {
                const std::optional<QString> file = labelSourceFile(Text2->text());
                if (!file)
                    refuseRun(msgLabelDatabaseName);
                LabelSourceSelection selection;
                selection.kind = kind;
                selection.statement = Text1->text();
                // The bound values belong to the statement that Command3 put in the box. Once the
                // user edits that text they are not passed, since its placeholders may no longer
                // match them.
                if (Text1->text() == boundStatement_)
                    selection.values = boundValues_;
                selection.partyCode = kind <= 2 ? Text3->text() : QString();
                selection.byCode = GOptions().OrdCD == 1;
                try {
                    // A refused statement is turned into a message; the LabelRunRefused thrown
                    // from this handler goes on to the outer try.
                    rows = labelSourceRecords(*file, selection);
                } catch (const LabelStatementRefused &) {
                    refuseRun(msgLabelStatementRefused);
                }
            }
            // Checked for both branches before the printer is set up, so a run without records
            // prints nothing, in list mode too.
            if (rows.isEmpty())
                refuseRun(145, ui::vbInformation);
            // 5. further databases
            step = QStringLiteral("Opening Databases(2) ...");
            // Both connections must outlive printLabels, because sources holds plain pointers to
            // them. The pointers are set only when the databases are opened.
            db::Connection articles;
            db::Connection variants;
            LabelRunSources sources;
            sources.priceDecimals = GOptions().NumDecPrz;
            if (articleData || kind == 3) {
                articles.Open(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
                variants.Open(connectionStringFor(GFolders().PathAltro + QStringLiteral("VARIE.mdf")));
                sources.articles = &articles;
                sources.variants = &variants;
            }
            // the labels: from the user's list, or every source record
            QList<LabelRecord> labels;
            const bool parties = kind <= 2;
            const int quantityBox = runBoxNumber(MaskEdBox2);
            int listRows = 0;
            if (listMode) {
                // For articles and documents each list row brings its own quantity, so the box is
                // reset to 0 to show that it does not count.
                if (!parties)
                    MaskEdBox2->setText(QStringLiteral("0"));
                const db::RecordsetPtr list = settings().OpenRecordset(
                    parties ? QStringLiteral("SELECT * FROM tbEtElenco WHERE UTENTE = ? ORDER BY ID")
                            : QStringLiteral("SELECT * FROM tbEtElencoA WHERE UTENTE = ? ORDER BY SQZ, ID"),
                    {int(GSession().NumUtente)});
                // Counts the whole list, including rows that the loop passes over; the summary
                // shows it as the record count.
                listRows = list->RecordCount();
                int position = 0;
                // The record found for the latest list row. A following row with a negative
                // quantity prints from it again.
                std::optional<QVariantMap> last;
                for (; !list->Eof(); list->MoveNext()) {
                    // Counted before any row is skipped, so the position on a label is the row's
                    // place in the list, not the number of labels made so far.
                    ++position;
                    const double quantity = parties ? quantityBox : list->value(QStringLiteral("QUANTITA")).toDouble();
                    if (!parties && (quantity == 0 || list->value(QStringLiteral("RUN")).toInt() == 0))
                        continue;
                    // A negative quantity reuses the previous record instead of searching. With
                    // rows of 5 and then -3, the second makes 3 copies of the first row's record
                    // with a running count. If there is no previous record, or it was not found,
                    // the negative row searches for its own.
                    if (parties || quantity > 0 || !last) {
                        last.reset();
                        const QVariant code = list->value(QStringLiteral("CODICE"));
                        const QVariant sqz = list->value(QStringLiteral("SQZ1"));
                        // The same article can stand on several rows of a document, so documents
                        // keyed by NUMERO_DOC match on the row's SQZ. Parties compare CODICE as
                        // numbers; the rest compare it as text, where "012" and "12" differ. The
                        // first match wins.
                        const bool bySqz = source && source->keyedByNumeroDoc;
                        for (const QVariantMap &r : std::as_const(rows)) {
                            const QVariant rc = r.value(QStringLiteral("CODICE"));
                            const bool found = bySqz ? r.value(QStringLiteral("SQZ")).toLongLong() == sqz.toLongLong()
                                               : parties ? rc.toLongLong() == code.toLongLong()
                                                         : rc.toString() == code.toString();
                            if (found) {
                                last = r;
                                break;
                            }
                        }
                        if (!last) {
                            // Only text for the question below; it is not run as a query.
                            const QString search = bySqz     ? QStringLiteral("SQZ = ") + sqz.toString()
                                                   : parties ? QStringLiteral("CODICE = ") + code.toString()
                                                             : QStringLiteral("CODICE = '") + code.toString() + u'\'';
                            // A no ends the reading of the list, but the labels gathered so far
                            // are still printed. A yes passes over this row and goes on with the
                            // next.
                            if (ui::MsgBox(DizionMsg(224) + QStringLiteral("\r\n[") + search +
                                               QStringLiteral("]\r\n\r\n") + DizionMsg(633),
                                           ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
                                break;
                            continue;
                        }
                    }
                    LabelRecord r;
                    r.record = *last;
                    r.copies = std::abs(labelCopies(quantity));
                    r.position = position;
                    // In list mode the total is the row's own copies, while the direct run below
                    // uses the number of source records.
                    r.total = r.copies;
                    r.runningCount = quantity < 0;
                    r.otherSite = parties && list->value(QStringLiteral("ALTRASEDE")).toInt() != 0;
                    labels << r;
                }
            } else {
                const QString quantityColumn =
                    source && source->keyedByNumeroDoc ? QStringLiteral("QUANTITA1") : QStringLiteral("QUANTITA");
                int position = 0;
                for (const QVariantMap &row : std::as_const(rows)) {
                    LabelRecord r;
                    r.record = row;
                    if (kind == 4) {
                        // A quantity typed in the box replaces the quantity of each row: with 2 in
                        // the box, a row of 10 gives 2 copies. With 0 or an empty box the row's
                        // own quantity decides.
                        r.copies = quantityBox > 0 ? quantityBox : labelCopies(row.value(quantityColumn).toDouble());
                        // Rows without an article code or without copies stay in the list, only
                        // marked. They still count in position and total: if the second of three
                        // rows has no code, the third is still 3 of 3.
                        r.skipped = row.value(QStringLiteral("CODICE")).toString().trimmed().isEmpty() || r.copies <= 0;
                    } else {
                        // An empty, zero or negative box still gives one copy per record.
                        r.copies = std::max(1, quantityBox);
                    }
                    r.position = ++position;
                    r.total = int(rows.size());
                    labels << r;
                }
            }
            // Done after both ways of building the labels, so list and direct runs get the phases
            // alike. The loop takes references because it changes the records in place.
            if (jobRows)
                for (LabelRecord &r : labels) {
                    r.jobRow = true;
                    r.phases = labelRowPhases(document, source->rowsTable, header.value(QStringLiteral("NUMERO_DOC")),
                                              r.record);
                }
            // 6. page set-up and the run
            step = QStringLiteral("Setting Printer Parameters ...");
            // These are the Windows orientation values, 2 for landscape and 1 for portrait.
            printer.Orientation = ActiveBarPrc->Tools(QStringLiteral("Orientamento")).Checked() ? 2 : 1;
            step = QStringLiteral("Setting Barcode Parameters ...");
            const db::RecordsetPtr bcRs = settings().OpenRecordset(QStringLiteral("SELECT * FROM tbEtBC ORDER BY ID"));
            LabelBarcodeSettings barcode;
            // The first row by ID applies; with an empty table the defaults of
            // LabelBarcodeSettings stay.
            if (!bcRs->Eof()) {
                barcode.STILE = bcRs->value(QStringLiteral("STILE")).toInt();
                barcode.LARGH = bcRs->value(QStringLiteral("LARGH")).toDouble();
                barcode.ALTEZ = bcRs->value(QStringLiteral("ALTEZ")).toDouble();
                barcode.NOTESTO = bcRs->value(QStringLiteral("NOTESTO")).toInt() != 0;
            }
            LabelRunQuestions questions;
            // Left unset when no pause is wanted. The same callback is handed to the attachments,
            // so it must be set before they are created.
            if (Check5->isChecked() && Check5->isEnabled())
                questions.pause = [] {
                    return ui::MsgBox(DizionMsg(215), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
                };
            questions.missingPicture = [](const QString &path) {
                return ui::MsgBox(DizionMsg(581) + QStringLiteral("\r\n [") + path + QStringLiteral("]\r\n\r\n") +
                                      DizionMsg(633),
                                  ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
            };
            // the attachments of a job's rows behind their labels
            std::unique_ptr<LabelRowAttachments> attachments;
            if (jobRows && Check3->isChecked()) {
                attachments = std::make_unique<LabelRowAttachments>(document, source->rowsTable,
                                                                    header.value(QStringLiteral("NUMERO_DOC")),
                                                                    Check4->isChecked(), questions.pause);
                // Prepared before the first label goes out, so that a failure here stops the run
                // with nothing printed.
                if (!attachments->prepare([&](const QString &s) { step = s; }))
                    throw LabelRunRefused{};
                // Captures attachments by reference, which is why its owner is declared outside
                // this block and lives until printLabels has returned.
                questions.afterLabel = [&](const LabelRecord &r) {
                    return attachments->printAfter(r, [&](const QString &s) { step = s; });
                };
            }
            step = QStringLiteral("Starting Record(s) Print ...");
            // Set before the call, so that an exception halfway through the labels still gets the
            // document closed after the boundary.
            documentOpen = true;
            // Start row and column count from 1, so an empty box begins at the first label of the
            // sheet.
            const LabelRunCounts counts = printLabels(
                printer, paper, fields, barcode, header, labels, std::max(1, runBoxNumber(Text4)),
                std::max(1, runBoxNumber(Text5)), Check4->isChecked(), sources, [&](const QString &s) { step = s; },
                questions);
            if (printer.Page() > 0)
                printer.EndDoc();
            // Cleared only after EndDoc, so that the clean-up below does not end the document a
            // second time.
            documentOpen = false;
            // 12. summary: the label total counts the labels printed
            LabelCheck->clear();
            // A direct run shows the source records, a list run its list rows, and an article list
            // always 1.
            Label13->setText(QString::number(!listMode ? int(rows.size()) : kind == 3 ? 1 : listRows));
            Label14->setText(QString::number(counts.labels));
            Label15->setText(QString::number(counts.pages));
        } catch (const LabelRunRefused &) {
        } catch (const std::exception &e) {
            // Adds the stage to the text, for example "... - Opening Databases(1) ...", before the
            // boundary gets the error.
            throw std::runtime_error(std::string(e.what()) + " - " + step.toStdString());
        }
    });
    // Reached with the flag still set only when the print was broken off. Ending the document
    // needs at least one started page.
    if (documentOpen && printer.Page() > 0)
        printer.EndDoc();
    ui::setMousePointerDefault();
}
