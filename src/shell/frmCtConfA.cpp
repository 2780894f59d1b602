/*
 * Lets privileged users edit program command lines and extra SQL conditions in the row behind
 * DatConf1, and checks each edit as the user leaves the box. A changed box first passes
 * changeAllowed, then isProgramPath for a command line, or a column check and a trial query for a
 * condition. An accepted value of Text6 or Text2 is also written at once to the company's
 * ANNI.mdf; a refused one gives a message and is replaced by the stored text. Validation never
 * holds the focus, because cancel stays false on every path.
 */
#include "shell/frmCtConfA.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalInstallation.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/HostPaths.h"
#include "platform/db/Session.h"
#include "platform/shell/ProgramLauncher.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "shell/StoredCondition.h"

#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"

#include <QFileInfo>

namespace
{

void information(const QString &text)
{
    ui::MsgBox(text, ui::vbInformation, zavroTitle);
}

// The columns of a company table, read from an empty selection of it; throws when the
// table cannot be read.
QStringList columnsOf(const QString &connectionString, const QString &table)
{
    // TOP(0) returns the column layout without any rows, so the size of the table does not matter.
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP(0) * FROM ") + table, connectionString, db::adOpenForwardOnly,
            db::adLockReadOnly);
    QStringList names;
    for (const db::ColumnInfo &column : rs.columns())
        names << column.name;
    rs.Close();
    return names;
}

} // namespace

frmCtConfA::frmCtConfA(QWidget *parent)
    : SettingsDialog(QStringLiteral("frmCtConfA"), QStringLiteral("Altro"), 10905, 6225, parent)
{
    setupUi(body());

    // The field names serve beyond the binding: restoreStored reads the row by them, and
    // keepWhereItTakesEffect uses them as column names in tbConf1, so QRYINTEGRCF and SALVATAG
    // must exist under the same name in both places.
    const QList<QPair<ui::MaskEdBox *, QString>> bindings = {
        {MaskEdBox84, QStringLiteral("PRODUZM1")}, {MaskEdBox86, QStringLiteral("PRODUZM2")},
        {MaskEdBox88, QStringLiteral("PRODUZM3")}, {MaskEdBox85, QStringLiteral("PRODUZ1")},
        {MaskEdBox87, QStringLiteral("PRODUZ2")},  {MaskEdBox89, QStringLiteral("PRODUZ3")},
        {Text4, QStringLiteral("QRYINTEGRART")},   {Text5, QStringLiteral("QRYINTEGRDIST")},
        {Text6, QStringLiteral("QRYINTEGRCF")},    {Text2, QStringLiteral("SALVATAG")}};
    for (const auto &[box, field] : bindings) {
        box->setDataSource(DatConf1);
        box->setDataField(field);
    }
    // The read-only state is fixed here for the life of the window, while changeAllowed asks again
    // at each validation.
    const bool privileged = editsProgramSettings();
    for (ui::MaskEdBox *box : {MaskEdBox85, MaskEdBox87, MaskEdBox89, Text2}) {
        box->setReadOnly(!privileged);
        // The lambda takes box by value because the loop variable moves on to the next box.
        connect(box, &ui::MaskEdBox::Validate, this, [this, box](bool &cancel) { ProgramPath_Validate(box, cancel); });
    }
    for (ui::MaskEdBox *box : {Text4, Text5, Text6}) {
        box->setReadOnly(!privileged);
        connect(box, &ui::MaskEdBox::Validate, this, [this, box](bool &cancel) { Condition_Validate(box, cancel); });
    }

    // The initialisation: the window's texts and the tool pictures.
    DizionForm(0, objectName(), this);
    IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
}

frmCtConfA::~frmCtConfA() = default;

bool frmCtConfA::editsProgramSettings()
{
    // Surrounding blanks are ignored but case counts: " ADMIN " qualifies, "admin" does not.
    const QString user = GSession().Utente.trimmed();
    return user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE");
}

bool frmCtConfA::isProgramPath(const QString &text)
{
    // An empty text is valid and means that no program is set.
    if (text.trimmed().isEmpty())
        return true;
    const QStringList words = shell::splitCommandLine(text.trimmed());
    if (words.isEmpty())
        return false;
    // Only the first word has to name an existing executable file; the arguments after it are not
    // checked.
    const QFileInfo program(db::hostPath(words.first()));
    return program.isFile() && program.isExecutable();
}

frmCtConfA::ConditionTarget frmCtConfA::targetOf(const ui::MaskEdBox *box) const
{
    // The last member tells how the text joins the query. When true, it follows the table name
    // directly and brings its own clause, as in "WHERE X = 1"; when false, it is the bare
    // condition "X = 1" and the WHERE is added.
    if (box == Text4)
        return {QStringLiteral("ARTICOLI.mdf"), {QStringLiteral("tbArticoli")}, true};
    if (box == Text5)
        return {QStringLiteral("ARTICOLI.mdf"), {QStringLiteral("tbDist")}, true};
    // Reached for Text6, whose condition has to work on both tables.
    return {QStringLiteral("CLIENTI.mdf"), {QStringLiteral("tbClienti"), QStringLiteral("tbFornitori")}, false};
}

void frmCtConfA::restoreStored(ui::MaskEdBox *box)
{
    QString stored;
    try {
        const db::RecordsetPtr rs = DatConf1->Recordset();
        // Without a current row, or when reading fails, the box is emptied.
        if (rs && !rs->Bof() && !rs->Eof())
            stored = rs->value(box->DataField()).toString();
    } catch (const std::exception &) {
        stored.clear();
    }
    box->setText(stored);
    // The flag is cleared after the text is set, so that the restored value does not count as an
    // edit and the next validation skips it.
    box->setDataChanged(false);
}

bool frmCtConfA::changeAllowed(ui::MaskEdBox *box)
{
    if (editsProgramSettings())
        return true;
    information(DizionMsg(9644));
    restoreStored(box);
    return false;
}

void frmCtConfA::keepWhereItTakesEffect(ui::MaskEdBox *box)
{
    if (box != Text6 && box != Text2)
        return;
    // Start-up reads the parties' extra condition, and the backup its follow-up program,
    // from the company's year options (tbConf1), where installations have always kept them:
    // the value goes there as soon as it is accepted.
    atRoutineBoundary(QStringLiteral("Sect. frmCtConfA - ") + box->DataField(), [&] {
        // A blank text is stored as null. The value travels as a parameter; only the column name
        // is joined into the statement, and it comes from the constructor's bindings. There is no
        // WHERE, so every row of tbConf1 receives it.
        const QString text = box->text().trimmed();
        auto session = db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf")));
        session->setCommandTimeout(GInstallation().TimeoutCmd);
        session->execute(QStringLiteral("UPDATE tbConf1 SET ") + box->DataField() + QStringLiteral(" = ?"),
                         {text.isEmpty() ? QVariant() : QVariant(text)});
    });
}

void frmCtConfA::ProgramPath_Validate(ui::MaskEdBox *box, bool &cancel)
{
    cancel = false;
    // The change test comes first, so a user without the right who merely passes through the box
    // sees no message.
    if (!box->DataChanged() || !changeAllowed(box))
        return;
    if (isProgramPath(box->text())) {
        keepWhereItTakesEffect(box);
        return;
    }
    // The message quotes the rejected text, so it must be shown before restoreStored overwrites
    // it.
    information(DizionMsg(9643) + QStringLiteral("\r\n[") + box->text().trimmed() + u']');
    restoreStored(box);
}

void frmCtConfA::Condition_Validate(ui::MaskEdBox *box, bool &cancel)
{
    cancel = false;
    if (!box->DataChanged() || !changeAllowed(box))
        return;
    const QString text = box->text().trimmed();
    // Clearing a condition needs no check, so no table is opened for it.
    if (text.isEmpty()) {
        keepWhereItTakesEffect(box);
        return;
    }
    const ConditionTarget target = targetOf(box);
    const QString connectionString = connectionStringFor(GCompanyFolder().PathDitta + target.file);
    const QString tableList = target.tables.join(QStringLiteral(", "));

    // The columns of every table the condition filters: a column must belong to each.
    QStringList columns;
    try {
        for (int i = 0; i < target.tables.size(); ++i) {
            const QStringList names = columnsOf(connectionString, target.tables[i]);
            if (i == 0) {
                columns = names;
            } else {
                // Keeps the names found in both lists, ignoring case, in the first table's
                // spelling: {Cod, Nome} and {COD, Piva} leave {Cod}.
                QStringList common;
                for (const QString &name : std::as_const(columns))
                    if (names.contains(name, Qt::CaseInsensitive))
                        common << name;
                columns = common;
            }
        }
    } catch (const std::exception &) {
        // If a table's columns cannot be read, the condition cannot be checked and is refused.
        information(DizionMsg(9642) + QStringLiteral(" (") + tableList + u')');
        restoreStored(box);
        return;
    }

    // An empty result means no problem was found. This check must stay ahead of the trial, which
    // joins the text into the statement as typed.
    bool accepted = storedConditionProblem(text, columns, target.tables, target.whereClause).isEmpty();
    // The table has the last word on types and values: the condition runs once on no rows.
    for (int i = 0; accepted && i < target.tables.size(); ++i) {
        // Every table has to accept the condition; the first failure ends the loop.
        try {
            db::Recordset trial;
            trial.Open(QStringLiteral("SELECT TOP(0) * FROM ") + target.tables[i] +
                           (target.whereClause ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + text,
                       connectionString, db::adOpenForwardOnly, db::adLockReadOnly);
            trial.Close();
        } catch (const std::exception &) {
            accepted = false;
        }
    }
    if (accepted) {
        keepWhereItTakesEffect(box);
        return;
    }
    // Reached both when the column check finds a problem and when a trial query fails.
    information(DizionMsg(9641) + QStringLiteral(" (") + tableList + QStringLiteral("):\r\n") + box->toolTip());
    restoreStored(box);
}
