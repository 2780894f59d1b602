// The picker's OK with "Conto Lav." ticked: the article's bill of materials goes into the
// calling job's or quote's lines, each component posted by the header's causal, in place of
// the article itself; the explosion is one transaction on the ARTICOLI connection, and the
// job window reads its lines again afterwards.
#include "articles/engine/BomExplosion.h"
#include "articles/engine/JobLineFromPick.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/NamedControls.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Dates.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{

// Gives an invalid QVariant when the recordset is missing, closed or has no current record, so the
// conversions in explodeToWork yield an empty text or 0 instead of failing.
QVariant toWorkField(const db::RecordsetPtr &rs, const QString &field)
{
    if (!rs || rs->State() != db::adStateOpen || !rs->hasCurrentRecord())
        return {};
    return rs->value(field);
}

} // namespace

// Collects the header, the picked article and the typed quantity into one input and hands it to
// EsegueDist. The button stays hidden during the run, so a second click cannot start the same
// explosion again; a std::exception is kept in `pending`, and the button comes back after its
// report.
void frmSeekA::explodeToWork()
{
    QString step = QStringLiteral("To Work definitions ...");
    Cmd1->setVisible(false);
    PendingError pending;
    try {
        if (!MaskEdBox6->text().isEmpty())
            MaskEdBox6->clear();
        if (!MaskEdBox7->text().isEmpty())
            MaskEdBox7->clear();
        QWidget *caller = callerWindow();
        const db::RecordsetPtr header = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMov")) : nullptr;
        const db::RecordsetPtr lines = caller ? namedDataControlRecordset(caller, QStringLiteral("DatMovv")) : nullptr;
        // One test covers a caller that is not open, a missing data control and a picker without a
        // current article. Past it, `lines` and `article` are used without further checks.
        if (!header || !lines || !hasCurrentArticle())
            throw std::runtime_error("the calling job has no header or lines");
        const db::RecordsetPtr article = DatSeekA->Recordset();

        BomExplosionInput in;
        in.mode = 2;
        in.causal = toWorkField(header, QStringLiteral("TIPO_CAUS")).toString();
        // A decimal comma is accepted: "2,5" becomes 2.5. Text that is not a number gives 0.
        in.quantity = MaskEdBox1->text().trimmed().replace(u',', u'.').toDouble();
        in.reference = article->value(QStringLiteral("NUMERO")).toString();
        in.suffix = vrf8->text().trimmed();
        // A stored date that cannot be read becomes a null QDate, while headerDate below keeps the
        // text as stored.
        in.date = dateOfStoredText(toWorkField(header, QStringLiteral("DATA")).toString()).value_or(QDate());
        in.target.caller = vrf->text().trimmed();
        in.target.linesTable = jobLinesTableOf(lines->Source());
        in.target.document = toWorkField(header, QStringLiteral("NUMERO_DOC")).toInt();
        in.target.headerDate = toWorkField(header, QStringLiteral("DATA")).toString();
        in.target.headerDeliveryDate = toWorkField(header, QStringLiteral("DATACONS")).toString();

        ConnectionPtr connection;
        db::RecordsetPtr none;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        if (ApriDBAdo(nullptr, nullptr, file, QString(), connection, none) != 0)
            throw std::runtime_error("ARTICOLI cannot be opened");
        int written = 0;
        // The caller's lines are read again only after a result of 0 with at least one line
        // written; otherwise its recordset, and the row it stands on, are left alone.
        if (EsegueDist(*connection, in, &written) == 0 && written > 0 && lines->State() == db::adStateOpen)
            lines->Requery();
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    // Reported outside the try block, when the local connection variable has already gone out of
    // scope.
    if (pending.isSet())
        MsgErrore(pending, QStringLiteral("Sect. Cmd1_Click() - ") + step);
    Cmd1->setVisible(true);
}
