// The picker's public procedures for the postings and the row import: the note rows of an
// article with a bill of materials (NoteDist) and the articles an import creates (NewArt).

#include "articles/engine/NewArticles.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/RichTextLines.h"
#include "core/windows/Spazz1.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"

#include <QTextEdit>

namespace
{

// The file name is appended directly, so PathDitta has to end with its separator.
QString articoliConnection()
{
    return connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf"));
}

// The display lines of the memo box up to its first empty line, with the text as it was
// typed (the line scan marks apostrophes in the box; the rows keep them).
QStringList memoLines(QTextEdit *box)
{
    // Taken before the scan, which changes the box; the typed text can't be recovered from the box
    // afterwards.
    const QString typed = richTextBoxText(box);
    QStringList lines;
    // These three carry the scan's place from one RichTextBox_FrmTxt call to the next, so they
    // live outside the loop.
    short line = 0, position = 0, lineStart = 1;
    int from = 0;
    // The limit ends the loop even if the scan stops moving forward.
    for (int guard = 0; guard < 10000; ++guard) {
        QString text;
        // A result other than -1 means there is no further line to take.
        if (RichTextBox_FrmTxt(box, line, position, lineStart, text) != -1)
            break;
        if (text.trimmed().isEmpty())
            break;
        const QString scanned = richTextBoxText(box);
        // Searching from the end of the previous match keeps equal lines apart: in two lines "A"
        // and "A" the first is found at 0, the second at 2.
        const int at = scanned.indexOf(text, from);
        if (at >= 0) {
            // The offset found in the scanned text is used in the typed one, which works as long
            // as the marking keeps the text's length. A line that is not found keeps its scanned
            // form.
            text = typed.mid(at, text.size());
            from = at + text.size();
        }
        lines << text;
        if (position >= scanned.size())
            break;
    }
    return lines;
}

} // namespace

// Returns 0 when the rows are written and also when there is nothing to write; -1 means an error
// or no row to fill in insert mode. Each row is saved by itself, and this method does not take
// back earlier rows when a later one fails.
short frmSeekA::NoteDist(const CallerRows &caller, bool insertMode, const QString &callerCode)
{
    const db::RecordsetPtr article = DatSeekA->Recordset();
    // Read outside the boundary so that the error title can name the article.
    const QString code = article && article->hasCurrentRecord()
                             ? article->value(QStringLiteral("CODICE")).toString().trimmed()
                             : QString();
    return atRoutineBoundary(QStringLiteral("Sect. NoteDist() [") + code + QStringLiteral("]"), short(-1), [&] {
        if (!article || !article->hasCurrentRecord())
            return short(0);
        QStringList lines;
        // With tool 13 checked the article's own NOTE gives a single row cut to 50 characters;
        // otherwise the text comes from tbDist and may give several rows.
        if (toolById(13).Checked()) {
            const QString note = article->value(QStringLiteral("NOTE")).toString();
            if (note.trimmed().isEmpty())
                return short(0);
            lines << note.left(50);
        } else {
            // The list index starts at 0 and is -1 without a choice, so -1 and 0 both give
            // language 1 and 4 gives 5. The column name is built from this number, and the check
            // below keeps it within STRINGA1 to STRINGA5.
            const int language = std::max(1, toolById(19).CBListIndex() + 1);
            if (language > 5)
                return short(0);
            const QString field = QStringLiteral("STRINGA") + QString::number(language);
            db::Recordset bill;
            bill.Open(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM tbDist WHERE CODICE = ?"),
                      articoliConnection(), db::adOpenForwardOnly, db::adLockReadOnly, {code});
            if (bill.Eof())
                return short(0);
            // one row a line of the text: the hidden box has no width to wrap its lines at
            RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
            RichTextBox1->setPlainText(bill.value(field).toString());
            bill.Close();
            lines = memoLines(RichTextBox1);
        }
        const db::RecordsetPtr &header = caller.DatMov;
        const db::RecordsetPtr &rows = caller.DatMovv;
        const int callerNumber = callerCode.toInt();
        for (const QString &line : lines) {
            if (insertMode) {
                // Insert mode steps past the current row unless it is at the end, then needs
                // Spazz1 to leave a current row, whose fields are filled below. The step is
                // repeated for each line.
                if (!rows->Eof())
                    rows->MoveNext();
                Spazz1(caller.window, callerCode, QStringLiteral("NUMERO_DOC"), QStringLiteral("SQZ"), header, rows, 0);
                if (!rows->hasCurrentRecord())
                    return short(-1);
            } else {
                rows->AddNew();
            }
            if (callerNumber == 5 || callerNumber == 6 || callerNumber == 7 || callerNumber == 602 ||
                callerNumber == 3000 || callerNumber == 3001) {
                QVariant delivery = header->value(QStringLiteral("DATA"));
                // Callers 5 and 602 take the document's DATA as delivery date; 6, 7, 3000 and 3001
                // prefer its DATACONS when that is filled.
                if (callerNumber != 5 && callerNumber != 602 &&
                    !header->value(QStringLiteral("DATACONS")).toString().trimmed().isEmpty())
                    delivery = header->value(QStringLiteral("DATACONS"));
                (*rows)[QStringLiteral("DATACONS")].setValue(delivery);
                if (callerNumber == 3000 || callerNumber == 3001)
                    (*rows)[QStringLiteral("TIPO")].setValue(QStringLiteral("V"));
            }
            (*rows)[QStringLiteral("NUMERO_DOC")].setValue(header->value(QStringLiteral("NUMERO_DOC")));
            (*rows)[QStringLiteral("DESCRIZION")].setValue(line.left(50));
            (*rows)[QStringLiteral("UNITA_MIS1")].setValue(QString());
            (*rows)[QStringLiteral("CODICE_IVA")].setValue(GCurrency().PercIvaDef);
            (*rows)[QStringLiteral("ALIQCOD")].setValue(GCurrency().CodIvaDef.toInt());
            // The default VAT written above is replaced by the document's when its rate is not 0
            // and it is either forced or IvaArt is off. Caller 60 keeps the default.
            if (callerNumber != 60 && header->value(QStringLiteral("PERC_IVA")).toDouble() != 0 &&
                (header->value(QStringLiteral("FORZALIQ")).toInt() != 0 || !GOptions().IvaArt)) {
                (*rows)[QStringLiteral("CODICE_IVA")].setValue(header->value(QStringLiteral("PERC_IVA")));
                (*rows)[QStringLiteral("ALIQCOD")].setValue(header->value(QStringLiteral("ALIQCOD")));
                (*rows)[QStringLiteral("PERC_IND")].setValue(header->value(QStringLiteral("PERC_IND")));
            }
            rows->Update();
        }
        return short(0);
    });
}

// True means the caller can go on with the article in `code`; an error gives false. An empty
// `code` is filled with the generated one, so the caller's string changes.
bool frmSeekA::NewArt(int mode, QString &code, const QString &description, bool billOfMaterials, const QString &codDis,
                      const QString &revis, db::Connection &articoli, const QStringList &warehouseCodes,
                      bool simulation)
{
    return atRoutineBoundary(QStringLiteral("Sect. NewArt()"), false, [&] {
        ui::setMousePointerHourglass();
        bool generated = false;
        if (code.trimmed().isEmpty()) {
            code = generatedArticleCode(articoli);
            generated = true;
        }
        db::Recordset found;
        found.Open(QStringLiteral("SELECT TOP(1) NUMERO, CODICE, DESCRIZION FROM tbArticoli WHERE CODICE = ?"),
                   articoli, db::adOpenKeyset, db::adLockOptimistic, {code});
        if (!found.Eof()) {
            ui::setMousePointerDefault();
            // A typed code that exists is a normal case and passes silently; a generated one that
            // exists is reported.
            if (generated)
                ui::MsgBox(DizionMsg(159), ui::vbInformation, zavroTitle);
            // For an article that exists, mode 2 replaces its description and succeeds, mode 1
            // accepts it as it is, and other modes return false.
            if (mode == 2) {
                found[QStringLiteral("DESCRIZION")].setValue(description);
                found.Update();
                return true;
            }
            return mode == 1;
        }
        found.Close();
        // A simulation reports success for a code not found without creating the article, and
        // stops before the question below.
        if (simulation) {
            ui::setMousePointerDefault();
            return true;
        }
        // Only a generated code needs the user's consent; a given one is created without asking.
        // The pointer is reset first so the hourglass does not stay over the question.
        if (generated) {
            ui::setMousePointerDefault();
            if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbNo)
                return false;
        }
        createArticle(articoli, NewArticle{code, description, billOfMaterials, codDis, revis}, warehouseCodes);
        ui::setMousePointerDefault();
        return true;
    });
}
