// The console of the maintenance window: the statement the administrator types in Text2 runs on
// the installation's catalogues when the window is open in its console mode ("Management"),
// and the rows of its queries are written under it.
//
// The statements are the program's own (the data layer's statement language, on either
// engine), run over a connection of the shared catalogue DITTE, from which "CAT.dbo.table"
// reaches every catalogue of the installation. The ready-made templates of the console bar are
// a database server's own administration statements and views (attaching files, backups to
// disk, DBCC, KILL, sys.databases …), which neither engine has: they answer 483, and the
// window's options and lists do that work.

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/Messages.h"
#include "core/ReadOnlyStatement.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/frmSQL.h"
#include "maintenance/MaintenanceTexts.h"
#include "maintenance/frmSistmz.h"
#include "platform/db/CatalogueAdmin.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"

#include <QPlainTextEdit>

namespace
{

using maintenance::boxTitle;

// The message of a statement that would read or write the users' passwords.
constexpr int msgUnreadableColumn = 9711;

// A value of a row as the console writes it: Null as nothing, a date in the installation's order.
QString consoleValue(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return shownDateText(value.toDate());
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        return shownDateText(moment.date()) + u' ' + moment.time().toString(QStringLiteral("HH:mm:ss"));
    }
    return value.toString();
}

} // namespace

void frmSistmz::onTemplateClick(ui::Tool *)
{
    // a database server's administration statements: neither engine has them
    answerNotAvailable();
}

void frmSistmz::onConsoleEdited()
{
    // a statement typed anew may run, also after the rows of a query were written
    if (Tag() == QLatin1String("Management"))
        tool(QStringLiteral("Conferma")).setEnabled(true);
}

void frmSistmz::Conferma1()
{
    const QString typed = Text2->toPlainText().trimmed();
    if (typed.isEmpty() || typed == QLatin1String("KILL Spid")) {
        ui::MsgBox(DizionMsg(145), ui::vbInformation, boxTitle);
        return;
    }
    if (typed.contains(QLatin1String("File-name"))) {
        ui::MsgBox(DizionMsg(13), ui::vbInformation, boxTitle);
        return;
    }
    // the users' passwords are read and written by no statement typed, as in the query editor
    if (const QString column = unreadableColumnOf(typed); !column.isEmpty()) {
        ui::MsgBox(DizionMsg(msgUnreadableColumn) + u' ' + column + QStringLiteral(" (tbUtenti)"), ui::vbInformation,
                   boxTitle);
        return;
    }
    // the statement may write anything: the user's right is checked again as it runs
    if (VerifPcUt(1, GConnections().ConnDitte) != 0)
        return;
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, boxTitle) != ui::vbYes)
        return;
    ui::setMousePointerHourglass();
    PendingError pending;
    try {
        // a leading comment (as far as its first "*/") never reaches the engine
        QString statement = typed;
        if (const qsizetype end = statement.indexOf(QLatin1String("*/")); end >= 0)
            statement = statement.mid(end + 2).trimmed();
        // a connection of its own on the shared catalogue DITTE
        db::Connection connection;
        connection.ConnectionTimeout = GInstallation().TimeoutConn;
        connection.CommandTimeout = GInstallation().TimeoutCmd;
        connection.Open(connectionStringFor(GFolders().PathAltro + QStringLiteral("DITTE.mdf")));
        // the statements in turn, as one batch: a failure stops it, what ran before stays
        bool query = false;
        QStringList lines;
        for (const QString &one : db::splitScript(statement)) {
            if (!isSingleSelect(one)) {
                connection.Execute(one);
                continue;
            }
            query = true;
            for (db::RecordsetPtr rs = connection.OpenRecordset(one); !rs->Eof(); rs->MoveNext())
                for (int f = 0; f < rs->fields().Count(); ++f) {
                    const db::Field &field = rs->fields().Item(f);
                    if (field.Name().compare(QLatin1String("SqlStatementText"), Qt::CaseInsensitive) != 0)
                        lines << field.Name() + QStringLiteral("  ") + consoleValue(field.Value());
                }
        }
        if (query) {
            // the rows under the statement; the text cannot run again as it stands
            Text2->setPlainText(statement + QStringLiteral("\r\n") + QString(30, u'-') + QStringLiteral("\r\n") +
                                lines.join(QStringLiteral("\r\n")));
            tool(QStringLiteral("Conferma")).setEnabled(false);
        }
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    MsgErrore(pending, QStringLiteral("Sect. Conferma1()"));
}
