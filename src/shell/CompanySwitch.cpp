/*
 * Works out the folders and the working date of a company about to be opened, opens its databases,
 * and takes or puts back a snapshot of what the change touches. The folder, date and database
 * functions answer through return values and out-parameters; the assignments to the globals are in
 * CompanyFolders::apply and CompanyState::restore. The snapshot has to be taken before the first
 * apply, or restore would put back values that had already changed.
 */
#include "shell/CompanySwitch.h"

#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "platform/widgets/CommandBar.h"
#include "shell/FileChecks.h"
#include "shell/PrincTesor.h"

#include <QDate>

namespace
{

// The order ties a caption to its panel: current stores one entry for each name and restore reads
// them back by index.
const QStringList statusPanels = {QStringLiteral("SB1"), QStringLiteral("SB2"), QStringLiteral("SB3"),
                                  QStringLiteral("SB4")};

ui::Band *statusBand(PrincTesor *main)
{
    // Null without a main window or a command bar, which lets current and restore run with a null
    // `main`.
    return main && main->ActiveBarPrc ? main->ActiveBarPrc->findBand(QStringLiteral("zStatusBar")) : nullptr;
}

bool empty(const db::RecordsetPtr &recordset)
{
    // Bof and Eof true together mean that an open recordset has no rows.
    return !recordset || (recordset->Bof() && recordset->Eof());
}

// The report of a row the switch needs and does not find: message 8 with the file and table.
QString missingRow(const QString &file, const QString &table)
{
    return DizionMsg(8) + QStringLiteral("\r\n[") + file + QStringLiteral(" - ") + table + QStringLiteral("]");
}

} // namespace

const QString CompanyDatabases::settingsStatement = QStringLiteral("SELECT * FROM tbTConf");
const QString CompanyDatabases::yearsStatement = QStringLiteral("SELECT * FROM tbAnni ORDER BY ANNO");

CompanyFolders CompanyFolders::current()
{
    // The values follow the declaration order of the struct's members, all of one type, so
    // reordering the members would mix up the folders without a compile error.
    return {GFolders().UnitaDati, GFolders().PathZavro, GFolders().PathAltro, GCompanyFolder().PathDitta};
}

void CompanyFolders::apply() const
{
    GFolders().UnitaDati = UnitaDati;
    GFolders().PathZavro = PathZavro;
    GFolders().PathAltro = PathAltro;
    GCompanyFolder().PathDitta = PathDitta;
}

CompanyFolders foldersOfCompany(const CompanyFolders &current, const QString &code, const QString &rete)
{
    CompanyFolders folders = current;
    const QString letter = rete.trimmed().left(1).toUpper();
    if (!letter.isEmpty() && VerifUnit(letter, QStringLiteral("DoderI"), QStringLiteral("Zavro.Exe")) == -1) {
        folders.UnitaDati = letter;
        folders.PathZavro = letter + QStringLiteral(":\\DODERI\\");
        folders.PathAltro = letter + QStringLiteral(":\\DODERI\\ALTRO\\");
    }
    folders.PathDitta = folders.PathZavro + QStringLiteral("DITTE\\DITTA") + code + u'\\';
    return folders;
}

QString workingDateInYear(const QString &workingDate, int year, bool monthFirst)
{
    // A leading zero lost on the way (five digits) is put back first.
    const QString date = workingDate.trimmed().rightJustified(6, u'0');
    QString first = date.left(2);
    QString second = date.mid(2, 2);
    // `day` and `month` are references into the two halves, so correcting the day changes the text
    // returned in either order: moved to 2023, "290224" gives "280223" and, month first, "022924"
    // gives "022823".
    QString &day = monthFirst ? second : first;
    const QString &month = monthFirst ? first : second;
    if (day == QLatin1String("29") && month == QLatin1String("02") && !QDate::isLeapYear(year))
        day = QStringLiteral("28");
    return first + second + QString::number(year % 100).rightJustified(2, u'0');
}

bool openCompanyDatabases(const QString &companyFolder, CompanyDatabases &databases, QString &problem)
{
    problem.clear();
    ConnectionPtr connection;
    db::RecordsetPtr recordset;
    QString file = companyFolder + QStringLiteral("CONTAB.mdf");
    if (ApriDBAdo(nullptr, nullptr, file, CompanyDatabases::settingsStatement, connection, recordset) != 0)
        return false;
    if (empty(recordset)) {
        problem = missingRow(file, QStringLiteral("tbTConf"));
        return false;
    }
    // The results are stored as each step succeeds, so `databases` may be partly filled after a
    // false return and counts only after a true one.
    databases.settings = recordset;
    databases.settingsConnection = connection->ConnectionString;
    connection.reset();

    file = companyFolder + QStringLiteral("ANNI.mdf");
    if (ApriDBAdo(nullptr, nullptr, file, CompanyDatabases::yearsStatement, connection, recordset) != 0)
        return false;
    if (empty(recordset)) {
        problem = DizionMsg(135) + QStringLiteral("\r\n[") + file + u']';
        return false;
    }
    databases.years = recordset;
    databases.yearsConnection = connection->ConnectionString;
    // The rows come in ascending ANNO, so the last one holds the newest year. The cursor then
    // returns to the first row for whoever uses the recordset next.
    recordset->MoveLast();
    databases.lastYear = recordset->value(QStringLiteral("ANNO")).toString().trimmed().toInt();
    recordset->MoveFirst();

    // The option loader reads one row of each of these; without them it could not load the
    // new company's options.
    for (const QString &table : {QStringLiteral("tbConf"), QStringLiteral("tbConf1")}) {
        db::RecordsetPtr options;
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT TOP(1) * FROM ") + table, connection, options) !=
            0)
            return false;
        if (empty(options)) {
            problem = missingRow(file, table);
            return false;
        }
    }
    closeIfOpen(connection);
    return true;
}

CompanyState CompanyState::current(PrincTesor *main)
{
    CompanyState state;
    state.folders_ = CompanyFolders::current();
    state.dataLavoro_ = GSession().DataLavoro;
    state.annoTab_ = GSession().AnnoTab;
    state.nomeDitta_ = GSession().NomeDitta;
    state.elencoAnni_ = GSession().ElencoAnni;
    state.options_ = CompanyOptionValues::current();
    state.currency_ = GCurrency();
    // A panel that is not found still stores an empty caption, so that the positions keep matching
    // statusPanels.
    if (ui::Band *band = statusBand(main))
        for (const QString &panel : statusPanels)
            state.panels_ << (band->findTool(panel) ? band->findTool(panel)->Caption() : QString());
    if (main)
        state.backColor_ = main->mdiArea()->color();
    return state;
}

void CompanyState::restore(PrincTesor *main) const
{
    folders_.apply();
    GSession().DataLavoro = dataLavoro_;
    GSession().AnnoTab = annoTab_;
    GSession().NomeDitta = nomeDitta_;
    GSession().ElencoAnni = elencoAnni_;
    options_.restore();
    GCurrency() = currency_;
    // A snapshot taken without a status band has no captions; the second bound keeps the loop from
    // reading past them.
    if (ui::Band *band = statusBand(main))
        for (int i = 0; i < statusPanels.size() && i < panels_.size(); ++i)
            if (ui::Tool *tool = band->findTool(statusPanels[i]))
                tool->setCaption(panels_[i]);
    // The colour stays invalid when the snapshot was taken without a main window.
    if (main && backColor_.isValid())
        main->setBackColor(backColor_);
}
