/*
 * Lets the user pick an extraction from a list, set the filters it accepts, run it into an Excel
 * workbook and follow the run in a text log. The current record of DatBI drives the window: each
 * completed move resets the filters and enables just those the row allows. A run takes a snapshot
 * of row and controls, has it checked by the bi:: functions, asks for confirmation and then
 * receives log lines back through a callback. The log handles pending events as it grows, so the
 * Run tool and Command1 must be disabled before a run writes to it.
 */
#include "monitor/frmStatBI.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "lookup/SeekCF.h"
#include "monitor/BiGuides.h"
#include "monitor/engine/BiList.h"
#include "monitor/engine/BiRun.h"
#include "platform/db/HostPaths.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/vb/Format.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTime>
#include <QUrl>

namespace
{

// ADMIN and SERVICE edit the statement fragment and the programs file.
bool biAdministrator()
{
    // Spaces and case are ignored, so " admin" counts as ADMIN. Both the Text2 handler, which
    // writes the fragment, and check3Toggled(), which sets the box read-only, rely on this test
    // and must stay in agreement.
    const QString user = GSession().Utente.trimmed().toUpper();
    return user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE");
}

QString biTime()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// Builds the controls first, then fills the lists, translates the texts and sets the pictures.
// ElabOpt1234() comes last because it touches nearly every control created here, and it leaves the
// window in the state that fits the current row, or no row.
frmStatBI::frmStatBI(QWidget *parent)
    : WorkWindow(QStringLiteral("frmStatBI"), QStringLiteral("Business Intelligence"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"),
                             {QStringLiteral("Run"), QStringLiteral("Simulazione"), QStringLiteral("SQL"),
                              QStringLiteral("Demo"), QStringLiteral("Anteprima")});
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    ui::Tool &sw = band.addTool(QStringLiteral("Sw"), ui::ComboBoxTool);
    // The position in this list is what counts: swChanged() and VerSql() pass the chosen index,
    // not the text, to the bi:: query functions. Reordering or inserting an entry changes which
    // condition each choice selects.
    for (const char *program : {"@/Zavro", "@/Zavro ERP", "@/Zavro Job Order", "@(Zavro XJ", "@/Zavro KQ"})
        sw.CBAddItem(QString::fromLatin1(program));
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Config."));
    band.addTool(QStringLiteral("Uscita"));
    const QList<QPair<const char *, const char *>> tips{{"Run", "Estrae dati su file Microsoft Excel"},
                                                        {"Simulazione", "Esclude istanza Excel® ..."},
                                                        {"SQL", "Anche query ... (su Monitor)"},
                                                        {"Demo", "Alcuni esempi di Business Intelligence"},
                                                        {"Anteprima", "Preview   "},
                                                        {"Stampa", "Print"},
                                                        {"Config.", "Configura programmi per aprire gli Allegati"},
                                                        {"Uscita", "Uscita (Esc)"}};
    // Tools are found by name, and a name the band does not have is skipped, so the tips may list
    // more tools than exist.
    for (const auto &[name, tip] : tips)
        if (ui::Tool *t = ActiveBar21->findTool(QStringLiteral("Principale"), QString::fromUtf8(name)))
            t->setToolTipText(QString::fromUtf8(tip));
    // Only the caption is shortened. The name stays "Simulazione", because onToolClick() and
    // ElabProces() look the tool up by it.
    if (ui::Tool *t = ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Simulazione")))
        t->setCaption(QStringLiteral("Simul."));
    connect(ActiveBar21, &ui::CommandBar::ComboSelChange, this, [this](ui::Tool *tool) { swChanged(tool); });

    MaskEdBox12 = addLabelledControl<QLineEdit>(QStringLiteral("MaskEdBox12"), QStringLiteral("Business Intelligence"));
    MaskEdBox1 = addLabelledControl<QLineEdit>(QStringLiteral("MaskEdBox1"), QStringLiteral("Note"));
    for (QLineEdit *box : {MaskEdBox12, MaskEdBox1}) {
        box->setMaxLength(50);
        box->setToolTip(QStringLiteral("Ricerca per ..."));
        // textEdited fires for the user's typing but not for setText(), so the upper-casing below
        // does not call this handler again.
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString &text) {
            // upper case as typed
            if (text != text.toUpper()) {
                // setText() moves the cursor to the end; restoring the position lets the user type
                // in the middle of a word.
                const int at = box->cursorPosition();
                box->setText(text.toUpper());
                box->setCursorPosition(at);
            }
            // RicTab decides when the search runs: off, at each typed character; on, only when
            // editing finishes through Enter or loss of focus. The two handlers test opposite
            // values, so one edit is not searched twice.
            if (!GOptions().RicTab)
                VerSql(box);
        });
        connect(box, &QLineEdit::editingFinished, this, [this, box] {
            if (GOptions().RicTab)
                VerSql(box);
        });
    }
    // VerSql() serves both boxes and reads this property to learn which column the typed text
    // applies to.
    MaskEdBox12->setProperty("searchField", QStringLiteral("BI"));
    MaskEdBox1->setProperty("searchField", QStringLiteral("NOTE"));

    DatBI = addDataControl(QStringLiteral("DatBI"));
    // The column order is tied to the fields array in gridCellEdited(), which turns a column
    // number back into a field name. Change both together, or an edit is written to the wrong
    // field.
    GridBI = addGrid(QStringLiteral("GridBI"), DatBI,
                     {{QStringLiteral("RIFBI"), QStringLiteral("Rif.")},
                      {QStringLiteral("BI"), QStringLiteral("Business Intelligence")},
                      {QStringLiteral("NOTE"), QStringLiteral("Note")},
                      {QStringLiteral("DATA"), QStringLiteral("Data"), QStringLiteral("0#-##-##")},
                      {QStringLiteral("ORD"), QStringLiteral("Ordinam.")},
                      {QStringLiteral("MAXREC"), QStringLiteral("Max. Rec."), QStringLiteral("#,##0")}});
    GridBI->setAllowUpdate(true);
    connect(GridBI, &ui::DataGrid::AfterColUpdate, this, [this](int column) { gridCellEdited(column); });
    // Each completed move to another record rebuilds the filter state, so controls enabled for the
    // previous row do not stay usable for the next.
    connect(DatBI, &ui::DataControl::MoveComplete, this, [this](int) { ElabOpt1234(); });

    PathNameFile =
        addLabelledControl<QLineEdit>(QStringLiteral("PathNameFile"), QStringLiteral("Percorso file (.xls, .xlsx)"));
    PathNameFile->setReadOnly(true);
    Command1 = addControl<QPushButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Excel"));
    Command1->setToolTip(QStringLiteral("Apre file con dati esportati (Excel®)"));
    Command2 = addControl<QPushButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("BI"));
    Command2->setToolTip(QStringLiteral("Business Intelligence Demos"));
    connect(Command1, &QPushButton::clicked, this, [this] { openWorkbook(); });
    connect(Command2, &QPushButton::clicked, this, [this] { ElabBIGT(1, Command2); });

    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Filtri Dati"), QStringLiteral("Risultati ...")});
    // From here on the controls belong to the filter page, later to the results page, and
    // setPage(nullptr, 0) ends the paging. A control's place in this sequence therefore decides
    // where it appears.
    setPage(SSTab1, 0);
    Combo1 = addLabelledControl<QComboBox>(QStringLiteral("Combo1"), QStringLiteral("Anno             Mese"));
    Combo2 = addLabelledControl<QComboBox>(QStringLiteral("Combo2"), QString());
    Combo3 = addLabelledControl<QComboBox>(QStringLiteral("Combo3"), QStringLiteral("Anno"));
    Combo4 = addLabelledControl<QComboBox>(QStringLiteral("Combo4"), QString());
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Da data a data"));
    MaskEdBox4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QString());
    for (ui::MaskEdBox *box : {MaskEdBox2, MaskEdBox4}) {
        box->setMask(QStringLiteral("##-##-##"));
        // A disabled date box is not checked, since the current row does not use it and the user
        // could not correct it.
        connect(box, &QLineEdit::editingFinished, this, [box] {
            if (box->isEnabled())
                VerifData(*box, 0, GSession().AnnoTab.toInt(), 0);
        });
    }
    Opt1 = addControl<QRadioButton>(QStringLiteral("Opt1"));
    Opt1->setText(QStringLiteral("Data Inizio Validità"));
    Opt1->setChecked(true);
    Opt2 = addControl<QRadioButton>(QStringLiteral("Opt2"));
    Opt2->setText(QStringLiteral("Data Fine Validità"));
    DatCateg = addDataControl(QStringLiteral("DatCateg"));
    DatCateg->hide();
    DatCateg1 = addDataControl(QStringLiteral("DatCateg1"));
    DatCateg1->hide();
    DBCombo5 = addLabelledControl<ui::DataCombo>(QStringLiteral("DBCombo5"), QStringLiteral("Categoria"));
    DBCombo5->setRowSource(DatCateg);
    DBCombo6 = addLabelledControl<ui::DataCombo>(QStringLiteral("DBCombo6"), QStringLiteral("Sottocategorie"));
    DBCombo6->setRowSource(DatCateg1);
    DBCombo66 = addLabelledControl<ui::DataCombo>(QStringLiteral("DBCombo66"), QString());
    DBCombo66->setRowSource(DatCateg1);
    for (ui::DataCombo *list : {DBCombo5, DBCombo6, DBCombo66}) {
        list->setListField(QStringLiteral("XXX"));
        list->setBoundColumn(QStringLiteral("CODICE"));
        // the clicked item's code is the filter, kept until another item is clicked
        connect(list, &ui::DataCombo::Click, this, [list] {
            // The code goes into the tag because parameters() reads Tag(), not the displayed text.
            // A click that yields a blank code leaves the earlier filter in place.
            if (!list->BoundText().trimmed().isEmpty())
                list->setTag(list->BoundText().trimmed());
        });
    }
    Combo5 = addLabelledControl<QComboBox>(QStringLiteral("Combo5"), QStringLiteral("Evaso"));
    Text29 = addLabelledControl<QLineEdit>(QStringLiteral("Text29"), QStringLiteral("Cliente"));
    Cmd31 = addControl<QPushButton>(QStringLiteral("Cmd31"));
    Cmd31->setText(QStringLiteral("..."));
    // The old customer is cleared before the search opens, so leaving the search without a choice
    // does not keep the previous filter.
    connect(Cmd31, &QPushButton::clicked, this, [this] {
        Text29->clear();
        SeekCF(QStringLiteral("C"), QStringLiteral("1010"));
    });
    Text3 = addLabelledControl<QLineEdit>(QStringLiteral("Text3"), QStringLiteral("Rif. Doc.to"));
    Label11 = new QLabel(QStringLiteral("Rif. Doc.to"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    // Label11 and Text3 are hidden here, yet parameters() still reads Text3 as the document
    // number.
    Label11->hide();
    Text3->hide();
    Combo6 = addLabelledControl<QComboBox>(QStringLiteral("Combo6"), QStringLiteral("Listino Prezzi"));
    for (const char *n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        Combo6->addItem(QString::fromLatin1(n));
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Fatture Vendita"));
    Check1->setChecked(true);
    Check2 = addControl<QCheckBox>(QStringLiteral("Check2"));
    Check2->setText(QStringLiteral("Fatture Accompagnatorie"));
    Combo7 = addLabelledControl<QComboBox>(QStringLiteral("Combo7"), QStringLiteral("Tipo Documento/Riga"));
    Combo8 = addLabelledControl<QComboBox>(QStringLiteral("Combo8"), QString());
    // The order matters, because ElabOpt1234() uses the row's PAR_TR as an index here: 0 selects
    // the blank entry, 1 selects A and 2 selects L.
    for (const char *entry : {" ", "A", "L"})
        Combo8->addItem(QString::fromLatin1(entry));
    Check3 = addControl<QCheckBox>(QStringLiteral("Check3"));
    Check3->setToolTip(QStringLiteral("SQL query o ..."));
    Text2 = addControl<QLineEdit>(QStringLiteral("Text2"));
    Text2->hide();
    connect(Check3, &QCheckBox::toggled, this, [this] { check3Toggled(); });
    connect(Text2, &QLineEdit::editingFinished, this, [this] {
        // the fragment belongs to the row: ADMIN and SERVICE change it
        const db::RecordsetPtr rs = DatBI->Recordset();
        // editingFinished also fires when the box merely loses focus, so the user, the current
        // record and the read-only state are all tested before anything is written.
        if (!biAdministrator() || !rs || !rs->hasCurrentRecord() || Text2->isReadOnly())
            return;
        atRoutineBoundary(QString(), [&] {
            // The record is updated only when the text differs, which avoids a write each time the
            // focus passes through the box. What is stored is cut to 255 characters.
            if (rs->value(QStringLiteral("PAR_SQL1")).toString() != Text2->text()) {
                rs->fields().Item(QStringLiteral("PAR_SQL1")).setValue(Text2->text().left(255));
                rs->Update();
            }
        });
    });
    setPage(SSTab1, 1);
    Text1 = addControl<QPlainTextEdit>(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFont(QFont(QStringLiteral("Courier New")));
    setPage(nullptr, 0);
    // Printing concerns the log, so the tool is enabled only while the results page, index 1, is
    // in front.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui::Tool *t = ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Stampa")))
            t->setEnabled(index == 1);
    });
    // For the extraction with reference 2 the first year follows the second, so both always name
    // the same year there. Both lists are filled with the same years, so the text is found.
    connect(Combo4, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (rifBI == 2)
            Combo3->setCurrentText(text);
    });

    // lists: months, fulfilment, document kinds, years
    DizionCmbBx(95, 1, Combo1, -1);
    DizionCmbBx(95, 1, Combo2, -1);
    DizionCmbBx(11, 1, Combo5, -1);
    DizionCmbBx(124, 1, Combo7, -1);
    // The year list ends at its first empty entry; anything after it is ignored.
    for (const QString &year : GSession().ElencoAnni) {
        if (year.isEmpty())
            break;
        Combo3->addItem(year);
        Combo4->addItem(year);
    }
    // AnnoTab holds two digits while the lists hold four: "24" becomes "2024". If that year is not
    // in the list, setCurrentText() leaves the selection as it was.
    const QString workingYear = QStringLiteral("20") + GSession().AnnoTab;
    Combo3->setCurrentText(workingYear);
    Combo4->setCurrentText(workingYear);
    Combo1->setCurrentIndex(0);
    // The closing month defaults to the twelfth entry, index 11, even if the list has more. A
    // shorter list gives its last entry, and an empty one gives -1, no selection.
    Combo2->setCurrentIndex(Combo2->count() >= 12 ? 11 : Combo2->count() - 1);
    // the window's texts in the user's language
    DizionForm(3, objectName(), this);
    // pictures: the tools from IL_STAT and IL_TLB, the buttons from IL_TLB and IL_BODY
    const auto pictures = [](QObject *target, short selector, const QStringList &pairs) {
        // IconList has a fixed size, so the loop stops at whichever ends first; pairs beyond its
        // size would be dropped silently.
        IconList icons;
        for (int i = 0; i < pairs.size() && i < int(icons.size()); ++i)
            icons[size_t(i)] = pairs[i];
        ActBarIco(target, QString(), icons, selector);
    };
    pictures(ActiveBar21, 0,
             {QStringLiteral("Run,Run"), QStringLiteral("SQL,Legend"), QStringLiteral("Simulazione,File"),
              QStringLiteral("Anteprima,Preview"), QStringLiteral("Stampa,Print"), QStringLiteral("Config.,Edit"),
              QStringLiteral("Uscita,Exit")});
    pictures(ActiveBar21, 3, {QStringLiteral("Demo,Excel")});
    pictures(Command1, 13, {QStringLiteral("Excel,Excel")});
    pictures(Command2, 13, {QStringLiteral("Graph,BI")});
    pictures(Cmd31, 12, {QStringLiteral("Customer,Customer")});
    // The filter page is in front at the start and currentChanged does not fire for it, so the
    // tool must be disabled by hand.
    if (ui::Tool *t = ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Stampa")))
        t->setEnabled(false);
    ElabOpt1234();
}

// The controls a row can switch on or off. ElabOpt1234() disables them all, then matches their
// object names against bi::enabledParameterControls(), so a renamed control would stay disabled.
// Text29 and Text3 are not in the list and keep their state.
QList<QWidget *> frmStatBI::parameterControls() const
{
    return {Combo1,    Combo2, Combo3, Combo4, MaskEdBox2, MaskEdBox4, Opt1,   Opt2,   DBCombo5, DBCombo6,
            DBCombo66, Combo5, Cmd31,  Combo6, Check1,     Check2,     Combo7, Combo8, Check3};
}

void frmStatBI::showEvent(QShowEvent *event)
{
    WorkWindow::showEvent(event);
    MaskEdBox12->setFocus();
}

// Returns false and leaves the argument untouched when there is no recordset or no current record.
// Callers must test the result before using the row.
bool frmStatBI::currentRow(bi::BiRow &row) const
{
    const db::RecordsetPtr rs = DatBI->Recordset();
    if (!rs || !rs->hasCurrentRecord())
        return false;
    row = bi::biRowFrom(*rs);
    return true;
}

// Works in two passes: everything is reset and disabled first, then the row's own controls are
// enabled. Without the first pass, filters of the previous row would remain open. It also clears
// the log, so moving to another row discards the last run's text.
void frmStatBI::ElabOpt1234()
{
    atRoutineBoundary(QStringLiteral("Sect. ElabOpt1234()"), [&] {
        Command1->setEnabled(false);
        Check3->setEnabled(false);
        rifBI = 0;
        Text1->clear();
        Combo6->setCurrentIndex(-1);
        for (QWidget *control : parameterControls())
            control->setEnabled(false);
        bi::BiRow row;
        // With no current row the window stays disabled, and rifBI stays 0.
        if (!currentRow(row)) {
            PathNameFile->clear();
            Text2->clear();
            return;
        }
        // The Combo4 handler reads this number to decide whether the two years are linked.
        rifBI = short(row.RIFBI);
        Command1->setEnabled(true);
        PathNameFile->setText(row.PATHH);
        Text2->setText(row.PAR_SQL1);
        Combo7->setCurrentIndex(-1);
        const QStringList enabled = bi::enabledParameterControls(row);
        for (QWidget *control : parameterControls())
            if (enabled.contains(control->objectName()))
                control->setEnabled(true);
        // Only rows with a price list preselect one. For the others the index stays at -1, so
        // parameters() passes an empty text.
        if (row.PAR_LST)
            Combo6->setCurrentIndex(0);
        // Values outside the list select nothing: with three entries, 2 selects L and 3 gives -1.
        Combo8->setCurrentIndex(row.PAR_TR >= 0 && row.PAR_TR < Combo8->count() ? row.PAR_TR : -1);
        if (row.PAR_DATA) {
            // empty boxes: from the first of January to the working day of the working year
            const QString yy = GSession().AnnoTab;
            // Only an empty box is filled, so dates typed for one row carry over to the next.
            if (MaskEdBox2->ClipText().trimmed().isEmpty())
                MaskEdBox2->setText(QStringLiteral("01-01-") + yy);
            if (MaskEdBox4->ClipText().trimmed().isEmpty()) {
                // The first four characters of the working date supply day and month, and AnnoTab
                // supplies the year: "1503" with "24" gives "15-03-24".
                const QString day = GSession().DataLavoro.left(4);
                MaskEdBox4->setText(day.left(2) + u'-' + day.mid(2, 2) + u'-' + yy);
            }
        }
        // Enabling or disabling Check3 does not emit toggled, so the state of Text2 and the tools
        // must be refreshed explicitly, after the row's controls are set.
        check3Toggled();
    });
}

// Rebuilds the list from one search box together with the program chosen in "Sw", or index -1 if
// that tool is not found. The other search box is not read, so the two texts do not combine.
void frmStatBI::VerSql(QLineEdit *box)
{
    atRoutineBoundary(QStringLiteral("Sect. VerSql()"), [&] {
        const ui::Tool *sw = ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Sw"));
        const bi::BiListQuery q =
            bi::biListQuery(box->property("searchField").toString(), box->text(), sw ? sw->CBListIndex() : -1);
        QueryDB2(DatBI, QStringLiteral("tbBI"), q.condition, q.order, q.params);
    });
}

// Filters by the chosen program alone and does not read the search boxes. A negative index means
// no choice and leaves the list as it is.
void frmStatBI::swChanged(ui::Tool *tool)
{
    if (tool->Name() != QLatin1String("Sw") || tool->CBListIndex() < 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
        QueryDB2(DatBI, QStringLiteral("tbBI"), bi::swCondition(tool->CBListIndex()), QStringLiteral("ORD, SQZ"));
    });
}

// The fragment shows only if Check3 is both ticked and enabled, so a tick left over from another
// row does not reveal it. While it is shown, Run and Config. are disabled; the user unticks Check3
// to run. The text still reaches the run, since parameters() reads Text2 even when hidden.
void frmStatBI::check3Toggled()
{
    const bool shown = Check3->isChecked() && Check3->isEnabled();
    Text2->setVisible(shown);
    // only ADMIN and SERVICE change the statement fragment
    Text2->setReadOnly(!shown || !biAdministrator());
    bi::BiRow row;
    const int sql = currentRow(row) ? row.PAR_SQL : 0;
    Text2->setToolTip(shown ? DizionMsg(sql == 2 ? 1351 : 489) : QString());
    for (const char *name : {"Run", "Config."})
        if (ui::Tool *t = ActiveBar21->findTool(QStringLiteral("Principale"), QString::fromLatin1(name)))
            t->setEnabled(!shown);
}

void frmStatBI::gridCellEdited(int column)
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr rs = DatBI->Recordset();
        if (!rs || !rs->hasCurrentRecord())
            return;
        // Same order as the grid's columns, as the column number is the index.
        static const char *fields[] = {"RIFBI", "BI", "NOTE", "DATA", "ORD", "MAXREC"};
        if (column >= 0 && column < 6) {
            db::Field field = rs->fields().Item(QString::fromLatin1(fields[column]));
            const QVariant value = bi::biGridValue(column, field.Value());
            // Writes only a value that biGridValue() changed, leaving the field alone when the
            // typed one is already acceptable.
            if (value != field.Value())
                field.setValue(value);
        }
        db::Field date = rs->fields().Item(QStringLiteral("DATA"));
        if (column == 3 && !date.Value().toString().trimmed().isEmpty()) {
            // a typed date is checked as the date boxes check theirs
            ui::MaskEdBox check;
            check.setMask(QStringLiteral("##-##-##"));
            // The leading 0 in the pattern keeps a first digit that would be lost as a number:
            // 50324 becomes "05-03-24", which fits the mask.
            check.setText(vb::Format(date.Value().toString(), QStringLiteral("0#-##-##")));
            check.setDataChanged(true);
            VerifData(check, 0, 2, 0);
        }
        // Runs after an edit in any column, so a row without a date receives the working date as
        // soon as something in it is changed.
        if (date.Value().isNull() || date.Value().toString().trimmed().isEmpty())
            date.setValue(GSession().DataLavoro);
    });
}

// Rewrites the whole text with the new line added, then handles pending events so that the log is
// seen growing during a long run. Those events include clicks, so callers must first disable
// whatever may not start again meanwhile.
void frmStatBI::appendLog(const QString &line)
{
    Text1->setPlainText(Text1->toPlainText() + QStringLiteral("\n") + line);
    QCoreApplication::processEvents();
}

// Copies the controls into plain values, so a run does not depend on them afterwards. Months are
// list positions counted from 0, with -1 for no choice.
bi::BiParameters frmStatBI::parameters() const
{
    bi::BiParameters p;
    p.fromMonth = Combo1->currentIndex();
    p.toMonth = Combo2->currentIndex();
    p.fromYear = Combo3->currentText();
    p.year = Combo4->currentText();
    // Emptiness is tested on ClipText(), without the mask's separators, as Text() of an unfilled
    // box need not be empty.
    p.fromDate = MaskEdBox2->ClipText().trimmed().isEmpty() ? QString() : MaskEdBox2->Text();
    p.toDate = MaskEdBox4->ClipText().trimmed().isEmpty() ? QString() : MaskEdBox4->Text();
    p.startValidity = Opt1->isChecked();
    p.category = DBCombo5->Tag();
    p.subCategory = DBCombo6->Tag();
    p.subCategory2 = DBCombo66->Tag();
    p.fulfilled = Combo5->currentText();
    p.customer = Text29->text().trimmed();
    p.documentNumber = Text3->text().trimmed();
    p.priceList = Combo6->currentText();
    p.salesInvoices = Check1->isChecked();
    p.accompanyingInvoices = Check2->isChecked();
    p.documentType = Combo7->currentText();
    p.rowType = Combo8->currentText();
    p.statementFragment = Text2->text();
    return p;
}

// Checks come in order: row, parameters, workbook, available routine, and finally two questions.
// Each failure returns before anything is disabled or the pointer changes, so there is nothing to
// restore. Add new checks above the hourglass line.
void frmStatBI::ElabProces()
{
    SSTab1->setCurrentIndex(1);
    Text1->setPlainText(QStringLiteral("Verification process ..."));
    bi::BiRow row;
    if (!currentRow(row))
        return;
    const bi::BiParameters p = parameters();
    // The check returns 0 when the parameters are acceptable, otherwise the number of the message
    // to show.
    if (const int message = bi::checkBiParameters(row, p); message != 0) {
        ui::MsgBox(DizionMsg(message), ui::vbInformation, zavroTitle);
        return;
    }
    const bi::BiWorkbookFile file = bi::biWorkbookFile(row.PATHH);
    if (file.message != 0) {
        ui::MsgBox(DizionMsg(file.message) + QStringLiteral("\n\n (") + file.stored + u')', ui::vbInformation,
                   zavroTitle);
        return;
    }
    // an extraction whose routine is not built yet runs nothing
    if (bi::isProgramExtraction(row.RIFBI) && !bi::biRoutine(row.RIFBI)) {
        ui::MsgBox(DizionMsg(483), ui::vbInformation, zavroTitle);
        return;
    }
    // The second question is asked only after a yes to the first, and both need a yes.
    if (ui::MsgBox(DizionMsg(1546), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes ||
        ui::MsgBox(DizionMsg(531), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    ui::setMousePointerHourglass();
    appendLog(QStringLiteral("Starting process ... (") + biTime() + u')');
    // appendLog() lets clicks through, so the workbook button stays disabled until the extraction
    // returns.
    Command1->setEnabled(false);
    bi::BiRun run;
    run.row = row;
    run.parameters = p;
    const ui::Tool *simulation = ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("Simulazione"));
    const ui::Tool *sql = ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("SQL"));
    run.simulation = simulation && simulation->Checked();
    run.showStatements = sql && sql->Checked();
    // Engine log lines go through appendLog(), which also keeps the window repainting while the
    // extraction runs.
    run.log = [this](const QString &line) { appendLog(line); };
    const bool success = bi::runBiExtraction(run);
    Command1->setEnabled(true);
    appendLog(QStringLiteral("Process End (") + biTime() + u')');
    ui::setMousePointerDefault();
    // The button and pointer are already restored, whatever the result. Only success is announced,
    // with the row count printed without decimals and the path as stored in the row.
    if (success)
        ui::MsgBox(DizionMsg(43) + QStringLiteral(" (") + DizionMsg(158) + QStringLiteral(": ") +
                       QString::number(run.rowCount, 'f', 0) + QStringLiteral(")\n\n[") + file.stored + u']',
                   ui::vbInformation, zavroTitle);
    QCoreApplication::processEvents();
}

void frmStatBI::openWorkbook()
{
    Text1->setPlainText(QStringLiteral("Starting process ..."));
    Command1->setEnabled(false);
    bi::BiRow row;
    if (currentRow(row)) {
        const bi::BiWorkbookFile file = bi::biWorkbookFile(row.PATHH);
        if (file.message == 0) {
            appendLog(QStringLiteral("Opening Microsoft Excel® file ..."));
            // The host path is what the system can open; the stored form is used only in messages.
            shell::desktopServices().openUrl(QUrl::fromLocalFile(file.host));
        } else {
            appendLog(QStringLiteral("Microsoft Excel® file not found!"));
            // With no usable workbook the user is offered the demos, as the Demo tool does.
            ElabBIGT(1, nullptr);
        }
    }
    Command1->setEnabled(true);
    appendLog(QStringLiteral("Process End"));
}

// Prints a copy of the log in its own document, so the paper uses Calibri 11 while the screen
// keeps Courier New. No printer dialog appears: the default printer is used once the question is
// answered with yes.
void frmStatBI::printLog()
{
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    atRoutineBoundary(QStringLiteral("Sect. Stampa"), [&] {
        QPrinter printer;
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Calibri"), 11));
        document.setPlainText(Text1->toPlainText());
        document.print(&printer);
    });
}

void frmStatBI::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    if (name == QLatin1String("Run")) {
        // The run handles events while it logs, so a second click on Run must find the tool
        // disabled. The last line of this method enables it again.
        tool->setEnabled(false);
        ElabProces();
    } else if (name == QLatin1String("SQL") || name == QLatin1String("Simulazione")) {
        // Ticking either tool also ticks SQL, so choosing Simulazione turns on the statements too.
        // Unticking Simulazione leaves SQL ticked, and SQL can still be unticked alone afterwards.
        tool->setChecked(!tool->Checked());
        if (tool->Checked())
            if (ui::Tool *sql = ActiveBar21->findTool(QStringLiteral("Principale"), QStringLiteral("SQL")))
                sql->setChecked(true);
    } else if (name == QLatin1String("Demo")) {
        ElabBIGT(1, nullptr);
    } else if (name == QLatin1String("Stampa")) {
        printLog();
    } else if (name == QLatin1String("Config.")) {
        short mode = 12;
        short editable = -1;
        VisNote(mode, GFolders().UnitaProg + QStringLiteral(":\\DoderI\\Altro\\Zavro-CRM.ini"), 0, editable);
        ActiveBar21->setFocus();
    } else if (name == QLatin1String("Anteprima") || name == QLatin1String("Sw")) {
        // no action of its own
    } else {
        WorkWindow::onToolClick(tool);
        // Returns at once so that the tool is not touched after the base class has handled it.
        return;
    }
    tool->setEnabled(true);
}

// Maps a program code to the band and optional toolbar holding its "BI" tool. The comparison is
// case-sensitive on the leading characters, so "@/ZAVRO KQ 7" still gives "Contratti" and
// "zToolbar1". ERP needs 11 characters because its name is one letter longer. An unknown or empty
// code falls back to "Statistica".
QPair<QString, QString> frmStatBI::biBands(const QString &programCode)
{
    if (programCode.left(10) == QLatin1String("@/ZAVRO VQ"))
        return {QStringLiteral("Riassunti e Saldi"), QString()};
    if (programCode.left(10) == QLatin1String("@/ZAVRO XJ"))
        return {QStringLiteral("Zavro Tesoreria"), QStringLiteral("zToolbarT")};
    if (programCode.left(10) == QLatin1String("@/ZAVRO KQ"))
        return {QStringLiteral("Contratti"), QStringLiteral("zToolbar1")};
    if (programCode.left(11) == QLatin1String("@/ZAVRO ERP"))
        return {QStringLiteral("Analisi"), QString()};
    return {QStringLiteral("Statistica"), QStringLiteral("zToolbar1")};
}

QList<WorkWindow::MainTool> frmStatBI::toolsToEnable() const
{
    const auto [first, second] = biBands(Tag());
    QList<MainTool> tools{{first, QStringLiteral("BI")}};
    // An empty second name means the program has no toolbar to enable, so only the band's tool is
    // returned.
    if (!second.isEmpty())
        tools.append({second, QStringLiteral("BI")});
    return tools;
}
