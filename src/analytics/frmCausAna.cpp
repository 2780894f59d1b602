/*
 * Shows the rows of tbXCaus as a list on one tab and the current row as a form on the other. Code,
 * description and notes are bound to DatCaus; the type and the Disattiva flag are not, so
 * detailEntered() loads them and click handlers write them back. Creating and deleting go through
 * the toolbar, whose two tools are enabled for the list and disabled for the detail by listShown()
 * and detailEntered().
 */
#include "analytics/frmCausAna.h"

#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/TabGuard.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>

frmCausAna::frmCausAna(QWidget *parent)
    : MasterDataWindow(QStringLiteral("frmCausAna"), QStringLiteral("Causali Analitiche"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    ActiveBar21->Bands(QStringLiteral("Principale"))
        .Tools(QStringLiteral("Crea"))
        .setToolTipText(QStringLiteral("Crea"));
    ActiveBar21->Bands(QStringLiteral("Principale"))
        .Tools(QStringLiteral("Cancella"))
        .setToolTipText(QStringLiteral("Cancella"));
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    // The current page decides where the controls added next are placed, so the order of these
    // calls matters; the nullptr call below ends the placing on tabs.
    setPage(SSTab1, 0);
    DatCaus = addDataControl(QStringLiteral("DatCaus"));
    GridCaus = addGrid(QStringLiteral("GridCaus"), DatCaus,
                       {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")},
                        {QStringLiteral("CAUSALE"), QStringLiteral("Causale")},
                        {QStringLiteral("TIPOCAUS"), QStringLiteral("Tipo")}});
    setPage(SSTab1, 1);
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"), QStringLiteral("Codice"));
    Text1->setReadOnly(true);
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Descrizione"));
    // The mask turns input to upper case and takes up to 30 characters of any kind.
    MaskEdBox2->setMask(QStringLiteral(">") + QString(30, u'&'));
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Tipo di Causale "));
    Option1 = addOption(Frame1, QStringLiteral("Option1"), QStringLiteral("Entrata"));
    Option2 = addOption(Frame1, QStringLiteral("Option2"), QStringLiteral("Uscita"));
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Note"));
    MaskEdBox3->setMaxLength(50);
    Check13 = addControl<QCheckBox>(QStringLiteral("Check13"));
    Check13->setText(QStringLiteral("Disattiva"));
    setPage(nullptr, 0);

    const QList<QPair<ui::MaskEdBox *, QString>> bound = {{Text1, QStringLiteral("NUMERO")},
                                                          {MaskEdBox2, QStringLiteral("CAUSALE")},
                                                          {MaskEdBox3, QStringLiteral("NOTE")}};
    for (const auto &[box, field] : bound) {
        box->setDataSource(DatCaus);
        box->setDataField(field);
        // A structured binding cannot be captured by a lambda before C++20, so the pointer is
        // copied into a plain variable first.
        ui::MaskEdBox *b = box;
        connect(b, &ui::MaskEdBox::LostFocus, this, [this, b] { VrfSSTab0(2, *SSTab1, b); });
    }
    // NUMERO identifies a row in the list, and the statement fetches a single causal by that key.
    setUpList(DatCaus, GridCaus, QStringLiteral("NUMERO"), QStringLiteral("SELECT * FROM tbXCaus WHERE NUMERO = ?"));
    // clicked comes from the user and not from setChecked(), so filling the buttons in
    // detailEntered() does not write to the row.
    connect(Option1, &QRadioButton::clicked, this, [this] { OptTipo(QStringLiteral("E")); });
    connect(Option2, &QRadioButton::clicked, this, [this] { OptTipo(QStringLiteral("U")); });
    connect(Check13, &QCheckBox::clicked, this, [this](bool checked) {
        // Stored as 1 or 0, and just while the detail tab shows a current row.
        if (SSTab1->currentIndex() == 1 && onRow())
            AggRecAdo(11, rows(), QStringLiteral("DISATT"), checked ? 1 : 0);
        VrfSSTab0(1, *SSTab1);
    });
    setToolsToEnable({{QStringLiteral("Piani dei Conti + Causali"), QStringLiteral("Causali Analitiche")},
                      {QStringLiteral("zToolbarC"), QStringLiteral("Causali Analitiche")}});
}

void frmCausAna::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineExit(QString(), [&] {
        if (name == QLatin1String("Crea"))
            CreaCausAna();
        else if (name == QLatin1String("Cancella"))
            CancCausAna();
        else if (name == QLatin1String("Stampa"))
            printListOrWindow(this, SSTab1, QStringLiteral("Causali.rpt"));
        else
            WorkWindow::onToolClick(tool);
    });
}

void frmCausAna::setListTools(bool enabled)
{
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Crea")).setEnabled(enabled);
    band.Tools(QStringLiteral("Cancella")).setEnabled(enabled);
}

void frmCausAna::detailEntered()
{
    setListTools(false);
    const db::RecordsetPtr rs = rows();
    // The value is trimmed because a fixed-width column may pad it. Whatever is not E, a null or
    // empty type included, shows as Option2.
    const bool income = rs->value(QStringLiteral("TIPOCAUS")).toString().trimmed() == QLatin1String("E");
    Option1->setChecked(income);
    Option2->setChecked(!income);
    // A null flag converts to 0 and leaves the box unchecked.
    Check13->setChecked(rs->value(QStringLiteral("DISATT")).toInt() != 0);
}

void frmCausAna::listShown()
{
    setListTools(true);
}

// Sets the field in the current row without calling Update, so the change stays pending until the
// row is saved. On the list tab, or without a current row, it does nothing.
void frmCausAna::OptTipo(const QString &tipoCaus)
{
    atRoutineBoundary(QStringLiteral("Sect. OptTipo()"), [&] {
        if (SSTab1->currentIndex() != 1 || !onRow())
            return;
        (*rows())[QStringLiteral("TIPOCAUS")].setValue(tipoCaus);
    });
}

void frmCausAna::CreaCausAna()
{
    const db::RecordsetPtr rs = rows();
    if (!rs)
        return;
    short flag = 0;
    // On a non-zero result there is no new row, and setting the fields below would change the
    // wrong one.
    if (BlockDBAdo(BlockAppend, rs, QString(), flag) != 0)
        return;
    (*rs)[QStringLiteral("CAUSALE")].setValue(GOptions().AutoCda);
    (*rs)[QStringLiteral("TIPOCAUS")].setValue(QStringLiteral("E"));
    // The row is saved before the detail is opened on it with the description box.
    rs->Update();
    openNewRow(MaskEdBox2);
}

void frmCausAna::CancCausAna()
{
    if (!onRow()) {
        informUser(DizionMsg(5));
        return;
    }
    const QVariant number = rows()->value(QStringLiteral("NUMERO"));
    // Codes up to 8 are refused without a query, because the first test settles the condition; 9
    // and above are looked up in tbCaus. A null code converts to 0 and is refused as well. One
    // matching row is enough, hence TOP(1).
    if (number.toInt() <= lastBuiltInCausal ||
        rowFound(DatCaus->ConnectionString(), QStringLiteral("SELECT TOP(1) NUMERO FROM tbCaus WHERE CAUSANA = ?"),
                 {number})) {
        informUser(DizionMsg(653));
        return;
    }
    // Asked after the checks, so nobody confirms a deletion that would then be refused.
    if (!confirmOperation())
        return;
    deleteCurrentRow();
}
