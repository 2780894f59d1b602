/*
 * Edits one row of a picking list directly in the host's recordset, to which the boxes are bound
 * through DatMovv. Leaving a dimension or price box runs CalcTotQta, which rewrites quantity and
 * total, while the buttons fill or clear the article, drawing, list type and supplier columns. The
 * writing methods share a pattern: check the read-only flag and the current row, lock with
 * BlockDBAdo, set fields, then usually Update. The host window is looked up by key for its
 * dimension unit and for its grid handler after an article change. DatMov, the header, only
 * supplies parameters to the supplier look-up.
 */
#include "documents/rowwindows/frmDetRigLP.h"

#include "core/DataAccess.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/SeekXXX.h"
#include "platform/db/Session.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The key under which the host is found in GWindows().Finestre. volumeDivisor and ElabCodd both
// depend on it, so it has to match the key the host registers with.
const QString pickingListKey = QStringLiteral("Tremiladue");

// The row's boxes: column, caption, mask (or number format with "#"), grid position.
struct PickingRowBox {
    // The field is at once the bound column, the key in boxes_ and the tail of the object names.
    // The caption is read as UTF-8 because it may hold accents; field and mask are read as
    // Latin-1.
    const char *field, *caption, *mask;
    int row, column;
};
// Each entry becomes one bound box in the constructor. Field names must stay unique, since a
// duplicate would replace the earlier box in boxes_. Removing an entry that is asked for by name,
// such as PEZZI or AX, makes box() return null where the constructor dereferences it.
const PickingRowBox pickingRowBoxes[] = {
    {"CODICE1", "Tavola-Disegno", "", 0, 0},
    {"POSIZIONE", "Posizione", ">&&&", 0, 1},
    {"PEZZI", "N° Pezzi", "", 0, 2},
    {"CODICE", "Codice", "", 1, 0},
    {"NOTE", "Descrizione Articolo", "", 1, 1},
    {"DESCRIZION", "Denominazione", "", 2, 0},
    {"NOTE1", "Materiale-Note", "", 2, 1},
    {"DISEGNATORE", "Disegnatore", "", 2, 2},
    {"AX", "A x", "#,###.#0", 3, 0},
    {"BX", "B x", "#,###.#0", 3, 1},
    {"CX", "C x", "#,###.#0", 3, 2},
    {"PESOSP", "Peso Specifico", "#,###.###0", 4, 0},
    {"QUANTITA", "Q.tà Scaricata", "#,###.###0", 4, 1},
    {"UNITA_MIS1", "U.M.", "", 4, 2},
    {"POSIZIONE1", "Posizione (Item)", ">&&&", 5, 0},
    {"QUANTITA1", "Q.tà Evasione", "#,###.###0", 5, 1},
    {"CODICE_TLP", "Tipologia Lista Prelievo", "", 5, 2},
    {"CODICE_CF", "Fornitore", "", 6, 0},
    {"PREZZ_ACQU", "Totale Unitario", "#,###.#0", 6, 1},
    {"PREZZ_VEND", "Totale", "#,###.#0", 6, 2},
};

double pickingField(const db::RecordsetPtr &rs, const char *field)
{
    return rowWindowField(rs, QString::fromLatin1(field));
}

// Only changes the field of the current row; the caller must have locked the row before and calls
// Update afterwards when the change is to be stored at once.
void setPickingField(const db::RecordsetPtr &rs, const QString &field, const QVariant &value)
{
    (*rs)[field].setValue(value);
}

void setPickingField(const db::RecordsetPtr &rs, const char *field, const QVariant &value)
{
    setPickingField(rs, QString::fromLatin1(field), value);
}

} // namespace

// Builds the window from pickingRowBoxes, then connects the buttons and the calculations. The
// order matters: widgets and their object names come first, then setReadOnly, and the window texts
// last, because those reach the widgets by name.
frmDetRigLP::frmDetRigLP(QWidget *parent) : RowWindow(parent)
{
    setObjectName(QStringLiteral("frmDetRigLP"));
    setWindowTitle(QStringLiteral("Dettaglio riga (Lista Prelievo)"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    // Tools are told apart by the names given to addTool just above, so renaming one there means
    // renaming it here too.
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            leave();
    });
    outer->addWidget(ActiveBarPrc);
    // Hidden because it only binds the boxes to the host's current row; this window offers no
    // moving between rows.
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatMovv->hide();
    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();
    // The pairs hold the addresses of the member pointers, so the loop fills the members
    // themselves. Of the four, only Text3 is read in this window, by ElabCodd, as the number of
    // the chosen article.
    for (auto [text, name] : {std::pair{&Text1, "Text1"}, std::pair{&Text2, "Text2"}, std::pair{&Text3, "Text3"},
                              std::pair{&Text4, "Text4"}}) {
        *text = new QLineEdit(this);
        (*text)->setObjectName(QString::fromLatin1(name));
        (*text)->hide();
    }

    auto *g = new QGridLayout;
    outer->addLayout(g);
    for (const PickingRowBox &b : pickingRowBoxes) {
        auto *box = new ui::MaskEdBox(this);
        const QString field = QString::fromLatin1(b.field);
        box->setObjectName(QStringLiteral("Mask") + field);
        const QString mask = QString::fromLatin1(b.mask);
        // A text with both "#" and "." is a number format: "#,###.#0" goes to setFormat, ">&&&" to
        // setMask, and an empty text sets neither. A new number format without a decimal point
        // would therefore be taken for an input mask.
        if (mask.contains(u'#') && mask.contains(u'.'))
            box->setFormat(mask);
        else if (!mask.isEmpty())
            box->setMask(mask);
        box->setDataSource(DatMovv);
        box->setDataField(field);
        boxes_.insert(field, box);
        auto *cell = new QHBoxLayout;
        // the label is named after its box's field ("LabelPEZZI"), so that the window texts reach it
        auto *caption = new QLabel(QString::fromUtf8(b.caption));
        caption->setObjectName(QStringLiteral("Label") + field);
        cell->addWidget(caption);
        cell->addWidget(box);
        g->addLayout(cell, b.row, b.column);
    }
    // The same limit of 50 characters that ElabCodd applies when it copies the article's
    // description into NOTE.
    box(QStringLiteral("NOTE"))->setMaxLength(50);
    // six digits of pieces
    box(QStringLiteral("PEZZI"))->setMaxLength(6);
    // Takes the member pointer by reference, creates the button into it and returns it, so that
    // creation and placing fit in one call.
    const auto button = [&](QPushButton *&b, const char *name, const char *tip) {
        b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(CmdDisegno, "CmdDisegno", "Selezione Tavola-Disegno ..."));
    buttons->addWidget(button(CmdArticolo, "CmdArticolo", "Selezione Codice Articolo di Magazzino ..."));
    buttons->addWidget(button(CmdCancella, "CmdCancella", "Annulla riferimento articolo"));
    buttons->addWidget(button(CmdTipologia, "CmdTipologia", "Tipologie Liste Prelievo"));
    buttons->addWidget(button(CmdFornitore, "CmdFornitore", "Elenco Fornitori dell'Articolo ..."));
    outer->addLayout(buttons);
    // Must follow the creation of all boxes and buttons, because it touches every one of them.
    // Even with false it has an effect: the three boxes filled by look-ups become read-only.
    setReadOnly(false);

    connect(CmdDisegno, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(CmdArticolo, &QPushButton::clicked, this, [this] { ElabCodd(); });
    connect(CmdCancella, &QPushButton::clicked, this, [this] { clearArticle(); });
    connect(CmdFornitore, &QPushButton::clicked, this, [this] { supplierList(); });
    // The chosen list type is written through the recordset handed to SeekXXX, hence the check for
    // a current row before it opens.
    connect(CmdTipologia, &QPushButton::clicked, this, [this] {
        if (!readOnly_ && rowWindowOnRow(DatMovv->Recordset()))
            SeekXXX(QStringLiteral("Tipologie Liste Prelievo"), this, DatMovv->Recordset(), QString());
    });
    // the dimensions and the specific weight give the quantity; the quantity and the unit
    // price the total; the pieces, the total and the fulfilment quantity are only numbers
    for (const char *field :
         {"AX", "BX", "CX", "PESOSP", "QUANTITA", "PREZZ_ACQU", "PEZZI", "PREZZ_VEND", "QUANTITA1"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(field));
        const QString f = QString::fromLatin1(field);
        // The replacement text passed to VerifNumMask: a quantity falls back to 1, every other
        // figure to 0.
        const QString fallback = f == QLatin1String("QUANTITA") ? QStringLiteral("1") : QStringLiteral("0");
        connect(b, &ui::MaskEdBox::Validate, this, [b, fallback](bool &) {
            if (b->DataChanged())
                VerifNumMask(*b, fallback);
        });
        // A dimension or the specific weight recalculates the quantity and then the total. A
        // quantity or unit price typed by hand recalculates the total alone, since mode 0 would
        // overwrite the typed quantity with the product of the dimensions.
        if (f == QLatin1String("AX") || f == QLatin1String("BX") || f == QLatin1String("CX") ||
            f == QLatin1String("PESOSP"))
            connect(b, &ui::MaskEdBox::LostFocus, this, [this] { CalcTotQta(0); });
        else if (f == QLatin1String("QUANTITA") || f == QLatin1String("PREZZ_ACQU"))
            connect(b, &ui::MaskEdBox::LostFocus, this, [this] { CalcTotQta(1); });
    }
    // The control's own error display is suppressed in every case. Error 383 is dropped silently
    // and any other number is shown in this program's message box.
    connect(DatMovv, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancelDisplay) {
        cancelDisplay = true;
        if (number != 383)
            ui::MsgBox(QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
                       ui::vbCritical, zavroTitle);
    });
    // Runs last so that DizionForm finds the labels and buttons under their final object names.
    // The decimal handling then goes over the eight figures with decimals; the number of pieces is
    // left out.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize"), [&] {
        DizionForm(0, objectName(), this);
        for (const char *field : {"AX", "BX", "CX", "PESOSP", "QUANTITA", "QUANTITA1", "PREZZ_ACQU", "PREZZ_VEND"}) {
            QString text;
            GestNumDecD(*box(QString::fromLatin1(field)), text);
        }
    });
}

// Sets the flag that the writing methods test before they touch the row, and brings boxes and
// buttons in line with it. It can be called again at any time to switch the window over.
void frmDetRigLP::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // These three stay read-only in an editable window too, because their values come from
    // look-ups: the unit from the article, the list type and the supplier from their buttons.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        it.value()->setReadOnly(readOnly || it.key() == QLatin1String("UNITA_MIS1") ||
                                it.key() == QLatin1String("CODICE_TLP") || it.key() == QLatin1String("CODICE_CF"));
    for (QPushButton *b : {CmdDisegno, CmdArticolo, CmdCancella, CmdTipologia, CmdFornitore})
        b->setEnabled(!readOnly);
}

// Reads the unit from the host at each call, so a change of the "UM" tool counts from the next
// calculation on. The text is trimmed and lowered first, so " CM " matches "cm". Without a host,
// without the tool or with another unit, the last return applies.
double frmDetRigLP::volumeDivisor() const
{
    // the unit of the dimensions: the host's tool "UM" of its band "Principale"
    QString unit;
    // All toolbars of the host are searched without stopping at the first hit; if several had the
    // tool, the last one would decide.
    if (QWidget *host = GWindows().Finestre.item(pickingListKey))
        for (ui::CommandBar *bar : host->findChildren<ui::CommandBar *>())
            if (ui::Tool *tool = bar->findTool(QStringLiteral("Principale"), QStringLiteral("UM")))
                unit = tool->Text().trimmed().toLower();
    if (unit == QLatin1String("dm"))
        return 10000;
    if (unit == QLatin1String("cm"))
        return 100000;
    return 1000000;
}

// Works from the figures shown in the boxes rather than from the stored fields. With the divisor
// 1000000 and two decimals, A 100, B 50, C 20 and weight 7.84 give 100000 × 7.84 / 1000000 =
// 0.784, rounded to 0.78; four pieces make 3.12, and at a unit price of 2.50 the total is 7.80.
void frmDetRigLP::CalcTotQta(int mode)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcTotQta()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        // Losing the focus also happens in a read-only window or with no current row, and neither
        // may lead to a write.
        if (readOnly_ || !rowWindowOnRow(rs))
            return;
        // A box whose text gives no number counts as 0.
        const auto shown = [&](const char *field) {
            return rowWindowNumber(box(QString::fromLatin1(field))).value_or(0);
        };
        // In mode 1 this shown quantity is used as it stands; in mode 0 it is discarded and built
        // again from A.
        double quantity = shown("QUANTITA");
        // A is the starting factor, so without it the product stays 0. B, C and the weight are
        // skipped when they are 0, which lets a row with only a length keep that length as its
        // quantity.
        if (mode != 1) {
            quantity = 0;
            if (shown("AX") > 0)
                quantity = shown("AX");
            if (shown("BX") > 0)
                quantity = shown("BX") * quantity;
            if (shown("CX") > 0)
                quantity = shown("CX") * quantity;
            // Division and rounding happen only when there is a specific weight. Rounding comes
            // before the pieces, so the total weight is a whole multiple of the rounded weight of
            // one piece.
            if (shown("PESOSP") > 0)
                quantity = ArrotDec(shown("PESOSP") * quantity / volumeDivisor(), GCurrency().NumDec);
            // Zero or one piece leaves the quantity as it is, so an empty box does not wipe out
            // the result.
            if (shown("PEZZI") > 1)
                quantity = shown("PEZZI") * quantity;
        }
        // A lock that is not granted ends the calculation with the row unchanged.
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        if (mode != 1)
            setPickingField(rs, "QUANTITA", quantity);
        setPickingField(rs, "PREZZ_VEND", shown("PREZZ_ACQU") * quantity);
        rs->Update();
    });
}

// Common gate of the article and drawing buttons. It writes nothing; a read-only window or a
// missing row counts as a refusal without any question.
bool frmDetRigLP::mayChangeArticle()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (readOnly_ || !rowWindowOnRow(rs))
        return false;
    if (pickingField(rs, "ELAB") != 0 || pickingField(rs, "LAVORATO") != 0 || pickingField(rs, "TEMPOCNS1") > 0)
        return ui::MsgBox(DizionMsg(688), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
    return true;
}

// Copies a warehouse article into the row in one locked edit. The article and its preferred
// supplier are read before the lock, so a cancelled choice or an unknown number leaves the row
// untouched.
void frmDetRigLP::ElabCodd()
{
    if (!mayChangeArticle())
        return;
    atRoutineBoundary(QStringLiteral("Sect. ElabCodd()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        // the warehouse article, chosen in the article picker (caller code "2010")
        Text3->clear();
        // The picker is requested by name; the list of argument types is part of the request and
        // has to agree with the call below.
        const auto seekAA =
            windowRequest<void(QWidget *, const QString &, const QString &, const QString &)>(QStringLiteral("SeekAA"));
        if (!seekAA)
            throw std::runtime_error("The article picker is not available.");
        // The picker hands the article number back through Text3, which is read straight after the
        // call. Text3 was cleared before, so a picker closed without a choice yields 0 instead of
        // the number from an earlier one.
        seekAA(this, QStringLiteral("2010"), QStringLiteral("1"), QString());
        const qlonglong number = Text3->text().trimmed().toLongLong();
        if (number == 0)
            return;
        const auto articles =
            db::pooledSession(connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")));
        // The lambda a() below addresses the result by position, from NUMERO at 0 to DIST at 8.
        // Adding or moving a column here shifts those positions.
        const db::QueryResult article = articles->execute(
            QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION, PESONETTO, TARA, UNITA_MIS1, CODICE_CF, PREZZ_VEN1, "
                           "DIST FROM tbArticoli WHERE NUMERO = ?"),
            {number});
        if (article.rowCount == 0)
            return;
        const auto a = [&](int column) { return article.cells.value(column); };
        const db::QueryResult preferred = articles->execute(
            QStringLiteral("SELECT CODICE_CF, CODICE1 FROM tbArtForn WHERE NUMERO = ? AND CNT = 'x'"), {number});
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        setPickingField(rs, "NUMERO", a(0));
        setPickingField(rs, "CODICE", a(1));
        // A denomination already in the row is kept. NOTE, in contrast, always takes the new
        // article's description, cut to 50 characters.
        if (rs->value(QStringLiteral("DESCRIZION")).toString().trimmed().isEmpty())
            setPickingField(rs, "DESCRIZION", a(2));
        // An empty quantity becomes 1 before it is used as a factor below, otherwise weight, tare
        // and total would all come out as 0.
        if (pickingField(rs, "QUANTITA") == 0)
            setPickingField(rs, "QUANTITA", 1);
        const double quantity = pickingField(rs, "QUANTITA");
        // A null net weight or tare in the article leaves the row's present value alone.
        if (!a(3).isNull())
            setPickingField(rs, "PESOSP", quantity * a(3).toDouble());
        if (!a(4).isNull())
            setPickingField(rs, "TARA", quantity * a(4).toDouble());
        setPickingField(rs, "UNITA_MIS1", a(5));
        setPickingField(rs, "NOTE", a(2).toString().left(50));
        // The article's own supplier goes in first, or 0 when it has none, and the preferred
        // supplier replaces it if one was found. CODICE11 is blanked in between, so the previous
        // article's supplier code cannot remain.
        setPickingField(rs, "CODICE_CF", a(6).isNull() ? QVariant(0) : a(6));
        setPickingField(rs, "CODICE11", QString());
        if (preferred.rowCount > 0) {
            setPickingField(rs, "CODICE_CF", preferred.cells.value(0));
            if (!preferred.cells.value(1).isNull())
                setPickingField(rs, "CODICE11", preferred.cells.value(1));
        }
        // A null price reads as 0. With a quantity of 3 and a price of 4.20 the total becomes
        // 12.60.
        const double price = a(7).toDouble();
        setPickingField(rs, "PREZZ_ACQU", price);
        setPickingField(rs, "PREZZ_VEND", quantity * price);
        setPickingField(rs, "PREZZ_ORIG", price);
        setPickingField(rs, "DIST", a(8).toInt());
        // Cleared before the new centres are set: an article with two centres would otherwise keep
        // the third and fourth of the one before.
        for (const char *centre : {"CODCENTROC1", "CODCENTROC2", "CODCENTROC3", "CODCENTROC4"})
            setPickingField(rs, centre, 0);
        // an assembly: the first four work centres of its work cycle
        if (a(8).toInt() != 0) {
            const db::QueryResult bill =
                articles->execute(QStringLiteral("SELECT ORD, CODSCH FROM tbDist WHERE NUMERO = ?"), {number});
            if (bill.rowCount > 0) {
                // The bill's ORD flag selects the sort column of the work cycle, ORD when set and
                // SQZ when not. Only these two fixed names are joined to the statement; the
                // cycle's code travels as a parameter.
                const bool ordered = bill.cells.value(0).toInt() != 0;
                const db::QueryResult centres =
                    articles->execute(QStringLiteral("SELECT TOP(4) CODICE_CC FROM tbFass WHERE CODICE = ? ORDER BY ") +
                                          (ordered ? QStringLiteral("ORD") : QStringLiteral("SQZ")),
                                      {bill.cells.value(1)});
                // The query returns a single column, so cell i is the centre of row i; i = 0 goes
                // to CODCENTROC1 and i = 3 to CODCENTROC4.
                for (int i = 0; i < centres.rowCount && i < 4; ++i)
                    setPickingField(rs, QStringLiteral("CODCENTROC%1").arg(i + 1), centres.cells.value(i));
            }
        }
        // The row is stored and pending events are handled before the host is called, so its
        // handler finds the new article in place. If the host cannot be called, the exception
        // comes after the save and the row keeps the article.
        rs->Update();
        QApplication::processEvents();
        // the picking list's own handling of a changed article column
        QWidget *host = GWindows().Finestre.item(pickingListKey);
        // The handler is called by name at run time: it must be invokable with three int
        // arguments, and renaming it in the host shows up only here, as the exception below.
        if (!host ||
            !QMetaObject::invokeMethod(host, "GridMovv_BeforeColUpdate", Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(int, 8)))
            throw std::runtime_error("Object required: no picking list window takes the row.");
    });
}

// Splits the chosen path into three columns. "D:\Disegni\ab12.rev2.dwg" gives the code "AB12", the
// path "\Disegni\ab12.rev2.dwg" and the drive "D:", the last only if UnitaDati starts with another
// letter.
void frmDetRigLP::Command7_Click()
{
    if (!mayChangeArticle())
        return;
    QString code, drive, path;
    const QString start = GFolders().PathAllegati3;
    atRoutineBoundary(QStringLiteral("Sect. Command7_Click() [") + start + u']', [&] {
        QString filter = QStringLiteral("... (*.*)|*.*");
        QString title = zavroTitle;
        QString folder = start;
        const FileChoice choice = askForFile(QStringLiteral("O"), filter, title, folder);
        // a path too long (message 587 shown) or a failed dialog changes nothing; no file chosen
        // clears the drawing
        if (choice.end == FileChoiceEnd::Refused || choice.end == FileChoiceEnd::Failed)
            return;
        path = choice.path;
        if (!path.isEmpty()) {
            // Both separators are accepted. If neither occurs, the two searches give -1 and the
            // name starts at 0, so the whole text is taken.
            const QString name = path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
            // The code ends at the first dot, not at the last, and a name without a dot is taken
            // whole.
            code = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
            // Only a path that begins with a letter and a colon is split; a network path stays
            // complete in PATHH and RETE stays empty.
            if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) {
                if (path.left(1).toUpper() != GFolders().UnitaDati.trimmed().left(1).toUpper())
                    drive = path.left(2);
                path = path.mid(2);
            }
        }
        const db::RecordsetPtr rs = DatMovv->Recordset();
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        // With no file chosen the three texts are still empty, and writing them is what clears the
        // drawing.
        setPickingField(rs, "CODICE1", code.toUpper());
        setPickingField(rs, "RETE", drive);
        setPickingField(rs, "PATHH", path);
        setPickingField(rs, "QUANTITA", 1);
        rs->Update();
    });
}

// Takes the article out of the row after a confirmation. The drawing columns and the quantity are
// not among the fields reset here.
void frmDetRigLP::clearArticle()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (readOnly_ || !rowWindowOnRow(rs))
        return;
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    // A row that already has a first work centre needs a second confirmation, with No as the
    // default button.
    if (pickingField(rs, "CODCENTROC1") > 0 &&
        ui::MsgBox(DizionMsg(694), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2, zavroTitle) != ui::vbYes)
        return;
    atRoutineBoundary(QString(), [&] {
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        for (const char *zero :
             {"NUMERO", "PESOSP", "CODICE_CF", "PREZZ_ACQU", "SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_VEND", "DIST",
              "TARA", "CODCENTROC1", "CODCENTROC2", "CODCENTROC3", "CODCENTROC4"})
            setPickingField(rs, zero, 0);
        for (const char *blank : {"CODICE", "UNITA_MIS1", "DESCRIZION", "NOTE"})
            setPickingField(rs, blank, QString());
        // This one is reset to 1, not to 0 like the other figures.
        setPickingField(rs, "UNITA_MIS2", 1);
        // the row stays in edit: the next save stores it
    });
}

void frmDetRigLP::supplierList()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (readOnly_ || !rowWindowOnRow(rs))
        return;
    // Remembered before the look-up so that the result can be compared. With 120 before, a return
    // with 120 sets the supplier to 0, while a return with 45 keeps 45; a row that had none is not
    // touched.
    const qlonglong before = rs->value(QStringLiteral("CODICE_CF")).toLongLong();
    const db::RecordsetPtr header = DatMov->Recordset();
    // Gives an empty text when the header has no current row or lacks the column, so the look-up
    // can open for hosts with a different header.
    const auto headerText = [&](const char *field) {
        return rowWindowOnRow(header) && header->fields().indexOf(QString::fromLatin1(field)) >= 0
                   ? header->value(QString::fromLatin1(field)).toString()
                   : QString();
    };
    const auto seek = windowRequest<void(const QString &, const QString &, const QString &, const QVariant &,
                                         const QVariant &, bool)>(QStringLiteral("SeekArtForn"));
    if (!seek)
        return;
    seek(QStringLiteral("3002"), headerText("TIPO_CAUS"), headerText("CLFR_CAUS"), rs->value(QStringLiteral("NUMERO")),
         QStringLiteral("0"), true);
    // the row's own supplier chosen again: the row is left without one
    if (rowWindowOnRow(rs) && rs->value(QStringLiteral("CODICE_CF")).toLongLong() == before && before != 0)
        atRoutineBoundary(QString(), [&] {
            short noLock = 0;
            if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
                return;
            setPickingField(rs, "CODICE_CF", 0);
            rs->Update();
        });
}

// A read-only window has nothing to store and is simply hidden; an editable one goes through the
// common leaving routine with its toolbar and rows.
void frmDetRigLP::leave()
{
    if (readOnly_) {
        hide();
        return;
    }
    leaveRowWindow(*this, ActiveBarPrc, DatMovv);
}

// The runner is static and belongs to the window class, so setting it affects every later
// showModal of this class, whichever instance is shown.
void frmDetRigLP::setModalRunner(std::function<void(frmDetRigLP &)> runner)
{
    RowWindowModal<frmDetRigLP>::runner() = std::move(runner);
}

void frmDetRigLP::showModal()
{
    RowWindowModal<frmDetRigLP>::show(*this);
}
