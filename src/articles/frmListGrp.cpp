/*
 * Builds a modal dialog over the rows of tbListGrp and fills it for one customer or for the whole
 * table. The constructor lays out a toolbar, tabs and an eight-column grid bound to DatSedi in a
 * neutral state; SettaListGrp then adapts tools and columns, opens the rows on DatSedi and calls
 * showModal. SettaListGrp refers to tools and columns by position, so the order in which the
 * constructor adds them has to stay in step with its indexes. The three discount columns are the
 * ones left open to editing.
 */
#include "articles/frmListGrp.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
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

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

// Tools 4 and 6 start hidden and tool 5 disabled; SettaListGrp turns all three on, so a window
// shown without it offers less.
frmListGrp::frmListGrp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListGrp"));
    setWindowTitle(QStringLiteral("Listini per Gruppo Merceologico"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The order fixes the indexes taken by tool(): 0 is "Nuovo", 4 "Internet", 5 "Gruppi Art.", 6
    // "Legenda" and 7 "Uscita".
    for (const char *name : {"Nuovo", "Cancella", "Ricerca", "Stampa", "Internet", "Gruppi Art.", "Legenda", "Uscita"})
        band.addTool(QString::fromLatin1(name));
    for (int hidden : {4, 6})
        band.Tools(hidden).setVisible(false);
    band.Tools(5).setEnabled(false);
    // Matching is on the tool's name and not its caption, because SettaListGrp replaces some
    // captions.
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Uscita"))
            hide();
        else
            answerNotAvailable(); // the lists' own work belongs to the family's programs
    });
    outer->addWidget(ActiveBar21);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("Clienti"));
    TabStrip1->addTab(QStringLiteral("Gruppi"));
    outer->addWidget(TabStrip1);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    outer->addWidget(Text1);
    MaskEdBox13 = new ui::MaskEdBox(this);
    MaskEdBox13->setObjectName(QStringLiteral("MaskEdBox13"));
    MaskEdBox13->hide();
    outer->addWidget(MaskEdBox13);
    DatSedi = new ui::DataControl(this);
    DatSedi->setObjectName(QStringLiteral("DatSedi"));
    DatSedi->hide();
    GridSedi = new ui::DataGrid(this);
    GridSedi->setObjectName(QStringLiteral("GridSedi"));
    // Column positions follow this list, so SCONTO, SCONTO1 and SCONTO2 are 4, 5 and 6; a field
    // inserted earlier shifts the indexes used in SettaListGrp.
    for (const char *field :
         {"NOMINATIVO", "CODICE_MRC", "TIPO", "NOTE", "SCONTO", "SCONTO1", "SCONTO2", "GRUPPO_MRC1"})
        GridSedi->addColumn(QString::fromLatin1(field));
    GridSedi->setHoldLayout(true);
    GridSedi->setDataSource(DatSedi);
    outer->addWidget(GridSedi);
}

ui::Tool &frmListGrp::tool(int index)
{
    return ActiveBar21->Bands(QStringLiteral("Principale")).Tools(index);
}

void frmListGrp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmListGrp::setModalRunner(std::function<void(frmListGrp &)> runner)
{
    // The runner is kept per window type and not per instance.
    ModalShow<frmListGrp>::runner() = std::move(runner);
}

void frmListGrp::showModal()
{
    ModalShow<frmListGrp>::show(*this);
}

// An exception on the way is caught, kept in error and reported once the pointer is back to
// normal. With or without a failure the window ends hidden, and it still belongs to the caller.
void SettaListGrp(frmListGrp &w, ui::DataControl *customers)
{
    PendingError error;
    try {
        ui::setMousePointerHourglass();
        w.setProperty("Tag", QStringLiteral("Listini per Gruppo Merceologico"));
        w.setWindowTitle(DizionMsg(1182));
        DizionForm(0, w.objectName(), &w);
        const db::RecordsetPtr customer = customers ? customers->Recordset() : db::RecordsetPtr();
        // A closed, empty or exhausted recordset counts as no customer, and the query then runs
        // without a condition. The state is tested before the position, which a closed recordset
        // does not have.
        const bool oneCustomer =
            customer && customer->State() == db::adStateOpen && !customer->Eof() && !customer->Bof();
        w.TabStrip1->setTabVisible(1, false);
        if (!oneCustomer)
            w.tool(0).setEnabled(false);
        w.tool(4).setVisible(true);
        w.tool(6).setVisible(true);
        w.tool(5).setEnabled(true);
        w.tool(4).setCaption(QStringLiteral("Client Groups"));
        w.tool(4).setToolTipText(DizionMsg(1434));
        IconList pictures{QStringLiteral("Internet,Legend")};
        ActBarIco(w.ActiveBar21, QString(), pictures, 0);
        w.tool(5).setCaption(QStringLiteral("Article Groups"));
        w.tool(5).setToolTipText(DizionMsg(1435));
        ui::DataGrid &grid = *w.GridSedi;
        grid.setAllowUpdate(true);
        grid.setWindowTitle(w.windowTitle()); // the grid's caption
        grid.Columns(0).setWidth(3500);
        grid.Columns(1).setCaption(QStringLiteral("Cod. Mrc."));
        grid.Columns(1).setWidth(1200);
        grid.Columns(1).setAlignment(ui::AlignCenter);
        grid.Columns(1).setButton(true);
        grid.Columns(2).setCaption(QStringLiteral("Tipo"));
        grid.Columns(3).setCaption(QStringLiteral("Note (Gruppo Articolo)"));
        grid.Columns(3).setWidth(3100);
        grid.Columns(4).setCaption(QStringLiteral("Sc.%"));
        grid.Columns(5).setCaption(QString::fromUtf8("2°Sc."));
        grid.Columns(6).setCaption(QString::fromUtf8("3°Sc."));
        grid.Columns(7).setCaption(QStringLiteral("Gruppo Cli."));
        grid.Columns(7).setWidth(1200);
        for (int c : {5, 6, 7})
            grid.Columns(c).setVisible(true);
        for (int c : {2, 4, 5, 6})
            grid.Columns(c).setWidth(800);
        // setAllowUpdate(true) above opens the grid as a whole, so the lock set here is what keeps
        // names, codes and notes from being edited. Columns 4 to 6 stay unlocked.
        for (int c = 0; c < 8; ++c) {
            const bool discount = c >= 4 && c <= 6;
            grid.Columns(c).setLocked(!discount);
            if (discount) {
                grid.Columns(c).setAlignment(ui::AlignRight);
                grid.Columns(c).setNumberFormat(QStringLiteral("#,###.#0"));
            }
        }
        DizionForm(0, w.objectName(), &w, QStringLiteral("01182"));
        grid.ReBind();
        QString statement = QStringLiteral("SELECT * FROM tbListGrp");
        QVariantList values;
        // The code is bound as a parameter, so a quote inside it cannot break the statement.
        // Without a customer, values stays empty to match a statement that has no placeholder.
        if (oneCustomer) {
            w.Text1->setText(customer->value(QStringLiteral("CODICE")).toString());
            statement += QStringLiteral(" WHERE CODICE_CF = ?");
            values = {customer->value(QStringLiteral("CODICE"))};
        }
        statement += QStringLiteral(" ORDER BY NOMINATIVO, Tipo, Note");
        QString articoli = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // Thrown so that a failed opening leaves through the same catch as other errors and the
        // window is not shown.
        if (ApriDBAdo(&w, w.DatSedi, articoli, statement, connection, rows, values) != 0)
            throw std::runtime_error("The group discounts could not be read.");
        // A twip is 1/1440 inch, so 13680 twips are 9.5 inches, or 912 pixels at 96 DPI.
        w.resize(ui::twipsToPixels(13680), w.height());
        if (!oneCustomer) {
            w.resize(w.width(), ui::twipsToPixels(9000));
            w.MaskEdBox13->setFixedWidth(ui::twipsToPixels(3500));
            w.MaskEdBox13->show();
        }
        ui::setMousePointerDefault();
        w.showModal();
    } catch (const std::exception &e) {
        error = PendingError::from(e);
    }
    // Reached on both paths. After a failure the hourglass is still set, and it has to go before
    // the error is reported.
    ui::setMousePointerDefault();
    MsgErrore0(error);
    w.hide();
}
