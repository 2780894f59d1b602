// The picker's "Import" (ImportArt): the rows of the calling document from a text file, one
// row per line with a code, the article found by its code or created, the quantity, the order
// reference and, on request, the prices of the header's list. The settings are asked in
// "Importazione Articoli" (frmIArt). The whole import is one transaction on the articles and
// on the rows: a line whose quantity is not a number, a "stop" at a missing article or any
// failure writes nothing, and the file stays. Only a regular ".txt" file (no link) is read,
// and it is deleted, when asked, only after the import was committed.
#include "articles/engine/PriceListColumns.h"
#include "articles/engine/RowImport.h"
#include "articles/frmIArt.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextStream>

namespace
{

// A setting of "Importazione Articoli" as a whole number; a blank or non-numeric box gives 0.
int importNumber(const ui::MaskEdBox *box)
{
    return box->ClipText().trimmed().toInt();
}

// One line of the file between the reading pass and the writing pass. The quantity is kept as a
// number beside the cut texts because it has already been checked when the writing starts.
struct ImportLine {
    RowImportFields fields;
    double quantity = 0;
};

// The roll-back of whatever an import began, on both connections.
void rollBackImport(db::Connection *articoli, const std::shared_ptr<db::Connection> &rows)
{
    // Each connection has its own try, so a failure on the first does not keep the second from
    // being rolled back. The transaction test lets this be called at any stage; if both are the
    // same connection, the second turn finds nothing left to undo.
    for (db::Connection *c : {articoli, rows.get()})
        try {
            if (c && c->inTransaction())
                c->RollbackTrans();
        } catch (const std::exception &) {
            // the transaction went with the connection
        }
}

} // namespace

// Works in two passes: the whole file is read and checked first, then articles and rows are
// written inside transactions. Every exit puts the mouse pointer back, and before a message box or
// dialog it is reset so that the user does not face an hourglass.
void frmSeekA::ImportArt()
{
    // Names the phase for error boxes, which show for example "Sect. ImportArt() - [Reading
    // records ...]"; it has to be updated whenever a new phase begins.
    QString step = QStringLiteral("Starting ...");
    const QString section = QStringLiteral("Sect. ImportArt() - [");
    ui::setMousePointerHourglass();
    QWidget *caller = callerWindow();
    const db::RecordsetPtr header = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMov")) : nullptr;
    const db::RecordsetPtr rows = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMovv")) : nullptr;
    // A current header record is required because each new row copies its number, date and VAT
    // data from it. The rows may be empty, since they are only added to.
    if (!header || !rows || header->Eof() || header->Bof()) {
        ui::setMousePointerDefault();
        MsgErrore(PendingError{3021, QStringLiteral("ImportArt"), DizionMsg(5)}, section + step + u']');
        return;
    }
    frmIArt settings(this);
    ui::setMousePointerDefault();
    if (!askImportSettings(settings))
        return;
    ui::setMousePointerHourglass();
    // the file: a regular ".txt" file at its mapped path, never through a link
    const QString path = db::hostPath(settings.Text1->text().trimmed());
    const QFileInfo info(path);
    // The link test is needed besides isFile, which also answers true for a link that points to a
    // file.
    if (!path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) || info.isSymLink() || !info.isFile()) {
        ui::setMousePointerDefault();
        ui::MsgBox(DizionMsg(60), ui::vbInformation, zavroTitle);
        return;
    }
    RowImportLayout layout;
    layout.reference = importNumber(settings.MaskEdBox0);
    layout.code = importNumber(settings.MaskEdBox1);
    layout.quantity = importNumber(settings.MaskEdBox2);
    layout.description = importNumber(settings.MaskEdBox5);
    // Unlike the numbers, the separator is not trimmed here, so that a space or a tab is not lost.
    layout.separator = settings.MaskEdBox3->ClipText();
    const int skip = importNumber(settings.MaskEdBox4);
    // The three options are read by their position in the dialog: 0 deletes the file, 1 takes the
    // prices, 2 creates missing articles without asking. Reordering the tools there would swap
    // their meaning here.
    const bool deleteFile = settings.toolAt(0).Checked();
    const bool withPrices = settings.toolAt(1).Checked();
    const bool createArticles = settings.toolAt(2).Checked();

    step = QStringLiteral("Open file ...");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ui::setMousePointerDefault();
        MsgErrore(PendingError{53, file.fileName(), file.errorString()}, section + step + u']');
        return;
    }
    QTextStream in(&file);
    // Skipped heading lines are not counted in the figures of the final message; a file shorter
    // than the skip simply yields no lines.
    for (int n = 0; n < skip && !in.atEnd(); ++n)
        in.readLine();
    // every line first: a quantity that is not a number stops the import before any write
    step = QStringLiteral("Reading records ...");
    QList<ImportLine> lines;
    int read = 0;
    while (!in.atEnd()) {
        ImportLine line;
        line.fields = cutImportLine(in.readLine(), layout);
        // Counts every line after the skipped ones, also those without a code, which are passed
        // over. With five lines read and two of them without a code, the final message shows 3/5.
        ++read;
        if (line.fields.code.isEmpty())
            continue;
        const std::optional<double> quantity = importQuantity(line.fields.quantity);
        // Returning here needs no roll-back, because no transaction has been started yet.
        if (!quantity) {
            ui::setMousePointerDefault();
            MsgErrore(PendingError{13, QStringLiteral("ImportArt"),
                                   DizionMsg(10) + QStringLiteral(" (") + line.fields.quantity.trimmed() + u')'},
                      section + step + u']');
            return;
        }
        line.quantity = *quantity;
        lines << line;
    }
    file.close();

    ConnectionPtr articoli;
    db::RecordsetPtr warehouses;
    QString articlesFile = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
    // One call supplies both the connection to the articles, used for everything below, and the
    // list of warehouses.
    if (ApriDBAdo(nullptr, nullptr, articlesFile, QStringLiteral("SELECT CODICE FROM tbDepositi"), articoli,
                  warehouses) != 0) {
        ui::setMousePointerDefault();
        return;
    }
    // Collected once, since NewArt needs the same codes for each article it creates.
    QStringList warehouseCodes;
    for (; !warehouses->Eof(); warehouses->MoveNext())
        warehouseCodes << warehouses->value(QStringLiteral("CODICE")).toString();
    const std::shared_ptr<db::Connection> rowsConnection = rows->ActiveConnection();
    const auto headerField = [&](const char *name) { return currentOptionalField(header, QString::fromLatin1(name)); };
    // A header without a value in RICARSCON counts as being in discount mode.
    const bool discountMode = headerField("RICARSCON").isNull() || headerField("RICARSCON").toInt() != 0;
    const int list = headerField("PREZZ_LIST").isNull() ? 1 : headerField("PREZZ_LIST").toInt();
    // List 0 stands for the tenth list and other numbers are held between 1 and 10, so 12 becomes
    // 10 and -3 becomes 1; a null list was already turned into 1.
    const PriceListColumns columns = priceListColumns(list == 0 ? 10 : std::clamp(list, 1, 10), discountMode, false);
    int imported = 0;
    try {
        articoli->BeginTrans();
        // A second transaction is begun only if the rows live on another connection that has none
        // running, because articles and rows may share one.
        if (rowsConnection && rowsConnection.get() != articoli.get() && !rowsConnection->inTransaction())
            rowsConnection->BeginTrans();
        for (ImportLine &line : lines) {
            QString code = line.fields.code;
            auto article = std::make_shared<db::Recordset>();
            article->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = ?"), *articoli, db::adOpenKeyset,
                          db::adLockReadOnly, {code});
            if (article->Eof()) {
                // Without the option the user is asked at each missing article. Yes stops the
                // import and undoes the lines already written; any other answer creates the
                // article and goes on.
                if (!createArticles) {
                    ui::setMousePointerDefault();
                    const int answer = ui::MsgBox(DizionMsg(187) + QStringLiteral(" ('") + code +
                                                      QStringLiteral("')!") + crlf + crlf + DizionMsg(706),
                                                  ui::vbYesNo | ui::vbQuestion, zavroTitle);
                    ui::setMousePointerHourglass();
                    if (answer == ui::vbYes) {
                        rollBackImport(articoli.get(), rowsConnection);
                        ui::setMousePointerDefault();
                        return;
                    }
                }
                if (!NewArt(0, code, line.fields.description.trimmed(), false, QString(), QString(), *articoli,
                            warehouseCodes, false))
                    throw std::runtime_error("the article was not created");
                // The recordset was opened before the article existed, so the same query is run
                // again to read the new record, whose fields fill the row below.
                article->Requery();
                if (article->Eof())
                    throw std::runtime_error("the article was not created");
            }
            step = QStringLiteral("Entry item (") + code + QStringLiteral(") ...");
            // A field that the article table lacks comes back as null, which the price calculation
            // below reads as 0.
            const auto value = [&](const QString &f) {
                return article->fields().indexOf(f) >= 0 ? article->value(f) : QVariant();
            };
            rows->AddNew();
            // Fields unknown to the caller's rows are passed over, so the same list of writes fits
            // documents with different row tables.
            const auto set = [&](const char *field, const QVariant &v) {
                if (rows->fields().indexOf(QString::fromLatin1(field)) >= 0)
                    (*rows)[QString::fromLatin1(field)].setValue(v);
            };
            set("NUMERO_DOC", headerField("NUMERO_DOC"));
            for (const char *f : {"NUMERO", "CODICE", "DESCRIZION", "UNITA_MIS1", "CODDS", "CODDSSP", "CODDSVR"})
                set(f, value(QString::fromLatin1(f)));
            // All three quantity fields start from the quantity of the file.
            for (const char *f : {"QUANTITA", "QUANTITA1", "QUANTITA2"})
                set(f, line.quantity);
            set("DATACONS", headerField("DATA"));
            set("VALUTA", 1);
            set("CODICE_IVA", headerField("PERC_IVA"));
            set("ALIQCOD", headerField("ALIQCOD"));
            set("PERC_IND", headerField("PERC_IND"));
            // Zeros are written first so that an import without prices leaves no nulls here; with
            // prices they are replaced further down.
            for (const char *f : {"PREZZ_ACQU", "FATMLT1", "SCON_RICAR", "SCONTO1", "SCONTO2"})
                set(f, 0);
            // The reference is stored as a whole number, so "00123" is written as 123; an empty
            // one leaves the field unset.
            if (!line.fields.reference.isEmpty())
                set("RIFOCF", line.fields.reference.toLongLong());
            if (withPrices) {
                RowImportPriceInput p;
                p.discountMode = discountMode;
                p.listPrice = value(columns.price).toDouble();
                p.first = value(columns.first).toDouble();
                // Outside discount mode only this first percentage is read; the second, the third
                // and the factor keep the initial values of the structure, and are written to the
                // row like that.
                if (discountMode) {
                    p.second = value(columns.second).toDouble();
                    p.third = value(columns.third).toDouble();
                    p.factor = headerField("FATMLT").toDouble();
                }
                p.quantity = line.quantity;
                p.vatRate = headerField("PERC_IVA").toDouble();
                p.factorMode = GOptions().NoFatMlt;
                p.discountOnTotal = GOptions().GestDC;
                p.decimals = GOptions().NumDecPrz;
                const RowImportPrices prices = importRowPrices(p);
                set("PREZZ_ACQU", prices.purchase);
                set("SCON_RICAR", p.first);
                set("SCONTO1", p.second);
                set("SCONTO2", p.third);
                set("FATMLT1", p.factor);
                set("PREZZ_VEND", prices.sale);
                set("PREZZ_SCONT", prices.net);
                set("PREZZ_IVATO", prices.withVat);
                set("PREZZ_SCRC", prices.margin);
                set("PREZZ_ORIG", value(QStringLiteral("PREZZ_VEN1")));
            }
            rows->Update();
            // Counted only after Update succeeded.
            ++imported;
        }
        step = QStringLiteral("End operations ...");
        // The articles are committed before the rows that refer to them. If both use one
        // connection, this already ends its transaction and the test below skips the second
        // commit.
        articoli->CommitTrans();
        if (rowsConnection && rowsConnection->inTransaction())
            rowsConnection->CommitTrans();
    } catch (const std::exception &e) {
        // The error is taken down before the clean-up, whose own failures are swallowed so that
        // the user sees the original cause. The half-filled row is cancelled first, then the
        // transactions are rolled back.
        const PendingError pending = PendingError::from(e);
        try {
            if (rows->EditMode() != db::adEditNone)
                rows->CancelUpdate();
        } catch (const std::exception &) {
            // nothing was pending
        }
        rollBackImport(articoli.get(), rowsConnection);
        ui::setMousePointerDefault();
        MsgErrore(pending, section + step + u']');
        return;
    }
    try {
        // Kept outside the block above because the import is already committed: a failed refresh
        // must not be reported as a failed import.
        rows->Requery();
    } catch (const std::exception &) {
        // the caller reads its rows again when it is next shown
    }
    QString done = DizionMsg(158) + u' ' + QString::number(imported) + u'/' + QString::number(read) + u'!';
    if (deleteFile) {
        QFile::remove(info.absoluteFilePath());
        done += crlf + info.absoluteFilePath();
    }
    ui::setMousePointerDefault();
    ui::MsgBox(done, ui::vbExclamation, zavroTitle);
}
