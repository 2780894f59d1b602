/*
 * Turns a dialog supplied by the caller into the e-mail address window and runs it modally.
 * SettaEmail binds, captions or hides the controls by name, sets up the toolbar, opens the address
 * rows, lays out the grid and only then shows the dialog. With an owner the rows are those of its
 * current record; without one the whole address table is listed. The database and the owner table
 * decide the address table, the key field and a few controls. The one state kept between calls is
 * the runner that can take the place of the dialog's own exec().
 */
#include "documents/EmailSetup.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace
{

// The function-local static is created on first use, so the runner can be set from other start-up
// code whatever the initialisation order. It stays empty until setEmailWindowRunner fills it.
std::function<void(QDialog &)> &emailWindowRunner()
{
    static std::function<void(QDialog &)> runner;
    return runner;
}

template <typename T> T *emailControl(QDialog *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

// A `maxLength` of 0 leaves the control's own limit alone, and a limit is applied only to line
// edits. The final show() matters for controls the dialog starts with hidden.
void emailBind(QDialog *window, const char *name, const char *field, bool enabled, int maxLength = 0)
{
    QWidget *control = emailControl<QWidget>(window, name);
    if (!control)
        return;
    SettaDataField(control, QString::fromLatin1(field), enabled);
    if (auto *box = qobject_cast<QLineEdit *>(control); box && maxLength > 0)
        box->setMaxLength(maxLength);
    control->show();
}

void emailHide(QDialog *window, const char *name)
{
    if (QWidget *control = emailControl<QWidget>(window, name))
        control->hide();
}

void emailCaption(QDialog *window, const char *name, const QString &caption)
{
    if (auto *label = emailControl<QLabel>(window, name))
        label->setText(caption);
}

} // namespace

// The runner stays in force for all later calls; passing an empty function brings back the normal
// exec().
void setEmailWindowRunner(std::function<void(QDialog &)> runner)
{
    emailWindowRunner() = std::move(runner);
}

void SettaEmail(QDialog *window, ui::DataControl *owner, const QString &database, const QString &ownerTable,
                short editable)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QString(), [&] {
        // Any non-zero value enables editing, so -1 and 1 mean the same.
        const bool enabled = editable != 0;
        const bool withOwner = owner != nullptr;
        window->setWindowTitle(DizionMsg(961));
        auto *grid = emailControl<ui::DataGrid>(window, "GridSedi");
        auto *data = emailControl<ui::DataControl>(window, "DatSedi");
        emailHide(window, "Label3");
        emailHide(window, "DBCombo3");
        emailCaption(window, "Label11", QStringLiteral("E-mail"));
        emailBind(window, "MaskEdBox55", "EMAIL", enabled, 60);
        for (const char *unused : {"MaskEdBox56", "MaskEdBox58", "MaskEdBox60", "MaskEdBox59", "Command5"})
            emailHide(window, unused);
        emailCaption(window, "Label18", QStringLiteral("Indirizzo internet"));
        emailBind(window, "MaskEdBox57", "INTERNET", enabled, 60);
        emailCaption(window, "Label2", QStringLiteral("Persona Riferim./Note"));
        emailBind(window, "Text18", "REFERENTE", enabled, 50);
        emailBind(window, "Text16", "NOTE", enabled, 50);
        emailCaption(window, "Label1", QStringLiteral("Codice Utente/Password"));
        emailBind(window, "Text21", "INTERCODC", enabled, 20);
        emailBind(window, "MaskEdBox64", "INTERPASS", enabled, 12);
        // the portal password is typed and shown masked
        if (auto *password = emailControl<QLineEdit>(window, "MaskEdBox64"))
            password->setEchoMode(QLineEdit::Password);
        emailBind(window, "Check16", "SENDFATMAIL", enabled);
        emailBind(window, "Check166", "SENDFATMAILD", enabled);
        emailBind(window, "Check1666", "SPECC", enabled);
        if (ownerTable.compare(QLatin1String("tbClienti"), Qt::CaseInsensitive) == 0)
            emailBind(window, "Check17", "RIFORDF", enabled);
        if (QWidget *button = emailControl<QWidget>(window, "Command1")) {
            button->show();
            button->setEnabled(enabled);
        }
        emailBind(window, "Text4", "RIFDESSTD", enabled);
        if (QWidget *label = emailControl<QWidget>(window, "Label8"))
            label->show();
        DizionForm(0, window->objectName(), window);
        DizionForm(0, window->objectName(), window, QStringLiteral("00961"));
        if (auto *bar = emailControl<ui::CommandBar>(window, "ActiveBar21"); bar && bar->BandCount() > 0) {
            ui::Band &band = bar->Bands(0);
            // Tools are addressed by position, and one past the end gives null, so a shorter
            // toolbar is accepted.
            const auto tool = [&band](int i) -> ui::Tool * { return i < band.ToolCount() ? &band.Tools(i) : nullptr; };
            if (ui::Tool *t = tool(0); t && !withOwner)
                t->setVisible(false);
            for (int i : {3, 4})
                if (ui::Tool *t = tool(i))
                    t->setVisible(true);
            // Tool 6 is forced visible only without an owner; with one it keeps the state the
            // dialog gave it, unlike tools 3 and 4, which are shown in both cases.
            if (ui::Tool *t = tool(6); t && !withOwner)
                t->setVisible(true);
            if (ui::Tool *t = tool(5)) {
                t->setCaption(DizionMsg(772));
                t->setVisible(database.compare(QLatin1String("CONTRATTI"), Qt::CaseInsensitive) != 0);
            }
        }
        // the party kind letter of the owner table, and the owner's key
        const QString kind =
            ownerTable.compare(QLatin1String("tbClienti"), Qt::CaseInsensitive) == 0     ? QStringLiteral("C")
            : ownerTable.compare(QLatin1String("tbFornitori"), Qt::CaseInsensitive) == 0 ? QStringLiteral("F")
                                                                                         : QString();
        // Contracts are identified by NUMERO_DOC and the other owners by CODICE, but either value
        // is compared with the CODICE column of the address table.
        const QString keyField = database.compare(QLatin1String("CONTRATTI"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("NUMERO_DOC")
                                     : QStringLiteral("CODICE");
        // For a tbClienti owner the finished text is "SELECT * FROM tbEmailC WHERE CODICE = ?
        // ORDER BY EMAIL"; for a table that is neither customers nor suppliers the name stays
        // plain tbEmail.
        QString statement = QStringLiteral("SELECT * FROM tbEmail") + kind;
        QVariantList params;
        QVariant ownerKey;
        if (withOwner) {
            const db::RecordsetPtr record = owner->Recordset();
            // Without a current record the key is null. An SQL comparison with NULL matches no
            // row, so the list comes up empty instead of showing the addresses of other owners.
            ownerKey = record && record->hasCurrentRecord() ? record->value(keyField) : QVariant();
            statement += QStringLiteral(" WHERE CODICE = ?");
            params << ownerKey;
        }
        statement += QStringLiteral(" ORDER BY EMAIL");
        // The folder and the database name are joined without a separator, so PathDitta has to end
        // with one.
        QString file = GCompanyFolder().PathDitta + database + QStringLiteral(".mdf");
        // These locals live until the lambda ends, which is after the dialog has closed, so the
        // connection and its rows outlast the modal loop.
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // Any result but 0 leaves without showing the dialog; the pointer is then restored by the
        // last line of the routine.
        if (ApriDBAdo(window, data, file, statement, connection, rows, params) != 0)
            return;
        if (grid && data)
            grid->setDataSource(data);
        // the list's columns, once the grid is bound to the addresses
        if (grid) {
            grid->setWindowTitle(DizionMsg(961));
            // Guarantees that indexes 0 to 4 exist. A grid with three columns gets two more; one
            // with seven keeps them all, and the last two are not set up here.
            while (grid->ColumnCount() < 5)
                grid->addColumn(QString());
            const auto column = [grid](int i, const char *field, const char *caption, double width) {
                ui::DataGridColumn &c = grid->Columns(i);
                c.setDataField(QString::fromLatin1(field));
                // Captions are read as UTF-8 because one contains the degree sign; the field names
                // are plain ASCII.
                c.setCaption(QString::fromUtf8(caption));
                c.setWidth(width);
                c.setVisible(true);
            };
            column(0, "EMAIL", "E-mail", 4200);
            column(1, "INTERNET", "Indirizzo internet", 4200);
            // The narrower width makes room for the fourth column shown without an owner: 4200 +
            // 4200 + 1600 + 1050 = 11050, against 4200 + 4200 + 2600 = 11000 with one.
            column(2, "REFERENTE", "Persona Rif.", withOwner ? 2600 : 1600);
            grid->Columns(2).setAlignment(Qt::AlignLeft);
            column(3, "RIFDESSTD", "N° Descr.", 1050);
            grid->Columns(3).setAlignment(Qt::AlignHCenter);
            // This has to follow the column() call, which makes every column it sets up visible.
            grid->Columns(3).setVisible(!withOwner);
            grid->Columns(4).setVisible(false);
        }
        if (withOwner) {
            if (auto *box = emailControl<QLineEdit>(window, "Text1"))
                box->setText(ownerKey.toString());
        } else {
            if (QWidget *box = emailControl<QWidget>(window, "MaskEdBox13"))
                box->show();
            // Only the height changes: 8000 twips are about 533 pixels at 96 dots per inch.
            window->resize(window->width(), ui::twipsToPixels(8000));
        }
        // Restored before the modal loop, or the user would work in the dialog under an hourglass.
        // The reset after the lambda covers the path where the rows could not be opened.
        ui::setMousePointerDefault();
        if (emailWindowRunner())
            emailWindowRunner()(*window);
        else
            window->exec();
    });
    ui::setMousePointerDefault();
}
