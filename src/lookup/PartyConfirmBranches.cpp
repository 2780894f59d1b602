/*
 * Lets the user pick one of a party's other sites from a grid and carries the pick back to the
 * caller. SeekSEDI registers the window, opens the party's rows in DatSedi, shows the dialog and
 * waits until it is hidden. The Tag then tells how the window was left, and the current row of the
 * recordset is the pick. choose() leaves the Tag alone while reject() empties it, so it has to be
 * set before the window is shown. Unload() comes last.
 */
#include "lookup/PartyConfirmBranches.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/PartyConfirm.h"
#include "lookup/PartyData.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"

#include <QKeyEvent>
#include <QTabWidget>

namespace
{

const QString branchesTag = QStringLiteral("Altre Sedi");

// Handing out a reference to one static object lets setModalRunner store the runner where
// showModal reads it; it is built on first use and lasts until the program ends.
std::function<void(frmAltreSedi &)> &altreSediRunner()
{
    static std::function<void(frmAltreSedi &)> runner;
    return runner;
}

} // namespace

frmAltreSedi::frmAltreSedi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAltreSedi"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixelsSize(7200, 4800));

    // The order in which the tools are added counts: SeekSEDI reaches them by index, 0 for "Nuova
    // Sede" and 1 for "Cancella", while ActiveBar21_ToolClick goes by their names.
    ActiveBar21 = new ui::CommandBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    ui::Band &band = ActiveBar21->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Nuova Sede"), ui::ButtonTool, QStringLiteral("Nuova Sede"));
    band.addTool(QStringLiteral("Cancella"), ui::ButtonTool, QStringLiteral("Cancella"));
    band.addTool(QStringLiteral("Uscita"), ui::ButtonTool, QStringLiteral("Uscita"))
        .setToolTipText(QStringLiteral("Uscita (Esc)"));
    ActiveBar21->setGeometry(ui::twipsToPixelsRect(0, 0, 7200, 650));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(ui::twipsToPixelsRect(60, 700, 7080, 4000));
    auto *list = new QWidget;
    SSTab1->addTab(list, QStringLiteral("Elenco"));
    SSTab1->addTab(new QWidget, QStringLiteral("Dettaglio"));

    DatSedi = new ui::DataControl(this);
    DatSedi->setObjectName(QStringLiteral("DatSedi"));
    DatSedi->hide();
    GridSedi = new ui::DataGrid(list);
    GridSedi->setObjectName(QStringLiteral("GridSedi"));
    GridSedi->setAllowUpdate(false);
    GridSedi->setDataSource(DatSedi);
    GridSedi->addColumn(QStringLiteral("SQZ"), QStringLiteral("Rif."));
    GridSedi->addColumn(QStringLiteral("NOMINATIVO"), QStringLiteral("Nominativo"));
    GridSedi->addColumn(QStringLiteral("INDIRIZZO"), QStringLiteral("Indirizzo"));
    GridSedi->addColumn(QStringLiteral("CAP"), QStringLiteral("Cap"));
    GridSedi->addColumn(QStringLiteral("LOCALITA"), QStringLiteral("Città"));
    GridSedi->addColumn(QStringLiteral("PROVINCIA"), QStringLiteral("Prov."));
    // the list shows the columns above, with their captions, whatever the statement reads
    GridSedi->setHoldLayout(true);
    GridSedi->setGeometry(ui::twipsToPixelsRect(0, 0, 7000, 3600));

    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmAltreSedi::ActiveBar21_ToolClick);
    connect(GridSedi, &ui::DataGrid::DblClick, this, &frmAltreSedi::choose);
    IconList icons{QStringLiteral("Cancella,Delete"), QStringLiteral("Uscita,Exit")};
    ActBarIco(ActiveBar21, QString(), icons, 0);
}

// A window destroyed without an explicit Unload() still leaves the registry here; after an
// Unload() the second call returns at once because loaded_ is false.
frmAltreSedi::~frmAltreSedi()
{
    Unload();
}

void frmAltreSedi::setModalRunner(std::function<void(frmAltreSedi &)> runner)
{
    altreSediRunner() = std::move(runner);
}

void frmAltreSedi::showModal()
{
    if (!loaded_)
        return;
    if (const auto &runner = altreSediRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmAltreSedi::Unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    // Removes the key only while it still points to this window; another window registered since
    // under the same key keeps its entry.
    if (!registryKey_.isEmpty() && GWindows().Finestre.item(registryKey_) == this)
        GWindows().Finestre.remove(registryKey_);
}

// Hiding a dialog ends the loop that exec() runs, so showModal returns and SeekSEDI goes on with
// the Tag it set.
void frmAltreSedi::choose()
{
    // the Tag stays: the branch on which the list stands is taken
    hide();
}

// QDialog calls this for Esc and for the close button of the title bar, so both clear the Tag as
// "Uscita" does. An empty Tag no longer begins with branchesTag, which SeekSEDI reads as no
// choice.
void frmAltreSedi::reject()
{
    tag_.clear();
    hide();
}

void frmAltreSedi::keyPressEvent(QKeyEvent *event)
{
    // Taken before QDialog sees them, since QDialog would use Enter to press a default button; Esc
    // still goes on to QDialog and ends in reject().
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F2) {
        choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAltreSedi::ActiveBar21_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    atRoutineExit(QString(), [&] {
        const db::RecordsetPtr branches = DatSedi->Recordset();
        if (tool->Name() == QLatin1String("Nuova Sede")) {
            // a new branch of the party: its name is asked, the rest is typed in the list
            const QString name = ui::InputBox(DizionMsg(1180), QStringLiteral("Zavro")).trimmed();
            if (!name.isEmpty() && branches) {
                short noLock = 0;
                // SeekSEDI puts the party code on DatSedi as a dynamic property before it shows
                // the window; the new record needs it in CODICE to belong to the party whose rows
                // are listed.
                const QVariant party = DatSedi->property("PartyCode");
                if (BlockDBAdo(BlockAppend, branches, QString(), noLock) == 0) {
                    (*branches)[QStringLiteral("CODICE")].setValue(party);
                    (*branches)[QStringLiteral("NOMINATIVO")].setValue(name);
                    BlockDBAdo(BlockWrite, branches, QString(), noLock);
                }
            }
        } else if (tool->Name() == QLatin1String("Uscita")) {
            reject();
        }
    });
}

// destination is used only for kinds other than "A", as each access stands behind a test of
// agentSearch. Pass a freshly built window: the call unloads it at the end, and showModal does not
// show an unloaded one.
void SeekSEDI(frmAltreSedi &window, QString &kind, long partyCode, bool withAddress,
              const db::RecordsetPtr &destination)
{
    QString step = QStringLiteral("Open Form");
    const auto section = [&] { return QStringLiteral("Sect. SeekSEDI() [") + step + u']'; };
    atRoutineExitNamingStep(section, [&] {
        // Settled once, because kind itself is overwritten further down in an agent search.
        const bool agentSearch = kind == QLatin1String("A");
        const QString key = agentSearch ? QStringLiteral("Centocinqua") : QStringLiteral("Duecento");
        GWindows().Finestre.add(key, &window);
        window.setRegistryKey(key);
        window.setTag(agentSearch ? QStringLiteral("Altre Sedi+") : branchesTag);
        window.setWindowTitle(DizionMsg(1180));

        // Only one of two fixed letters enters the statement's text; the party code travels as a
        // parameter. Kind "A" falls to "C", so it reads tbSediC.
        const QString letter = kind == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
        QString file = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr branches;
        window.DatSedi->setProperty("PartyCode", qlonglong(partyCode));
        if (ApriDBAdo(&window, window.DatSedi, file,
                      QStringLiteral("SELECT * FROM tbSedi") + letter +
                          QStringLiteral(" WHERE CODICE = ? ORDER BY SQZ"),
                      connection, branches, {qlonglong(partyCode)}) == 0) {
            DizionForm(0, window.objectName(), &window);
            window.SSTab1->setTabVisible(1, false);
            ui::Band &band = window.ActiveBar21->Bands(QStringLiteral("Principale"));
            ui::Tool &first = band.Tools(0);
            first.setToolTipText(QString());
            first.setCaption(DizionMsg(953));
            IconList icons{QStringLiteral("Nuova Sede,Select")};
            ActBarIco(window.ActiveBar21, QString(), icons, 0);
            band.Tools(1).setVisible(false);
            window.showModal();

            step = QStringLiteral("Other Branches");
            const db::RecordsetPtr rs = window.DatSedi->Recordset();
            // Compares ten characters, the length of branchesTag, so "Altre Sedi+" of an agent
            // search counts as a choice too, while the emptied Tag does not.
            if (window.tag().left(10) != branchesTag) {
                if (!agentSearch && !blankField(destination->value(QStringLiteral("NOMIN_CF1"))) &&
                    ui::MsgBox(DizionMsg(207), ui::vbYesNo | ui::vbQuestion, QStringLiteral("Zavro")) == ui::vbYes)
                    CancDatiCF(destination, QStringLiteral("1"), true, false);
            } else if (rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && !rs->Eof() && !rs->Bof()) {
                if (!agentSearch) {
                    step = QStringLiteral("Insert Data");
                    db::Recordset &d = *destination;
                    d[QStringLiteral("CODICE_CF1")].setValue(rs->value(QStringLiteral("SQZ")));
                    d[QStringLiteral("NOMIN_CF1")].setValue(rs->value(QStringLiteral("NOMINATIVO")));
                    d[QStringLiteral("SEDEALTRA")].setValue(1);
                    d[QStringLiteral("SEDEAMM")].setValue(0);
                    if (withAddress) {
                        d[QStringLiteral("INDIRIZ_CF1")].setValue(rs->value(QStringLiteral("INDIRIZZO")));
                        d[QStringLiteral("LOCALIT_CF1")].setValue(rs->value(QStringLiteral("LOCALITA")));
                        d[QStringLiteral("PROVINC_CF1")].setValue(rs->value(QStringLiteral("PROVINCIA")));
                        d[QStringLiteral("CAP_CF1")].setValue(rs->value(QStringLiteral("CAP")));
                    }
                } else {
                    // With CODICE 105 and NOMINATIVO "Deposito Nord" kind becomes "105+Deposito
                    // Nord".
                    kind = rs->value(QStringLiteral("CODICE")).toString() + u'+' +
                           rs->value(QStringLiteral("NOMINATIVO")).toString();
                }
            }
        }
    });
    // Stands after the guarded block, so it also runs when the table could not be opened; it takes
    // the window out of the registry.
    window.Unload();
}
