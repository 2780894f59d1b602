/*
 * Shows the bank branches in a searchable list with a detail tab, and hands a chosen branch back
 * to a caller. SeekBanche opens the connection, sets the window's Tag, shows it modally and
 * afterwards reads the current row of DatBanc. The Tag is the shared state that separates browsing
 * from selecting, and the tool, double-click and F2 handlers test it. Table and key names are
 * fixed in the constructor by locale and used in the statements, so the two directories share one
 * code path.
 */
#include "lookup/frmBanche.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/windows/BoundData.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/engine/PartySearchText.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>

// These texts are compared with the window's Tag to tell the two modes apart, so they work as mode
// values and not as captions.
const QString frmBanche::browseTag = QStringLiteral("Banche");
const QString frmBanche::selectTag = QStringLiteral("Selezionare la Banca");

namespace
{

// Rows of a list without conditions: 17, none while the option FastExe asks for an empty
// list until the user searches.
QString unfilteredRows()
{
    // TOP(0) still returns the columns, so the grid and the detail boxes have fields to bind to
    // while the list is empty.
    return GOptions().FastExe ? QStringLiteral("TOP(0) *") : QStringLiteral("TOP(17) *");
}

} // namespace

frmBanche::frmBanche(QWidget *parent) : ListDetailDialog(QStringLiteral("frmBanche"), 12540, 7500, parent)
{
    // Any locale other than US gets tbBanche with ABI and CAB, not just the Italian one.
    const bool us = GLocale().Iso == QLatin1String("US");
    table_ = us ? QStringLiteral("tbBancheXX") : QStringLiteral("tbBanche");
    firstKey_ = us ? QStringLiteral("RN") : QStringLiteral("ABI");
    secondKey_ = us ? QStringLiteral("SWIFT") : QStringLiteral("CAB");

    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // The texts double as tool names: the click handler and the enabling code look tools up by
    // them, and select mode relies on "Nuova Banca" being tool 0.
    for (const char *tool : {"Nuova Banca", "Cancella", "Stampa", "Uscita"})
        band.addTool(QString::fromUtf8(tool), ui::ButtonTool, QString::fromUtf8(tool))
            .setToolTipText(QString::fromUtf8(tool));
    // The cast holds as long as the base dialog's layout is a QVBoxLayout; position 0 puts the bar
    // above the tabs.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, ActiveBarPrc);

    DatBanc = new ui::DataControl(this);
    DatBanc->setObjectName(QStringLiteral("DatBanc"));
    connectRecordCounter(DatBanc);
    auto *search = new QHBoxLayout;
    MaskEdBox1 = new ui::MaskEdBox;
    MaskEdBox13 = new ui::MaskEdBox;
    MaskEdBox2 = new ui::MaskEdBox;
    MaskEdBox3 = new ui::MaskEdBox;
    for (auto [box, name, tip] : {std::tuple{MaskEdBox1, "MaskEdBox1", "Ricerca per Nominativo"},
                                  std::tuple{MaskEdBox13, "MaskEdBox13", "Ricerca per Sportello"},
                                  std::tuple{MaskEdBox2, "MaskEdBox2", "Ricerca per ABI"},
                                  std::tuple{MaskEdBox3, "MaskEdBox3", "Ricerca per CAB"}}) {
        box->setObjectName(QString::fromUtf8(name));
        box->setToolTipText(QString::fromUtf8(tip));
        search->addWidget(box);
    }
    listPage()->addLayout(search);
    GridBanc = new ui::DataGrid;
    GridBanc->setObjectName(QStringLiteral("GridBanc"));
    // The grid is for reading; corrections go through the detail boxes, which are bound to the
    // same DatBanc.
    GridBanc->setAllowUpdate(false);
    GridBanc->setDataSource(DatBanc);
    GridBanc->addColumn(QStringLiteral("BANCA"), QStringLiteral("Nominativo"));
    GridBanc->addColumn(firstKey_, QStringLiteral("A b i"));
    GridBanc->addColumn(secondKey_, QStringLiteral("C a b"));
    GridBanc->addColumn(QStringLiteral("SPORTELLO"), QStringLiteral("Sportello"));
    GridBanc->addColumn(QStringLiteral("CAP"), QStringLiteral("Cap"));
    GridBanc->addColumn(QStringLiteral("CITTA"), QStringLiteral("Città"));
    GridBanc->addColumn(QStringLiteral("PV"), QStringLiteral("Prov."));
    GridBanc->setHoldLayout(true);
    connectGridShortcuts(GridBanc);
    listPage()->addWidget(GridBanc);
    listPage()->addWidget(DatBanc);

    MaskEdBox4 =
        addDetailBox(QStringLiteral("MaskEdBox4"), QStringLiteral("Nominativo"), DatBanc, QStringLiteral("BANCA"));
    MaskEdBox4->setMaxLength(60);
    MaskEdBox11 =
        addDetailBox(QStringLiteral("MaskEdBox11"), QStringLiteral("Sportello"), DatBanc, QStringLiteral("SPORTELLO"));
    MaskEdBox11->setMaxLength(50);
    MaskEdBox5 =
        addDetailBox(QStringLiteral("MaskEdBox5"), QStringLiteral("Indirizzo"), DatBanc, QStringLiteral("INDIRIZZO"));
    MaskEdBox5->setMaxLength(60);
    MaskEdBox6 = addDetailBox(QStringLiteral("MaskEdBox6"), QStringLiteral("Cap"), DatBanc, QStringLiteral("CAP"));
    MaskEdBox6->setMaxLength(10);
    MaskEdBox7 = addDetailBox(QStringLiteral("MaskEdBox7"), QStringLiteral("Città"), DatBanc, QStringLiteral("CITTA"));
    MaskEdBox7->setMaxLength(50);
    MaskEdBox8 = addDetailBox(QStringLiteral("MaskEdBox8"), QStringLiteral("Prov."), DatBanc, QStringLiteral("PV"));
    // Two characters, turned to upper case.
    MaskEdBox8->setMask(QStringLiteral(">&&"));
    MaskEdBox9 = addDetailBox(QStringLiteral("MaskEdBox9"), QStringLiteral("A b i"), DatBanc, firstKey_);
    MaskEdBox10 = addDetailBox(QStringLiteral("MaskEdBox10"), QStringLiteral("C a b"), DatBanc, secondKey_);
    if (us) {
        // routing numbers of nine characters, SWIFT codes of eleven, upper case
        for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox9})
            box->setMask(QStringLiteral(">&&&&&&&&&"));
        for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox10})
            box->setMask(QStringLiteral(">&&&&&&&&&&&"));
        // Columns 1 and 2 are the two key columns by the order of the addColumn calls above; a
        // column inserted before them would shift these numbers.
        GridBanc->Columns(1).setWidth(1200);
        GridBanc->Columns(2).setWidth(1200);
    } else {
        for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3, MaskEdBox9, MaskEdBox10})
            box->setMaxLength(5);
    }

    // SQZ identifies a row, and the statement reads a single branch again by it; table_ must be
    // set by this point.
    setUpList(DatBanc, GridBanc, QStringLiteral("SQZ"),
              QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE SQZ = ?"));
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmBanche::ActiveBarPrc_ToolClick);
    // The search starts when a box loses the focus, and SostApici handles the box first, so that
    // AttivaSql reads the text it leaves. The two key boxes below go straight to the search.
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox13})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] {
            SostApici(*box);
            AttivaSql();
        });
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox3})
        connect(box, &ui::MaskEdBox::LostFocus, this, &frmBanche::AttivaSql);

    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Nuova Banca,New"), QStringLiteral("Cancella,Delete")};
        ActBarIco(ActiveBarPrc, QString(), icons, 1);
        icons = {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
    });
}

void frmBanche::setUpSelectMode()
{
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    for (const char *tool : {"Cancella", "Stampa", "Uscita"})
        band.Tools(QString::fromUtf8(tool)).setVisible(false);
    // Only the look of the tool changes. Its name stays "Nuova Banca", so a click still arrives
    // under that name and the Tag decides that it confirms.
    ui::Tool &first = band.Tools(0);
    first.setToolTipText(QString());
    first.setCaption(DizionMsg(953));
    IconList icons{QStringLiteral("Nuova Banca,Select")};
    ActBarIco(ActiveBarPrc, QString(), icons, 0);
    SSTab1->setTabVisible(1, false);
}

void frmBanche::AttivaSql()
{
    // A search box can lose the focus because the user moves to the detail tab; reading the list
    // again there would replace the row shown in the detail boxes.
    if (SSTab1->currentIndex() != 0)
        return;
    ui::setMousePointerHourglass();
    atRoutineExit(QStringLiteral("Sect. AttivaSql()"), [&] {
        // Each filled box adds a condition and its value in the same step, which keeps the values
        // in the order of the question marks. "Banca" with ABI "01234" gives BANCA LIKE ? ESCAPE
        // '!' AND ABI = ?, bound to "Banca%" and "01234".
        QStringList conditions;
        QVariantList values;
        const auto typed = [](const ui::MaskEdBox *box) { return box->ClipText().trimmed(); };
        if (!typed(MaskEdBox1).isEmpty()) {
            conditions << QStringLiteral("BANCA LIKE ? ESCAPE '!'");
            values << escapedLikeText(typed(MaskEdBox1)) + u'%';
        }
        if (!typed(MaskEdBox13).isEmpty()) {
            conditions << QStringLiteral("SPORTELLO LIKE ? ESCAPE '!'");
            values << escapedLikeText(typed(MaskEdBox13)) + u'%';
        }
        // The keys are compared whole, unlike the names: the first digits of a code find nothing.
        if (!typed(MaskEdBox2).isEmpty()) {
            conditions << firstKey_ + QStringLiteral(" = ?");
            values << typed(MaskEdBox2);
        }
        if (!typed(MaskEdBox3).isEmpty()) {
            conditions << secondKey_ + QStringLiteral(" = ?");
            values << typed(MaskEdBox3);
        }
        // One condition is enough to lift the row limit, so a search shows every match.
        const QString rows = conditions.isEmpty() ? unfilteredRows() : QStringLiteral("*");
        const QString where =
            conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        const QString order = table_ == QLatin1String("tbBanche") ? QStringLiteral(" ORDER BY Banca, Abi, Cab")
                                                                  : QStringLiteral(" ORDER BY BANCA, RN, SWIFT");
        QueryDB2(DatBanc, QString(),
                 QStringLiteral("SELECT ") + rows + QStringLiteral(" FROM ") + table_ + where + order, QString(),
                 values);
    });
}

void frmBanche::detailEntered()
{
    // While a branch is open on the detail tab, adding, deleting and printing are off, and leaving
    // is on.
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    for (const char *tool : {"Nuova Banca", "Cancella", "Stampa"})
        band.Tools(QString::fromUtf8(tool)).setEnabled(false);
    band.Tools(QStringLiteral("Uscita")).setEnabled(true);
}

void frmBanche::listShown()
{
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    // In select mode these tools are not enabled here, since the Tag then holds the other text.
    if (Tag() == browseTag)
        for (const char *tool : {"Nuova Banca", "Cancella", "Stampa"})
            band.Tools(QString::fromUtf8(tool)).setEnabled(true);
    band.Tools(QStringLiteral("Uscita")).setEnabled(false);
}

// A double click chooses the branch in select mode; otherwise the base dialog handles it.
void frmBanche::gridDoubleClicked()
{
    if (Tag() == selectTag)
        Conferma();
    else
        ListDetailDialog::gridDoubleClicked();
}

void frmBanche::keyPressEvent(QKeyEvent *event)
{
    // The caption test makes F2 confirm only after setUpSelectMode has turned the first tool into
    // the confirm tool; otherwise the key goes on to the base dialog.
    if (event->key() == Qt::Key_F2 && Tag() == selectTag &&
        ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(0).Caption() == DizionMsg(953)) {
        Conferma();
        return;
    }
    ListDetailDialog::keyPressEvent(event);
}

// Hiding instead of unloading keeps DatBanc and its current row available to SeekBanche.
void frmBanche::Conferma()
{
    // the Tag stays: SeekBanche takes the branch on which the list stands
    hide();
}

void frmBanche::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    const QString name = tool->Name();
    if (name == QLatin1String("Nuova Banca")) {
        if (Tag() == selectTag)
            Conferma();
        else
            NuovaBanca();
    } else if (name == QLatin1String("Cancella")) {
        CancBanca();
    } else if (name == QLatin1String("Stampa")) {
        atRoutineExit(QString(), [&] { askAndPrintWindowImage(this); });
    } else if (name == QLatin1String("Uscita")) {
        Unload();
    }
}

// Stores a placeholder row first and then edits it like an existing branch: append, write, read
// back by the placeholder name, open the detail tab, take the row's lock. A step that fails
// returns false and skips the rest, so a failure after the write leaves the placeholder row in the
// table.
void frmBanche::NuovaBanca()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        const db::RecordsetPtr rs = rows();
        if (!rs || BlockDBAdo(BlockAppend, rs, QString(), lockFlag_) != 0)
            return false;
        (*rs)[QStringLiteral("BANCA")].setValue(GOptions().AutoCda);
        (*rs)[firstKey_].setValue(QStringLiteral("XXXXX"));
        (*rs)[secondKey_].setValue(QStringLiteral("XXXXX"));
        if (BlockDBAdo(BlockWrite, rs, QString(), lockFlag_) != 0)
            return false;
        QCoreApplication::processEvents();
        // The list is narrowed to the placeholder name, so that the new row becomes the current
        // one for the detail boxes.
        QueryDB2(DatBanc, QString(), QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE BANCA = ?"),
                 QString(), {GOptions().AutoCda});
        if (!onRow())
            return false;
        SSTab1->setCurrentIndex(1);
        if (!rowLocked())
            return false;
        forgetBookmark();
        MaskEdBox4->setFocus();
        // 60 is the box's maximum length, so the whole placeholder is selected and typing replaces
        // it.
        MaskEdBox4->setSelection(0, 60);
        return true;
    });
}

void frmBanche::CancBanca()
{
    atRoutineExitOrEarlyReturn(QString(), [&] {
        const db::RecordsetPtr rs = rows();
        if (!onRow()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return false;
        }
        // This is the question that can stop the deletion. The next one only sets its extent: Yes
        // removes every branch with the same first key, No removes the current branch alone.
        if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
            return false;
        if (ui::MsgBox(DizionMsg(496), ui::vbQuestion | ui::vbYesNo, zavroTitle) == ui::vbYes) {
            // every branch of the bank: the same ABI (or routing number)
            QString label;
            // The key is bound from the current row, so this must run before the Requery. READPAST
            // makes the server skip rows locked by others instead of waiting, so such branches
            // stay in the table.
            EsegueExcRst(DatBanc->ConnectionString(),
                         QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WITH (READPAST) WHERE ") +
                             firstKey_ + QStringLiteral(" = ?"),
                         nullptr, label, {rs->value(firstKey_)});
            // the list is read again with the values its statement was opened with
            rs->Requery();
        } else {
            // The single branch goes through BlockDBAdo, and a non-zero result stops here with the
            // list as it was.
            if (BlockDBAdo(BlockDelete, rs, QString(), lockFlag_) != 0)
                return false;
            rs->Requery();
        }
        // A bookmark taken before the Requery no longer points to a valid row.
        forgetBookmark();
        const db::RecordsetPtr now = rows();
        // MoveFirst needs a row, and the deletion may have emptied the list.
        if (now && now->RecordCount() > 0)
            now->MoveFirst();
        return true;
    });
}

void SeekBanche(frmBanche &window, const QString &mode, const QString &searchText, const db::RecordsetPtr &caller,
                const QString &nameField, const QString &firstKeyField, const QString &secondKeyField)
{
    // the window is unloaded before the box shows an error
    const auto unloadWindow = [&window] { window.Unload(); };
    atRoutineExitOrEarlyReturn(QString(), unloadWindow, [&] {
        ui::setMousePointerHourglass();
        // Only the first 30 characters of the trimmed text take part in the search; blank text
        // means no condition.
        const QString text = searchText.trimmed().left(30);
        QString filter;
        QVariantList values;
        if (!text.isEmpty()) {
            filter = QStringLiteral(" WHERE BANCA LIKE ? ESCAPE '!'");
            values << escapedLikeText(text) + u'%';
        }
        // Unlike a search typed in the window, this first list stays limited to 17 rows even with
        // a condition.
        const QString rows =
            filter.isEmpty() && GOptions().FastExe ? QStringLiteral("TOP(0) *") : QStringLiteral("TOP(17) *");
        const bool italian = GLocale().Iso == QLatin1String("IT");
        const QString statement =
            QStringLiteral("SELECT ") + rows + QStringLiteral(" FROM ") + window.table() + filter +
            (italian
                 ? QStringLiteral(" ORDER BY BANCA, ABI, CAB")
                 : QStringLiteral(" ORDER BY BANCA, ") + window.firstKey() + QStringLiteral(", ") + window.secondKey());
        QString file = GFolders().PathAltro + QStringLiteral("DIZIONARI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr branches;
        // The statement and its bound values go in together; on failure the window is unloaded and
        // the pointer restored before the early return, and the caller's record is not touched.
        if (ApriDBAdo(&window, window.DatBanc, file, statement, connection, branches, values) != 0) {
            window.Unload();
            ui::setMousePointerDefault();
            return false;
        }
        // The data control keeps the connection and statement for later use: CancBanca, for one,
        // deletes through this connection string.
        window.DatBanc->setConnectionString(connection->ConnectionString);
        window.DatBanc->setRecordSource(statement);
        const bool browsing = mode == QLatin1String("0");
        // The Tag must be set before the window is shown, because its handlers choose their
        // behaviour by it.
        window.setTag(browsing ? frmBanche::browseTag : frmBanche::selectTag);
        if (!browsing)
            window.setUpSelectMode();
        window.setWindowTitle(DizionMsg(1125));
        ui::setMousePointerDefault();
        window.showModal();

        const db::RecordsetPtr rs = window.DatBanc->Recordset();
        // Checked after the modal wait: the window must still be loaded, carry the select Tag and
        // stand on a row. If not, as with an empty list, the caller's record stays as it was.
        if (!browsing && window.loaded() && window.Tag() == frmBanche::selectTag && caller && rs &&
            rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof()) {
            // A name of 45 characters is cut to 40 in mode "5" and kept whole in the others. The
            // keys depend on the locale: IT writes ABI and CAB in each selecting mode, US writes
            // RN and SWIFT from mode "3" up and just the name in mode "2", and other locales
            // receive the name alone.
            const int length = mode == QLatin1String("5") ? 40 : 53;
            (*caller)[nameField].setValue(rs->value(QStringLiteral("BANCA")).toString().left(length));
            if (italian) {
                (*caller)[firstKeyField].setValue(rs->value(QStringLiteral("ABI")));
                (*caller)[secondKeyField].setValue(rs->value(QStringLiteral("CAB")));
            } else if (GLocale().Iso == QLatin1String("US") && vb::Val(mode) >= 3) {
                (*caller)[QStringLiteral("RN")].setValue(rs->value(QStringLiteral("RN")));
                (*caller)[QStringLiteral("SWIFT")].setValue(rs->value(QStringLiteral("SWIFT")));
            }
        }
        return true;
    });
}
