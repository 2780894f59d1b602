/*
 * Shows the attachment rows of one owner record in a modal window and lets the user add, edit,
 * open, print and delete them. ApriDocAllegati opens the rows into DatDocc, sets the window's tag,
 * table and key fields, and then shows it; the toolbar handler passes each click on to the method
 * that does the work. Those methods share DatDocc's recordset and its current row, so after
 * changing it they hand it back to the data control to bring the grid up to date. Two flags, busy_
 * and cellChecksAside_, silence the current-row handler while rows are added, printed or deleted.
 * A row either links to an existing file or owns a copy made from a template, and that difference
 * decides how files are created and cleaned up.
 */
#include "documents/frmGestDocc.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/FileNames.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalConnections.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/TextRoutines.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/NotAvailable.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/VisNote.h"
#include "documents/DocOffice.h"
#include "documents/engine/AttachmentFiles.h"
#include "documents/engine/DocumentBookmarks.h"
#include "documents/engine/ProductSheets.h"
#include "platform/db/Connection.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/FilePrint.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The toolbar has this one band, and tools are looked up through its name all over the window, so
// the text here must match the one given to addBand.
const QString doccBand = QStringLiteral("Principale");

// The grid's columns that the window addresses by number.
namespace doccColumn
{
// The numbers are positions in the columns array of the constructor, counted from 0; inserting or
// moving a column there means renumbering here. Position 1 (TIPODOC) has no constant because no
// code addresses it by number.
constexpr int run = 0;
constexpr int drive = 2;
constexpr int path = 3;
constexpr int note = 4;
constexpr int ref1 = 5;
constexpr int ref2 = 6;
constexpr int date = 7;
constexpr int protocol = 8;
constexpr int productSheet = 9;
constexpr int order = 10;
constexpr int mark = 11;
constexpr int position = 12;
} // namespace doccColumn

// The design words of the document types, replaced by vocabulary list 130 in another language.
const QStringList &doccTypeWords()
{
    // The order is a contract: the position of a word is the list index that docType() returns and
    // the reference 0 to 4 that ElabVis looks up, so "Immagine" must stay at 2 and "Disegno" at 3.
    static const QStringList words{QStringLiteral("Documento"), QStringLiteral("Foglio XLS"),
                                   QStringLiteral("Immagine"), QStringLiteral("Disegno"), QStringLiteral("Altro ...")};
    return words;
}

// The registry key of the window a caller code stands for (the window whose header fills
// a document's bookmarks).
QString doccCallerKey(const QString &callerCode)
{
    // CompilaDati uses the result to find the calling window in the registry, so each word must
    // equal the key under which that window registers itself. A code that isn't listed gives an
    // empty string.
    static const QHash<QString, QString> keys{{QStringLiteral("1"), QStringLiteral("Uno")},
                                              {QStringLiteral("2"), QStringLiteral("Due")},
                                              {QStringLiteral("5"), QStringLiteral("Cinque")},
                                              {QStringLiteral("6"), QStringLiteral("Sei")},
                                              {QStringLiteral("7"), QStringLiteral("Sette")},
                                              {QStringLiteral("8"), QStringLiteral("Otto")},
                                              {QStringLiteral("10"), QStringLiteral("Dieci")},
                                              {QStringLiteral("11"), QStringLiteral("Undici")},
                                              {QStringLiteral("12"), QStringLiteral("Dodici")},
                                              {QStringLiteral("13"), QStringLiteral("Tredici")},
                                              {QStringLiteral("14"), QStringLiteral("Quattordici")},
                                              {QStringLiteral("16"), QStringLiteral("Sedici")},
                                              {QStringLiteral("32"), QStringLiteral("Trentatre")},
                                              {QStringLiteral("50"), QStringLiteral("Cinquanta")},
                                              {QStringLiteral("51"), QStringLiteral("Cinquantuno")},
                                              {QStringLiteral("302"), QStringLiteral("Trecentodue")},
                                              {QStringLiteral("400"), QStringLiteral("Quattrocento")},
                                              {QStringLiteral("402"), QStringLiteral("Quattrocdue")},
                                              {QStringLiteral("600"), QStringLiteral("Seicento")},
                                              {QStringLiteral("602"), QStringLiteral("Seicentodue")},
                                              {QStringLiteral("3000"), QStringLiteral("Tremila")},
                                              {QStringLiteral("3001"), QStringLiteral("Tremilauno")}};
    return keys.value(callerCode.trimmed());
}

// An open recordset can still have no current record, for instance when the list is empty or the
// position is past the end. Reading or writing a field needs a current record, so handlers ask
// this first.
bool doccOnRow(const db::RecordsetPtr &rs)
{
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

bool doccAdministrator()
{
    const QString user = GSession().Utente.trimmed().toUpper();
    return user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE");
}

// The runner sits in a function-local static, so one setting serves all windows of this class.
// While nothing has been set the std::function is empty and tests as false, which is how showModal
// tells the two cases apart.
std::function<void(frmGestDocc &)> &doccRunner()
{
    static std::function<void(frmGestDocc &)> runner;
    return runner;
}

} // namespace

// Widgets are built first, signals are connected next, and texts, icons and the starting state of
// the tools come last, because those steps look up widgets and tools that must already exist. No
// table is open yet at the end; ApriDocAllegati or the "Modelli" branch supplies the rows.
frmGestDocc::frmGestDocc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGestDocc"));
    setWindowTitle(QStringLiteral("Documenti Allegati"));
    resize(ui::twipsToPixelsSize(14880, 7785));
    auto *layout = new QVBoxLayout(this);

    ActiveBarDocc = new ui::CommandBar(this);
    ActiveBarDocc->setObjectName(QStringLiteral("ActiveBarDocc"));
    ui::Band &band = ActiveBarDocc->addBand(doccBand, ui::BandType::Toolbar);
    const struct {
        const char *name;
        int type;
        const char *tip;
    } tools[] = {{"Nuovo", ui::ButtonTool, "Crea"},
                 {"Tipo Doc.", ui::ComboBoxTool, "Tipo documento"},
                 {"Allega Doc.", ui::ButtonTool, "Allega file ..."},
                 {"Apre", ui::ButtonTool, "Apre il documento selez."},
                 {"Elimina", ui::ButtonTool, "Cancella"},
                 {"Sommatoria", ui::ButtonTool, "Elimina/Stampa tutti i documenti"},
                 {"Stampa", ui::ButtonTool, "Stampa Doc.to (solo Microsoft Word)"},
                 {"Modelli", ui::ButtonTool, "Inserisce Modelli Standard"},
                 {"Compila Dati", ui::ButtonTool, "Compila dati (solo Microsoft Word)"},
                 {"Compila SP", ui::ButtonTool, "Per ogni articolo nel doc.to, inserisce doc.to allegato corrisp."},
                 {"Tipo Alleg.", ui::ComboBoxTool, "Filtro per Tipologia Allegati"},
                 {"Config.", ui::ButtonTool, "Configura programmi per aprire gli Allegati"},
                 {"Info", ui::ButtonTool, ""},
                 {"Uscita", ui::ButtonTool, "Uscita (Esc)"}};
    // Later code finds the tools by these exact names, spaces and full stops included, so a
    // renamed tool must be renamed in the click handler, the icon lists and ApriDocAllegati as
    // well.
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t.name), t.type, QString::fromUtf8(t.name))
            .setToolTipText(QString::fromUtf8(t.tip));
    for (const QString &word : doccTypeWords())
        band.Tools(QStringLiteral("Tipo Doc.")).CBAddItem(word);
    layout->addWidget(ActiveBarDocc);

    auto *row = new QHBoxLayout;
    Drive1 = new QComboBox;
    Drive1->setObjectName(QStringLiteral("Drive1"));
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter)
        Drive1->addItem(QString(QChar(letter)) + QStringLiteral(":"));
    row->addWidget(Drive1);
    MaskEdBox12 = new ui::MaskEdBox;
    MaskEdBox12->setObjectName(QStringLiteral("MaskEdBox12"));
    MaskEdBox12->setToolTipText(QStringLiteral("Ricerca per Note"));
    MaskEdBox11 = new ui::MaskEdBox;
    MaskEdBox11->setObjectName(QStringLiteral("MaskEdBox11"));
    row->addWidget(MaskEdBox12);
    row->addWidget(MaskEdBox11);
    LabelFile1 = new QLabel(QStringLiteral("Nome file"));
    LabelFile1->setObjectName(QStringLiteral("LabelFile1"));
    row->addWidget(LabelFile1, 1);
    layout->addLayout(row);

    // These three boxes are hidden storage, not input: TextRif holds the owner record's number,
    // TextRif1 the party code, and TextApri the path of the file picked for linking. They get the
    // window as parent directly since no layout takes them over.
    TextRif = new QLineEdit(this);
    TextRif1 = new QLineEdit(this);
    TextApri = new QLineEdit(this);
    for (auto [box, name] :
         {std::pair{TextRif, "TextRif"}, std::pair{TextRif1, "TextRif1"}, std::pair{TextApri, "TextApri"}}) {
        box->setObjectName(QString::fromUtf8(name));
        box->hide();
    }

    DatDocc = new ui::DataControl(this);
    DatDocc->setObjectName(QStringLiteral("DatDocc"));
    GridDocc = new ui::DataGrid;
    GridDocc->setObjectName(QStringLiteral("GridDocc"));
    GridDocc->setDataSource(DatDocc);
    const struct {
        const char *field;
        const char *caption;
    } columns[] = {{"RUN", "Run"},         {"TIPODOC", "Tipo Doc."}, {"RETE", "..."},         {"PATHH", "Nome File"},
                   {"NOTE", "Note"},       {"CODRIF1", "Rif. 1"},    {"CODRIF2", "Rif. 2"},   {"DATARIF1", "Data"},
                   {"SQZ", "Prot."},       {"RIFSP", "Sch. Prod."},  {"RIFOCF", "Rif. Ord."}, {"CNC", "C/NC"},
                   {"POSIZIONE", "Posiz."}};
    for (const auto &c : columns)
        GridDocc->addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption));
    // These three columns are locked below, so their cells can't be typed in; the buttons change
    // them through GridDocc_ButtonClick. RUN can also be flipped for the whole list by clicking
    // its heading.
    for (int c : {doccColumn::run, doccColumn::productSheet, doccColumn::mark})
        GridDocc->Columns(c).setButton(true);
    // RUN is stored as 0 or -1; the two words are what the grid displays for those values.
    GridDocc->Columns(doccColumn::run).setFalseWord(QStringLiteral("No"));
    GridDocc->Columns(doccColumn::run).setTrueWord(QStringLiteral("Sì"));
    GridDocc->Columns(doccColumn::date).setNumberFormat(QStringLiteral("0#-##-##"));
    GridDocc->Columns(doccColumn::protocol).setLocked(true);
    GridDocc->Columns(doccColumn::run).setLocked(true);
    GridDocc->Columns(doccColumn::productSheet).setLocked(true);
    GridDocc->Columns(doccColumn::mark).setLocked(true);
    GridDocc->setHoldLayout(true);
    layout->addWidget(GridDocc, 1);
    layout->addWidget(DatDocc);

    auto *options = new QHBoxLayout;
    Option4 = new QRadioButton(QStringLiteral("Tutti"));
    Option5 = new QRadioButton(QStringLiteral("Documento"));
    Option6 = new QRadioButton(QStringLiteral("Foglio Excel"));
    Option8 = new QRadioButton(QStringLiteral("Immagine"));
    Option7 = new QRadioButton(QStringLiteral("Disegno"));
    Option9 = new QRadioButton(QStringLiteral("Altro ..."));
    for (auto [button, name] :
         {std::pair{Option4, "Option4"}, std::pair{Option5, "Option5"}, std::pair{Option6, "Option6"},
          std::pair{Option8, "Option8"}, std::pair{Option7, "Option7"}, std::pair{Option9, "Option9"}}) {
        button->setObjectName(QString::fromUtf8(name));
        options->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this] { ElabVis(QStringLiteral("SQZ")); });
    }
    // QRadioButton emits clicked for a user's click but not for setChecked, so this preset doesn't
    // start ElabVis while the window still has no table to query.
    Option4->setChecked(true);
    options->addStretch(1);
    layout->addLayout(options);

    connect(ActiveBarDocc, &ui::CommandBar::ToolClick, this, &frmGestDocc::ActiveBarDocc_ToolClick);
    connect(ActiveBarDocc, &ui::CommandBar::ComboSelChange, this, [this](ui::Tool *tool) {
        if (tool->Name() == QLatin1String("Tipo Doc."))
            docTypeChosen();
        else if (tool->Name() == QLatin1String("Tipo Alleg."))
            attachmentTypeChosen();
    });
    connect(DatDocc, &ui::DataControl::MoveComplete, this, [this](int) { DatDocc_MoveComplete(); });
    // Each data error is cancelled here and replaced by the program's own message box; number 383
    // is dropped without a message.
    connect(DatDocc, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
        cancel = true;
        if (number != 383)
            ui::MsgBox(QStringLiteral("[DatDocc_Error / Error] ") + QString::number(number) + QStringLiteral(" - ") +
                           description,
                       ui::vbOKOnly, zavroTitle);
    });
    connect(GridDocc, &ui::DataGrid::ButtonClick, this, &frmGestDocc::GridDocc_ButtonClick);
    connect(GridDocc, &ui::DataGrid::AfterColUpdate, this, [this](int column) { afterColUpdate(column); });
    connect(GridDocc, &ui::DataGrid::Error, this, [](long dataError, int &response) {
        if (dataError == 7007)
            response = 0;
    });
    connect(GridDocc, &ui::DataGrid::HeadClick, this, [this](int column) {
        atRoutineBoundary(QStringLiteral("Sect. GridDocc_HeadClick()"), [&] {
            const db::RecordsetPtr rs = DatDocc->Recordset();
            // Each row is flipped on its own rather than set to a common value: 0, -1, 0 becomes
            // -1, 0, -1. The recordset goes back to its first row before it is handed over again,
            // because the loop leaves it past the end.
            if (column == doccColumn::run && GridDocc->AllowUpdate() && rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                while (!rs->Eof()) {
                    AggRecAdo(1, rs, QStringLiteral("RUN"), rs->value(QStringLiteral("RUN")).toInt() != 0 ? 0 : -1);
                    rs->MoveNext();
                }
                rs->MoveFirst();
                DatDocc->setRecordset(rs);
            } else if (column == doccColumn::note) {
                // A click on the notes or protocol heading sorts by that column. ElabVis runs the
                // query anew with the filters that are set at the moment, so sorting doesn't drop
                // a filter.
                ElabVis(QStringLiteral("NOTE"));
            } else if (column == doccColumn::protocol) {
                ElabVis(QStringLiteral("SQZ"));
            }
        });
    });
    connect(GridDocc, &ui::DataGrid::DblClick, this, [this] {
        ui::Tool &open = ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Apre"));
        if (!doccOnRow(DatDocc->Recordset()))
            return;
        // Double-clicking does the same as the "Apre" tool, so that tool is disabled until
        // DocOffice returns and the document can't be opened a second time from the toolbar
        // meanwhile.
        open.setEnabled(false);
        DocOffice(DatDocc->Recordset(), docType(), Tag());
        open.setEnabled(true);
    });
    // The activated signal also comes when the user picks the letter already shown, so picking the
    // same drive again switches the row between having a drive and having none.
    connect(Drive1, &QComboBox::activated, this, [this](int) {
        const db::RecordsetPtr rs = DatDocc->Recordset();
        if (!doccOnRow(rs))
            return;
        // a row that names a drive loses it; a row without one takes the list's drive
        atRoutineBoundary(QStringLiteral("Sect. DocUnitaRete()"), [&] {
            const QString rete = rs->value(QStringLiteral("RETE")).toString().trimmed();
            AggRecAdo(1, rs, QStringLiteral("RETE"),
                      rete.isEmpty() ? Drive1->currentText().left(2).toUpper() : QString());
        });
    });
    // The search starts when the focus leaves a box, not at each key. The text paired with a box
    // is the beginning of a condition with its quote still open, which search() passes on to
    // ElaboraRicerca. The init-captures copy both values, since the loop variables are gone when
    // the signal arrives.
    for (auto [box, field] : {std::pair{MaskEdBox12, "NOTE LIKE '"}, std::pair{MaskEdBox11, "SQZ LIKE '"}})
        connect(box, &ui::MaskEdBox::LostFocus, this,
                [this, box = box, field = QString::fromUtf8(field)] { search(box, field); });

    // This runs last because DizionForm and the icon calls need the finished window. The order
    // inside matters too: the tip is copied after DizionForm has dealt with the notes box, and the
    // type is selected after the list may have been refilled.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        // the protocol search box says what the notes search box says
        InsTextTTT(MaskEdBox12->toolTip(), MaskEdBox11);
        if (GConnections().ConnDizion && GLocale().Dizionario != QLatin1String("Default"))
            DizionCmbBx(130, 2, band.Tools(QStringLiteral("Tipo Doc.")));
        IconList icons{QStringLiteral("Nuovo,New"), QStringLiteral("Elimina,Delete"),
                       QStringLiteral("Sommatoria,Download"), QStringLiteral("Compila Dati,Work")};
        ActBarIco(ActiveBarDocc, QString(), icons, 1);
        icons = {QStringLiteral("Allega Doc.,Select"), QStringLiteral("Stampa,Print"), QStringLiteral("Config.,Edit"),
                 QStringLiteral("Info,Default"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarDocc, QString(), icons, 0);
        icons = {QStringLiteral("Modelli,Item1"), QStringLiteral("Compila SP,Delete_Record"),
                 QStringLiteral("Apre,AddOn")};
        ActBarIco(ActiveBarDocc, QString(), icons, 2);
        band.Tools(QStringLiteral("Modelli")).setEnabled(false);
        band.Tools(QStringLiteral("Compila SP")).setEnabled(false);
        band.Tools(QStringLiteral("Nuovo")).setEnabled(false);
        // With AttachmentOther selected the tools must look as docTypeChosen would leave them:
        // "Allega Doc." enabled, because this type links an existing file, and "Nuovo" disabled,
        // because nothing is created from a template.
        band.Tools(QStringLiteral("Tipo Doc.")).setCBListIndex(AttachmentOther);
        band.Tools(QStringLiteral("Allega Doc.")).setEnabled(true);
        fillAttachmentTypes();
    });
}

frmGestDocc::~frmGestDocc() = default;

// Replaces the blocking exec() for the windows shown from now on, including those opened by
// "Modelli". Setting an empty function brings exec() back.
void frmGestDocc::setModalRunner(std::function<void(frmGestDocc &)> runner)
{
    doccRunner() = std::move(runner);
}

// With a runner set, the window is shown without an event loop of its own and the runner drives
// it; the call returns when the runner does. In both cases it returns only after the dialogue is
// over, which callers rely on because they keep the window on their stack.
void frmGestDocc::showModal()
{
    if (const auto &runner = doccRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmGestDocc::closeEvent(QCloseEvent *event)
{
    // Removes the entry that ApriDocAllegati added. The function removes it again after showModal,
    // since a dialog ended through reject(), as Esc does, gets no close event.
    GWindows().Finestre.remove(QStringLiteral("Duecento"));
    QDialog::closeEvent(event);
}

void frmGestDocc::keyPressEvent(QKeyEvent *event)
{
    // QDialog closes on Esc. While a cell edit is pending the key is swallowed here, so that the
    // user doesn't lose the whole window when only the edit was meant.
    if (event->key() == Qt::Key_Escape && GridDocc->hasPendingEdit())
        return;
    QDialog::keyPressEvent(event);
}

// Gives the list position of the chosen type, compared elsewhere with the Attachment constants. A
// negative value means that nothing is chosen, which DocCmdNew turns down with a message.
int frmGestDocc::docType() const
{
    return ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Tipo Doc.")).CBListIndex();
}

void frmGestDocc::docTypeChosen()
{
    ui::Band &band = ActiveBarDocc->Bands(doccBand);
    const int type = docType();
    // A file picked for one type must not be attached under another, so a real change of type
    // forgets it. Choosing the same type again keeps the path.
    if (type != storedDocType_)
        TextApri->clear();
    // The types fall into two groups, the same as in DocCmdNew: pictures and "other" link an
    // existing file, while documents, spreadsheets and drawings are created from a template. So at
    // most one of the two tools is enabled; "Nuovo" also needs the window to be editable.
    band.Tools(QStringLiteral("Allega Doc.")).setEnabled(type == AttachmentPicture || type == AttachmentOther);
    band.Tools(QStringLiteral("Nuovo"))
        .setEnabled(editFlag &&
                    (type == AttachmentDocument || type == AttachmentSpreadsheet || type == AttachmentDrawing));
    storedDocType_ = type;
}

void frmGestDocc::fillAttachmentTypes()
{
    ui::Tool &types = ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Tipo Alleg."));
    // The list is filled once; further calls find entries and return, so nothing is added twice.
    if (types.CBListCount() > 0)
        return;
    atRoutineBoundary(QStringLiteral("Sect. DocActComb()"), [&] {
        QString file = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rs;
        if (ApriDBAdo(nullptr, nullptr, file, QStringLiteral("SELECT CODICE, XXX FROM tbTipAll ORDER BY XXX"),
                      connection, rs) != 0)
            return;
        if (rs && !rs->Eof()) {
            // The first entry, in angle brackets, stands for "no filter". Its text is kept in
            // RifMsg because ElabVis and DocCmdNew recognise the entry by comparing texts. It is
            // added only if the table has rows; otherwise the list stays empty, which also means
            // no filter.
            RifMsg = u'<' + DizionMsg(647) + u'>';
            types.CBAddItem(RifMsg);
            while (!rs->Eof()) {
                // The code is padded to three characters so that it can be read back with left(3):
                // 7 becomes "  7." plus the text, and DocCmdNew gets 7 from "  7". ElabVis trims
                // first and reads "7." plus one letter, which still gives 7. Codes must therefore
                // have at most three digits.
                types.CBAddItem(QString::number(rs->value(QStringLiteral("CODICE")).toInt()).rightJustified(3) + u'.' +
                                rs->value(QStringLiteral("XXX")).toString().trimmed());
                rs->MoveNext();
            }
        }
        rs.reset();
    });
}

// Builds the condition that ties the rows to their owner and appends one value per placeholder, in
// the same order. With RifTabSQL "AGMD" and 12 in TextRif it returns "TIPOSQL = ? AND NUMERO_DOC =
// ?" with the values AGMD and 12. An empty RifTabSQL leaves the first part out. Callers may add
// more conditions as long as they append their values afterwards.
QString frmGestDocc::keyCondition(QVariantList &values) const
{
    QString condition;
    if (!RifTabSQL.isEmpty()) {
        condition = QStringLiteral("TIPOSQL = ? AND ");
        values << RifTabSQL;
    }
    if (Tag() == QLatin1String("5001")) {
        condition += QStringLiteral("NUMERO_DOC1 = ?");
        values << TextRif->text();
    } else {
        condition += QStringLiteral("NUMERO_DOC = ?");
        values << qlonglong(vb::Val(TextRif->text()));
    }
    return condition;
}

// Runs the list's query anew from the owner key, the radio buttons and the attachment type list,
// sorted by the column named in order. All filters are read from the controls on each call, so
// callers just set a control and call this.
void frmGestDocc::ElabVis(const QString &order)
{
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. ElabVis()"), [&] {
        // Stays at -1 for "Tutti", which adds no condition. The other numbers are positions in
        // doccTypeWords, not the order of the buttons' names: Option8 is 2 and Option7 is 3.
        int reference = -1;
        if (Option5->isChecked())
            reference = 0;
        else if (Option6->isChecked())
            reference = 1;
        else if (Option8->isChecked())
            reference = 2;
        else if (Option7->isChecked())
            reference = 3;
        else if (Option9->isChecked())
            reference = 4;
        QString word;
        if (reference >= 0) {
            QString text;
            QString key2;
            int key1 = reference;
            // TIPODOC holds the type as the text shown when the row was created, so the filter
            // needs the word in the language in use. If the vocabulary gives nothing for this
            // entry, the built-in word is taken.
            word = ElabLingArt(130, text, key2, key1);
            if (word.isEmpty())
                word = doccTypeWords().value(reference);
        }
        QVariantList values;
        QString condition = keyCondition(values);
        if (!word.isEmpty()) {
            // The percent sign is appended after escaping, so it remains a wildcard while such
            // signs inside the word are matched literally. "Documento" thus finds the rows whose
            // type begins with that word.
            condition += QStringLiteral(" AND TIPODOC LIKE ? ESCAPE '!'");
            values << escapedLikeText(word) + u'%';
        }
        const QString type = ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Tipo Alleg.")).Text().trimmed();
        if (!type.isEmpty() && type != RifMsg) {
            condition += QStringLiteral(" AND CODICEDOC = ?");
            values << qlonglong(vb::Val(type.left(3)));
        }
        QueryDB2(DatDocc, RifTabDB, condition, order, values);
    });
    ui::setMousePointerDefault();
}

void frmGestDocc::attachmentTypeChosen()
{
    // The tag is empty until ApriDocAllegati has opened the rows and filled in the table name; a
    // selection change before that has nothing to query.
    if (Tag().isEmpty())
        return;
    ElabVis(QStringLiteral("SQZ"));
}

// Runs the same query again and hands the recordset back to the data control, so the grid shows
// added or deleted rows. A caller that moves to another row afterwards has to hand the recordset
// over once more.
void frmGestDocc::requery()
{
    const db::RecordsetPtr rs = DatDocc->Recordset();
    if (!rs)
        return;
    rs->Requery();
    DatDocc->setRecordset(rs);
}

void frmGestDocc::search(ui::MaskEdBox *box, const QString &field)
{
    // Leaving an empty box must not move the list, so nothing is searched.
    if (box->text().trimmed().isEmpty())
        return;
    QString prefix = field;
    ElaboraRicerca(DatDocc->Recordset(), box, prefix);
}

void frmGestDocc::DatDocc_MoveComplete()
{
    // nothing while a run adds rows or a row is being deleted
    if (busy_ || cellChecksAside_)
        return;
    atRoutineBoundary(QStringLiteral("Sect. DatDocc_MoveComplete()"), [&] {
        // Everything is reset before the checks below, so each early return leaves an empty label,
        // no picked file and a disabled drive list instead of the previous row's data.
        Drive1->setEnabled(false);
        TextApri->clear();
        LabelFile1->clear();
        LabelFile1->setToolTip(QString());
        const db::RecordsetPtr rs = DatDocc->Recordset();
        if (!doccOnRow(rs))
            return;
        Drive1->setEnabled(GridDocc->AllowUpdate());
        QString path;
        if (DocUnitaRetePath(path, -1, 0, rs) != 0)
            return;
        const QFileInfo file(db::hostPath(path));
        // Stored paths use backslashes. For "C:\Doc\a.docx" the label shows "a.docx"; without a
        // backslash lastIndexOf gives -1, the start becomes 0 and the whole text is shown.
        LabelFile1->setText(path.mid(path.lastIndexOf(u'\\') + 1));
        const QString stamp = file.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        LabelFile1->setToolTip(DizionMsg(935) + u' ' + stamp.left(9) + QStringLiteral("- ") + stamp.mid(10));
    });
}

// Writes one field of DatDocc's current row. The callers have checked doccOnRow before, and they
// hand the recordset back themselves where the grid must be redrawn.
void frmGestDocc::writeCell(const QString &field, const QVariant &value)
{
    AggRecAdo(1, DatDocc->Recordset(), field, value);
}

// Changes the locked cells that have a button. The row check comes first and gives a message; a
// list that can't be edited is left alone without one.
void frmGestDocc::GridDocc_ButtonClick(int column)
{
    atRoutineBoundary(QStringLiteral("Sect. GridDocc_ButtonClick()"), [&] {
        const db::RecordsetPtr rs = DatDocc->Recordset();
        if (!doccOnRow(rs)) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        if (!GridDocc->AllowUpdate())
            return;
        if (column == doccColumn::run) {
            writeCell(QStringLiteral("RUN"), rs->value(QStringLiteral("RUN")).toInt() != 0 ? 0 : -1);
        } else if (column == doccColumn::productSheet) {
            int sheet = 0;
            // The button works as a switch: a reference already set goes back to 0, and a 0 takes
            // the RIFSP of the line currently selected in the job window. The value stays 0 if
            // that window isn't registered, has no DatMovv control or no current line, or if its
            // value is negative.
            if (rs->value(QStringLiteral("RIFSP")).toInt() == 0) {
                // the product-sheet reference of the job window's current line
                const QString key =
                    Tag() == QLatin1String("3001") ? QStringLiteral("Tremilauno") : QStringLiteral("Tremila");
                if (QWidget *job = GWindows().Finestre.item(key))
                    if (auto *lines = job->findChild<ui::DataControl *>(QStringLiteral("DatMovv"));
                        lines && doccOnRow(lines->Recordset()))
                        sheet =
                            std::max(0, int(vb::Val(lines->Recordset()->value(QStringLiteral("RIFSP")).toString())));
            }
            writeCell(QStringLiteral("RIFSP"), sheet);
        } else if (column == doccColumn::mark) {
            // Clicking goes from empty (null) to C, from C to NC, and from NC back to C. The
            // comparison ignores case and outer blanks; other texts are replaced by an empty
            // string.
            const QVariant mark = rs->value(QStringLiteral("CNC"));
            const QString text = mark.toString().trimmed().toUpper();
            writeCell(QStringLiteral("CNC"), text == QLatin1String("C")                       ? QStringLiteral("NC")
                                             : (mark.isNull() || text == QLatin1String("NC")) ? QStringLiteral("C")
                                                                                              : QString());
        }
        DatDocc->setRecordset(rs);
        GridDocc->setFocus();
    });
}

// Tidies a cell after the grid has stored it: the value is read back from the recordset and, where
// it breaks a rule, written a second time. It does nothing while a row is being deleted.
void frmGestDocc::afterColUpdate(int column)
{
    if (cellChecksAside_)
        return;
    atRoutineBoundary(QStringLiteral("Sect. GridDocc_BeforeColUpdate()"), [&] {
        const db::RecordsetPtr rs = DatDocc->Recordset();
        if (!doccOnRow(rs))
            return;
        const QString field = GridDocc->Columns(column).DataField();
        const QVariant value = rs->value(field);
        const QString text = value.toString();
        // The longest text accepted in each of these columns, in characters; the rest is cut off
        // at the right. For the drive column "c:\" first becomes "c:" and then "C:". The second
        // write happens only if the text has really changed.
        static const QHash<int, int> lengths{{doccColumn::drive, 2},
                                             {doccColumn::path, 255},
                                             {doccColumn::note, 20},
                                             {doccColumn::ref2, 10},
                                             {doccColumn::position, 3}};
        if (lengths.contains(column)) {
            QString cut = text.left(lengths.value(column));
            if (column == doccColumn::drive)
                cut = cut.toUpper();
            if (cut != text)
                writeCell(field, cut);
        } else if (column == doccColumn::ref1 && text.trimmed().isEmpty()) {
            writeCell(field, 0);
        } else if (column == doccColumn::date && !text.trimmed().isEmpty()) {
            // VerifData works on an edit box, and a grid cell has none to offer. A temporary box
            // therefore carries the text and is marked as changed, as if the user had typed into
            // it.
            ui::MaskEdBox check;
            check.setText(text.trimmed());
            check.setDataChanged(true);
            VerifData(check, 0, 2, 0);
        } else if (column == doccColumn::order && value.isNull()) {
            writeCell(field, 0);
        }
    });
}

// Receives all toolbar clicks. The return statements in the block below leave just the lambda, so
// the clean-up after it, which resets busy_ and enables the tool again, still follows.
void frmGestDocc::ActiveBarDocc_ToolClick(ui::Tool *tool)
{
    if (!tool)
        return;
    const QString name = tool->Name();
    // Stores a cell that is still being edited, so that the action works with what the user sees
    // and not with the old value in the recordset.
    GridDocc->writePendingEdit();
    static const QStringList held{QStringLiteral("Nuovo"),        QStringLiteral("Allega Doc."),
                                  QStringLiteral("Elimina"),      QStringLiteral("Stampa"),
                                  QStringLiteral("Compila Dati"), QStringLiteral("Compila SP"),
                                  QStringLiteral("Apre")};
    // These actions can show message boxes, during which the window may still receive events. The
    // tool is disabled for that time so that a second click can't start the same action inside the
    // first one.
    const bool hold = held.contains(name);
    if (hold)
        tool->setEnabled(false);
    atRoutineBoundary(QString(), [&] {
        if (name == QLatin1String("Nuovo")) {
            DocCmdNew();
        } else if (name == QLatin1String("Allega Doc.")) {
            QString filter = docType() == AttachmentPicture ? QStringLiteral("Bitmap (*.Bmp)|*.Bmp") : QString();
            QString title;
            QString folder = attachmentLinkFolder(Tag(), RifTabSQL);
            // The chosen path travels through TextApri, where DocCmdNew picks it up. A cancelled
            // dialogue leaves the box empty and no row is added.
            TextApri->setText(DocApriFile(QStringLiteral("O"), filter, title, folder, this));
            if (!TextApri->text().trimmed().isEmpty())
                DocCmdNew();
        } else if (name == QLatin1String("Elimina")) {
            CancAllegati();
        } else if (name == QLatin1String("Sommatoria")) {
            // Only switches a mode: while this tool is checked, "Elimina" and "Stampa" apply to
            // the whole list instead of the current row.
            tool->setChecked(!tool->Checked());
        } else if (name == QLatin1String("Stampa")) {
            // the word-processor documents: the current row's, or every row's with "Sommatoria"
            busy_ = true;
            // busy_ has been set just before, so moves through the rows during printing don't
            // rebuild the file label for each one.
            const bool all = ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Sommatoria")).Checked();
            if (ui::MsgBox(DizionMsg(all ? 59 : 58), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes)
                DocStmpFile(DatDocc->Recordset(), all ? -1 : 0);
        } else if (name == QLatin1String("Modelli")) {
            busy_ = true;
            // Opens a second window of this class on the rows marked AGMD in tbDocc. Its TextRif
            // stays empty, so rows created there get NUMERO_DOC 0. The connection and the
            // recordset are locals of this branch and must live until showModal returns, which is
            // why the window is shown inside it.
            frmGestDocc models;
            models.RifTabSQL = QStringLiteral("AGMD");
            models.RifTabDB = QStringLiteral("tbDocc");
            QString file = GCompanyFolder().PathDitta + QStringLiteral("CONTRATTI.mdf");
            ConnectionPtr connection;
            db::RecordsetPtr rs;
            if (ApriDBAdo(&models, models.DatDocc, file,
                          QStringLiteral("SELECT * FROM tbDocc WHERE TIPOSQL = 'AGMD' ORDER BY SQZ"), connection,
                          rs) == 0) {
                models.databaseFile = file;
                models.editFlag = true;
                models.showModal();
            }
        } else if (name == QLatin1String("Compila Dati")) {
            CompilaDati();
        } else if (name == QLatin1String("Compila SP")) {
            // Each row added by CompilaDatiSP can move the current row. Without busy_ the
            // current-row handler would clear LabelFile1, where that method shows its progress.
            busy_ = true;
            CompilaDatiSP();
        } else if (name == QLatin1String("Apre")) {
            DocOffice(DatDocc->Recordset(), docType(), Tag());
        } else if (name == QLatin1String("Config.")) {
            // what every workstation runs to open an attachment: the administrators' setting
            if (!doccAdministrator())
                return;
            short mode = 12;
            short editable = -1;
            // Just the first character of UnitaProg, the drive letter, goes into the path; the
            // folder part is fixed.
            VisNote(mode, GFolders().UnitaProg.left(1) + QStringLiteral(":\\DoderI\\Altro\\Zavro-CRM.ini"), 0,
                    editable);
            ActiveBarDocc->setFocus();
        } else if (name == QLatin1String("Info")) {
            QString text;
            DizionMemo(21, text);
            short mode = 8;
            short editable = 0;
            VisNote(mode, text, 0, editable);
        } else if (name == QLatin1String("Uscita")) {
            ui::setMousePointerDefault();
            // The window is on its creator's stack, so closing doesn't destroy it and the lines
            // after the block may still use its members and the tool.
            close();
        }
    });
    busy_ = false;
    if (hold)
        tool->setEnabled(true);
}

// Adds one attachment row. For a linked type it stores the path picked in TextApri; for the others
// it first makes a file from the template and then a row that owns it. All questions come before
// the file is made, so a "no" leaves nothing behind.
void frmGestDocc::DocCmdNew()
{
    // The title of an error is built by a lambda, which reads this text at the moment of the
    // failure; so the message names the step that was running and not the first one.
    QString step = QStringLiteral("Starting ...");
    atRoutineBoundary(
        [&] { return QStringLiteral("Sect. DocCmdNew() - ") + step; },
        [&] {
            const int type = docType();
            if (type < 0) {
                ui::MsgBox(DizionMsg(62), ui::vbInformation, zavroTitle);
                return;
            }
            // This choice also sets PROPRIO: 0 for a link and 1 for a copy made here. CancAllegati
            // hands that value to removeOwnedAttachmentFiles together with the path, so a wrong
            // mark would concern a file that belongs to someone else.
            const bool linked = type == AttachmentPicture || type == AttachmentOther;
            if (linked && TextApri->text().trimmed().isEmpty()) {
                ui::MsgBox(DizionMsg(12), ui::vbInformation, zavroTitle);
                return;
            }
            // Only the template types ask for confirmation, and only while the Messaggi option is
            // off. For a linked file the choice in the file dialogue already shows the intention.
            if (!linked && !GOptions().Messaggi &&
                ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
                return;
            ui::setMousePointerHourglass();
            step = QStringLiteral("Defining variables ...");
            QString rete;
            QString pathh;
            if (!linked) {
                step = QStringLiteral("Verifing file ...");
                // Creates the file and returns its stored path in pathh. The failures the user can
                // understand, no free name or no template, give a message after the pointer has
                // been reset; a failed copy is thrown so that it is reported with the step's name.
                switch (makeAttachmentCopy(Tag(), long(vb::Val(TextRif->text())), type, pathh)) {
                case LocalCopy::Made:
                    break;
                case LocalCopy::NoFreeName:
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(10900), ui::vbInformation, zavroTitle);
                    return;
                case LocalCopy::NoTemplate:
                    ui::setMousePointerDefault();
                    ui::MsgBox(DizionMsg(560) + QStringLiteral("!\n\n[") + attachmentDocumentsFolder() +
                                   attachmentTemplateName(type) + u']',
                               ui::vbInformation, zavroTitle);
                    return;
                case LocalCopy::CopyFailed:
                    throw std::runtime_error("The template could not be copied into the documents folder");
                }
            } else {
                // Splits the picked path into the two parts kept in separate columns, RETE and
                // PATHH. A copy made from a template keeps RETE empty, which is why the removals
                // below pass an empty QVariant for it.
                const AttachmentLink link = attachmentLink(TextApri->text().trimmed());
                rete = link.rete;
                pathh = link.pathh;
            }
            step = QStringLiteral("Creating file ...");
            const db::RecordsetPtr rs = DatDocc->Recordset();
            if (!rs || BlockDBAdo(BlockAppend, rs, QString(), lockFlag_) != 0) {
                // a copy without its row is removed again: nothing else knows of it
                if (!linked)
                    QFile::remove(db::hostPath(attachmentStoredPath(QVariant(), pathh)));
                return;
            }
            // The type is stored as the text shown, not as an index, and that is the text ElabVis
            // filters by. For caller 3102, TIPODOC takes the entry of the attachment type list
            // instead.
            const QString typeText = ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Tipo Doc.")).Text();
            const QString attachmentType = ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Tipo Alleg.")).Text();
            (*rs)[QStringLiteral("TIPOSQL")].setValue(RifTabSQL);
            (*rs)[QStringLiteral("NUMERO_DOC")].setValue(qlonglong(vb::Val(TextRif->text())));
            // Rows of this caller are selected by NUMERO_DOC1 when the window is opened, so the
            // new row needs the party code there to be found again.
            if (Tag() == QLatin1String("5001") && !TextRif1->text().trimmed().isEmpty())
                (*rs)[QStringLiteral("NUMERO_DOC1")].setValue(TextRif1->text().trimmed());
            (*rs)[QStringLiteral("TIPODOC")].setValue(Tag() == QLatin1String("3102") ? attachmentType : typeText);
            (*rs)[QStringLiteral("RETE")].setValue(rete);
            (*rs)[QStringLiteral("PATHH")].setValue(pathh);
            (*rs)[QStringLiteral("PROPRIO")].setValue(linked ? 0 : 1);
            (*rs)[QStringLiteral("DATARIF1")].setValue(GSession().DataLavoro);
            // An empty list leaves CODICEDOC untouched. The "no filter" entry is stored as 0, and
            // an entry beginning with "  7." is stored as 7.
            if (!attachmentType.trimmed().isEmpty())
                (*rs)[QStringLiteral("CODICEDOC")].setValue(
                    attachmentType == RifMsg ? 0 : qlonglong(vb::Val(attachmentType.left(3))));
            // ApriDocAllegati adds CODICE_CF to the condition when this caller passes a party
            // above 0, so the new row must carry the same code.
            if (Tag() == QLatin1String("204") && vb::Val(TextRif1->text()) > 0)
                (*rs)[QStringLiteral("CODICE_CF")].setValue(qlonglong(vb::Val(TextRif1->text())));
            (*rs)[QStringLiteral("CNC")].setValue(QStringLiteral("C"));
            // The write can fail although the append succeeded, so the copy has to be removed at
            // this exit too. For a link nothing is deleted, because the file existed before.
            if (BlockDBAdo(BlockWrite, rs, QString(), lockFlag_) != 0) {
                if (!linked)
                    QFile::remove(db::hostPath(attachmentStoredPath(QVariant(), pathh)));
                return;
            }
            // After the query has run again the last row of the list is made current, and the
            // recordset is handed over a second time so that the grid follows the move.
            requery();
            if (rs->RecordCount() > 0)
                rs->MoveLast();
            DatDocc->setRecordset(rs);
        });
    ui::setMousePointerDefault();
}

// Deletes the current row with its file, or the owner's whole set if "Sommatoria" is checked.
void frmGestDocc::CancAllegati()
{
    atRoutineBoundary(QString(), [&] {
        const db::RecordsetPtr rs = DatDocc->Recordset();
        if (!doccOnRow(rs)) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        const bool all = ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Sommatoria")).Checked();
        if (ui::MsgBox(DizionMsg(all ? 57 : 56), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
            return;
        ui::setMousePointerHourglass();
        if (all) {
            ui::setMousePointerDefault();
            // Deleting everything needs a second yes; the pointer is reset first so that the
            // question doesn't appear under an hourglass.
            if (ui::MsgBox(DizionMsg(3), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
                return;
            const QString party = Tag() == QLatin1String("5001") ? TextRif->text().trimmed() : QString();
            // A result of 0 means the deletion went through, and only then is the list read again.
            // The call gets the database file and the table name rather than the open recordset.
            if (DocCmdCancC(Tag(), databaseFile, RifTabDB, RifTabSQL, long(vb::Val(TextRif->text())), party) == 0)
                requery();
            return;
        }
        // the row goes first; its file follows only once the row is gone
        const QVariantList row{rs->value(QStringLiteral("RETE")), rs->value(QStringLiteral("PATHH")),
                               rs->value(QStringLiteral("PROPRIO"))};
        // RETE, PATHH and PROPRIO were copied above because they can't be read from the row once
        // it is gone. During the delete the flag keeps the current-row handler and the cell checks
        // away from a row that is disappearing.
        cellChecksAside_ = true;
        const int deleted = BlockDBAdo(BlockDelete, rs, QString(), lockFlag_);
        cellChecksAside_ = false;
        ui::setMousePointerDefault();
        if (deleted != 0)
            return;
        reportUnremovedFiles(removeOwnedAttachmentFiles({row}));
        requery();
        // With the FastExe option on, the jump to the last row is left out and the position after
        // the new query is kept.
        if (rs->RecordCount() > 0 && !GOptions().FastExe)
            rs->MoveLast();
        DatDocc->setRecordset(rs);
    });
    // Repeated for the case where the delete ends in an exception and the reset inside the block
    // is skipped; a flag left on would switch off the label and the cell checks for the rest of
    // the window's life.
    cellChecksAside_ = false;
    ui::setMousePointerDefault();
}

// Fills the bookmarks of the current document from the header row of the window that opened this
// one. The document is loaded into memory, the values are matched by column name, and the file is
// then replaced as a whole.
void frmGestDocc::CompilaDati()
{
    bool opened = false;
    atRoutineBoundary(QStringLiteral("Sect. CompilaDati()"), [&] {
        const db::RecordsetPtr rs = DatDocc->Recordset();
        // A row without a path is passed over silently; a missing row or another kind of file gets
        // a message further down.
        if (doccOnRow(rs) && rs->value(QStringLiteral("PATHH")).toString().trimmed().isEmpty())
            return;
        // only word-processor documents in the package formats carry bookmarks this program fills
        const QString kind =
            doccOnRow(rs) ? rs->value(QStringLiteral("PATHH")).toString().trimmed().toUpper() : QString();
        if (!doccOnRow(rs) || !(kind.endsWith(QLatin1String(".DOCX")) || kind.endsWith(QLatin1String(".ODT")))) {
            ui::MsgBox(DizionMsg(60), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(61), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
            return;
        ui::setMousePointerHourglass();
        // The values come from the DatMov control of the calling window, so that window must still
        // be open and registered under the key for this tag.
        QWidget *caller = GWindows().Finestre.Item(doccCallerKey(Tag()));
        auto *header = caller->findChild<ui::DataControl *>(QStringLiteral("DatMov"));
        const db::RecordsetPtr row = header ? header->Recordset() : db::RecordsetPtr();
        QString path;
        if (DocUnitaRetePath(path, -1, 560, rs) != 0)
            return;
        QFile file(db::hostPath(path));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("The document cannot be read: " + path.toStdString());
        DocumentBookmarks document(file.readAll());
        // The content is now in memory. The file has to be closed here because it is removed and
        // replaced below, which some platforms refuse while it is open.
        file.close();
        opened = true;
        QStringList columns;
        // Without a current header row the column list stays empty and no bookmark is filled.
        // Otherwise each column name is offered, and its value is read through the callback.
        if (doccOnRow(row)) {
            const db::Fields fields = row->fields();
            for (int i = 0; i < fields.Count(); ++i)
                columns << fields.Item(i).Name();
            fillDocumentBookmarks(document, columns, [&](const QString &column) { return row->value(column); });
        }
        // the document is written back whole: a failed write leaves the old file
        const QByteArray bytes = document.toBytes();
        // The new content goes to a file beside the old one, so the later rename stays within one
        // folder. A failed open, a short write or a failed flush throws before the old file has
        // been touched.
        QFile out(file.fileName() + QStringLiteral(".tmp"));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            throw std::runtime_error("The document cannot be written: " + path.toStdString());
        out.close();
        // QFile::rename doesn't overwrite an existing file, so the old document has to go first.
        QFile::remove(file.fileName());
        if (!QFile::rename(out.fileName(), file.fileName()))
            throw std::runtime_error("The document cannot be written: " + path.toStdString());
    });
    Q_UNUSED(opened);
    ui::setMousePointerDefault();
}

// Adds one row for each article of the job whose product sheet is found on disk. It reads the
// job's lines through its own connection, derives a code for each line, searches the sheet in the
// folder group for that code and links it without copying.
void frmGestDocc::CompilaDatiSP()
{
    QString step = QStringLiteral("Starting ...");
    int count = 0;
    bool countShown = false;
    // One text serves two purposes: it is shown in the label as progress, and it becomes part of
    // the error title if the step fails.
    const auto showStep = [&](const QString &text) {
        step = text;
        LabelFile1->setText(text);
    };
    atRoutineBoundary(
        [&] { return QStringLiteral("Sect. CompilaDatiSP() - ") + step; },
        [&] {
            const db::RecordsetPtr rs = DatDocc->Recordset();
            // If the list already holds rows, an extra question is asked first, because the run
            // adds to them and doesn't check for sheets that are already there.
            if (rs && rs->RecordCount() > 0 &&
                ui::MsgBox(DizionMsg(83), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
                return;
            if (GFolders().PathAllegati3.trimmed().isEmpty()) {
                ui::MsgBox(DizionMsg(1577), ui::vbInformation, zavroTitle);
                return;
            }
            if (ui::MsgBox(DizionMsg(126), ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes)
                return;
            ui::setMousePointerHourglass();
            showStep(QStringLiteral("Directories processing ..."));
            QWidget *job = GWindows().Finestre.Item(QStringLiteral("Tremila"));
            auto *linesData = job->findChild<ui::DataControl *>(QStringLiteral("DatMovv"));
            const db::RecordsetPtr jobLines = linesData ? linesData->Recordset() : db::RecordsetPtr();
            // The job window's lines are read again so that the count tested below reflects what
            // is stored now.
            if (jobLines)
                jobLines->Requery();
            if (!jobLines || jobLines->RecordCount() <= 0) {
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(145), ui::vbInformation, zavroTitle);
                return;
            }
            const ProductSheetSetting setting = productSheetSetting(GFolders().PathAllegati3);
            showStep(QStringLiteral("Query processing ..."));
            db::Connection connection;
            // A second connection to the job's database lets the loop walk through the lines
            // without moving the current row in the job window.
            connection.Open(linesData->ConnectionString());
            // The last two characters of RifTabSQL complete the table name: one ending in "01"
            // reads tbComm01. A table name can't be a placeholder, but the job number is passed as
            // one. Sorting by CODICE keeps articles of one group together, which saves reading the
            // folder list repeatedly.
            db::RecordsetPtr lines = connection.OpenRecordset(
                QStringLiteral("SELECT CODICE, DESCRIZION, RIFSP, CODDS, CODDSSP, CODDSVR FROM tbComm") +
                    RifTabSQL.right(2) + QStringLiteral(" WHERE NUMERO_DOC = ? AND NUMERO > 0 ORDER BY CODICE"),
                {qlonglong(vb::Val(TextRif->text()))});
            QString previous;
            QStringList folders;
            // Forces the folder list to be read for the first line. The comparison of prefixes
            // alone could miss it, because previous starts empty and an empty prefix would look
            // like the same group.
            bool first = true;
            // Used at the normal end and when the user stops at a missing sheet: both show the
            // rows added so far and report their number.
            const auto finish = [&] {
                requery();
                ui::setMousePointerDefault();
                ui::MsgBox(DizionMsg(96) + QString::number(count) + u'!', ui::vbInformation, zavroTitle);
                countShown = true;
            };
            // The step to the next line is in the loop header, so the continue for a missing sheet
            // advances as well.
            for (; !lines->Eof(); lines->MoveNext()) {
                const QString code =
                    productSheetCode(lines->value(QStringLiteral("CODICE")), lines->value(QStringLiteral("DESCRIZION")),
                                     lines->value(QStringLiteral("CODDS")), lines->value(QStringLiteral("CODDSSP")),
                                     lines->value(QStringLiteral("CODDSVR")), setting);
                showStep(QStringLiteral("Article [") + code + QStringLiteral("] ..."));
                const int length = setting.groupLength;
                // The folders are read again only when the group prefix changes. With a length of
                // 3, ABC10 and ABC20 share one list, and ABD01 loads a new one.
                if (first || code.left(length) != previous.left(length)) {
                    if (SSTStrngDir(folders, setting.root, code.left(length)) == 0)
                        return;
                }
                first = false;
                previous = code;
                bool found = false;
                const QString folder = productSheetFolder(folders, code, length, found);
                showStep(QStringLiteral("Document pre-loading ... [") + code + QStringLiteral("] ..."));
                QString sheetFolder = setting.root + u'\\' + folder + u'\\';
                QString sheet;
                // All three must hold: a folder for the code, a file name found in it, and a real
                // file at that path. Evaluation stops at the first failure, so sheet stays empty
                // if no folder was found.
                const bool present =
                    found && SSTStrngFil(sheetFolder, code, sheet) == -1 && QFileInfo(db::hostPath(sheet)).isFile();
                if (!present) {
                    // If a name was found but the file isn't there, the full path is shown;
                    // otherwise the message gives the folder searched and the code.
                    const QString reported =
                        sheet.isEmpty() ? sheetFolder + QStringLiteral("....pdf (") + code + u')' : sheet;
                    ui::setMousePointerDefault();
                    // Yes skips this article and goes on; no ends the run but keeps the rows
                    // already written.
                    if (ui::MsgBox(DizionMsg(560) + QStringLiteral("!\n[") + reported + QStringLiteral("]\n\n") +
                                       DizionMsg(633),
                                   ui::vbQuestion | ui::vbYesNo, zavroTitle) != ui::vbYes) {
                        finish();
                        return;
                    }
                    ui::setMousePointerHourglass();
                    continue;
                }
                const AttachmentLink link = attachmentLink(sheet);
                showStep(QStringLiteral("Document loading [") + code + QStringLiteral("] ..."));
                // The row points to the sheet where it lies, hence PROPRIO 0, and takes over the
                // RIFSP of the job line. Each row is written on its own, so leaving the loop early
                // doesn't undo earlier rows.
                const db::RecordsetPtr list = DatDocc->Recordset();
                if (!list || BlockDBAdo(BlockAppend, list, QString(), lockFlag_) != 0)
                    return;
                (*list)[QStringLiteral("TIPOSQL")].setValue(RifTabSQL);
                (*list)[QStringLiteral("NUMERO_DOC")].setValue(qlonglong(vb::Val(TextRif->text())));
                (*list)[QStringLiteral("TIPODOC")].setValue(
                    ActiveBarDocc->Bands(doccBand).Tools(QStringLiteral("Tipo Doc.")).Text());
                (*list)[QStringLiteral("RETE")].setValue(link.rete);
                (*list)[QStringLiteral("PATHH")].setValue(link.pathh);
                (*list)[QStringLiteral("PROPRIO")].setValue(0);
                (*list)[QStringLiteral("DATARIF1")].setValue(GSession().DataLavoro);
                (*list)[QStringLiteral("CNC")].setValue(QStringLiteral("C"));
                (*list)[QStringLiteral("RIFSP")].setValue(
                    qlonglong(vb::Val(lines->value(QStringLiteral("RIFSP")).toString())));
                if (BlockDBAdo(BlockWrite, list, QString(), lockFlag_) != 0)
                    return;
                // Counted after a successful write, so the final message gives the rows really
                // added.
                ++count;
            }
            finish();
        });
    Q_UNUSED(countShown);
    // Removes the progress text, which the current-row handler couldn't replace while busy_ was
    // set.
    LabelFile1->clear();
    ui::setMousePointerDefault();
}

// Opens the window for one owner record and returns when it is closed. The rows are selected
// first, then the window gets its fields and tool states, and it is shown last, because its
// handlers read those fields.
void ApriDocAllegati(const QString &callerCode, const QString &databaseFile, const QString &table,
                     const QString &ownerKind, const QVariant &record, const QVariant &partyCode, short editFlag)
{
    ui::setMousePointerHourglass();
    frmGestDocc window;
    atRoutineBoundary(QString(), [&] {
        // The registry holds a pointer to a local object. The window is declared outside the block
        // so that it still exists when the entry is removed at the end, whichever way the block is
        // left.
        GWindows().Finestre.add(QStringLiteral("Duecento"), &window);
        window.setWindowTitle(DizionMsg(1439));
        QString extra;
        QVariantList extraValues;
        QString key = QStringLiteral("NUMERO_DOC");
        QVariant number = qlonglong(vb::Val(record.toString()));
        QString tableName = table;
        // editFlag -1 means editable. Filling documents needs that too, but it is also switched
        // off for callers 3001 and 5001 and for table names with the marker handled below.
        bool fill = editFlag == -1 && callerCode != QLatin1String("3001");
        const QString party = partyCode.toString().trimmed();
        if (callerCode == QLatin1String("204") && vb::Val(party) > 0) {
            extra = QStringLiteral(" AND CODICE_CF = ?");
            extraValues << qlonglong(vb::Val(party));
        }
        // This caller identifies its rows by the party code as text in NUMERO_DOC1 instead of the
        // record number.
        if (callerCode == QLatin1String("5001")) {
            key = QStringLiteral("NUMERO_DOC1");
            number = party;
            fill = false;
        }
        // A trailing lower-case x is not part of the table's name but a sign that documents must
        // not be filled: "tbDoccx" opens tbDocc with fill off.
        if (tableName.endsWith(u'x')) {
            tableName.chop(1);
            fill = false;
        }
        QVariantList values;
        QString condition;
        if (!ownerKind.isEmpty()) {
            condition = QStringLiteral("TIPOSQL = ? AND ");
            values << ownerKind;
        }
        condition += key + QStringLiteral(" = ?") + extra;
        // The order must follow the placeholders: the owner kind if there is one, then the key,
        // then the extra party condition.
        values << number << extraValues;
        QString file = databaseFile;
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        // If the rows can't be opened the window isn't shown. The connection and the recordset are
        // locals of this block and stay alive because showModal is called inside it.
        if (ApriDBAdo(&window, window.DatDocc, file,
                      QStringLiteral("SELECT * FROM ") + tableName + QStringLiteral(" WHERE ") + condition +
                          QStringLiteral(" ORDER BY SQZ"),
                      connection, rows, values) != 0)
            return;
        // Set only after the rows are open; from here on a change of the attachment type list
        // starts a query.
        window.setTag(callerCode);
        window.RifTabDB = tableName;
        window.RifTabSQL = ownerKind;
        window.TextRif->setText(record.toString());
        window.TextRif1->setText(party);
        window.databaseFile = databaseFile;
        const bool editable = editFlag == -1;
        window.editFlag = editable;
        window.fillFlag = fill;
        window.GridDocc->setAllowUpdate(editable);
        window.GridDocc->Columns(doccColumn::productSheet).setVisible(callerCode == QLatin1String("3000"));
        ui::Band &band = window.ActiveBarDocc->Bands(doccBand);
        if (!editable)
            band.Tools(QStringLiteral("Nuovo")).setEnabled(false);
        for (const char *tool : {"Tipo Doc.", "Elimina"})
            band.Tools(QString::fromUtf8(tool)).setEnabled(editable);
        // The click handler tests for an administrator again, since a window opened through
        // "Modelli" doesn't pass through this line.
        band.Tools(QStringLiteral("Config.")).setEnabled(editable && doccAdministrator());
        // The constructor disabled "Modelli" and "Compila SP". They are enabled only for the
        // caller that can use them, so other callers need no line here.
        if (callerCode == QLatin1String("5001"))
            band.Tools(QStringLiteral("Modelli")).setEnabled(editable);
        band.Tools(QStringLiteral("Compila Dati")).setEnabled(fill);
        if (callerCode == QLatin1String("3000"))
            band.Tools(QStringLiteral("Compila SP")).setEnabled(fill);
        // Called by hand because a row move during opening came before the grid's editing right
        // was set. This pass fills the label and enables the drive list to match that right.
        window.DatDocc_MoveComplete();
        // showModal doesn't return until the window is closed, so the hourglass has to be taken
        // away before it.
        ui::setMousePointerDefault();
        window.showModal();
    });
    GWindows().Finestre.remove(QStringLiteral("Duecento"));
    ui::setMousePointerDefault();
}
