/*
 * Builds a modal dialog that lists rows of tbListP and prepares it for two uses. The constructor
 * creates the toolbar, the search boxes and a read-only grid bound to DatListP; SettaListP then
 * picks the statement by mode, opens the rows and adjusts tools and columns. Mode 0 narrows the
 * rows to one article and may open the grid to editing, while mode 1 drops that condition and
 * relabels two tools. The dialog is entered in the global window collection before the query and
 * taken out after the modal display or a failure.
 */
#include "articles/frmListP.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/windows/ModalShow.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace
{

// Catalogue message 434 turned around its "!": what follows it (after five more characters)
// first, then a blank and what comes before it.
QString aroundExclamation(const QString &text)
{
    // With "Import!12345Lists" the mark is at 6, so mid(12) gives "Lists" and left(6) gives
    // "Import": the result is "Lists Import".
    const int at = text.indexOf(u'!');
    // A message without the mark comes back unchanged, so the tooltip still gets a text.
    if (at < 0)
        return text;
    return text.mid(at + 6) + u' ' + text.left(at);
}

} // namespace

frmListP::frmListP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListP"));
    setWindowTitle(QStringLiteral("Listini Prezzi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // SettaListP relies on this order for its numeric indexes: 0 "Nuovo", 1 "Cancella", 3
    // "Duplica" and 6 "Modifica".
    for (const char *name :
         {"Nuovo", "Cancella", "Ricerca", "Duplica", "Clienti", "Gruppi", "Modifica", "Stampa", "Uscita"})
        band.addTool(QString::fromLatin1(name));
    // The name stays the same when SettaListP gives "Clienti" and "Gruppi" new captions, so the
    // test does not depend on the mode.
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Uscita"))
            hide();
        else
            answerNotAvailable(); // the price lists' own work belongs to the family's programs
    });
    outer->addWidget(ActiveBar21);
    auto *searches = new QHBoxLayout;
    MaskEdBox1 = new ui::MaskEdBox(this);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    MaskEdBox2 = new ui::MaskEdBox(this);
    MaskEdBox2->setObjectName(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->hide();
    searches->addWidget(MaskEdBox1);
    searches->addWidget(MaskEdBox2);
    outer->addLayout(searches);
    DatArt = new ui::DataControl(this);
    DatArt->setObjectName(QStringLiteral("DatArt"));
    DatArt->hide();
    DatListP = new ui::DataControl(this);
    DatListP->setObjectName(QStringLiteral("DatListP"));
    DatListP->hide();
    GridListP = new ui::DataGrid(this);
    GridListP->setObjectName(QStringLiteral("GridListP"));
    // Each pair is a field and its caption. Captions are read as UTF-8 because some hold an
    // accented letter or the degree sign; the field names are plain ASCII.
    const char *const columns[][2] = {{"CODICE", "Codice"},   {"NOMINATIVO", "Cliente"}, {"SIMUL", "Sim."},
                                      {"QUANTITA", "Q.tà"},   {"VAR", "Variante 1"},     {"VAR1", "Variante 2"},
                                      {"LISTINO", "Listino"}, {"SCONTO", "Sc.%"},        {"SCONTO1", "2°Sc."},
                                      {"SCONTO2", "3°Sc."},   {"DATA1", "Dal"},          {"DATA2", "Al"}};
    for (const auto &c : columns)
        GridListP->addColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    // CODICE stays hidden until SettaListP runs in mode 1, where the rows can belong to many
    // articles and the code tells them apart.
    GridListP->Columns(0).setVisible(false);
    GridListP->setHoldLayout(true);
    GridListP->setDataSource(DatListP);
    GridListP->setAllowUpdate(false);
    outer->addWidget(GridListP);
}

ui::Tool &frmListP::tool(int index)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(index);
}

ui::Tool &frmListP::tool(const QString &name)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(name);
}

void frmListP::keyPressEvent(QKeyEvent *event)
{
    // The key is not passed on, so Escape ends the dialog the same way as "Uscita", by hiding it.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmListP::setModalRunner(std::function<void(frmListP &)> runner)
{
    ModalShow<frmListP>::runner() = std::move(runner);
}

void frmListP::showModal()
{
    ModalShow<frmListP>::show(*this);
}

// A mode other than 0 or 1 would read the whole table and keep the constructor's tools and
// columns. The clean-up stands after the catch, so the collection keeps no pointer to the window
// even when the database cannot be opened.
void SettaListP(int mode, frmListP &w, const db::RecordsetPtr &article, bool updatable)
{
    PendingError error;
    try {
        ui::setMousePointerHourglass();
        GWindows().Finestre.add(QStringLiteral("Duecento"), &w);
        w.setWindowTitle(DizionMsg(1298));
        QString statement = QStringLiteral("SELECT * FROM tbListP");
        QVariantList values;
        if (mode == 0) {
            statement += QStringLiteral(" WHERE NUMERO = ?");
            // Without a current article the number 0 is bound: the statement stays valid and
            // selects just the rows stored under 0.
            values = {article && !article->Eof() && !article->Bof() ? article->value(QStringLiteral("NUMERO"))
                                                                    : QVariant(0)};
        } else if (mode == 1) {
            w.GridListP->Columns(0).setVisible(true);
            w.GridListP->setLeftCol(0);
            w.MaskEdBox1->move(ui::twipsToPixels(2950), w.MaskEdBox1->y());
            w.MaskEdBox2->show();
            // TOP(0) returns the columns without rows, so the grid gets a valid but empty
            // recordset. Both options must be set for this.
            if (GOptions().FastExe && GOptions().QrySel)
                statement = QStringLiteral("SELECT TOP(0) * FROM tbListP");
        }
        // Appended last, because it must follow the WHERE clause of mode 0 as well as either form
        // used in mode 1.
        statement += QStringLiteral(" ORDER BY NOMINATIVO, CODICE, SIMUL DESC, QUANTITA, VAR, VAR1");
        if (mode == 0)
            w.DatArt->setRecordset(article);
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (ApriDBAdo(&w, w.DatListP, articoli, statement, connection, rows, values) != 0)
            throw std::runtime_error("The price lists could not be read.");
        // The tools are adapted after the rows are open; a failed query has already thrown and
        // leaves them as they were.
        if (mode == 1) {
            w.resize(w.width(), ui::twipsToPixels(9000));
            ui::Tool &customers = w.tool(QStringLiteral("Clienti"));
            customers.setCaption(QStringLiteral(" Import ... "));
            customers.setToolTipText(aroundExclamation(DizionMsg(434)));
            IconList pictures{QStringLiteral("Clienti,Download")};
            ActBarIco(w.ActiveBar21, QString(), pictures, 1);
            ui::Tool &groups = w.tool(QStringLiteral("Gruppi"));
            groups.setCaption(QStringLiteral("Articles"));
            groups.setChecked(true);
            groups.setToolTipText(DizionMsg(1089));
            IconList groupPictures{QStringLiteral("Gruppi,Articles")};
            ActBarIco(w.ActiveBar21, QString(), groupPictures, 0);
        } else if (mode == 0) {
            w.GridListP->setAllowUpdate(updatable);
            // Tools and grid take the same flag, so a read-only grid does not come with
            // row-changing tools enabled.
            for (int t : {0, 1, 3, 6})
                w.tool(t).setEnabled(updatable);
        }
        // Captions and pictures may have changed above, so the bar is laid out again before it is
        // shown.
        w.ActiveBar21->RecalcLayout();
        ui::setMousePointerDefault();
        w.showModal();
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    ui::setMousePointerDefault();
    MsgErrore0(error);
    GWindows().Finestre.remove(QStringLiteral("Duecento"));
    // Lets go of the caller's recordset, which DatArt shares by pointer in mode 0; in mode 1 there
    // is nothing to release.
    w.DatArt->setRecordset(nullptr);
    w.hide();
}
