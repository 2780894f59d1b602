/*
 * Lists the custom print definitions and lets one at a time be edited. The first tab shows the
 * rows of DatSttp; moving to the second locks the current row through lock_, loads its conditions
 * into DatSttpp and swaps the enabled toolbar, and moving back ends the grid edits, gives up the
 * lock and drops the conditions. The check boxes and combos store a change at once, but only while
 * lock_ is held. Deleting, duplicating and running a print work on the list's current row, the
 * first two each as one posting.
 */
#include "printing/frmSttp.h"

#include "core/DataAccess.h"
#include "core/FileDialog.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/MainWindowLink.h"
#include "core/Messages.h"
#include "core/PostingTransaction.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/TabGuard.h"
#include "core/windows/ToolbarPictures.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/CustomPrintRun.h"
#include "printing/CustomPrintStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>

namespace
{

// Guards the reads and writes of a current row in this window. The tests go from the pointer to
// the state to the position, so a missing or closed recordset is turned down before its position
// is asked; an empty one fails on the position.
bool onRecord(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof();
}

// Anything but Yes counts as a refusal.
bool askYes(int message)
{
    return ui::MsgBox(DizionMsg(message), ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
}

// The grid's columns of the conditions: VALORE 2, TBFILE 3, TBFILE1 4, ANNO 5, VALORE1 6,
// TIPO1 7 after TIPO 1 … counted from 0.
constexpr int colTipo = 0, colValore = 1, colTbFile = 2, colTbFile1 = 3, colAnno = 4, colValore1 = 5, colTipo1 = 6;

} // namespace

// lock_ starts without a data control because DatSttp is created only in the body; attach() joins
// them once it exists.
frmSttp::frmSttp(QWidget *parent)
    : WorkWindow(QStringLiteral("frmSttp"), QStringLiteral("Stampe Personalizzate"), parent),
      lock_(nullptr, QStringLiteral("NUMERO"))
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Nuova Stampa"), QStringLiteral("Cancella"), QStringLiteral("Duplica"),
                               QStringLiteral("Stampa"), QStringLiteral("BI"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    // Controls added after a setPage call belong to that page, so the order of the additions below
    // decides which tab they appear on. The final setPage(nullptr, 0) ends this.
    setPage(SSTab1, 0);
    MaskEdBox4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QStringLiteral("Ricerca per ..."));
    MaskEdBox4->setMaxLength(40);
    DatSttp = addDataControl(QStringLiteral("DatSttp"));
    GridSttp = addGrid(QStringLiteral("GridSttp"), DatSttp,
                       {{QStringLiteral("NOME"), QStringLiteral("Descrizione della stampa")},
                        {QStringLiteral("DATA1"), QStringLiteral("1° Data"), QStringLiteral("0#-##-##")},
                        {QStringLiteral("DATA2"), QStringLiteral("2° Data"), QStringLiteral("0#-##-##")},
                        {QStringLiteral("TIPOSW"), QStringLiteral("Tipo Sw")},
                        {QStringLiteral("TIPOMOD"), QStringLiteral("Tipo Md.")}});
    setPage(SSTab1, 1);
    MaskEdBox1 =
        addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Descrizione della stampa"));
    MaskEdBox1->setMask(QStringLiteral(">") + QString(40, u'&'));
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("1° Data"));
    MaskEdBox2->setMask(QStringLiteral("##-##-##"));
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("2° Data"));
    MaskEdBox3->setMask(QStringLiteral("##-##-##"));
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"),
                                              QStringLiteral("Percorso file .Rpt (Path completo)"));
    Text1->setMaxLength(255);
    // These boxes are bound to the list's own recordset and show its current row by themselves,
    // which is why showDefinition fills only the combos and check boxes.
    const struct {
        ui::MaskEdBox *box;
        const char *field;
    } bound[] = {{MaskEdBox1, "NOME"}, {MaskEdBox2, "DATA1"}, {MaskEdBox3, "DATA2"}, {Text1, "FILERPT"}};
    for (const auto &b : bound) {
        b.box->setDataSource(DatSttp);
        b.box->setDataField(QString::fromLatin1(b.field));
    }
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Stampa da scheda"));
    Check2 = addControl<QCheckBox>(QStringLiteral("Check2"));
    Check2->setText(QStringLiteral("Utilizza altre date"));
    Check3 = addControl<QCheckBox>(QStringLiteral("Check3"));
    Check3->setText(QStringLiteral("Stampa da documenti"));
    Combo2 = addLabelledControl<QComboBox>(QStringLiteral("Combo2"), QStringLiteral("Modulo"));
    Combo1 = addLabelledControl<QComboBox>(QStringLiteral("Combo1"), QStringLiteral("Nominativo (Cliente, Fornitore)"));
    Combo3 = addLabelledControl<QComboBox>(QStringLiteral("Combo3"), QStringLiteral("Agente"));
    Combo4 = addLabelledControl<QComboBox>(QStringLiteral("Combo4"), QStringLiteral("Estero"));
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("P"),
                              QStringLiteral("|"), QStringLiteral("Modify"), QStringLiteral("Cancella"),
                              QStringLiteral("Articoli"), QStringLiteral("File Report"), QStringLiteral("Aiuto")});
    // Only the captions get the dots. The names stay single letters because conditionsToolClick
    // stores the name as the condition's TIPO.
    ui::Band &conditionsBand = ActiveBar21->Bands(QStringLiteral("Principale"));
    for (const char *name : {"D", "F", "S", "P"})
        conditionsBand.Tools(QString::fromLatin1(name)).setCaption(QString::fromLatin1(name) + QStringLiteral(" ..."));
    DatSttpp = addDataControl(QStringLiteral("DatSttpp"));
    GridSttpp = addGrid(QStringLiteral("GridSttpp"), DatSttpp,
                        {{QStringLiteral("TIPO"), QStringLiteral("Tipo")},
                         {QStringLiteral("VALORE"), QStringLiteral("Database, formula, ...")},
                         {QStringLiteral("TBFILE"), QStringLiteral("Tabella Rif.")},
                         {QStringLiteral("TBFILE1"), QStringLiteral("Tabella")},
                         {QStringLiteral("ANNO"), QStringLiteral("Anno")},
                         {QStringLiteral("VALORE1"), QStringLiteral("Valore")},
                         {QStringLiteral("TIPO1"), QStringLiteral("Tipo")}});
    setPage(nullptr, 0);

    lock_.attach(DatSttp);
    // a definition comes back by its number, wherever the list's order has put it
    lock_.findByShownKey();
    installTabGuard(*SSTab1);
    // Connected after the tabs are built, so that the page changes of the construction do not
    // reach SSTab1_Click, which uses controls made later.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmSttp::SSTab1_Click);
    // A double click only changes the tab; SSTab1_Click then takes the lock as it does for a click
    // on the tab itself.
    connect(GridSttp, &ui::DataGrid::DblClick, this, [this] { SSTab1->setCurrentIndex(1); });
    // The RicTab option chooses between two ways to search: off, the list is searched at each
    // edit; on, only when the box loses the focus. The handlers test it in opposite ways, so one
    // of them acts. An emptied box still searches here, but not in the second handler.
    connect(MaskEdBox4, &QLineEdit::textEdited, this, [this] {
        if (SSTab1->currentIndex() != 0 || GOptions().RicTab)
            return;
        QString prefix = QStringLiteral("NOME LIKE '");
        ElaboraRicerca(DatSttp->Recordset(), MaskEdBox4, prefix);
    });
    connect(MaskEdBox4, &ui::MaskEdBox::LostFocus, this, [this] {
        if (SSTab1->currentIndex() != 0 || !GOptions().RicTab || MaskEdBox4->text().isEmpty())
            return;
        QString prefix = QStringLiteral("NOME LIKE '");
        ElaboraRicerca(DatSttp->Recordset(), MaskEdBox4, prefix);
    });
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2, MaskEdBox3, Text1})
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] {
            // A typed date that VerifData answers with 0 stops here and does not reach VrfSSTab0.
            // A blank date is not checked and goes through.
            if ((box == MaskEdBox2 || box == MaskEdBox3) && !box->ClipText().trimmed().isEmpty() &&
                VerifData(*box, 0, 0, 0) == 0)
                return;
            VrfSSTab0(2, *SSTab1, box);
        });
    const struct {
        QCheckBox *check;
        const char *field;
    } flags[] = {{Check1, "SCHEDA"}, {Check2, "DATESTAMP"}, {Check3, "NOSTMPPRS"}};
    // A checked box is stored as -1 and an unchecked one as 0; showDefinition takes whatever is
    // not 0 as checked.
    for (const auto &f : flags) {
        const QString field = QString::fromLatin1(f.field);
        // `clicked` and not `toggled`: showDefinition sets the boxes from the row, and `toggled`
        // would write those values straight back. The field name is captured by copy because the
        // handler outlives the loop.
        connect(f.check, &QCheckBox::clicked, this, [this, field](bool checked) {
            if (lock_.held() && onRecord(DatSttp->Recordset()))
                AggRecAdo(11, DatSttp->Recordset(), field, checked ? -1 : 0);
        });
    }
    // TIPOMOD counts from 1 and the combo from 0: the third entry, index 2, is stored as 3. This
    // leaves 0 for "no kind chosen", which showDefinition shows as an empty combo.
    connect(Combo2, &QComboBox::activated, this, [this](int index) {
        atRoutineBoundary(QStringLiteral("Sect. Combo2_Click()"), [&] {
            if (lock_.held() && onRecord(DatSttp->Recordset()))
                AggRecAdo(11, DatSttp->Recordset(), QStringLiteral("TIPOMOD"), index + 1);
        });
    });
    const struct {
        QComboBox *combo;
        const char *field;
    } words[] = {{Combo1, "RICNOM"}, {Combo3, "RICAG"}, {Combo4, "RICEST"}};
    // These combos store the text of the entry, not its index. showDefinition finds it again by
    // that text, so a stored word that is not in the list leaves the combo empty.
    for (const auto &w : words) {
        const QString field = QString::fromLatin1(w.field);
        QComboBox *combo = w.combo;
        connect(combo, &QComboBox::activated, this, [this, field, combo] {
            atRoutineBoundary(QStringLiteral("Sect. Combo1234_CC() - ") + combo->objectName(), [&] {
                if (lock_.held() && onRecord(DatSttp->Recordset()))
                    AggRecAdo(11, DatSttp->Recordset(), field, combo->currentText());
            });
        });
    }
    connect(ActiveBar21, &ui::CommandBar::ToolClick, this, &frmSttp::conditionsToolClick);
    // Holds the typed text to the length of its column: 35 for VALORE, 10 for the two table names,
    // 20 for VALORE1. A limit of 0 means the column is not checked.
    connect(GridSttpp, &ui::DataGrid::BeforeColUpdate, this, [this](int col, const QVariant &, bool &cancel) {
        const int limit = col == colValore                          ? 35
                          : (col == colTbFile || col == colTbFile1) ? 10
                          : col == colValore1                       ? 20
                                                                    : 0;
        const QString typed = GridSttpp->typedText();
        if (limit > 0 && typed.size() > limit) {
            // the cell takes the text cut to the column's length
            cancel = true;
            // The cut text is written on the next turn of the event loop, after the grid has
            // finished with the cancelled edit. Forty characters typed in VALORE are refused first
            // and then written as the first 35. The values are captured by copy because the locals
            // are gone by then, and `this` as context drops the call if the window is destroyed.
            QTimer::singleShot(0, this,
                               [this, col, typed, limit] { GridSttpp->writeCurrentValue(col, typed.left(limit)); });
        }
    });
    // Conditions of TIPO "D" keep VALORE in capitals; the other types stay as typed.
    connect(GridSttpp, &ui::DataGrid::AfterColUpdate, this, [this](int col) {
        const db::RecordsetPtr rs = DatSttpp->Recordset();
        if (col == colValore && onRecord(rs) && rs->value(QStringLiteral("TIPO")).toString() == QLatin1String("D"))
            GridSttpp->writeCurrentValue(colValore, rs->value(QStringLiteral("VALORE")).toString().toUpper());
    });
    // "Articoli" follows the current row: it is off without a condition and on those of TIPO "D".
    connect(GridSttpp, &ui::DataGrid::RowColChange, this, [this](int, int) {
        const db::RecordsetPtr rs = DatSttpp->Recordset();
        ActiveBar21->Bands(QStringLiteral("Principale"))
            .Tools(QStringLiteral("Articoli"))
            .setEnabled(onRecord(rs) && rs->value(QStringLiteral("TIPO")).toString() != QLatin1String("D"));
    });
    // Only button 1 with no modifier key held switches a cell; other clicks leave the row as it
    // is.
    connect(GridSttpp, &ui::DataGrid::MouseUp, this, [this](int button, int shift) {
        if (button == 1 && shift == 0)
            gridCellClicked();
    });
    atRoutineExit(QStringLiteral("Sect. Form_Load()"), [&] {
        // the party, agent and foreign lists have no entries of their own: the vocabulary fills
        // them in every language
        DizionCmbBx(11, 1, Combo1, -1);
        DizionCmbBx(11, 1, Combo3, -1);
        DizionCmbBx(11, 1, Combo4, -1);
        IconList icons{QStringLiteral("BI,BI")};
        ActBarIco(ActiveBarPrc, QString(), icons, 3);
        icons = {QStringLiteral("Nuova Stampa,New"), QStringLiteral("Cancella,Delete"),
                 QStringLiteral("Duplica,Duplicate")};
        ActBarIco(ActiveBarPrc, QString(), icons, 1);
        icons = {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
        icons = {QStringLiteral("Modify,Edit"), QStringLiteral("Cancella,Delete"), QStringLiteral("Articoli,Articles"),
                 QStringLiteral("File Report,File"), QStringLiteral("Aiuto,Help")};
        ActBarIco(ActiveBar21, QString(), icons, 0);
    });
    // The window opens on the list, so the bar of the conditions starts off, as setListTools(true)
    // would leave it.
    ActiveBar21->setEnabled(false);
}

// The area is read from the end of the Tag, whatever text stands before it. Other endings give an
// empty list.
QList<WorkWindow::MainTool> frmSttp::toolsToEnable() const
{
    if (Tag().endsWith(QLatin1String("(Tesoreria)")))
        return {{QStringLiteral("Zavro Tesoreria"), QStringLiteral("Stampe Varie")}};
    // QStringLiteral is needed for the accented letter: in a UTF-8 source QLatin1String would read
    // "à" as two characters and the comparison would fail.
    if (Tag().endsWith(QStringLiteral("(Contabilità Analitica)")))
        return {{QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Stampe Varie1")}};
    return {};
}

// Keeps the two toolbars opposite: the list's tools work only while no definition is open, the
// tools of the conditions only while one is. "Uscita" is left out and is not switched here.
void frmSttp::setListTools(bool enabled)
{
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    for (const char *name : {"Nuova Stampa", "Cancella", "Duplica", "Stampa", "BI"})
        band.Tools(QString::fromLatin1(name)).setEnabled(enabled);
    ActiveBar21->setEnabled(!enabled);
}

// Entering the second tab takes the lock first and fills the controls after, so that what is shown
// was read under the lock. Leaving does the reverse.
void frmSttp::SSTab1_Click(int tab)
{
    if (tab == 1) {
        // Without a current row or without the lock the window goes back to the list. Setting the
        // index calls this method again with tab 0, so the leaving branch below must also work
        // when nothing was locked.
        if (!onRecord(DatSttp->Recordset()) || !lock_.enter(QStringLiteral("SELECT * FROM tbStamp WHERE NUMERO = ?"))) {
            SSTab1->setCurrentIndex(0);
            return;
        }
        setListTools(false);
        showDefinition();
        return;
    }
    setModify(false);
    // Edits pending in the grid have to end while the lock and the conditions are still there. If
    // they cannot, the return keeps both.
    if (!leaveGridEdits())
        return;
    lock_.leave();
    DatSttpp->setRecordset(nullptr);
    setListTools(true);
}

// Copies the locked row into the controls that are not bound to it, then opens its conditions.
// Setting the controls from code does not fire `clicked` or `activated`, so nothing is written
// back.
void frmSttp::showDefinition()
{
    atRoutineBoundary(QStringLiteral("Sect. Combo1234()"), [&] {
        const db::RecordsetPtr rs = DatSttp->Recordset();
        if (!onRecord(rs))
            return;
        const int kind = rs->value(QStringLiteral("TIPOMOD")).toInt();
        // The reverse of the store in the Combo2 handler: TIPOMOD 3 selects index 2, while 0 or an
        // empty field gives -1 and no selection.
        Combo2->setCurrentIndex(kind > 0 ? kind - 1 : -1);
        Combo1->setCurrentIndex(Combo1->findText(rs->value(QStringLiteral("RICNOM")).toString().trimmed()));
        Combo3->setCurrentIndex(Combo3->findText(rs->value(QStringLiteral("RICAG")).toString().trimmed()));
        Combo4->setCurrentIndex(Combo4->findText(rs->value(QStringLiteral("RICEST")).toString().trimmed()));
        Check1->setChecked(rs->value(QStringLiteral("SCHEDA")).toInt() != 0);
        Check2->setChecked(rs->value(QStringLiteral("DATESTAMP")).toInt() != 0);
        Check3->setChecked(rs->value(QStringLiteral("NOSTMPPRS")).toInt() != 0);
        // the conditions on the definition's own connection, inside its lock
        auto conditions = std::make_shared<db::Recordset>();
        conditions->Open(QStringLiteral("SELECT * FROM tbStampp WHERE NUMERO = ? ORDER BY SQZ"),
                         *rs->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic,
                         {rs->value(QStringLiteral("NUMERO"))});
        DatSttpp->setRecordset(conditions);
    });
}

// The tool's check mark and the grid's permission must change together, because
// conditionsToolClick reads the grid's permission to learn whether editing is on.
void frmSttp::setModify(bool on)
{
    ActiveBar21->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Modify")).setChecked(on);
    GridSttpp->setAllowUpdate(on);
}

// Appends a condition to the locked definition; without the lock it does nothing. NUMERO ties the
// row to its definition, and TIPO1 starts as "C", one of the two values gridCellClicked switches
// between.
void frmSttp::addCondition(const QString &type)
{
    if (!lock_.held())
        return;
    const db::RecordsetPtr rs = DatSttpp->Recordset();
    const int numero = DatSttp->Recordset()->value(QStringLiteral("NUMERO")).toInt();
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_ToolClick()"), [&] {
        rs->AddNew();
        (*rs)[QStringLiteral("NUMERO")].setValue(numero);
        (*rs)[QStringLiteral("TIPO")].setValue(type);
        (*rs)[QStringLiteral("TIPO1")].setValue(QStringLiteral("C"));
        rs->Update();
        // The reload brings the rows back in the SQZ order of the query. The cursor then goes to
        // the last one and editing is turned on, ready for the user to type.
        rs->Requery();
        if (rs->RecordCount() > 0)
            rs->MoveLast();
        setModify(true);
    });
}

// ANNO and TIPO1 are switched by a click instead of being typed, and each switch is stored at
// once. This needs the lock and a current condition, but not "Modify" to be on.
void frmSttp::gridCellClicked()
{
    const db::RecordsetPtr rs = DatSttpp->Recordset();
    if (!lock_.held() || !onRecord(rs))
        return;
    const int col = GridSttpp->Col();
    atRoutineBoundary(QStringLiteral("Sect. GridSttpp_Click()"), [&] {
        if (col == colAnno) {
            (*rs)[QStringLiteral("ANNO")].setValue(rs->value(QStringLiteral("ANNO")).toInt() != 0 ? 0 : -1);
            rs->Update();
        } else if (col == colTipo1) {
            // An empty TIPO1 counts as "N", so the first click on it gives "C" and the next one
            // "N". A value other than these also becomes "N".
            const QString now = rs->value(QStringLiteral("TIPO1")).toString();
            (*rs)[QStringLiteral("TIPO1")].setValue(now.isEmpty() || now == QLatin1String("N") ? QStringLiteral("C")
                                                                                               : QStringLiteral("N"));
            rs->Update();
        }
    });
}

void frmSttp::conditionsToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("D") || name == QLatin1String("F") || name == QLatin1String("S") ||
        name == QLatin1String("P")) {
        addCondition(name);
        return;
    }
    const db::RecordsetPtr rs = DatSttpp->Recordset();
    // These three act on the current condition and need one. "File Report" and "Aiuto" do not, so
    // they still work on a definition without conditions.
    if (name == QLatin1String("Modify") || name == QLatin1String("Cancella") || name == QLatin1String("Articoli")) {
        if (!onRecord(rs)) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation);
            return;
        }
    }
    if (name == QLatin1String("Modify")) {
        // The tool is a switch. Turning it off also reloads the conditions, so the grid shows the
        // stored rows.
        const bool on = !GridSttpp->AllowUpdate();
        setModify(on);
        if (!on)
            atRoutineBoundary(QStringLiteral("Sect. Modify()"), [&] { rs->Requery(); });
    } else if (name == QLatin1String("Cancella")) {
        if (!askYes(3))
            return;
        atRoutineBoundary(QStringLiteral("Sect. Cancella()"), [&] {
            rs->Delete();
            // After the reload the cursor goes to the last remaining condition. With none left
            // there is nothing to edit and editing is turned off.
            rs->Requery();
            if (rs->RecordCount() > 0)
                rs->MoveLast();
            else
                setModify(false);
        });
    } else if (name == QLatin1String("Articoli")) {
        // The article search is asked for by name, and the answer may be empty. In that case, or
        // if the search returns false or an empty code, the condition stays unchanged.
        const auto seek = windowRequest<bool(QString &, QString &)>(QStringLiteral("SeekArtXXX"));
        QString code, description;
        if (!seek || !seek(code, description) || code.isEmpty())
            return;
        atRoutineBoundary(QStringLiteral("Sect. Articoli()"), [&] {
            const QString value = rs->value(QStringLiteral("VALORE")).toString();
            if (value.trimmed().isEmpty())
                return;
            // With an "=" in VALORE the code replaces what follows, except for one character after
            // the sign, such as an opening quote or a space. For COD='X and code A12, eq is 3,
            // left(5) keeps COD=' and the result is COD='A12. Without "=" the code goes to
            // VALORE1. Both are cut to the lengths the grid allows, 35 and 20.
            const qsizetype eq = value.indexOf(u'=');
            if (eq >= 0)
                (*rs)[QStringLiteral("VALORE")].setValue((value.left(eq + 2) + code).left(35));
            else
                (*rs)[QStringLiteral("VALORE1")].setValue(code.left(20));
            rs->Update();
        });
    } else if (name == QLatin1String("File Report")) {
        QString filter = QStringLiteral("Report (*.rpt)|*.rpt");
        QString title = QStringLiteral("Zavro: File .Rpt");
        QString folder = GFolders().CartellaCondivisa;
        const QString path = DocApriFile(QStringLiteral("O"), filter, title, folder, this);
        // An empty path means no file was picked and the stored one is kept. The write also needs
        // the definition's lock.
        if (!path.isEmpty() && lock_.held())
            AggRecAdo(11, DatSttp->Recordset(), QStringLiteral("FILERPT"), path);
    } else if (name == QLatin1String("Aiuto")) {
        QString text;
        DizionMemo(5, text);
    }
}

// Creates the definition, gives it the area of this window and opens it on the second tab for
// naming. If the first call does not return 0, nothing else is done.
void frmSttp::NuovaStampa()
{
    const db::RecordsetPtr rs = DatSttp->Recordset();
    if (!rs || AggRecAdo(2, rs, QStringLiteral("NOME"), GOptions().AutoCda) != 0)
        return;
    // TIPOSW is the area that frmSqlXX::ElabStmpPrs filters on, so this number decides which
    // callers of that dialog are offered the print. A Tag without one of these endings gives area
    // 0.
    int area = 0;
    if (Tag().endsWith(QLatin1String("(Produzione)")))
        area = 2;
    else if (Tag().endsWith(QLatin1String("(Tesoreria)")))
        area = 3;
    else if (Tag().endsWith(QStringLiteral("(Contabilità Analitica)")))
        area = 4;
    else if (Tag().endsWith(QLatin1String("(Contratti)")))
        area = 5;
    AggRecAdo(1, rs, QStringLiteral("TIPOSW"), area);
    // Moves to the last row before the tab changes, because SSTab1_Click locks whichever row is
    // current.
    atRoutineBoundary(QStringLiteral("Sect. NuovaStampa()"), [&] { rs->MoveLast(); });
    // SSTab1_Click runs inside this call, so the lock tested on the next line already tells
    // whether the definition was opened.
    SSTab1->setCurrentIndex(1);
    if (!lock_.held())
        return;
    lock_.forgetBookmark();
    MaskEdBox1->setFocus();
    // Selects the whole description, 40 characters at most, so that typing replaces it.
    MaskEdBox1->setSelection(0, 40);
}

// Removes the current definition after a confirmation. The leading "::" picks the free function
// that does the work; without it the name would mean this method.
void frmSttp::CancStampa()
{
    const db::RecordsetPtr rs = DatSttp->Recordset();
    if (!onRecord(rs)) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation);
        return;
    }
    if (!askYes(3))
        return;
    ui::setMousePointerHourglass();
    // one transaction: a definition or condition held elsewhere stops it, naming the holder
    const int numero = rs->value(QStringLiteral("NUMERO")).toInt();
    db::Connection &connection = *rs->ActiveConnection();
    runPosting(connection, nullptr, QStringLiteral("Sect. CancStampa()"),
               [&](PostingNotices &) { ::CancStampa(connection, numero); });
    // Reloads the list whether or not the posting went through, so that it shows what the database
    // holds now.
    atRoutineBoundary(QStringLiteral("Sect. CancStampa()"), [&] { rs->Requery(); });
    ui::setMousePointerDefault();
}

// Works like CancStampa, with the copying left to the free function of the same name. The list is
// reloaded and moved to its last row even after a failure.
void frmSttp::DuplicaStampa()
{
    const db::RecordsetPtr rs = DatSttp->Recordset();
    if (!onRecord(rs)) {
        ui::MsgBox(DizionMsg(5), ui::vbInformation);
        return;
    }
    if (!askYes(989))
        return;
    const int numero = rs->value(QStringLiteral("NUMERO")).toInt();
    db::Connection &connection = *rs->ActiveConnection();
    // runPosting gives 0 on success; only then does the closing message appear.
    const bool done = runPosting(connection, nullptr, QStringLiteral("Sect. DuplicaStampa()"),
                                 [&](PostingNotices &) { ::DuplicaStampa(connection, numero); }) == 0;
    atRoutineBoundary(QStringLiteral("Sect. DuplicaStampa()"), [&] {
        rs->Requery();
        if (rs->RecordCount() > 0)
            rs->MoveLast();
    });
    if (done)
        ui::MsgBox(DizionMsg(43), ui::vbInformation);
}

// Runs the current definition straight from the list. No print-choice dialog is involved, so
// EsecStpPrs receives a default CustomPrintCaller and an empty year override, where
// frmSqlXX::runChosenCustomPrint passes what the user entered.
void frmSttp::Stampa()
{
    const db::RecordsetPtr rs = DatSttp->Recordset();
    if (!onRecord(rs))
        return;
    // The tool stays off during the run so that a second click cannot start the same print again.
    ui::Tool &tool = ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Stampa"));
    tool.setEnabled(false);
    atRoutineBoundary(QStringLiteral("Sect. EsecStpPrs()"), [&] {
        CustomPrintDefinition definition = customPrintDefinition(*rs);
        if (definition.onlyFromDocuments) {
            ui::MsgBox(DizionMsg(87), ui::vbInformation);
            return;
        }
        ui::setMousePointerHourglass();
        const QList<CustomPrintCondition> conditions =
            customPrintConditions(*rs->ActiveConnection(), definition.numero);
        CustomPrintLists lists = EsecStpPrs(definition, conditions, CustomPrintCaller{}, GSession().AnnoTab, QString(),
                                            GFolders().CartellaCondivisa, GFolders().CartellaStampe);
        // The normal pointer is restored before a refusal message can appear.
        ui::setMousePointerDefault();
        if (lists.refusal != 0) {
            ui::MsgBox(DizionMsg(lists.refusal), ui::vbInformation);
            return;
        }
        runCustomPrint(lists);
    });
    // Outside the lambda on purpose: its early returns leave only the lambda, so the tool is
    // enabled again after a refusal too.
    tool.setEnabled(true);
}

// Names not handled here, such as "Uscita", go to the base class.
void frmSttp::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Nuova Stampa"))
        NuovaStampa();
    else if (name == QLatin1String("Cancella"))
        CancStampa();
    else if (name == QLatin1String("Duplica"))
        DuplicaStampa();
    else if (name == QLatin1String("Stampa"))
        Stampa();
    else if (name == QLatin1String("BI")) {
        atRoutineBoundary(QStringLiteral("Sect. BI()"), [&] {
            const auto open =
                windowRequest<bool(MainWindowLink *, const QString &, const QString &, const QString &, const QString &,
                                   const QString &)>(QStringLiteral("Business_Intelligence"));
            // The request may find no such window; the tool then does nothing.
            if (open)
                open(nullptr, QStringLiteral("@/ZAVRO XJ"), QString(), QString(), QString(), QString());
        });
    } else
        WorkWindow::onToolClick(tool);
}

// The function keys are swallowed here and do not reach the base class.
void frmSttp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12)
        return;
    // On the second tab Esc goes back to the list, which releases the lock through SSTab1_Click.
    // On the list it is passed on to the base class.
    if (event->key() == Qt::Key_Escape && SSTab1->currentIndex() == 1) {
        SSTab1->setCurrentIndex(0);
        return;
    }
    WorkWindow::keyPressEvent(event);
}

void frmSttp::Form_Unload()
{
    // The window can be closed with a definition still open, so its lock is given up before the
    // base class unloads the window.
    lock_.releaseOnUnload();
    WorkWindow::Form_Unload();
}
