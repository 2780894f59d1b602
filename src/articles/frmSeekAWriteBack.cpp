// The picker's OK for the callers that take the article into their own boxes: the work sheet
// (3004) gets the code, description, number, quantity and drawing codes; the companion
// windows get the code, or the code and description, in the boxes their caller code names.
// One table says which box takes what; the picker then closes. A bill's editor (401) and a
// document's rows (403) get a row: the current one when it is blank, else a new one; a new
// bill (400) and a production load (402) are served apart.
#include "articles/frmSeekA.h"
#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/NamedControls.h"
#include "core/RecordLocks.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Recordset.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTableWidget>

namespace
{

// What a box of the caller receives.
enum class WriteBackValue { Code, Description, Number, Quantity, DrawingCode, SpecialCode, VariantCode };

// When the box receives it.
enum class WriteBackWhen {
    Always,
    NotNull,             // only when the article's field is not Null
    ShortOrBlank,        // only when the box is blank or shorter than the code
    FirstOrSecondOption, // Option1 or Option2 set, or the box blank with Option3 set
    ThirdOrFourthOption, // Option3 or Option4 set
};

// One line of the table: the object name of the caller's box, what goes into it and under which
// condition. Leaving out the condition means the box is written each time.
struct WriteBackField {
    const char *box;
    WriteBackValue value;
    WriteBackWhen when = WriteBackWhen::Always;
};

// Built once, at the first call, and returned by reference. The fields of a caller are written in
// the order listed, so for 606 the code goes to MaskEdBox5 before the description goes to
// MaskEdBox6.
const QHash<int, QList<WriteBackField>> &writeBackTable()
{
    using V = WriteBackValue;
    using W = WriteBackWhen;
    static const QHash<int, QList<WriteBackField>> table = {
        {56, {{"MaskEdBox1", V::Code, W::FirstOrSecondOption}, {"MaskEdBox2", V::Code, W::ThirdOrFourthOption}}},
        {66, {{"MaskEdBox2", V::Code}}},
        {67, {{"MaskEdBox2", V::Code}}},
        {155, {{"MaskEdBox8", V::Code, W::ShortOrBlank}, {"MaskEdBox11", V::Code}}},
        {156, {{"MaskEdBox8", V::Code, W::ShortOrBlank}, {"MaskEdBox11", V::Code}}},
        {157, {{"MaskEdBox8", V::Code, W::ShortOrBlank}, {"MaskEdBox11", V::Code}}},
        {606, {{"MaskEdBox5", V::Code}, {"MaskEdBox6", V::Description}}},
        {2000, {{"Text1", V::Code}, {"MaskEdBox5", V::Description}}},
        {2001, {{"MaskEdBox5", V::Code}, {"MaskEdBox6", V::Description}}},
        {2002, {{"MaskEdBox5", V::Code}, {"MaskEdBox6", V::Description}}},
        {2005, {{"Text6", V::Code}, {"Text1", V::Description}}},
        {2006, {{"Text8", V::Code}, {"Text15", V::Description}}},
        {2100, {{"MaskEdBox2", V::Code}}},
        {3004,
         {{"Text9", V::Code},
          {"Text10", V::Description},
          {"Text11", V::Number},
          {"MaskEdBox6", V::Quantity},
          {"MaskEdBox36", V::DrawingCode, W::NotNull},
          {"MaskEdBox20", V::SpecialCode, W::NotNull},
          {"MaskEdBox21", V::VariantCode, W::NotNull}}},
    };
    return table;
}

// Sets `field` of the row when the row's table has it.
void writeBackSet(const db::RecordsetPtr &row, const char *field, const QVariant &value)
{
    const QString name = QString::fromLatin1(field);
    if (row->fields().indexOf(name) >= 0)
        (*row)[name].setValue(value);
}

// The article's `field`, Null when its table has no such column.
QVariant writeBackArticle(const db::RecordsetPtr &article, const char *field)
{
    const QString name = QString::fromLatin1(field);
    return article->fields().indexOf(name) >= 0 ? article->value(name) : QVariant();
}

// Null, empty and all-space values are the same here, which lets writeBackRow reuse a row that
// holds only padding.
bool writeBackBlank(const QVariant &v)
{
    return v.toString().trimmed().isEmpty();
}

// A caller without that button counts as one with the option not set, so no error arises.
bool writeBackOption(QWidget *caller, const char *name)
{
    const auto *option = caller->findChild<QAbstractButton *>(QString::fromLatin1(name));
    return option && option->isChecked();
}

} // namespace

// True means the caller's code is dealt with here, even if nothing could be written; false means
// the code is not among those served, and the picker stays as it is. Callers that receive a row or
// a bill are sent on first, and the rest go by the table.
bool frmSeekA::writeBackToCaller(const QString &code)
{
    bool numeric = false;
    const int number = code.trimmed().toInt(&numeric);
    if (numeric && (number == 401 || number == 403))
        return writeBackRow(number);
    if (numeric && number == 400) {
        writeBackNewBill();
        return true;
    }
    if (numeric && number == 402) {
        writeBackLoadRow();
        return true;
    }
    // Text that is not a number converts to 0, so `numeric` is tested along with the search result
    // before the entry is used.
    const auto found = writeBackTable().constFind(number);
    if (!numeric || found == writeBackTable().cend())
        return false;
    // Without an article there is nothing to copy; the call still counts as handled and the picker
    // stays open for a choice.
    if (!hasCurrentArticle())
        return true;
    try {
        QWidget *caller = callerWindow();
        if (!caller)
            throw std::runtime_error("the calling window is not open");
        const db::RecordsetPtr article = DatSeekA->Recordset();
        // Trimmed once here, because ShortOrBlank compares lengths and trailing spaces would make
        // the code look longer than it is.
        const QString articleCode = article->value(QStringLiteral("CODICE")).toString().trimmed();
        for (const WriteBackField &f : *found) {
            auto *box = caller->findChild<QLineEdit *>(QString::fromLatin1(f.box));
            if (!box)
                throw std::runtime_error(std::string("the calling window has no box ") + f.box);
            QVariant value;
            switch (f.value) {
            case WriteBackValue::Code:
                value = articleCode;
                break;
            case WriteBackValue::Description:
                value = article->value(QStringLiteral("DESCRIZION"));
                break;
            case WriteBackValue::Number:
                value = article->value(QStringLiteral("NUMERO"));
                break;
            case WriteBackValue::Quantity:
                // The only value that comes from the picker's own box and not from the article.
                value = MaskEdBox1->Text();
                break;
            case WriteBackValue::DrawingCode:
                value = article->value(QStringLiteral("CODDS"));
                break;
            case WriteBackValue::SpecialCode:
                value = article->value(QStringLiteral("CODDSSP"));
                break;
            case WriteBackValue::VariantCode:
                value = article->value(QStringLiteral("CODDSVR"));
                break;
            }
            bool write = true;
            switch (f.when) {
            case WriteBackWhen::Always:
                break;
            case WriteBackWhen::NotNull:
                // Only Null holds the write back; an empty text in the article still replaces what
                // the box shows.
                write = !value.isNull();
                break;
            case WriteBackWhen::ShortOrBlank:
                // With code ABC1, a box holding AB is replaced, since 2 is less than 4, while one
                // holding XYZ12 keeps its text.
                write = box->text().trimmed().isEmpty() || box->text().size() < articleCode.size();
                break;
            case WriteBackWhen::FirstOrSecondOption:
                // For caller 56 this works together with the next case. Under Option3 a blank
                // MaskEdBox1 takes the code, and MaskEdBox2 takes it too; once MaskEdBox1 is
                // filled, a later pick changes only MaskEdBox2.
                write = writeBackOption(caller, "Option1") || writeBackOption(caller, "Option2") ||
                        (box->text().trimmed().isEmpty() && writeBackOption(caller, "Option3"));
                break;
            case WriteBackWhen::ThirdOrFourthOption:
                write = writeBackOption(caller, "Option3") || writeBackOption(caller, "Option4");
                break;
            }
            if (write)
                box->setText(value.toString());
        }
    } catch (const std::exception &e) {
        // a caller without the named box: nothing more is written and the picker stays open
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Cmd1_Click() - Process execution ..."));
        return true;
    }
    Unload();
    return true;
}

// Writes the article as a row of the caller: a bill's component for 401, a document's line for
// 403. It settles which row to use, obtains it through BlockDBAdo, sets the fields and then
// updates once. It returns true on every path, so failures too count as handled.
bool frmSeekA::writeBackRow(int number)
{
    if (!hasCurrentArticle())
        return true;
    bool added = false;
    try {
        QWidget *caller = callerWindow();
        if (!caller)
            throw std::runtime_error("the calling window is not open");
        const bool component = number == 401;
        // The control is needed as well as its recordset, because its Tag takes part in choosing
        // the row below.
        ui::DataControl *control =
            namedDataControl(caller, component ? QStringLiteral("DatDistt") : QStringLiteral("DatMovv"));
        const db::RecordsetPtr head =
            namedDataControlRecordset(caller, component ? QStringLiteral("DatDist") : QStringLiteral("DatMov"));
        const db::RecordsetPtr rows = control ? control->Recordset() : nullptr;
        // The rows may be empty, but the head must stand on a record, since its number is copied
        // into the row and ties it to the bill or document.
        if (!rows || !head || !head->hasCurrentRecord())
            throw std::runtime_error("the calling window has no rows to write into");
        const db::RecordsetPtr article = DatSeekA->Recordset();
        // a blank current row is filled in place of a new one
        if (component && rows->RecordCount() > 0 &&
            (rows->Bof() || rows->Eof() || control->Tag().trimmed().isEmpty() ||
             control->Tag().trimmed() == QLatin1String("0")))
            rows->MoveLast();
        // The row is reused only when both code and description are blank; a row with a
        // description alone is kept and a new one is added.
        bool blank = rows->hasCurrentRecord() && writeBackBlank(rows->value(QStringLiteral("CODICE"))) &&
                     writeBackBlank(rows->value(QStringLiteral("DESCRIZION")));
        // A document line must also have no price: one without code or description but priced 12
        // is not overwritten.
        if (!component && blank)
            blank = rows->value(QStringLiteral("PREZZ_VEND")).toDouble() == 0;
        short flag = 0;
        // The row has to be obtained before a field is set, for writing if it is reused and for
        // appending if it is new. On a nonzero result nothing is written and the picker is hidden,
        // not unloaded.
        if (BlockDBAdo(blank ? BlockWrite : BlockAppend, rows, QString(), flag) != 0) {
            hide();
            return true;
        }
        added = !blank;
        const QString quantity = MaskEdBox1->Text().trimmed();
        const QVariant codeOf = article->value(QStringLiteral("CODICE")).toString().trimmed();
        if (component) {
            writeBackSet(rows, "NUMERO", head->value(QStringLiteral("NUMERO")));
            writeBackSet(rows, "NUMERO1", article->value(QStringLiteral("NUMERO")));
            writeBackSet(rows, "CODICE", codeOf);
            writeBackSet(rows, "DESCRIZION", article->value(QStringLiteral("DESCRIZION")));
            // An empty quantity is written as 0 for a component, whereas the document branch
            // leaves the field untouched. A comma is read as the decimal sign, so "1,5" gives 1.5.
            writeBackSet(rows, "QUANTITA",
                         quantity.isEmpty() ? 0.0 : MaskEdBox1->Text().replace(u',', u'.').toDouble());
            for (const char *field : {"UNITA_MIS1", "DIST", "ASSIEME"})
                writeBackSet(rows, field, writeBackArticle(article, field));
            writeBackSet(rows, "DATA1", GSession().DataLavoro);
            // ElabVariante shows this button when variants are picked through the dialog and not
            // in the grid, so its visibility tells whether there is a choice to apply.
            if (Command2->isVisible())
                Command2ElabVar(Command2->text(), *rows);
            // Copied even when Null, so a reused row does not keep an earlier drawing code or
            // treatment; the dimensions below follow the opposite rule.
            for (const char *field : {"CODDS", "CODDSSP", "CODDSVR", "CODICE_MAT", "TRATT_SUP", "TRATT_TER"})
                writeBackSet(rows, field, writeBackArticle(article, field));
            // the dimensions and weights, each only when the article has it
            for (const auto &[target, source] : {std::pair{"AA", "LARGHEZZA"}, std::pair{"BB", "PROFONDITA"},
                                                 std::pair{"CC", "ALTEZZA"}, std::pair{"PESOLORDO", "PESOLORDO"},
                                                 std::pair{"QUANTITA_SCARTO", "TARA"}, std::pair{"REVV", "REVV"}}) {
                // The names differ between the two tables, for instance LARGHEZZA goes to AA and
                // TARA to QUANTITA_SCARTO. Null leaves the row's value in place.
                const QVariant value = writeBackArticle(article, source);
                if (!value.isNull())
                    writeBackSet(rows, target, value);
            }
        } else {
            writeBackSet(rows, "NUMERO_DOC", head->value(QStringLiteral("NUMERO_DOC")));
            writeBackSet(rows, "NUMERO", article->value(QStringLiteral("NUMERO")));
            writeBackSet(rows, "CODICE", codeOf);
            writeBackSet(rows, "DESCRIZION", article->value(QStringLiteral("DESCRIZION")));
            if (!quantity.isEmpty())
                writeBackSet(rows, "QUANTITA", MaskEdBox1->Text().replace(u',', u'.').toDouble());
            writeBackSet(rows, "UNITA_MIS1", writeBackArticle(article, "UNITA_MIS1"));
            // The names cross here: the row's CODICE_IVA comes from the article's PERC_IVA, and
            // its ALIQCOD from the article's CODICE_IVA. Pairing the fields by equal names would
            // change what is stored.
            writeBackSet(rows, "CODICE_IVA", writeBackArticle(article, "PERC_IVA"));
            writeBackSet(rows, "ALIQCOD", writeBackArticle(article, "CODICE_IVA"));
            writeBackSet(rows, "DATACONS", head->value(QStringLiteral("DATACONS")));
            if (Command2->isVisible())
                Command2ElabVar(Command2->text(), *rows);
            // Written after Command2ElabVar, so a variant in these boxes has the last word; a
            // blank box leaves the field alone.
            if (!Text1->text().trimmed().isEmpty())
                writeBackSet(rows, "VAR", Text1->text().trimmed());
            if (!Text4->text().trimmed().isEmpty())
                writeBackSet(rows, "VAR1", Text4->text().trimmed());
            // the quantity of each column of the variant matrix, up to the first without a caption
            if (writeBackArticle(article, "VARVARQTA").toInt() != 0)
                for (int column = 1; column < GridVar->columnCount() && column <= 10; ++column) {
                    const QTableWidgetItem *caption = GridVar->horizontalHeaderItem(column);
                    if (!caption || caption->text().trimmed().isEmpty())
                        break;
                    const QTableWidgetItem *cell = GridVar->rowCount() > 0 ? GridVar->item(0, column) : nullptr;
                    const QString text = cell ? cell->text().trimmed() : QString();
                    if (text != QLatin1String("0"))
                        writeBackSet(rows, QStringLiteral("VX%1").arg(column).toLatin1().constData(), text);
                }
        }
        rows->Update();
        // Makes the added row the current one in the caller; a reused row already is.
        if (added)
            rows->MoveLast();
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Cmd1_Click() - Process execution ..."));
        return true;
    }
    // After a component is written the button is disabled. With MagOpen set the picker stays open
    // and returns to the search box for the next article; otherwise it closes, as it does for 403.
    if (number == 401) {
        Cmd1->setEnabled(false);
        if (GOptions().MagOpen) {
            FocusSeekBox();
            return true;
        }
    }
    Unload();
    return true;
}
