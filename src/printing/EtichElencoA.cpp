/*
 * Edits the list of labels that one user wants printed, held in one of two tables of
 * XIMPOSTAZ.mdf. The tag picks the table and must be set before openList, which shapes the grid
 * and binds it. The tools change the table with SQL on a connection of their own, limited to the
 * user's number, and then bind again so that the grid shows what is stored. Quantities typed in
 * the grid go through the bound recordset instead. Article rows are kept in order by SQZ, which
 * the inserting tools number themselves.
 */
#include "printing/EtichElencoA.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "printing/engine/LabelModel.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace
{
// A document file for the list that is not a catalogue of the company's folder.
constexpr int msgListFileRefused = 11102;

// One runner is shared by all windows of this class, created at first use. While it is empty it
// tests as false, and showModal takes the normal loop.
std::function<void(EtichElencoA &)> &modalRunner()
{
    static std::function<void(EtichElencoA &)> runner;
    return runner;
}

QString listFile()
{
    return GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
}

// The number that limits each statement on the list tables to this user's rows.
int listUser()
{
    return int(GSession().NumUtente);
}

void information(int message)
{
    ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
}

// An answer other than Yes counts as a refusal.
bool confirmed(const QString &text)
{
    return ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
}
} // namespace

// Builds the controls for an article list and connects them. No rows are read here, because the
// tag that names the table is not set yet.
EtichElencoA::EtichElencoA(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EtichElencoA"));
    resize(ui::twipsToPixelsSize(9780, 7140));
    auto *layout = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The tool names are keys: toolClick compares them and openList hides tools by them, so a name
    // changed here has to change there as well.
    band.addTool(QStringLiteral("Carica"));
    band.addTool(QStringLiteral("Elimina"));
    band.addTool(QStringLiteral("Spazio"));
    band.addTool(QStringLiteral("Azzera Tutto"));
    band.addTool(QStringLiteral("Carica Articoli"));
    band.addTool(QStringLiteral("Documento"), ui::TextBoxTool); // the document number
    band.addTool(QStringLiteral("Tabella"), ui::TextBoxTool);   // the rows table
    band.addTool(QStringLiteral("Setta Q.tà"));
    band.addTool(QStringLiteral("OK"));
    layout->addWidget(ActiveBar21);
    DatElenco = new ui::DataControl(this);
    DatElenco->setObjectName(QStringLiteral("DatElenco"));
    GridElenco = new ui::DataGrid(this);
    GridElenco->setObjectName(QStringLiteral("GridElenco"));
    // The order of the columns is fixed: the handlers and openList address the quantity as column
    // 2 and the flag as column 3.
    GridElenco->addColumn(QStringLiteral("CODICE"), QStringLiteral("Codice"));
    GridElenco->addColumn(QStringLiteral("DESCRIZION"), QStringLiteral("Descrizione"));
    GridElenco->addColumn(QStringLiteral("QUANTITA"), QStringLiteral("Q.tà"));
    GridElenco->addColumn(QStringLiteral("RUN"), QStringLiteral("Run")).setButton(true);
    // the list keeps its own columns when it is bound to the list's table
    GridElenco->setHoldLayout(true);
    GridElenco->setDataSource(DatElenco);
    layout->addWidget(GridElenco);
    layout->addWidget(DatElenco);
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &EtichElencoA::toolClick);
    connect(GridElenco, &ui::DataGrid::ButtonClick, this, [this](int column) {
        if (column == 3)
            toggleFlag();
        GridElenco->setFocus();
    });
    // a quantity typed as 0 keeps the one before; a cleared quantity becomes 0
    connect(GridElenco, &ui::DataGrid::BeforeColUpdate, this, [this](int column, const QVariant &, bool &cancel) {
        // A comma counts as a decimal point, so "0,00" becomes 0 and is refused, while "1,5"
        // passes. Text that is not a number also converts to 0 and is refused. An empty cell is
        // let through for the next handler.
        if (column == 2 && !GridElenco->Text().trimmed().isEmpty() &&
            GridElenco->Text().trimmed().replace(u',', u'.').toDouble() == 0)
            cancel = true;
    });
    connect(GridElenco, &ui::DataGrid::AfterColUpdate, this, [this](int column) {
        const db::RecordsetPtr rs = DatElenco->Recordset();
        if (column == 2 && rs && rs->hasCurrentRecord() && rs->value(QStringLiteral("QUANTITA")).isNull()) {
            (*rs)[QStringLiteral("QUANTITA")].setValue(0);
            rs->Update();
        }
    });
}

void EtichElencoA::setModalRunner(std::function<void(EtichElencoA &)> runner)
{
    modalRunner() = std::move(runner);
}

// The dialog's result is not passed on: the tools write to the table as they run, so there is
// nothing left to accept or cancel at closing.
void EtichElencoA::showModal()
{
    if (modalRunner()) {
        show();
        modalRunner()(*this);
        return;
    }
    exec();
}

void EtichElencoA::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken here before QDialog would treat it as a rejection, so both keys close with
    // the same Accepted result.
    if (event->key() == Qt::Key_F2 || event->key() == Qt::Key_Escape) {
        hide();
        done(Accepted);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The comparison is exact; another tag, an empty one included, means the article list.
bool EtichElencoA::parties() const
{
    return tag_ == QLatin1String("Clienti") || tag_ == QLatin1String("Fornitori");
}

// Returns one of two literals, which is why the name can be joined into the SQL text while the
// values are bound.
QString EtichElencoA::table() const
{
    return parties() ? QStringLiteral("tbEtElenco") : QStringLiteral("tbEtElencoA");
}

// Prepares the window for the tag's kind of list and returns whether the rows could be opened. For
// parties it reuses the four article columns, changing their fields and captions.
bool EtichElencoA::openList()
{
    if (parties()) {
        // a party list: code, name and the other-site flag
        GridElenco->Columns(0).setCaption(QStringLiteral("Cod."));
        GridElenco->Columns(0).setWidth(900);
        GridElenco->Columns(0).setAlignment(2);
        GridElenco->Columns(1).setDataField(QStringLiteral("NOMINATIVO"));
        GridElenco->Columns(1).setCaption(QStringLiteral("Nominativo"));
        GridElenco->Columns(1).setWidth(5500);
        // Parties have no quantity. The column is hidden and not removed, so the flag keeps its
        // place as column 3.
        GridElenco->Columns(2).setVisible(false);
        GridElenco->Columns(3).setDataField(QStringLiteral("ALTRASEDE"));
        GridElenco->Columns(3).setCaption(QStringLiteral("Altra Sede"));
        GridElenco->Columns(3).setWidth(1400);
        // These tools, with their two text boxes, work on tbEtElencoA alone and have no meaning
        // for parties.
        for (const char *t : {"Carica Articoli", "Documento", "Tabella", "Spazio", "Setta Q.tà"})
            ActiveBar21->Tools(QString::fromUtf8(t)).setVisible(false);
    }
    // the window's texts, and those of a party list
    DizionForm(0, objectName(), this);
    // The party texts are applied after the general ones, so they win where both set the same
    // control.
    if (parties())
        DizionForm(0, objectName(), this, QStringLiteral("01213"));
    return bindList();
}

// Reads the user's rows into DatElenco, and so into the grid. Articles follow SQZ, with ID
// deciding between equal values; parties follow ID alone. The current row is not kept: reload does
// that.
bool EtichElencoA::bindList()
{
    QString file = listFile();
    ConnectionPtr connection;
    db::RecordsetPtr rs;
    return ApriDBAdo(this, DatElenco, file,
                     QStringLiteral("SELECT * FROM ") + table() +
                         (parties() ? QStringLiteral(" WHERE UTENTE = ? ORDER BY ID")
                                    : QStringLiteral(" WHERE UTENTE = ? ORDER BY SQZ, ID")),
                     connection, rs, {listUser()}) == 0;
}

void EtichElencoA::reload()
{
    const db::RecordsetPtr rs = DatElenco->Recordset();
    // The ID has to be read before bindList replaces the recordset, and it finds the row again
    // even when its position has changed.
    const QVariant id = rs && rs->hasCurrentRecord() ? rs->value(QStringLiteral("ID")) : QVariant();
    bindList();
    const db::RecordsetPtr now = DatElenco->Recordset();
    if (!now || id.isNull())
        return;
    // Returning from inside the loop leaves the recordset on the row that was current before.
    for (now->MoveFirst(); !now->Eof(); now->MoveNext())
        if (now->value(QStringLiteral("ID")) == id)
            return;
    // The row is gone and the loop has run past the end, so the last remaining row becomes
    // current.
    if (now->RecordCount() > 0)
        now->MoveLast();
}

void EtichElencoA::toolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    // The tools let their exceptions pass, and those with a transaction rethrow after the
    // rollback, so errors arrive at this one boundary. The two text boxes match no name and do
    // nothing.
    atRoutineBoundary(QString(), [&] {
        if (name == QLatin1String("Carica"))
            Carica();
        else if (name == QLatin1String("Carica Articoli"))
            CaricaElenco();
        else if (name == QLatin1String("Elimina"))
            Elimina();
        else if (name == QLatin1String("Spazio"))
            Spazio();
        else if (name == QLatin1String("Azzera Tutto"))
            AzzeraTutto();
        else if (name == QLatin1String("Setta Q.tà"))
            SettaQta();
        else if (name == QLatin1String("OK"))
            done(Accepted);
    });
}

void EtichElencoA::Carica()
{
    const db::RecordsetPtr rs = DatElenco->Recordset();
    if (rs && rs->RecordCount() > 0)
        rs->MoveLast();
    if (!parties()) {
        // the article picker appends each confirmed article to this list
        if (const auto pick = windowRequest<void(QWidget *, const QString &, const QString &, const QString &)>(
                QStringLiteral("SeekAA")))
            pick(this, QStringLiteral("8000"), QString(), QString());
        else
            information(483);
        reload();
        return;
    }
    const auto search = windowRequest<bool(const QString &, QString &, QString &)>(QStringLiteral("Ricerca Soggetto"));
    if (!search) {
        information(483);
        return;
    }
    QString code;
    QString nominativo;
    // parties() has passed, so the tag is one of two: Clienti searches with "C", Fornitori with
    // "F". A search that returns false adds no row.
    if (!search(tag_.endsWith(QLatin1String("Clienti")) ? QStringLiteral("C") : QStringLiteral("F"), code, nominativo))
        return;
    db::Connection c;
    c.Open(connectionStringFor(listFile()));
    // The code is bound as a number, so " 0012 " is stored as 12. The other-site flag starts at 0.
    c.Execute(QStringLiteral("INSERT INTO tbEtElenco (UTENTE, CODICE, NOMINATIVO, ALTRASEDE) VALUES (?, ?, ?, 0)"),
              {listUser(), code.trimmed().toLongLong(), nominativo});
    bindList();
    if (DatElenco->Recordset() && DatElenco->Recordset()->RecordCount() > 0)
        DatElenco->Recordset()->MoveLast();
}

// Copies the rows of one document to the end of the article list. The checks run from the text
// boxes to the file, the header and the rows, and nothing is written before the user has
// confirmed.
void EtichElencoA::CaricaElenco()
{
    const QString number = ActiveBar21->Tools(QStringLiteral("Documento")).Text().trimmed();
    const QString rowsTable = ActiveBar21->Tools(QStringLiteral("Tabella")).Text().trimmed();
    if (number.isEmpty() || rowsTable.isEmpty()) {
        information(610);
        return;
    }
    QString filter = QStringLiteral("DataBase (*.mdf)|*.mdf|...|*.mdf");
    QString title = QStringLiteral("Zavro: File database .mdf");
    QString folder = GCompanyFolder().PathDitta;
    const QString file = DocApriFile(QStringLiteral("O"), filter, title, folder, this);
    if (file.trimmed().isEmpty())
        return;
    // only a catalogue of the company's folder, and a rows table's name
    const QFileInfo chosen(db::hostPath(file));
    // The chosen file must lie in the same folder as XIMPOSTAZ.mdf. Its path is then rebuilt from
    // PathDitta and the bare file name, and the queries below use just the table names that
    // labelDocumentSource returned, not the typed text.
    const QFileInfo company(db::hostPath(GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf")));
    const std::optional<LabelDocumentSource> source =
        chosen.absolutePath() == company.absolutePath()
            ? labelDocumentSource(GCompanyFolder().PathDitta + chosen.fileName(), rowsTable)
            : std::nullopt;
    if (!source) {
        information(msgListFileRefused);
        return;
    }
    ui::setMousePointerHourglass();
    db::Connection document;
    document.Open(connectionStringFor(source->file));
    // Documents are looked up in one of two ways. Where the key is NUMERO, a typed 15 finds the
    // header whose NUMERO is 15, and that header's NUMERO_DOC, say 230, then selects the rows.
    const QString key = source->keyedByNumeroDoc ? QStringLiteral("NUMERO_DOC") : QStringLiteral("NUMERO");
    // NUMERO_DOC is added only when it is not the key already, so the column is selected once.
    const db::RecordsetPtr header = document.OpenRecordset(
        QStringLiteral("SELECT ") + key + (source->keyedByNumeroDoc ? QString() : QStringLiteral(", NUMERO_DOC")) +
            QStringLiteral(" FROM ") + source->headerTable + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
        {number.toLongLong()});
    if (header->Eof()) {
        ui::setMousePointerDefault();
        information(8);
        return;
    }
    // For an article list, rows without a positive NUMERO are left out. SQZ keeps the document's
    // order.
    const db::RecordsetPtr rows = document.OpenRecordset(
        QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION, QUANTITA FROM ") + source->rowsTable +
            QStringLiteral(" WHERE NUMERO_DOC = ?") + (parties() ? QString() : QStringLiteral(" AND NUMERO > 0")) +
            QStringLiteral(" ORDER BY SQZ"),
        {header->value(QStringLiteral("NUMERO_DOC"))});
    ui::setMousePointerDefault();
    const int count = rows->RecordCount();
    // The count is tested first, so a document without rows ends here with no question asked.
    if (count == 0 || !confirmed(DizionMsg(293) + QString::number(count) + QStringLiteral(")?")))
        return;
    // the rows join the end of this user's list, all of them or none
    db::Connection list;
    list.Open(connectionStringFor(listFile()));
    list.BeginTrans();
    try {
        // MAX returns one row even for an empty list, with a null that starts the count at 0.
        // After a last SQZ of 7 the new rows get 8, 9 and so on.
        const QVariant last =
            list.OpenRecordset(QStringLiteral("SELECT MAX(SQZ) AS M FROM tbEtElencoA WHERE UTENTE = ?"), {listUser()})
                ->value(QStringLiteral("M"));
        long long sqz = last.isNull() ? 0 : last.toLongLong();
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const QString code = rows->value(QStringLiteral("CODICE")).toString();
            // Skipped before ++sqz, so a row without a code uses up no number.
            if (code.trimmed().isEmpty())
                continue;
            list.Execute(QStringLiteral("INSERT INTO tbEtElencoA (UTENTE, NUMERO, CODICE, DESCRIZION, QUANTITA, RUN, "
                                        "SQZ) VALUES (?, ?, ?, ?, ?, 1, ?)"),
                         {listUser(), rows->value(QStringLiteral("NUMERO")), code,
                          rows->value(QStringLiteral("DESCRIZION")), rows->value(QStringLiteral("QUANTITA")), ++sqz});
        }
        list.CommitTrans();
    } catch (...) {
        // Takes back the rows inserted so far; the rethrow leaves the message to toolClick and
        // skips the binding below.
        list.RollbackTrans();
        throw;
    }
    bindList();
}

void EtichElencoA::Elimina()
{
    const db::RecordsetPtr rs = DatElenco->Recordset();
    if (!rs || !rs->hasCurrentRecord()) {
        information(5);
        return;
    }
    if (!confirmed(DizionMsg(3)))
        return;
    db::Connection c;
    c.Open(connectionStringFor(listFile()));
    // Works for both kinds of list. The SQZ values of the remaining rows keep a gap, which does
    // not change their order.
    c.Execute(QStringLiteral("DELETE FROM ") + table() + QStringLiteral(" WHERE ID = ? AND UTENTE = ?"),
              {rs->value(QStringLiteral("ID")), listUser()});
    bindList();
    const db::RecordsetPtr now = DatElenco->Recordset();
    if (now && now->RecordCount() > 0)
        now->MoveLast();
}

void EtichElencoA::Spazio()
{
    // an empty row at the current place; the rows from there on move down by one
    const db::RecordsetPtr rs = DatElenco->Recordset();
    db::Connection c;
    c.Open(connectionStringFor(listFile()));
    // The shift and the insert belong together: the shift alone would leave a gap in SQZ, the
    // insert alone two rows with the same number.
    c.BeginTrans();
    try {
        long long at = 1;
        if (rs && rs->hasCurrentRecord()) {
            // With rows 1, 2, 3 and the second one current, the last two become 3 and 4 and the
            // empty row takes 2. Without a current row nothing moves and it takes 1.
            at = rs->value(QStringLiteral("SQZ")).toLongLong();
            c.Execute(QStringLiteral("UPDATE tbEtElencoA SET SQZ = SQZ + 1 WHERE UTENTE = ? AND SQZ >= ?"),
                      {listUser(), at});
        }
        // The row has no code or description; NUMERO and QUANTITA are 0.
        c.Execute(QStringLiteral("INSERT INTO tbEtElencoA (UTENTE, NUMERO, QUANTITA, RUN, SQZ) VALUES (?, 0, 0, 1, ?)"),
                  {listUser(), at});
        c.CommitTrans();
    } catch (...) {
        c.RollbackTrans();
        throw;
    }
    bindList();
}

void EtichElencoA::AzzeraTutto()
{
    const db::RecordsetPtr rs = DatElenco->Recordset();
    if (!rs || rs->RecordCount() == 0) {
        information(4);
        return;
    }
    if (!confirmed(DizionMsg(6)))
        return;
    // this user's rows only: the other users keep their lists
    db::Connection c;
    c.Open(connectionStringFor(listFile()));
    c.Execute(QStringLiteral("DELETE FROM ") + table() + QStringLiteral(" WHERE UTENTE = ?"), {listUser()});
    bindList();
}

// Gives each of the user's rows one label and closes the window, as the OK tool would.
void EtichElencoA::SettaQta()
{
    ui::Tool &tool = ActiveBar21->Tools(QStringLiteral("Setta Q.tà"));
    // Disabled while the update runs, so a second click does not start it again.
    tool.setEnabled(false);
    db::Connection c;
    c.Open(connectionStringFor(listFile()));
    c.Execute(QStringLiteral("UPDATE tbEtElencoA SET QUANTITA = 1 WHERE UTENTE = ?"), {listUser()});
    bindList();
    if (DatElenco->Recordset() && DatElenco->Recordset()->RecordCount() > 0)
        DatElenco->Recordset()->MoveFirst();
    tool.setEnabled(true);
    done(Accepted);
}

void EtichElencoA::toggleFlag()
{
    const db::RecordsetPtr rs = DatElenco->Recordset();
    if (!rs || !rs->hasCurrentRecord())
        return;
    const QString flag = parties() ? QStringLiteral("ALTRASEDE") : QStringLiteral("RUN");
    db::Connection c;
    c.Open(connectionStringFor(listFile()));
    // The flag is switched between 0 and 1: a nonzero value becomes 0, and 0 or null becomes 1.
    // The column name is one of the two literals above.
    c.Execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET ") + flag +
                  QStringLiteral(" = ? WHERE ID = ? AND UTENTE = ?"),
              {rs->value(flag).toInt() != 0 ? 0 : 1, rs->value(QStringLiteral("ID")), listUser()});
    // reload and not bindList, so the row just switched stays current.
    reload();
}
