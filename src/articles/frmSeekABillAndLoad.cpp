// The picker's OK for a bill's editor starting a new bill (400) and for a production load
// (402). The new bill takes the picked article into the editor's current bill record, which
// the editor saves; an article that has a bill already is refused. The load gets one row of
// the picked article under its head, marked for processing, with the head's batch as its
// variant when the picker names none.
#include "articles/frmSeekA.h"
#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/NamedControls.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The article's `field`, Null when the picker's list does not read it.
QVariant billArticleField(const db::RecordsetPtr &article, const char *field)
{
    const QString name = QString::fromLatin1(field);
    return article->fields().indexOf(name) >= 0 ? article->value(name) : QVariant();
}

// A box's number as typed (a decimal comma or point).
double billBoxNumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    return t.toDouble();
}

} // namespace

void frmSeekA::writeBackNewBill()
{
    if (!hasCurrentArticle())
        return;
    const db::RecordsetPtr article = DatSeekA->Recordset();
    const QString code = article->value(QStringLiteral("CODICE")).toString().trimmed();
    QString step = QStringLiteral("BOM execution ... [") + code + u']';
    try {
        QWidget *caller = callerWindow();
        const db::RecordsetPtr bill = caller ? namedDataControlRecordset(caller, QStringLiteral("DatDist")) : nullptr;
        if (!bill)
            throw std::runtime_error("the calling window has no bill to write into");
        // an article has one bill at most
        db::Recordset existing;
        existing.Open(QStringLiteral("SELECT NUMERO FROM tbDist WHERE CODICE = ?"), bill->ActiveConnectionString(),
                      db::adOpenForwardOnly, db::adLockReadOnly, {code});
        const bool found = !existing.Eof();
        existing.Close();
        if (found) {
            ui::MsgBox(DizionMsg(240), ui::vbInformation, zavroTitle);
            return;
        }
        step = QStringLiteral("BOM execution ...");
        if (!bill->hasCurrentRecord() && bill->EditMode() != db::adEditAdd)
            throw std::runtime_error("the calling window's bill has no current record");
        for (const char *field : {"NUMERO", "CODICE", "DESCRIZION", "UNITA_MIS1"})
            (*bill)[QString::fromLatin1(field)].setValue(
                field == std::string_view("CODICE") ? QVariant(code) : billArticleField(article, field));
        if (Command2->isVisible())
            Command2ElabVar(Command2->text(), *bill);
        for (const char *field : {"CODICE_MAT", "TRATT_SUP", "TRATT_TER", "REVV"})
            (*bill)[QString::fromLatin1(field)].setValue(billArticleField(article, field));
        // the editor writes the record when it saves the bill
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Cmd1_Click() - ") + step);
        return;
    }
    QCoreApplication::processEvents();
    hide();
}

void frmSeekA::writeBackLoadRow()
{
    if (!hasCurrentArticle())
        return;
    db::RecordsetPtr rows;
    try {
        QWidget *caller = callerWindow();
        const db::RecordsetPtr head = caller ? namedDataControlRecordset(caller, QStringLiteral("DatCarP")) : nullptr;
        ui::DataControl *control = caller ? namedDataControl(caller, QStringLiteral("DatCarPP")) : nullptr;
        rows = control ? control->Recordset() : nullptr;
        if (!head || !rows || !head->hasCurrentRecord())
            throw std::runtime_error("the calling window has no load to write into");
        short flag = 0;
        if (BlockDBAdo(BlockAppend, rows, QString(), flag) != 0) {
            hide();
            return;
        }
        const db::RecordsetPtr article = DatSeekA->Recordset();
        auto set = [&](const char *field, const QVariant &value) {
            (*rows)[QString::fromLatin1(field)].setValue(value);
        };
        set("CODICE", head->value(QStringLiteral("CODICE")));
        set("NUMERO", article->value(QStringLiteral("NUMERO")));
        set("CODICED", article->value(QStringLiteral("CODICE")).toString().trimmed());
        set("DESCRIZION", article->value(QStringLiteral("DESCRIZION")));
        set("QUANTITA", MaskEdBox1->Text().trimmed().isEmpty() ? 1.0 : billBoxNumber(MaskEdBox1->Text()));
        if (Command2->isVisible())
            Command2ElabVar(Command2->text(), *rows);
        const QString first = Text1->text().trimmed(), second = Text4->text().trimmed();
        if (!first.isEmpty())
            set("VAR", first);
        if (!second.isEmpty())
            set("VAR1", second);
        set("ELAB", 1);
        // without variants the row carries the load's batch
        if (first.isEmpty() && second.isEmpty() && !head->value(QStringLiteral("LOTTO")).isNull())
            set("VAR", head->value(QStringLiteral("LOTTO")).toString().trimmed());
        set("DATACONS", head->value(QStringLiteral("DATACAR")));
        rows->Update();
        rows->MoveLast();
    } catch (const std::exception &e) {
        // the row begun is dropped: nothing is written
        if (rows && rows->EditMode() == db::adEditAdd)
            rows->CancelUpdate();
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. Cmd1_Click() - Process execution ..."));
        return;
    }
    Cmd1->setEnabled(false);
    if (GOptions().MagOpen) {
        FocusSeekBox();
        return;
    }
    hide();
}
