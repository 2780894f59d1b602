/*
 * Shows the latest sale prices stored in tbUltVend, joined to their articles, and lets the user
 * search, correct, purge and print them, or pick one for the article picker. ElabArtMgUPV prepares
 * the window: it builds the statement, condition and bound values, opens the catalogues, shows the
 * window modally and, for a caller, takes the picked row and unloads it. Searches, reloads and the
 * panel under the grid work from that shared statement and from DatUV's current row. Changes go to
 * tbUltVend by the row's SQZ key over a short-lived connection of their own, after which the list
 * is read again where rows were removed. The window's Tag carries the mode, and still holding its
 * full text at the end means a row was picked.
 */
#include "articles/frmPrdUV.h"

#include "articles/engine/LastSalePrices.h"
#include "articles/engine/LastSalesHistory.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "lookup/SeekCF.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Dates.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/StampRpt.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

// One runner serves all the windows. As a function-local static it is built on first use, so it
// does not depend on the order in which other static objects start; while it is empty, showModal
// runs the real dialog loop.
std::function<void(frmPrdUV &)> &prdUVModalRunner()
{
    static std::function<void(frmPrdUV &)> runner;
    return runner;
}

// The object name matters beyond debugging: controls are looked up by it, as ElabArtMgUPV does
// with "DatArticol" on the calling sheet. The parent owns the new widget, so nothing here deletes
// it.
template <typename T> T *prdUVNamed(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

const QString prdUVGeneralTag = QStringLiteral("Ultimi Prezzi di Vendita");

// The columns of the list: field, caption, width in twips.
struct PrdUVColumn {
    const char *field;
    const char *caption;
    int width;
};
// The order is a contract, because the rest of the code addresses columns by position: 3 to 9 are
// the list price, discounts and factors, 10 is the computed total, 11 the quantity and 15 the
// purchase price. A column inserted in the middle would shift all of those indexes.
const PrdUVColumn prdUVColumns[] = {{"CODICE", "Codice", 1700},     {"DESCRIZION", "Descrizione", 3600},
                                    {"UNITA_MIS1", "U.M.", 500},    {"PREZZ_LIST", "Listino", 1100},
                                    {"SCON_RICAR", "Sc.%", 700},    {"SCONTO1", "2°Sc.%", 700},
                                    {"SCONTO2", "3°Sc.%", 700},     {"FATMLT1", "F.M.", 700},
                                    {"FATMLT2", "2° F.M.", 700},    {"FATMLT3", "3° F.M.", 700},
                                    {"PREZZ_VEND", "Totale", 1100}, {"QUANTITA", "Q.tà", 900},
                                    {"VAR", "Variante 1", 1100},    {"VAR1", "Variante 2", 1100},
                                    {"DATA", "Data", 1100},         {"PREZZ_ORIG", "Acquisto", 1100}};

// Spaces count as blank, a stored zero does not: "   " gives true, while 0 turns into the text "0"
// and gives false.
bool prdUVBlank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// The rows of `statement` for one code, as the hidden data control `data` (the panel's
// customer or payment) holds them.
db::RecordsetPtr prdUVRead(ui::DataControl *data, const QString &statement, qlonglong code)
{
    // The control's connection string must be set before this runs; ElabArtMgUPV does that while
    // opening the catalogues. An unknown code gives an empty recordset, so callers test Eof before
    // reading a field.
    auto rows = std::make_shared<db::Recordset>();
    rows->Open(statement, data->ConnectionString(), db::adOpenKeyset, db::adLockReadOnly, {code});
    data->setRecordset(rows);
    return rows;
}

} // namespace

frmPrdUV::frmPrdUV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdUV"));
    setWindowTitle(prdUVGeneralTag);
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);

    ActiveBarPrc = prdUVNamed<ui::CommandBar>(this, "ActiveBarPrc");
    ui::Band &band = ActiveBarPrc->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    // Each entry is name, tooltip and picture. The name is the key that ActiveBarPrc_ToolClick and
    // tool() compare, so a changed name needs the same change there. "Nomin. Cli." has no action
    // of its own: its caption is emptied whenever the customer filter is removed.
    const char *const tools[][3] = {{"Cancella", "Cancella", "Delete"},
                                    {"Scarica", "Scarica", "Download"},
                                    {"Scarica Corrisp.", "Scarica Corrispondenze", "Purge"},
                                    {"Ins. Nomin.", "Ins. Nominativo (F2)", "Customer"},
                                    {"Nomin. Cli.", "", ""},
                                    {"Stampa", "Stampa", "Print"},
                                    {"Uscita", "Uscita (Esc)", "Exit"}};
    for (const auto &t : tools)
        band.addTool(QString::fromUtf8(t[0]), ui::ButtonTool, QString::fromUtf8(t[2]))
            .setToolTipText(QString::fromUtf8(t[1]));

    auto *searchLabel = prdUVNamed<QLabel>(this, "Label7");
    searchLabel->setText(QStringLiteral("Ricerca per ..."));
    MaskEdBox52 = prdUVNamed<ui::MaskEdBox>(this, "MaskEdBox52");
    MaskEdBox52->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox53 = prdUVNamed<ui::MaskEdBox>(this, "MaskEdBox53");
    MaskEdBox53->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox1 = prdUVNamed<ui::MaskEdBox>(this, "MaskEdBox1");
    MaskEdBox1->setToolTipText(QStringLiteral("Ricerca per ... (da data)"));
    MaskEdBox2 = prdUVNamed<ui::MaskEdBox>(this, "MaskEdBox2");
    MaskEdBox2->setToolTipText(QStringLiteral("Ricerca per ... (a data)"));
    for (ui::MaskEdBox *box : {MaskEdBox1, MaskEdBox2})
        box->setMaximumWidth(ui::twipsToPixels(1200));

    DatUV = prdUVNamed<ui::DataControl>(this, "DatUV");
    DatUV->setCaption(QStringLiteral("    Record  0 / 0"));
    GridUV = prdUVNamed<ui::DataGrid>(this, "GridUV");
    GridUV->setDataSource(DatUV);
    for (const PrdUVColumn &c : prdUVColumns)
        GridUV->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption)).setWidth(c.width);
    GridUV->setHoldLayout(true);
    GridUV->setAllowUpdate(true);
    // the code cannot be edited
    GridUV->Columns(0).setLocked(true);
    for (int c : {1, 2})
        GridUV->Columns(c).setLocked(true);

    Frame1 = prdUVNamed<QFrame>(this, "Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    Label1 = prdUVNamed<QLabel>(Frame1, "Label1");
    Label2 = prdUVNamed<QLabel>(Frame1, "Label2");
    Label3 = prdUVNamed<QLabel>(Frame1, "Label3");
    Label4 = prdUVNamed<QLabel>(Frame1, "Label4");
    Label5 = prdUVNamed<QLabel>(Frame1, "Label5");
    Label6 = prdUVNamed<QLabel>(Frame1, "Label6");
    Image1 = prdUVNamed<QLabel>(Frame1, "Image1");
    DatCF = prdUVNamed<ui::DataControl>(Frame1, "DatCF");
    DatCF->hide();
    DatPagam = prdUVNamed<ui::DataControl>(Frame1, "DatPagam");
    DatPagam->hide();
    // Hidden store for the customer filter: VerSql and the report read a customer code from it,
    // and a blank or non-numeric text counts as 0, which means no filter.
    Text2 = prdUVNamed<QLineEdit>(Frame1, "Text2");
    Text2->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ActiveBarPrc);
    auto *search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(MaskEdBox52);
    search->addWidget(MaskEdBox53, 1);
    search->addWidget(MaskEdBox1);
    search->addWidget(MaskEdBox2);
    layout->addLayout(search);
    layout->addWidget(GridUV, 1);
    auto *panel = new QVBoxLayout(Frame1);
    panel->addWidget(DatUV);
    // the customer's name, address and contact on the left; the document, and the payment
    // under it, on the right; shown as stored, never as markup
    auto *labels = new QGridLayout;
    int place = 0;
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5, Label6}) {
        label->setTextFormat(Qt::PlainText);
        // Fills the grid column by column, three labels each: Label3 is place 2 and lands in row
        // 2, column 0, Label4 is place 3 and lands in row 0, column 1.
        labels->addWidget(label, place % 3, place / 3);
        ++place;
    }
    labels->setColumnStretch(0, 1);
    labels->setColumnStretch(1, 1);
    labels->addWidget(Image1, 0, 2, 3, 1);
    panel->addLayout(labels);
    layout->addWidget(Frame1);
    resize(ui::twipsToPixelsSize(14880, 9105));
    setMinimumSize(ui::twipsToPixelsSize(15000, 9615) / 2);

    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, &frmPrdUV::ActiveBarPrc_ToolClick);
    connect(GridUV, &ui::DataGrid::AfterColUpdate, this, &frmPrdUV::GridUV_AfterColUpdate);
    // Refuses a change to the code even if one gets past the column's lock.
    connect(GridUV, &ui::DataGrid::BeforeColUpdate, this, [](int column, const QVariant &, bool &cancel) {
        if (column == 0)
            cancel = true;
    });
    connect(GridUV, &ui::DataGrid::KeyPress, this, [this](int &key) {
        // a point typed in a number column is the decimal comma
        const int c = GridUV->Col();
        if (key == '.' && c >= 3 && c <= 11)
            key = ',';
    });
    connect(GridUV, &ui::DataGrid::MouseUp, this, [this](int button, int shift) { AdoGCMouse(DatUV, shift, button); });
    // Hiding the window is how a row is picked: Tag stays as it was and the row stays current,
    // which is what ElabArtMgUPV checks once showModal returns. Where "Cancella" is hidden there
    // is nothing to pick, so the double click does nothing.
    connect(GridUV, &ui::DataGrid::DblClick, this, [this] {
        if (Tag.endsWith(QLatin1String("(Articoli)")) && tool(QStringLiteral("Cancella")).Visible())
            hide();
    });
    // The record counter follows each move, but the panel is left alone while the grid's Tag is
    // "0". ScaricaUltVend sets that mark so that its mass deletion and reload do not read customer
    // and payment again for passing rows.
    connect(DatUV, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatUV, reason);
        if (GridUV->Tag() != QLatin1String("0"))
            VisDati();
    });
    for (ui::DataControl *control : {DatUV, DatCF, DatPagam})
        connect(control, &ui::DataControl::Error, this, [](long number, const QString &description, bool &cancel) {
            // Cancelling keeps the control from handling the error itself; the message box here
            // takes its place, except for the two numbers that are passed over in silence.
            cancel = true;
            if (number != 383 && number != 7007)
                ui::MsgBox(QStringLiteral("[Error]  ") + QString::number(number) + QStringLiteral(" - ") + description,
                           ui::vbOKOnly);
        });
    for (ui::MaskEdBox *box : {MaskEdBox52, MaskEdBox53}) {
        // With neither server queries nor search on leaving the box, a search starts afresh each
        // time the box is entered. In the other two settings the earlier text stays so that it can
        // be refined.
        connect(box, &ui::MaskEdBox::GotFocus, this, [box] {
            if (!GOptions().QrySel && !GOptions().RicTab)
                box->setText(QString());
        });
        connect(box, &ui::MaskEdBox::Change, this, [this, box] { searchBoxChanged(box); });
        connect(box, &ui::MaskEdBox::LostFocus, this, [this, box] {
            if (GOptions().RicTab && !box->text().trimmed().isEmpty())
                VerSql();
        });
    }
    // A starting date is copied to the end date, so one typed date means that single day unless
    // the user changes the second box. The search over both dates then runs when the second box is
    // left.
    connect(MaskEdBox1, &ui::MaskEdBox::LostFocus, this, [this] {
        VerifDataUV(MaskEdBox1);
        if (!MaskEdBox1->text().trimmed().isEmpty())
            MaskEdBox2->setText(MaskEdBox1->text());
    });
    // Selects the first eight characters, so that typing replaces the copied date instead of
    // adding to it.
    connect(MaskEdBox2, &ui::MaskEdBox::GotFocus, this, [this] { MaskEdBox2->setSelection(0, 8); });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, [this] { VerifDataUV(MaskEdBox2); });
    // The filter lets Esc and the function keys work whichever control has the focus. This has to
    // stay after all the controls are built, since a widget created later would not be covered.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    atRoutineExit(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        // Each entry joins a tool name and a picture name with a comma, so the first part must
        // match a tool added above.
        IconList documents{QStringLiteral("Cancella,Delete"), QStringLiteral("Scarica,Download")};
        ActBarIco(ActiveBarPrc, QString(), documents, 1);
        IconList states{QStringLiteral("Scarica Corrisp.,Select"), QStringLiteral("Ins. Nomin.,Legend"),
                        QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), states, 0);
        IconList customers{QStringLiteral("Ins. Nomin.,Customer")};
        ActBarIco(ActiveBarPrc, QString(), customers, 2);
        if (GLocale().Iso != QLatin1String("IT"))
            InsTextTTT(MaskEdBox52->ToolTipText(), MaskEdBox53);
    });
    // the widths of codes and descriptions of the installation
    if (GOptions().DimCod > 0) {
        // DimCod is in twips, as the widths in the column table are, so the grid column takes it
        // unchanged while the search box needs it in pixels.
        GridUV->Columns(0).setWidth(GOptions().DimCod);
        MaskEdBox52->setMinimumWidth(ui::twipsToPixels(GOptions().DimCod));
    }
    if (GOptions().DimDes > 0)
        GridUV->Columns(1).setWidth(GOptions().DimDes);
    Tag0 = QStringLiteral("@/Zavro");
}

frmPrdUV::~frmPrdUV()
{
    // GWindows holds a pointer to this window from ElabArtMgUPV on; unloading here removes it
    // before the object is gone.
    Unload();
}

void frmPrdUV::setModalRunner(std::function<void(frmPrdUV &)> runner)
{
    prdUVModalRunner() = std::move(runner);
}

ui::Tool &frmPrdUV::tool(const QString &name)
{
    return ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(name);
}

// The mode is read from the end of Tag, so it holds only while Tag is intact: after "Uscita" has
// cleared it this answers false.
bool frmPrdUV::pickerMode() const
{
    return Tag.endsWith(QLatin1String("(Articoli)")) || Tag.endsWith(QLatin1String("(Magazzino)"));
}

bool frmPrdUV::hasCurrentRow() const
{
    // The order of the tests counts: a missing or closed recordset is ruled out before its
    // position is asked for. An empty list is at both Eof and Bof and so has no current row. The
    // Tag tested here is DatUV's, not the grid's.
    const db::RecordsetPtr rs = DatUV->Recordset();
    return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof() && DatUV->Tag() != QLatin1String("0");
}

QString frmPrdUV::orderedStatement(const QString &condition) const
{
    // The result starts after the word SELECT, so that a caller can put a TOP clause in front. The
    // condition is either empty or a complete " WHERE ..." with its leading space. Rows are
    // grouped by customer, then by code or description as OrdCD says, then by sale date.
    return StrAdo + condition + QStringLiteral(" ORDER BY tbUltVend.CODICE_CF, ") +
           (GOptions().OrdCD == 1 ? QStringLiteral("Codice") : QStringLiteral("Descrizion")) + QStringLiteral(", ") +
           lastSaleDateExpression(2);
}

void frmPrdUV::VisDati()
{
    // Remembers whether a caller had already set the hourglass; only a pointer that was normal on
    // entry is set back at the end, so a longer operation keeps its own.
    const bool hourglass = ui::isMousePointerHourglass();
    ui::setMousePointerHourglass();
    // Cleared before anything is read, so a row without customer, payment or document, or a code
    // no longer in its table, leaves blanks and not the texts of the row shown before.
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5, Label6})
        label->clear();
    atRoutineBoundary(QStringLiteral("Sect. VisDati()"), [&] {
        if (!hasCurrentRow())
            return;
        const db::RecordsetPtr rs = DatUV->Recordset();
        // A null customer code converts to 0 and skips the lookup, as a null payment code does
        // further down.
        const qlonglong customer = rs->value(QStringLiteral("X_CODICE_CF")).toLongLong();
        if (customer > 0) {
            const db::RecordsetPtr party =
                prdUVRead(DatCF,
                          QStringLiteral("SELECT NOMINATIVO, CAP, INDIRIZZO, LOCALITA, PROVINCIA, PERS_RIF, TELEFONO "
                                         "FROM tbClienti WHERE Codice = ?"),
                          customer);
            if (!party->Eof()) {
                const auto text = [&](const char *field) { return party->value(QString::fromLatin1(field)); };
                Label1->setText(text("NOMINATIVO").toString());
                // Builds postcode, street, town and province in that order, leaving out the parts
                // that are missing. Street and town are cut to 20 characters each to fit the
                // panel, so a street of 26 characters loses its last 6.
                QString address;
                if (!text("CAP").isNull())
                    address += text("CAP").toString().trimmed() + u' ';
                if (!text("INDIRIZZO").isNull())
                    address += text("INDIRIZZO").toString().trimmed().left(20) + u' ';
                if (!text("LOCALITA").isNull())
                    address += text("LOCALITA").toString().trimmed().left(20);
                if (!prdUVBlank(text("PROVINCIA")))
                    address += QStringLiteral(" (") + text("PROVINCIA").toString().trimmed() + u')';
                Label2->setText(address);
                QString contact = text("PERS_RIF").toString().trimmed().left(20);
                if (!prdUVBlank(text("TELEFONO")))
                    contact += QStringLiteral(" - ") + text("TELEFONO").toString().trimmed().left(15);
                Label3->setText(contact);
            }
        }
        const qlonglong payment = rs->value(QStringLiteral("CODICE_PAG")).toLongLong();
        if (payment > 0) {
            const db::RecordsetPtr term =
                prdUVRead(DatPagam, QStringLiteral("SELECT TIPO FROM tbPagam WHERE Codice_Pag = ?"), payment);
            if (!term->Eof())
                Label6->setText(term->value(QStringLiteral("TIPO")).toString());
        }
        // The document type decides the whole line: without it Label4 stays empty even if a number
        // is stored. Date and operator are added only when present, giving type, number, " - date"
        // and " (operator)".
        const QVariant kind = rs->value(QStringLiteral("TIPODOC"));
        if (!prdUVBlank(kind)) {
            QString document = DizionMsg(1015) + u' ' + kind.toString().trimmed() + QStringLiteral("  ") +
                               DizionMsg(952) + u' ' + rs->value(QStringLiteral("NUMDOC")).toString().trimmed();
            if (!prdUVBlank(rs->value(QStringLiteral("DATA"))))
                document += QStringLiteral(" - ") + rs->value(QStringLiteral("DATA")).toString().trimmed();
            if (!rs->value(QStringLiteral("OPERATORE")).isNull())
                document += QStringLiteral(" (") + rs->value(QStringLiteral("OPERATORE")).toString().trimmed() + u')';
            Label4->setText(document);
        }
        // the headings and columns of the row's pricing mode; a user who may not see purchase
        // prices never gets column 15
        if (!GOptions().NoSconti)
            for (int c : {5, 6})
                GridUV->Columns(c).setVisible(true);
        // RICARSCON is true for a discount row and false for a mark-up row. Captions and visible
        // columns belong to the whole grid but follow the current row, so they can change while
        // the user moves through a mixed list. Columns 5 and 6, shown again just before unless
        // NoSconti is set, are hidden once more for a mark-up row.
        const bool discountRow = rs->value(QStringLiteral("RICARSCON")).toBool();
        GridUV->Columns(3).setCaption(DizionMsg(discountRow ? 1114 : 1116));
        GridUV->Columns(4).setCaption(DizionMsg(discountRow ? 1115 : 1117));
        if (discountRow) {
            GridUV->Columns(15).setVisible(!GOptions().NoPrezAcq);
        } else {
            for (int c : {5, 6})
                GridUV->Columns(c).setVisible(false);
        }
    });
    if (!hourglass)
        ui::setMousePointerDefault();
}

void frmPrdUV::searchBoxChanged(ui::MaskEdBox *box)
{
    // Without RicTab each change of the text searches. With RicTab the search waits until the box
    // is left, but emptying the box acts at once, because the LostFocus handler ignores a blank
    // box.
    if (!GOptions().RicTab || box->text().trimmed().isEmpty())
        VerSql();
}

void frmPrdUV::VerifDataUV(ui::MaskEdBox *box)
{
    // a refused date ends here (VerifData answers 0); an accepted one searches
    if (!box->text().trimmed().isEmpty() && VerifData(*box, 0, 0, -1) == 0)
        return;
    VerSql();
}

// Two ways of searching share the same terms: with QrySel the list is read again from the database
// under the new condition, without it EsegueFindMltp looks for the match among the list's
// articles.
void frmPrdUV::VerSql()
{
    atRoutineExit(QString(), [&] {
        const db::RecordsetPtr rs = DatUV->Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        // An empty list has nothing to find in, so the search ends here. With QrySel it must go
        // on: the list may be empty only because it was opened with TOP(0), and this search is
        // what fills it.
        if (rs->RecordCount() <= 0 && !GOptions().QrySel)
            return;
        // the texts are bound, never written into the statement
        QStringList terms;
        // The values must stay in the order of the question marks. The base condition comes first
        // with its own values, and each further term adds its values at the moment its text is
        // added.
        QVariantList values = StrAdoValues;
        if (!StrAdoCondition.isEmpty())
            terms << StrAdoCondition;
        // The text is matched as a beginning: AB is bound as AB% and finds the codes that start
        // with AB. A percent sign typed by the user works as a wildcard too, so %12 becomes %12%
        // and finds 12 anywhere.
        const QString code = MaskEdBox52->text().trimmed();
        if (!code.isEmpty()) {
            terms << QStringLiteral("CODICE LIKE ?");
            values << code + u'%';
        }
        if (!MaskEdBox53->text().trimmed().isEmpty()) {
            QString first, rest;
            QVariantList restValues;
            // SekkDescr splits the description: the first part fills the LIKE below, and the rest
            // comes back as further SQL text with its own values, which therefore have to follow
            // the first one.
            SekkDescr(MaskEdBox53, QStringLiteral("DESCRIZION"), first, rest, restValues);
            terms << QStringLiteral("DESCRIZION LIKE ?") + rest;
            values << first + u'%';
            values += restValues;
        }
        // the dates as typed, in the installation's order
        const std::optional<QDate> from = dateOfStoredText(MaskEdBox1->text().trimmed().remove(u'-'));
        const std::optional<QDate> to = dateOfStoredText(MaskEdBox2->text().trimmed().remove(u'-'));
        // Both dates must be filled in and readable. With only one of them, the period is left out
        // of the search and the other terms still apply.
        if (!MaskEdBox1->text().trimmed().isEmpty() && !MaskEdBox2->text().trimmed().isEmpty() && from && to) {
            terms << lastSaleDateExpression(4) + QStringLiteral(" BETWEEN ? AND ?");
            values << *from << *to;
        }
        if (Text2->text().trimmed().toLongLong() > 0) {
            terms << QStringLiteral("tbUltVend.CODICE_CF = ?");
            values << Text2->text().trimmed().toLongLong();
        }
        const QString where =
            terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
        // Tells whether the user has asked for anything beyond the window's base condition. With a
        // base condition, one term means no search and two mean a search; without one, a single
        // term is already a search.
        const bool searched = terms.size() > (StrAdoCondition.isEmpty() ? 0 : 1);
        if (GOptions().QrySel) {
            QString prefix;
            // FastExe keeps large lists from being loaded. No search gives an empty list instead
            // of the whole table, and a plain search is capped: a LimitMgTop of 100 gives SELECT
            // TOP(100). A percent sign in the code or description lifts the cap, so that all
            // matches are read.
            if (GOptions().FastExe) {
                if (!searched)
                    prefix = QStringLiteral("TOP(0) ");
                else if (!code.contains(u'%') && !MaskEdBox53->text().contains(u'%'))
                    prefix = QStringLiteral("TOP(%1) ").arg(GOptions().LimitMgTop);
            }
            QueryDB2(DatUV, QString(), QStringLiteral("SELECT ") + prefix + orderedStatement(where), QString(), values);
            GridUV->ReBind();
            return;
        }
        if (!searched)
            return;
        // Eof after the call is taken as nothing found and brings up the message.
        db::RecordsetPtr list = DatUV->Recordset();
        EsegueFindMltp(DatUV->ConnectionString(), QString(), QStringLiteral("SELECT ") + StrAdo + where, list,
                       QStringLiteral("tbArticoli.NUMERO"), values);
        if (list->Eof())
            ui::MsgBox(DizionMsg(193), ui::vbInformation, zavroTitle);
    });
}

void frmPrdUV::GridUV_AfterColUpdate(int column)
{
    // Only typed values from price to quantity are handled. Column 10 is left out because it is
    // the total computed below, not an input.
    const db::RecordsetPtr rs = DatUV->Recordset();
    if (!rs || rs->Eof() || rs->Bof() || column < 3 || column > 11 || column == 10)
        return;
    const auto field = [&](int c) { return GridUV->Columns(c).DataField(); };
    // blank prices, discounts, factors and quantities are 0
    for (int c = 3; c <= 11; ++c)
        if (c != 10 && prdUVBlank(rs->value(field(c))))
            (*rs)[field(c)].setValue(0.0);
    // Reads the recordset afresh at each call, so after the total is stored in column 10 the list
    // of values for the update picks up the new one.
    const auto number = [&](int c) { return rs->value(field(c)).toDouble(); };
    // A row without an exchange rate is counted at 1, which leaves its amounts unconverted; 0
    // would not be neutral.
    const QVariant exchange = rs->value(QStringLiteral("CAMBIO"));
    const double total = lastSaleTotal(number(3), prdUVBlank(exchange) ? 1.0 : exchange.toDouble(),
                                       rs->value(QStringLiteral("RICARSCON")).toBool(), number(4), number(5), number(6),
                                       number(7), number(8), number(9), GOptions().NumDecPrz);
    (*rs)[field(10)].setValue(total);
    // the list joins the articles: the row is written to tbUltVend by its key
    withListConnection(QStringLiteral("Sect. GridUV_BeforeColUpdate()"), [&](db::Connection &connection) {
        // Nine values go out in column order, 3 to 11, with the total in eighth place.
        // updateLastSalePrices receives them by position only, so the order of the columns and its
        // expectations must change together.
        QVariantList prices;
        for (int c = 3; c <= 11; ++c)
            prices << number(c);
        updateLastSalePrices(connection, rs->value(QStringLiteral("SQZ")).toLongLong(), prices);
    });
}

// Runs one piece of work on a fresh connection to the list's catalogue. True means the work ended
// without an exception. On false the user has already seen the error box, so callers only skip
// their reload and add no message.
bool frmPrdUV::withListConnection(const QString &section, const std::function<void(db::Connection &)> &work)
{
    db::Connection connection;
    try {
        connection.Open(DatUV->ConnectionString());
        work(connection);
        return true;
    } catch (const std::exception &e) {
        // a row held by another user fails the whole step: the box names the holder
        QString text = section;
        const auto *dbError = dynamic_cast<const db::DbException *>(&e);
        // The connection is still open here, so the server can be asked who holds the row. The
        // inner catch keeps a failure of that question from replacing the original error, which is
        // reported in either case.
        if (dbError && dbError->error().nativeError == db::nativeLockConflict) {
            try {
                if (const std::optional<db::LockHolder> holder = connection.lockHolder())
                    text += QStringLiteral("\r\n\r\nDatabase Name: ") + holder->database +
                            QStringLiteral("\r\nLoginName: ") + holder->login + QStringLiteral("\r\nHostName: ") +
                            holder->host;
            } catch (const std::exception &) {
                // the holder cannot be told
            }
        }
        MsgErrore(PendingError::from(e), text);
    }
    return false;
}

void frmPrdUV::CancUltVend()
{
    atRoutineExit(QString(), [&] {
        if (!hasCurrentRow()) {
            ui::MsgBox(DizionMsg(5), ui::vbInformation, zavroTitle);
            return;
        }
        if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        // The key is read before the deletion, while the row is still current. The list is queried
        // again only if the deletion succeeded.
        const qlonglong key = DatUV->Recordset()->value(QStringLiteral("SQZ")).toLongLong();
        if (withListConnection(QStringLiteral("Sect. CancUltVend()"),
                               [&](db::Connection &connection) { deleteLastSales(connection, {key}); }))
            DatUV->Recordset()->Requery();
        GridUV->ReBind();
    });
}

// Deletes the rows loaded in the list, not the whole table: after a capped search, rows beyond the
// cap are untouched. Two confirmations come first because the deletion covers the complete list.
void frmPrdUV::ScaricaUltVend()
{
    const db::RecordsetPtr rs = DatUV->Recordset();
    if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() <= 0) {
        ui::MsgBox(DizionMsg(4), ui::vbInformation, zavroTitle);
        return;
    }
    if (ui::MsgBox(DizionMsg(529), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes ||
        ui::MsgBox(DizionMsg(531), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    // Stops the panel from refreshing while rows are deleted and the list is read again. The mark
    // is removed at the end, also after a failed deletion, since withListConnection catches the
    // error and returns.
    GridUV->setTag(QStringLiteral("0"));
    // every row of the list, or none when one is held by another user
    QList<qlonglong> keys;
    // The clone has its own position, so collecting the keys leaves the current row of the grid
    // where it is.
    const db::RecordsetPtr copy = rs->Clone();
    for (copy->MoveFirst(); !copy->Eof(); copy->MoveNext())
        keys << copy->value(QStringLiteral("SQZ")).toLongLong();
    if (withListConnection(QStringLiteral("Sect. ScaricaUltVend()"),
                           [&](db::Connection &connection) { deleteLastSales(connection, keys); })) {
        rs->Requery();
        GridUV->ReBind();
        ui::MsgBox(DizionMsg(43), ui::vbInformation, zavroTitle);
    }
    GridUV->setTag(QString());
}

// The purge works on the table and takes no filter from the window, unlike ScaricaUltVend. That is
// why the customer filter is dropped first and the list is then reloaded under the base condition
// alone.
void frmPrdUV::ScaricaCorrisp()
{
    if (ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
        return;
    tool(QStringLiteral("Nomin. Cli.")).setCaption(QString());
    Text2->clear();
    ActiveBarPrc->RecalcLayout();
    // compared at the currency's decimals; the prices stay as they were stored
    if (!withListConnection(QStringLiteral("Sect. ScaricaCorrisp()"), [&](db::Connection &connection) {
            purgeRepeatedLastSales(connection, GCurrency().NumDec);
        }))
        return;
    const QString condition = StrAdoCondition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + StrAdoCondition;
    QueryDB2(DatUV, QString(), QStringLiteral("SELECT ") + orderedStatement(condition), QString(), StrAdoValues);
    GridUV->ReBind();
    ui::MsgBox(DizionMsg(43), ui::vbInformation, zavroTitle);
}

void frmPrdUV::InsNomin()
{
    atRoutineExit(QString(), [&] {
        // The change of Text2 is the only sign that a customer was chosen. If it held 12 and 12 is
        // chosen again, the text is the same and the filter is removed, just as if the search had
        // been closed.
        const QString before = Text2->text();
        SeekCF(QStringLiteral("C"), QStringLiteral("500"));
        if (Text2->text() == before) {
            // a search closed without a new choice removes the filter
            Text2->clear();
            tool(QStringLiteral("Nomin. Cli.")).setCaption(QString());
        }
        ActiveBarPrc->RecalcLayout();
        VerSql();
    });
}

void frmPrdUV::StampaUltPVend()
{
    // The report follows the customer filter only; code, description and dates typed in the search
    // boxes do not narrow it. For customer 12 the selection is {tbUltVend.CODICE_CF} = 12, and
    // without a customer it is empty.
    const qlonglong customer = Text2->text().trimmed().toLongLong();
    printReport(QStringLiteral("UltPVend.rpt"), 0, {},
                customer > 0 ? QStringLiteral("{tbUltVend.CODICE_CF} = ") + QString::number(customer) : QString());
}

void frmPrdUV::ActiveBarPrc_ToolClick(ui::Tool *clicked)
{
    const QString name = clicked->Name();
    // Handled before the running_ test, so leaving is possible while another tool is at work.
    if (name == QLatin1String("Uscita")) {
        if (pickerMode()) {
            // Without its Tag the window no longer counts as holding a choice, so ElabArtMgUPV
            // takes nothing into the picker. Hiding ends the modal loop, and the caller does the
            // unloading.
            Tag.clear();
            hide();
        } else {
            Unload();
        }
        return;
    }
    // The tools open message boxes and a customer search that keep processing events, so a second
    // click could arrive before the first has ended. It is dropped here.
    if (running_)
        return;
    running_ = true;
    // Taking the focus away from a search box lets its LostFocus handler act before the tool does.
    ActiveBarPrc->setFocus();
    clicked->setEnabled(false);
    GridUV->setEnabled(false);
    // One tool with two meanings: for the article picker it confirms the current row by hiding
    // with Tag intact, elsewhere it deletes the row.
    if (name == QLatin1String("Cancella")) {
        if (Tag.endsWith(QLatin1String("(Articoli)")))
            hide();
        else
            CancUltVend();
    } else if (name == QLatin1String("Scarica")) {
        ScaricaUltVend();
    } else if (name == QLatin1String("Scarica Corrisp.")) {
        ScaricaCorrisp();
    } else if (name == QLatin1String("Ins. Nomin.")) {
        InsNomin();
    } else if (name == QLatin1String("Stampa")) {
        StampaUltPVend();
    }
    clicked->setEnabled(true);
    GridUV->setEnabled(true);
    running_ = false;
}

bool frmPrdUV::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning true keeps these keys from the focused control, so the grid or a text box does
        // not also act on them. Other keys go their normal way.
        if (key->key() == Qt::Key_Escape || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrdUV::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // F2 follows the visibility of its tool, so it opens no customer search when the window was
    // opened from the picker or a data sheet, where that tool is hidden.
    if (event->key() == Qt::Key_F2 && tool(QStringLiteral("Ins. Nomin.")).Visible()) {
        InsNomin();
        return;
    }
    // The remaining function keys are swallowed here and not passed on to the dialog.
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12)
        return;
    QDialog::keyPressEvent(event);
}

void frmPrdUV::reject()
{
    // the close box does not close the window: "Uscita" and Esc do
}

void frmPrdUV::showModal()
{
    // A window that has been unloaded cannot be shown again; a new one is needed. Otherwise exec
    // holds the caller until something hides the window.
    if (!loaded_)
        return;
    if (const auto &runner = prdUVModalRunner()) {
        show();
        runner(*this);
        return;
    }
    exec();
}

void frmPrdUV::Unload()
{
    // May be called more than once: "Uscita", ElabArtMgUPV and the destructor can each reach it,
    // and only the first call acts. The key is empty if the window was never set up, and then
    // there is no entry to remove. Hiding also ends a running modal loop.
    if (!loaded_)
        return;
    loaded_ = false;
    if (!registryKey_.isEmpty())
        GWindows().Finestre.remove(registryKey_);
    hide();
}

// ---- the set-up

void ElabArtMgUPV(frmPrdUV &w, int mode, QWidget *caller, bool ricarScon, short lockFlag)
{
    // the article and customer of the caller: the picker's current article and customer, or
    // the article of a data sheet's DatArticol
    QVariant article, customer;
    // Mode 99 comes from the article picker, 98 from a data sheet, 0 is the window on its own. The
    // cast gives null for a caller that is not the picker, and the picker branches below depend on
    // it. Without a current row the article stays null.
    auto *picker = qobject_cast<frmSeekA *>(caller);
    if (mode == 99 && picker) {
        const db::RecordsetPtr list = picker->DatSeekA->Recordset();
        if (list && list->State() == db::adStateOpen && !list->Eof() && !list->Bof())
            article = list->value(QStringLiteral("NUMERO"));
        customer = picker->vrf7->text().trimmed().toLongLong();
    } else if (mode == 98 && caller) {
        const auto *sheet = caller->findChild<ui::DataControl *>(QStringLiteral("DatArticol"));
        const db::RecordsetPtr rs = sheet ? sheet->Recordset() : db::RecordsetPtr();
        if (rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof())
            article = rs->value(QStringLiteral("NUMERO"));
    }
    try {
        ui::setMousePointerHourglass();
        // The window on its own and the one opened by a caller register under different keys, so
        // one does not take the other's entry.
        w.registryKey_ = mode == 0 ? QStringLiteral("Cinquecento") : QStringLiteral("Centocinqua");
        GWindows().Finestre.add(w.registryKey_, &w);
        // The complete text is compared again after the window closes, so the base text and the
        // suffix must match the comparison at the end exactly.
        w.Tag = QStringLiteral("Ultimi Prezzi di Vendita");
        if (mode == 98)
            w.Tag += QStringLiteral(" (Magazzino)");
        else if (mode == 99)
            w.Tag += QStringLiteral(" (Articoli)");
        w.setWindowTitle(DizionMsg(1467));
        ui::DataGrid &grid = *w.GridUV;
        if (GOptions().NoSconti)
            for (int c : {5, 6})
                grid.Columns(c).setVisible(false);
        // the factors: the first for every factor mode, the second and third where the mode
        // keeps three
        const int factorMode = GOptions().NoFatMlt;
        grid.Columns(7).setLocked(factorMode > 1);
        // With factor mode 0 no factor column is shown. Mode 1 shows only the first and lets it be
        // edited, mode 4 shows only the first but locked, and mode 3 shows all three with the
        // first locked.
        const bool oneFactor = factorMode == 1 || factorMode == 4 || factorMode == 6;
        grid.Columns(7).setVisible(factorMode > 0);
        for (int c : {8, 9})
            grid.Columns(c).setVisible(factorMode > 0 && !oneFactor);
        // the purchase price: never for a user who may not see purchase prices, nor in mark-up mode
        grid.Columns(15).setVisible(ricarScon && !GOptions().NoPrezAcq);
        QString allPrices;
        GestNumDecD(grid, allPrices);
        ui::Band &band = w.ActiveBarPrc->Bands(QStringLiteral("Principale"));
        if (mode == 98 || mode == 99) {
            for (ui::MaskEdBox *box : {w.MaskEdBox52, w.MaskEdBox53, w.MaskEdBox1, w.MaskEdBox2})
                box->setEnabled(false);
            // For a caller the list is only for looking and picking, so typing in the grid is
            // turned off together with the search boxes.
            grid.setAllowUpdate(false);
            for (int c : {1, 2})
                grid.Columns(c).setVisible(false);
            // "Cancella" picks the current row
            ui::Tool &pick = band.Tools(QStringLiteral("Cancella"));
            pick.setToolTipText(QString());
            pick.setCaption(DizionMsg(953));
            pick.setStyle(ui::ToolStyleIconText);
            IconList select{QStringLiteral("Cancella,Select")};
            ActBarIco(w.ActiveBarPrc, QString(), select, 0);
            // Hiding these tools also switches off F2, which checks that "Ins. Nomin." is visible.
            for (const char *hidden : {"Scarica", "Scarica Corrisp.", "Ins. Nomin.", "Nomin. Cli.", "Stampa"})
                band.Tools(QString::fromLatin1(hidden)).setVisible(false);
            // nothing to pick for a data sheet, nor for a picker without a quantity
            if (mode == 98 || (picker && picker->MaskEdBox1->Text().trimmed().isEmpty()))
                band.Tools(QStringLiteral("Cancella")).setVisible(false);
        }
        w.ActiveBarPrc->RecalcLayout();
        grid.ReBind();
        // Starts after SELECT, as orderedStatement and VerSql expect. NUMERO is in both tables and
        // has to be qualified. The list must keep the fields the panel reads and SQZ, by which
        // rows are updated and deleted. Because of the inner join, sales whose article no longer
        // exists do not appear.
        w.StrAdo = QStringLiteral(
            "tbUltVend.CODICE_CF AS X_CODICE_CF, CODICE_PAG, TIPODOC, NUMDOC, DATA, RICARSCON, tbUltVend.NUMERO, "
            "CODICE, DESCRIZION, UNITA_MIS1, tbUltVend.PREZZ_LIST, PREZZ_VEND, PREZZ_ORIG, CAMBIO, SCON_RICAR, "
            "SCONTO1, tbUltVend.SCONTO2, FATMLT1, FATMLT2, FATMLT3, QUANTITA, VAR, VAR1, OPERATORE, tbUltVend.SQZ "
            "FROM tbUltVend INNER JOIN tbArticoli ON tbUltVend.NUMERO = tbArticoli.NUMERO");
        if (mode == 98) {
            w.StrAdoCondition = QStringLiteral("tbUltVend.NUMERO = ?");
            w.StrAdoValues = {article};
        } else if (mode == 99) {
            // The three markers are filled in this order: customer, article, pricing mode.
            // ScaricaCorrisp and VerSql reuse the pair, so condition and values must be changed
            // together.
            w.StrAdoCondition = QStringLiteral("tbUltVend.CODICE_CF = ? AND tbUltVend.NUMERO = ? AND RICARSCON = ?");
            w.StrAdoValues = {customer.toLongLong(), article, ricarScon ? 1 : 0};
        }
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (mode == 99) {
            // the rows beyond the five newest of the customer and article in this pricing mode go first
            db::Connection trim;
            // Runs before the list is opened, so that rows about to be removed are never shown: of
            // eight stored sales, the list then reads the five that remain.
            trim.Open(connectionStringFor(file));
            trimLastSalesHistory(trim, customer.toLongLong(), article.toLongLong(), ricarScon);
        }
        QString clienti = GCompanyFolder().PathDitta + QStringLiteral("CLIENTI.mdf");
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        ConnectionPtr customers, payments;
        const QString condition =
            w.StrAdoCondition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.StrAdoCondition;
        // Only the window on its own may open empty, since its search boxes can fill it later. For
        // a caller those boxes are disabled, so the rows have to be loaded now.
        const QString top =
            mode == 0 && GOptions().FastExe && GOptions().QrySel ? QStringLiteral("TOP(0) ") : QString();
        // the panel's customer and payment are read again on their catalogues at each row
        const auto panelData = [&](ui::DataControl *data, QString &catalogue, const QString &statement,
                                   ConnectionPtr &panelConnection) {
            // The query returns no rows on purpose: it is opened to learn the connection string
            // that prdUVRead uses for each row of the list. A result other than 0 from ApriDBAdo
            // means the catalogue could not be opened.
            db::RecordsetPtr empty;
            if (ApriDBAdo(&w, data, catalogue, statement, panelConnection, empty) != 0)
                return false;
            data->setConnectionString(empty->ActiveConnectionString());
            return true;
        };
        // The three openings run in this order and the first failure skips the rest, so the window
        // is shown only when customers, payments and the list can all be read.
        if (panelData(w.DatCF, clienti, QStringLiteral("SELECT TOP(0) CODICE FROM tbClienti"), customers) &&
            panelData(w.DatPagam, varie, QStringLiteral("SELECT TOP(0) CODICE_PAG FROM tbPagam"), payments) &&
            ApriDBAdo(&w, w.DatUV, file, QStringLiteral("SELECT ") + top + w.orderedStatement(condition), connection,
                      rows, w.StrAdoValues) == 0) {
            // the searches re-read the list on the same catalogue
            w.DatUV->setConnectionString(w.DatUV->Recordset()->ActiveConnectionString());
            w.GridUV->ReBind();
            // Reset before the modal loop, otherwise the user would work under the hourglass until
            // the window closes.
            ui::setMousePointerDefault();
            w.showModal();
            // A choice counts only if the window came from the picker, was not unloaded and still
            // has its full Tag. The row is read here, while the list is still available, before
            // the unloading below.
            if (picker && w.loaded() && w.Tag == QLatin1String("Ultimi Prezzi di Vendita (Articoli)"))
                takeLastSaleIntoPicker(w, *picker, lockFlag);
        }
    } catch (const std::exception &e) {
        MsgErrore0(PendingError::from(e));
    }
    ui::setMousePointerDefault();
    // On its own the window is left loaded here; its "Uscita" or its destructor unloads it. For a
    // caller it is unloaded on success and after an error alike.
    if (mode != 0)
        w.Unload();
}
