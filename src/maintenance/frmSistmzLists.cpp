// The lists of the data server in the notes window: the program's connections to the
// catalogues, the catalogues and their storage.

#include "core/CatalogueBackups.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalInstallation.h"
#include "core/Messages.h"
#include "core/windows/VisNote.h"
#include "maintenance/MaintenanceTexts.h"
#include "maintenance/engine/CatalogueCopies.h"
#include "maintenance/frmSistmz.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/CatalogueMaintenance.h"
#include "platform/ui/Prompt.h"

#include <QLineEdit>

namespace
{

using maintenance::boxTitle;

// A value cut to `width` characters and aligned right in them.
QString right(const QString &value, int width)
{
    // Cuts from the end, then fills with blanks on the left: with width 8, "WORKSTATION1" becomes
    // "WORKSTAT" and "PC1" gets five blanks before it.
    return value.left(width).rightJustified(width);
}

QString serverLine()
{
    return QStringLiteral("  [Server ") + GInstallation().ServerPC + QStringLiteral(" - Unit ") + GFolders().UnitaDati +
           QStringLiteral(":]");
}

// Both lists end here, so they open the notes window with the same settings.
void showList(const QString &text)
{
    short mode = 8;
    short editable = 0;
    VisNote(mode, text, 0, editable);
}

} // namespace

// Collects one line for each connection found on the chosen catalogues and shows the text as the
// last step. If reading any catalogue throws, the error box appears and no partial list is shown.
void frmSistmz::processList()
{
    try {
        const QString text = Text1->text().trimmed();
        bool serverOnly = false;
        // Asked only when no file is named: with a file in Text1 the connections of every host are
        // listed.
        if (text.isEmpty())
            serverOnly = ui::MsgBox(DizionMsg(1512), ui::vbYesNo | ui::vbQuestion, boxTitle) == ui::vbYes;
        const QStringList catalogues =
            catalogueCopySet(GCompanyFolder().PathDitta, maintenance::baseNameOf(text), true);
        QStringList lines = {QStringLiteral("   Lists Processes:"), serverLine()};
        if (!text.isEmpty())
            lines << QStringLiteral("  [") + text + u']';
        lines << QStringLiteral("  Spid   Dbid   Hostname  Loginame");
        // The position in this list serves as the Dbid column: the third catalogue is written
        // 0003. The number depends on the set chosen, so the same catalogue can have another one
        // when a single file is named.
        for (qsizetype i = 0; i < catalogues.size(); ++i) {
            for (const db::CatalogueConnection &c : db::catalogueConnections(programCatalogueTarget(catalogues[i]))) {
                if (serverOnly && c.host.compare(GInstallation().ServerPC, Qt::CaseInsensitive) != 0)
                    continue;
                // A server process of 0 counts as none, and the connection's other process number
                // is shown instead.
                const qint64 process = c.serverProcess != 0 ? c.serverProcess : c.process;
                lines << QStringLiteral("  ") + right(QStringLiteral("%1").arg(process, 4, 10, QLatin1Char('0')), 4) +
                             QStringLiteral("  ") + right(QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')), 4) +
                             u' ' + right(c.host, 8) + QStringLiteral("   ") + right(c.login, 16);
            }
        }
        showList(lines.join(u'\n'));
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
    }
}

// Mode 0 lists name, access and state; mode 1 asks its question first and lists the physical
// storage in seven columns. Each catalogue's storage is read before anything is shown, so one that
// throws leaves only the error box.
void frmSistmz::ElabCmd12(short mode)
{
    try {
        if (mode == 1) {
            // only the data files of the catalogues? Every storage listed is one: a
            // catalogue's data and log are one file or schema
            QString question = DizionMsg(167);
            // The message is turned into a question by replacing its last character. The test for
            // an empty text is needed because size() - 1 would then be -1, outside the string.
            if (!question.isEmpty())
                question[question.size() - 1] = u'?';
            ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, boxTitle);
        }
        const QStringList catalogues = catalogueCopySet(GCompanyFolder().PathDitta, QString(), true);
        QStringList lines = {QStringLiteral("   Lists db(s) connected") +
                                 (mode == 1 ? QStringLiteral(" (physical names)") : QString()) + u':',
                             serverLine()};
        int count = 0;
        if (mode == 0) {
            lines << QStringLiteral("   Name                 User_Access    State");
            for (const QString &c : catalogues) {
                const db::CatalogueStorage s = db::catalogueStorage(programCatalogueTarget(c));
                // the program's catalogues are always open to every workstation
                const QString access = QStringLiteral("MULTI_USER");
                // leftJustified fills but does not cut: "MULTI_USER", ten characters, passes whole
                // through a width of 2, and a name longer than 26 pushes the rest of its line to
                // the right.
                lines << QStringLiteral(" - ") + c.leftJustified(26) + access.leftJustified(2) +
                             QStringLiteral("        ") + s.state;
                ++count;
            }
            lines << QString(45, u'-');
        } else {
            struct Row {
                QStringList values;
            };
            // The order and number of these names must match the values appended to each row
            // below: widths and cells are paired by index alone, so a column added here needs its
            // value there.
            const QStringList fields = {QStringLiteral("Database_id"),   QStringLiteral("File_id"),
                                        QStringLiteral("Type_desc"),     QStringLiteral("Name"),
                                        QStringLiteral("Physical_name"), QStringLiteral("State_desc"),
                                        QStringLiteral("Size_kb")};
            QList<Row> rows;
            for (qsizetype i = 0; i < catalogues.size(); ++i) {
                const db::CatalogueStorage s = db::catalogueStorage(programCatalogueTarget(catalogues[i]));
                // The id is the position in this list, counted from 1. File number and type are
                // fixed texts, since each catalogue is listed as one storage.
                rows.append({{QString::number(i + 1), QStringLiteral("1"), QStringLiteral("ROWS"), catalogues[i],
                              s.physicalName, s.state, QString::number(s.sizeKb)}});
                ++count;
            }
            // each column as wide as its name or its first value, plus two, and ten more for
            // the names
            QList<int> widths;
            for (qsizetype f = 0; f < fields.size(); ++f) {
                // For the Name column with "ANNI" in the first row: the larger of 4 and 4, plus 2,
                // plus the 10 added below, makes 16. Only the first row is measured; a longer
                // value further down is not cut but shifts the rest of its own line. Without rows
                // the column names alone decide.
                int w = int(qMax(fields[f].size(), rows.isEmpty() ? 0 : rows.first().values[f].size())) + 2;
                if (fields[f] == QLatin1String("Name") || fields[f] == QLatin1String("Physical_name"))
                    w += 10;
                widths << w;
            }
            // The last column, the size, is aligned right so that its digits stand under each
            // other; the others are aligned left. It expects no more values than there are widths.
            auto line = [&](const QStringList &values) {
                QString out;
                for (qsizetype f = 0; f < values.size(); ++f)
                    out += f + 1 == values.size() ? values[f].rightJustified(widths[f])
                                                  : values[f].leftJustified(widths[f]);
                return out;
            };
            lines << line(fields);
            for (const Row &r : std::as_const(rows))
                lines << line(r.values);
            lines << QString(122, u'-');
        }
        lines << QStringLiteral("   Totals db(s) connected: ") + QString::number(count);
        showList(lines.join(u'\n'));
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), QStringLiteral("Sect. ElabCmd12()"));
    }
}
