/*
 * Lets the user pick rows of the special price lists into a basket and turns the basket into lines
 * of the current job. ListiniSpeciali opens the data, places the cursors, shows the dialog and,
 * after a confirmation, appends the lines. Moving along the lists in DatMov reloads their rows
 * into DatMovv, and the tools copy rows from there into the basket, DatCM. The basket lives in the
 * table tbMovv under the job's number, so each change is written there and read back. The
 * confirmation itself travels as " +++" at the end of the window title.
 */
#include "jobs/frmListS.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "documents/engine/VatAmounts.h"
#include "jobs/frmComm.h"
#include "platform/db/Connection.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// A function-local static, so the runner exists from its first use and stays empty until a test
// sets one.
std::function<void(frmListS &)> &listSRunner()
{
    static std::function<void(frmListS &)> r;
    return r;
}

// An empty recordset has both Eof and Bof set, so it fails here too; a caller that gets true can
// read the current row's fields.
bool listSOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
}

// The fields a basket row takes from a list row, and a job line from a basket row.
const char *const basketFields[] = {"CODICE",   "CODICE1",    "DESCRIZION", "UNITA_MIS1", "UNITA_MIS2",
                                    "QUANTITA", "PREZZ_ACQU", "PREZZ_VEND", "CODICE_IVA", "ALIQCOD",
                                    "PERC_IND", "PCPART",     "NOMENCL"};

ui::DataGrid *listSGrid(QWidget *parent, const char *name, ui::DataControl *data,
                        const QList<std::pair<const char *, const char *>> &columns)
{
    auto *grid = new ui::DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    for (const auto &[field, caption] : columns)
        grid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    grid->setHoldLayout(true);
    grid->setDataSource(data);
    grid->setAllowUpdate(false);
    return grid;
}

} // namespace

frmListS::frmListS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListS"));
    setWindowTitle(QStringLiteral("Listini Speciali"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    const auto bar = [&](const char *name, const QStringList &tools) {
        auto *b = new ui::CommandBar(this);
        b->setObjectName(QString::fromLatin1(name));
        ui::Band &band = b->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
        for (const QString &t : tools)
            band.addTool(t);
        return b;
    };
    // The order of the names matters in both bars: ListiniSpeciali shows and hides tools by their
    // position in these lists.
    ActiveBarPrc = bar("ActiveBarPrc", {QStringLiteral("Nuovo"), QStringLiteral("Cancella"), QStringLiteral("Ricerca"),
                                        QStringLiteral("Stampa"), QStringLiteral("Note"), QStringLiteral("Duplica"),
                                        QStringLiteral("Aggiungi"), QStringLiteral("Togli"), QStringLiteral("Svuota"),
                                        QStringLiteral("Conferma")});
    ActiveBar31 = bar("ActiveBar31", {QStringLiteral("Su"), QString::fromUtf8("Giù"), QStringLiteral("Stampa"),
                                      QStringLiteral("Cerca"), QStringLiteral("Filtro"), QStringLiteral("Legenda"),
                                      QStringLiteral("Uscita")});
    auto *bars = new QHBoxLayout;
    bars->addWidget(ActiveBarPrc);
    bars->addWidget(ActiveBar31);
    outer->addLayout(bars);
    // The data controls are made before the grids, which are bound to them on creation.
    // ListiniSpeciali later shows DatCM.
    for (auto [control, name] :
         {std::pair{&DatMov, "DatMov"}, std::pair{&DatMovv, "DatMovv"}, std::pair{&DatNote, "DatNote"},
          std::pair{&DatTC, "DatTC"}, std::pair{&DatCM, "DatCM"}, std::pair{&DatMovOrig, "DatMovOrig"}}) {
        *control = new ui::DataControl(this);
        (*control)->setObjectName(QString::fromLatin1(name));
        (*control)->hide();
    }
    auto *lists = new QHBoxLayout;
    GridMov = listSGrid(this, "GridMov", DatMov, {{"NUMERO_DOC", "N°"}, {"TITOLO", "Listino"}});
    GridMovv = listSGrid(this, "GridMovv", DatMovv,
                         {{"SQZ", ""},
                          {"CODICE", "Codice"},
                          {"DESCRIZION", "Descrizione"},
                          {"UNITA_MIS1", "U.M."},
                          {"QUANTITA", "Q.tà"},
                          {"PREZZ_ACQU", "Prezzo"},
                          {"PREZZ_VEND", "Totale"},
                          {"PCPART", "Contropartita"},
                          {"CODDES", "Dest."}});
    lists->addWidget(GridMov);
    auto *rows = new QVBoxLayout;
    rows->addWidget(GridMovv);
    // the list rows' grid hides their code and text: the row at hand names them here
    LabelRiga = new QLabel(this);
    LabelRiga->setObjectName(QStringLiteral("LabelRiga"));
    rows->addWidget(LabelRiga);
    lists->addLayout(rows);
    outer->addLayout(lists);
    GridCM = listSGrid(this, "GridCM", DatCM,
                       {{"CODICE", "Codice"},
                        {"DESCRIZION", "Descrizione"},
                        {"QUANTITA", "Q.tà"},
                        {"PREZZ_ACQU", "Prezzo"},
                        {"PREZZ_VEND", "Totale"}});
    GridCM->hide();
    outer->addWidget(GridCM);
    // Only a requery or a cursor move reloads the rows. In ADO's numbering the moves start at 10,
    // above the reasons for adding, deleting and updating, so a mere edit of a list does not
    // trigger a reload.
    connect(DatMov, &ui::DataControl::MoveComplete, this, [this](int reason) {
        if (reason == db::adRsnRequery || reason >= db::adRsnMove)
            showRows();
    });
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int) {
        const db::RecordsetPtr row = DatMovv->Recordset();
        LabelRiga->setText(listSOnRow(row)
                               ? row->value(QStringLiteral("CODICE")).toString().trimmed() + QStringLiteral(" - ") +
                                     row->value(QStringLiteral("DESCRIZION")).toString().trimmed()
                               : QString());
    });
    // One handler serves both bars, so a name found in both, such as Stampa, acts the same in
    // each.
    const auto clicks = [this](ui::Tool *t) {
        const QString name = t->Name();
        const db::RecordsetPtr titles = DatMov->Recordset();
        if (name == QLatin1String("Uscita")) {
            hide();
        } else if (name == QLatin1String("Conferma")) {
            // The mark is what ListiniSpeciali looks for once the modal loop has ended; hide()
            // ends that loop.
            setWindowTitle(windowTitle() + QStringLiteral(" +++"));
            hide();
        } else if (name == QLatin1String("Aggiungi")) {
            addToBasket();
        } else if (name == QLatin1String("Togli")) {
            removeFromBasket();
        } else if (name == QLatin1String("Svuota")) {
            emptyBasket();
        } else if (name == QLatin1String("Su")) {
            // The position tests here and for the opposite direction keep the cursor on a real
            // row: on the first of three lists this does nothing, and on the third the other does
            // nothing.
            if (listSOnRow(titles) && titles->AbsolutePosition() > 1)
                titles->MovePrevious();
        } else if (name == QString::fromUtf8("Giù")) {
            if (listSOnRow(titles) && titles->AbsolutePosition() < titles->RecordCount())
                titles->MoveNext();
        } else if (t->ControlType() == ui::ButtonTool) {
            // the lists' own upkeep is not built yet
            answerNotAvailable();
        }
    };
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, clicks);
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, clicks);
}

// Positions count from 0 in the order of the constructor's lists: 6 on ActiveBarPrc is Aggiungi, 6
// on ActiveBar31 is Uscita.
ui::Tool &frmListS::tool(ui::CommandBar *bar, int index)
{
    return bar->Bands(QStringLiteral("Principale")).Tools(index);
}

// Binds DatMovv to a new recordset with the rows of the list under the cursor, so a recordset
// taken from DatMovv earlier no longer stands for what is shown. Without a current list the rows
// are left as they are.
void frmListS::showRows()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr titles = DatMov->Recordset();
        if (!listSOnRow(titles))
            return;
        QString commesse = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        ApriDBAdo(this, DatMovv, commesse, QStringLiteral("SELECT * FROM tbListt WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                  connection, rows, {titles->value(QStringLiteral("NUMERO_DOC"))});
    });
}

// Reads the basket again after a change and hands it back to its control, so that the grid
// follows. A basket that is missing or closed is passed over.
void frmListS::basketAgain()
{
    if (const db::RecordsetPtr basket = DatCM->Recordset(); basket && basket->State() == db::adStateOpen) {
        basket->Requery();
        DatCM->setRecordset(basket);
    }
}

// Needs a current row both in the list and in the job's header, whose number files the new basket
// row under this job. There is no test for a row already in the basket: adding the same one twice
// asks for two basket rows.
void frmListS::addToBasket()
{
    const db::RecordsetPtr row = DatMovv->Recordset();
    const db::RecordsetPtr job = DatMovOrig->Recordset();
    if (!listSOnRow(row) || !listSOnRow(job))
        return;
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr basket = DatCM->Recordset();
        short noLock = 0;
        // A result other than 0 means no new row was begun, so no field may be written.
        if (BlockDBAdo(BlockAppend, basket, QString(), noLock) != 0)
            return;
        (*basket)[QStringLiteral("NUMERO_DOC")].setValue(job->value(QStringLiteral("NUMERO_DOC")));
        for (const char *f : basketFields)
            (*basket)[QString::fromLatin1(f)].setValue(row->value(QString::fromLatin1(f)));
        basket->Update();
        basketAgain();
    });
}

// Takes out the row under the basket's own cursor, not the one selected in the list.
void frmListS::removeFromBasket()
{
    const db::RecordsetPtr basket = DatCM->Recordset();
    if (!listSOnRow(basket))
        return;
    atRoutineBoundary(QString(), [&] {
        short noLock = 0;
        BlockDBAdo(BlockDelete, basket, QString(), noLock);
        basketAgain();
    });
}

// Deletes the job's basket with one statement on a connection of its own, opened with the basket's
// connection string. READPAST makes SQL Server skip rows locked by others instead of waiting for
// them; basketAgain then shows whatever is left.
void frmListS::emptyBasket()
{
    const db::RecordsetPtr job = DatMovOrig->Recordset();
    if (!listSOnRow(job))
        return;
    atRoutineBoundary(QString(), [&] {
        db::Connection connection;
        connection.Open(DatCM->Recordset()->ActiveConnectionString());
        connection.Execute(QStringLiteral("DELETE FROM tbMovv WITH (READPAST) WHERE NUMERO_DOC = ?"),
                           {job->value(QStringLiteral("NUMERO_DOC"))});
        basketAgain();
    });
}

// Leaves like Uscita: the title gets no mark, so no lines are added to the job. The basket's rows
// stay in the table until the next opening clears them.
void frmListS::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmListS::setModalRunner(std::function<void(frmListS &)> runner)
{
    listSRunner() = std::move(runner);
}

// The runner works on a window shown without a modal loop, and the window is hidden once it
// returns. Otherwise exec() blocks until a tool or Esc hides the dialog.
void frmListS::showModal()
{
    if (const auto &r = listSRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

void ListiniSpeciali(frmListS &w, frmComm &job, bool editable)
{
    PendingError error;
    try {
        ui::setMousePointerHourglass();
        // Setting the title afresh also removes a " +++" left by an earlier confirmation, which
        // would otherwise count as one now.
        w.setWindowTitle(DizionMsg(1027));
        w.DatCM->show();
        w.GridCM->show();
        QString pattern;
        GestNumDecD(*w.GridCM, pattern);
        const db::RecordsetPtr header = job.DatMov->Recordset();
        // addToBasket and emptyBasket read the job's number from this control, so it must be set
        // before the dialog is shown.
        w.DatMovOrig->setRecordset(header);
        const QVariant number = header->value(QStringLiteral("NUMERO_DOC"));
        QString commesse = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
        ConnectionPtr rows, titles, notes, types, basket;
        db::RecordsetPtr opened;
        // DatMovv gets an empty recordset before the lists are opened, whose cursor moves may
        // reload it. The chain stops at the first opening that fails; TOP(0) brings columns
        // without rows.
        if (ApriDBAdo(&w, w.DatMovv, commesse, QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbListt"), rows, opened) !=
                0 ||
            ApriDBAdo(&w, w.DatMov, commesse, QStringLiteral("SELECT * FROM tbList ORDER BY TITOLO, NUMERO_DOC"),
                      titles, opened) != 0 ||
            ApriDBAdo(&w, w.DatNote, commesse, QStringLiteral("SELECT TOP(0) SQZ FROM tbListtNote"), notes, opened) !=
                0 ||
            ApriDBAdo(&w, w.DatTC, commesse, QStringLiteral("SELECT TOP(0) CODICE FROM tbTipoCh"), types, opened) !=
                0 ||
            ApriDBAdo(&w, w.DatCM, commesse, QStringLiteral("SELECT * FROM tbMovv WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                      basket, opened, {number}) != 0) {
            // An early return skips the closing lines at the end, so the pointer and the window
            // are put right here.
            ui::setMousePointerDefault();
            w.hide();
            return;
        }
        const db::RecordsetPtr lists = w.DatMov->Recordset();
        if (lists->RecordCount() == 0) {
            ui::setMousePointerDefault();
            ui::MsgBox(DizionMsg(28) + QStringLiteral(" [") + DizionMsg(1027) + u']', ui::vbInformation, zavroTitle);
            w.hide();
            return;
        }
        // Takes away Nuovo, Cancella and Duplica, which concern the lists' upkeep.
        for (int t : {0, 1, 5})
            w.tool(w.ActiveBarPrc, t).setVisible(false);
        // Aggiungi, Togli, Svuota and Conferma. Without `editable` there is no Conferma to click,
        // so the job gets no lines.
        for (int t = 6; t <= 9; ++t)
            w.tool(w.ActiveBarPrc, t).setVisible(editable);
        w.ActiveBarPrc->RecalcLayout();
        for (int t : {0, 1, 3, 4})
            w.tool(w.ActiveBar31, t).setVisible(false);
        w.tool(w.ActiveBar31, 6).setVisible(true);
        w.ActiveBar31->RecalcLayout();
        w.GridMov->setFixedWidth(ui::twipsToPixels(6000));
        w.GridMov->Columns(0).setVisible(false);
        // Hides SQZ, CODICE, DESCRIZION and PCPART; LabelRiga shows the code and description of
        // the current row instead.
        for (int c : {0, 1, 2, 7})
            w.GridMovv->Columns(c).setVisible(false);
        // the basket starts empty for this job
        db::Connection connection;
        // Comes after the openings and the test for lists, so an early return leaves an old basket
        // untouched. The rows are deleted past the open recordset, which therefore has to be
        // queried again.
        connection.Open(w.DatCM->Recordset()->ActiveConnectionString());
        connection.Execute(QStringLiteral("DELETE FROM tbMovv WITH (READPAST) WHERE NUMERO_DOC = ?"), {number});
        w.DatCM->Recordset()->Requery();
        w.DatCM->setRecordset(w.DatCM->Recordset());
        // the list of the job's call type, and its row of the job's destination
        const QVariant type = header->value(QStringLiteral("CODICE_TC"));
        bool found = false;
        // A null, zero or negative call type matches no list and skips the search. A hit leaves
        // the cursor on that list.
        if (!type.isNull() && type.toInt() > 0)
            for (lists->MoveFirst(); !lists->Eof(); lists->MoveNext())
                if (lists->value(QStringLiteral("CODICE_TC")).toInt() == type.toInt()) {
                    found = true;
                    break;
                }
        // A failed search ends at Eof, so the first list is taken; there is one, since an empty
        // table has already returned.
        if (!found)
            lists->MoveFirst();
        // Loads the rows of the list just settled on. The search for the destination must take
        // DatMovv's recordset after this call, because the call replaces it.
        w.showRows();
        const QString destination = header->value(QStringLiteral("CODDES")).toString().trimmed();
        if (const db::RecordsetPtr listRows = w.DatMovv->Recordset();
            !destination.isEmpty() && listRows && listRows->RecordCount() > 0) {
            bool atDestination = false;
            // Both codes are trimmed before comparing, so padding does not matter. Without a match
            // the cursor goes back from Eof to the first row.
            for (listRows->MoveFirst(); !listRows->Eof(); listRows->MoveNext())
                if (listRows->value(QStringLiteral("CODDES")).toString().trimmed() == destination) {
                    atDestination = true;
                    break;
                }
            if (!atDestination)
                listRows->MoveFirst();
        }
        DizionForm(0, w.objectName(), &w);
        ui::setMousePointerDefault();
        w.showModal();
        // Uscita, Esc and the title bar's close button leave no mark, and the basket is then
        // ignored.
        if (w.windowTitle().endsWith(QLatin1String("+++"))) {
            ui::setMousePointerHourglass();
            const db::RecordsetPtr chosen = w.DatCM->Recordset();
            if (!chosen || chosen->RecordCount() == 0) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            } else {
                const db::RecordsetPtr lines = job.DatMovv->Recordset();
                // Each basket row becomes one job line. If a new line cannot be begun the loop
                // stops, but the lines already updated remain and are shown by the requery below.
                for (chosen->MoveFirst(); !chosen->Eof(); chosen->MoveNext()) {
                    short noLock = 0;
                    if (BlockDBAdo(BlockAppend, lines, QString(), noLock) != 0)
                        break;
                    const auto take = [&](const char *field) { return chosen->value(QString::fromLatin1(field)); };
                    const auto set = [&](const char *field, const QVariant &value) {
                        (*lines)[QString::fromLatin1(field)].setValue(value);
                    };
                    set("NUMERO_DOC", number);
                    set("TIPO", QStringLiteral("V"));
                    // These ten fields go over unchanged; the other three of basketFields, the
                    // quantity and the two prices, are spread over several fields below.
                    for (const char *f : {"CODICE", "CODICE1", "DESCRIZION", "UNITA_MIS1", "UNITA_MIS2", "CODICE_IVA",
                                          "ALIQCOD", "PERC_IND", "PCPART", "NOMENCL"})
                        set(f, take(f));
                    // A basket quantity of 5 puts 5 in all three quantity fields. In the same way
                    // PREZZ_ACQU also fills PREZZ_SCONT, so the discounted price starts equal to
                    // the price, while PREZZ_IVATO is worked out from PREZZ_VEND and the VAT code.
                    for (const char *f : {"QUANTITA2", "QUANTITA", "QUANTITA1"})
                        set(f, take("QUANTITA"));
                    set("PREZZ_ACQU", take("PREZZ_ACQU"));
                    set("PREZZ_SCONT", take("PREZZ_ACQU"));
                    set("PREZZ_VEND", take("PREZZ_VEND"));
                    set("PREZZ_IVATO", CalcTotIvato(0, take("PREZZ_VEND").toDouble(), take("CODICE_IVA").toDouble(),
                                                    GOptions().NumDecPrz));
                    set("DATACONS", GSession().DataLavoro);
                    lines->Update();
                }
                // Done once after the loop, so that the job window's control shows the new lines
                // as they were stored.
                lines->Requery();
                job.DatMovv->setRecordset(lines);
            }
        }
    } catch (const std::exception &e) {
        // The exception is only kept here; it is reported after the hourglass is gone, so the
        // message does not appear under a busy pointer.
        error = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    // The normal way through also comes here, with an error that was never filled.
    MsgErrore(error, QStringLiteral("Sect. ListiniSpeciali()"));
    w.hide();
}
