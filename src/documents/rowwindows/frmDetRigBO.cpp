/*
 * Shows the host's current document row beside the supplier order it refers to. `ApriMovOF` binds
 * `DatMovv` to the host's own recordset, so edits land in the host's row, while `DatMov` holds a
 * separate query result for the order, which is only displayed. `DisMask` joins the two: it reads
 * RIFOF from the row and loads the order with that NUMERO_DOC. It runs on opening, after a move in
 * `DatMovv`, and after a changed reference has been written. The caller code kept in the "Tag"
 * property later steers the supplier search and the close box.
 */
#include "documents/rowwindows/frmDetRigBO.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/AddressText.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/SeekCF.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The key of this window in `Finestre`: `ApriMovOF` adds and removes the entry, and the destructor
// looks under the same key, so all three must agree.
const QString boKey = QStringLiteral("Tremilaventi");

// A label named after the box it stands for ("LabelRIFOF"), so that the window texts reach it.
QLabel *boLabel(const char *name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("Label") + QLatin1String(name));
    return label;
}

} // namespace

// Builds the widgets first, then connects the signals, and applies texts and icons last, because
// `DizionForm` is handed the finished window and its children must already exist with their object
// names. No recordset is bound here; the boxes only get their source control and column, and data
// arrives with `ApriMovOF`.
frmDetRigBO::frmDetRigBO(QWidget *parent) : RowWindow(parent)
{
    setObjectName(QStringLiteral("frmDetRigBO"));
    setWindowTitle(QStringLiteral("Back-Order"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar1 = new ui::CommandBar(this);
    ActiveBar1->setObjectName(QStringLiteral("ActiveBar1"));
    ui::Band &band = ActiveBar1->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    connect(ActiveBar1, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            leave();
    });
    outer->addWidget(ActiveBar1);
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    // This control only feeds the order's boxes, so it stays hidden and out of the layout;
    // `DatMovv` is placed at the bottom of the window.
    DatMov->hide();
    Label1 = new QLabel(QStringLiteral("Codice ..."));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Descrizione ..."));
    Label2->setObjectName(QStringLiteral("Label2"));
    LabelDescrRow = new QLabel(QStringLiteral("Riga di descrizione ..."));
    LabelDescrRow->setObjectName(QStringLiteral("LabelDescrRow"));
    LabelDescrRow->hide();
    for (QLabel *l : {Label1, Label2, LabelDescrRow})
        outer->addWidget(l);

    // `key` and `field` differ because both sources have a DATACONS column: the order's boxes are
    // stored under an "OF." prefix, while the field stays the plain column name. The dot is
    // dropped from the object name, so "OF.DATACONS" becomes "MaskOFDATACONS" and the row's own
    // box is "MaskDATACONS". A key used twice would replace the earlier entry in `boxes_`.
    auto addBox = [this](ui::DataControl *source, const QString &key, const QString &field, const QString &mask,
                         const QString &tip) {
        auto *b = new ui::MaskEdBox(this);
        b->setObjectName(QStringLiteral("Mask") + QString(key).remove(u'.'));
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(source);
        b->setDataField(field);
        b->setToolTipText(tip);
        boxes_.insert(key, b);
        return b;
    };
    auto *g = new QGridLayout;
    outer->addLayout(g);
    int r = 0;
    g->addWidget(boLabel("RIFOF", QStringLiteral("Rif. Ordine Fornitore")), r, 0);
    g->addWidget(addBox(DatMovv, QStringLiteral("RIFOF"), QStringLiteral("RIFOF"), QStringLiteral("#####"),
                        QStringLiteral("(RIFOF)")),
                 r, 1);
    g->addWidget(boLabel("CODICE_CF", QStringLiteral("Fornitore")), r, 2);
    auto *supplier = new QHBoxLayout;
    supplier->addWidget(
        addBox(DatMovv, QStringLiteral("CODICE_CF"), QStringLiteral("CODICE_CF"), QString(), QString()));
    CmdFornitore = new QPushButton(QStringLiteral("..."));
    CmdFornitore->setObjectName(QStringLiteral("CmdFornitore"));
    supplier->addWidget(CmdFornitore);
    g->addLayout(supplier, r, 3);
    ++r;
    g->addWidget(boLabel("DATACONS", QStringLiteral("Data Consegna")), r, 0);
    g->addWidget(
        addBox(DatMovv, QStringLiteral("DATACONS"), QStringLiteral("DATACONS"), QStringLiteral("##-##-##"), QString()),
        r, 1);
    g->addWidget(boLabel("VAR", QStringLiteral("Variante 1-2")), r, 2);
    auto *variants = new QHBoxLayout;
    // One box per column, each under its own name as key, sharing the single label "LabelVAR".
    for (const char *f : {"VAR", "VAR1"})
        variants->addWidget(addBox(DatMovv, QString::fromLatin1(f), QString::fromLatin1(f),
                                   QStringLiteral(">") + QString(15, u'&'), QString()));
    g->addLayout(variants, r, 3);
    ++r;
    g->addWidget(boLabel("NOTE", QStringLiteral("Note/Note Integrative")), r, 0);
    auto *notes = new QHBoxLayout;
    for (const char *f : {"NOTE", "NOTE1"})
        notes->addWidget(addBox(DatMovv, QString::fromLatin1(f), QString::fromLatin1(f), QString(), QString()));
    g->addLayout(notes, r, 1, 1, 3);
    ++r;
    g->addWidget(boLabel("POSIZIONE", QStringLiteral("Posizione (Item)")), r, 0);
    g->addWidget(addBox(DatMovv, QStringLiteral("POSIZIONE"), QStringLiteral("POSIZIONE"), QStringLiteral(">&&&"),
                        QStringLiteral("(POSIZIONE)")),
                 r, 1);
    g->addWidget(boLabel("TIPP", QStringLiteral("Flag Stampa")), r, 2);
    g->addWidget(addBox(DatMovv, QStringLiteral("TIPP"), QStringLiteral("TIPP"), QString(), QString()), r, 3);
    ++r;
    g->addWidget(boLabel("RIFSP", QStringLiteral("Scheda Produzione")), r, 0);
    g->addWidget(
        addBox(DatMovv, QStringLiteral("RIFSP"), QStringLiteral("RIFSP"), QString(), QStringLiteral("(RIFSP)")), r, 1);
    g->addWidget(boLabel("QTAARTLAV", QStringLiteral("Q.tà-Articolo Prod.")), r, 2);
    ui::MaskEdBox *produced = addBox(DatMovv, QStringLiteral("QTAARTLAV"), QStringLiteral("QTAARTLAV"), QString(),
                                     QStringLiteral("(QTAARTLAV)"));
    produced->setFormat(QStringLiteral("#,###.#0"));
    g->addWidget(produced, r, 3);
    // The lookup by key works only once `addBox` has inserted the box, so this must follow the
    // creation of TIPP above.
    box(QStringLiteral("TIPP"))->setMaxLength(1);

    Frame1 = new QGroupBox(QStringLiteral(" Back-Order "));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *fg = new QGridLayout(Frame1);
    fg->addWidget(boLabel("DATA", QStringLiteral("Data Ordine ..... Consegna")), 0, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(
        addBox(DatMov, QStringLiteral("OF.DATA"), QStringLiteral("DATA"), QStringLiteral("##-##-##"), QString()));
    dates->addWidget(addBox(DatMov, QStringLiteral("OF.DATACONS"), QStringLiteral("DATACONS"),
                            QStringLiteral("##-##-##"), QString()));
    fg->addLayout(dates, 0, 1);
    fg->addWidget(boLabel("NUMERO", QStringLiteral("Numero / Bis")), 1, 0);
    auto *number = new QHBoxLayout;
    number->addWidget(addBox(DatMov, QStringLiteral("OF.NUMERO"), QStringLiteral("NUMERO"),
                             QStringLiteral(">") + QString(15, u'&'), QString()));
    number->addWidget(addBox(DatMov, QStringLiteral("OF.NUMEROBIS"), QStringLiteral("NUMEROBIS"),
                             QStringLiteral(">") + QString(10, u'&'), QString()));
    fg->addLayout(number, 1, 1);
    fg->addWidget(boLabel("CNC", QStringLiteral("Conforme/Non Conf.")), 2, 0);
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("C"), QStringLiteral("NC")});
    // The order's conformity and the fulfilled flag below are filled by `DisMask` alone; both are
    // disabled because nothing here writes them back to the order.
    Combo1->setEnabled(false);
    fg->addWidget(Combo1, 2, 1);
    CheckEvaso = new QCheckBox(QStringLiteral("Evaso"));
    CheckEvaso->setObjectName(QStringLiteral("CheckEvaso"));
    CheckEvaso->setEnabled(false);
    fg->addWidget(CheckEvaso, 3, 1);
    TextFornitore = new QPlainTextEdit;
    TextFornitore->setObjectName(QStringLiteral("TextFornitore"));
    TextFornitore->setReadOnly(true);
    TextFornitore->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fg->addWidget(TextFornitore, 0, 2, 4, 1);
    // These boxes are bound to the order's recordset, so read-only keeps typing from changing the
    // order through the binding.
    for (const char *f : {"OF.DATA", "OF.DATACONS", "OF.NUMERO", "OF.NUMEROBIS"})
        box(QString::fromLatin1(f))->setReadOnly(true);
    outer->addWidget(Frame1);
    outer->addWidget(DatMovv);

    connect(CmdFornitore, &QPushButton::clicked, this, [this] { CmdFornitore_Click(); });
    // The date is checked only if the box was changed, so an untouched value already in the row
    // never holds the user in the box. A result of 0 from `VerifData` cancels the leaving.
    connect(box(QStringLiteral("DATACONS")), &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (box(QStringLiteral("DATACONS"))->DataChanged() && VerifData(*box(QStringLiteral("DATACONS")), 0, 0, 0) == 0)
            cancel = true;
    });
    // The cancel argument is ignored: whatever `VerifNumMask` finds, this handler does not keep
    // the focus in the box.
    connect(produced, &ui::MaskEdBox::Validate, this,
            [produced](bool &) { VerifNumMask(*produced, QStringLiteral("0")); });
    connect(box(QStringLiteral("RIFOF")), &ui::MaskEdBox::LostFocus, this, [this] {
        // the reference left changed: the line is saved first, then the order read
        const db::RecordsetPtr rs = DatMovv->Recordset();
        // The edit mode is asked of the recordset only when it stands on a row. It covers the
        // whole row, so a pending edit in another column also leads to the write and the new
        // display.
        if (!rowWindowOnRow(rs) || rs->EditMode() == db::adEditNone)
            return;
        short noLock = 0;
        // Only a result of 0 refreshes the order panel; after any other result it goes on showing
        // the order read before.
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) == 0)
            DisMask();
    });
    // Moving to another row changes RIFOF, so the order panel must be rebuilt along with the
    // record number.
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatMovv, reason);
        DisMask();
    });
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar1, QString(), icons, 0);
        DizionCmbBx(15, 1, Combo1);
    });
}

frmDetRigBO::~frmDetRigBO()
{
    // The entry is removed only if it still points to this window; another window registered under
    // the same key since then keeps its entry.
    if (GWindows().Finestre.item(boKey) == this)
        GWindows().Finestre.remove(boKey);
}

// Rebuilds everything that depends on the current row. The unbound widgets are cleared first, so a
// row without an order, or a failed read, cannot show the previous order's supplier, conformity or
// flag. A `return` inside leaves only the lambda.
void frmDetRigBO::DisMask()
{
    atRoutineBoundary(QStringLiteral("Sect. DisMask()"), [&] {
        ui::setMousePointerHourglass();
        LabelDescrRow->hide();
        TextFornitore->clear();
        Combo1->setCurrentIndex(-1);
        CheckEvaso->setChecked(false);
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (rowWindowOnRow(rs)) {
            Label1->setText(rs->value(QStringLiteral("CODICE")).toString());
            Label2->setText(rs->value(QStringLiteral("DESCRIZION")).toString());
            // A missing or zero article number marks a descriptive row. The order below is still
            // looked up, since that depends on RIFOF alone.
            if (rs->value(QStringLiteral("NUMERO")).toInt() == 0)
                LabelDescrRow->show();
            // the order is read whenever the line names one
            if (const int order = rs->value(QStringLiteral("RIFOF")).toInt(); order != 0) {
                ConnectionPtr connection;
                db::RecordsetPtr of;
                QString file = GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf");
                // The order number goes in as a parameter: a row with RIFOF 57 asks for NUMERO_DOC
                // = 57. The selected columns serve the address text, the conformity, the flag and
                // the four "OF." boxes, so a box added for the order needs its column here too.
                if (ApriDBAdo(
                        this, DatMov, file,
                        QStringLiteral("SELECT NOMIN_CF, INDIRIZ_CF, CAP_CF, LOCALIT_CF, PROVINC_CF, CNC, RUNDOC, "
                                       "DATA, DATACONS, NUMERO, NUMEROBIS FROM tbMovOF WHERE NUMERO_DOC = ?"),
                        connection, of, {order}) != 0)
                    return;
                if (of && !of->Eof()) {
                    VisNominativo(DatMov, TextFornitore, 37, QString());
                    // The text is trimmed because `findText` matches the whole string: "C " with a
                    // trailing blank would not find "C". A value that is not in the list gives -1,
                    // which leaves the combo empty.
                    Combo1->setCurrentIndex(Combo1->findText(of->value(QStringLiteral("CNC")).toString().trimmed()));
                    CheckEvaso->setChecked(of->value(QStringLiteral("RUNDOC")).toInt() != 0);
                    ui::setMousePointerDefault();
                    return;
                }
            }
        }
        // Reached when there is no row, no reference or no matching order. After a row with RIFOF
        // 57, a row with RIFOF 0 would still find order 57 in `DatMov`; stepping back from the
        // first record leaves the recordset before its beginning, with no current record to show.
        // An empty recordset has nothing to step from and is passed over.
        if (const db::RecordsetPtr of = DatMov->Recordset();
            of && of->State() == db::adStateOpen && of->RecordCount() > 0) {
            of->MoveFirst();
            of->MovePrevious();
        }
        ui::setMousePointerDefault();
    });
}

// Chooses the search by the row's article number: above zero it requests the article's suppliers,
// otherwise it opens the general search of kind "F". Without a current row it does nothing.
void frmDetRigBO::CmdFornitore_Click()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (!rowWindowOnRow(rs))
        return;
    const QVariant article = rs->value(QStringLiteral("NUMERO"));
    if (article.toInt() > 0) {
        // The caller code picks the host: "3001" leads to "Tremilauno", any other code to
        // "Tremila". If that window is not registered, the two header values simply stay empty.
        QWidget *host =
            GWindows().Finestre.item(property("Tag").toString() == QLatin1String("3001") ? QStringLiteral("Tremilauno")
                                                                                         : QStringLiteral("Tremila"));
        QString causalType, partyKind;
        if (host)
            if (auto *header = host->findChild<ui::DataControl *>(QStringLiteral("DatMov"));
                header && rowWindowOnRow(header->Recordset())) {
                const db::RecordsetPtr head = header->Recordset();
                // The columns are looked up before they are read, as the host's header recordset
                // may lack them; a missing one is passed on as an empty string.
                if (head->fields().indexOf(QStringLiteral("TIPO_CAUS")) >= 0)
                    causalType = head->value(QStringLiteral("TIPO_CAUS")).toString();
                if (head->fields().indexOf(QStringLiteral("CLFR_CAUS")) >= 0)
                    partyKind = head->value(QStringLiteral("CLFR_CAUS")).toString();
            }
        // The request is made by name, and when no handler is returned for it the click has no
        // effect.
        if (const auto seek = windowRequest<void(const QString &, const QString &, const QString &, const QVariant &,
                                                 const QVariant &, bool)>(QStringLiteral("SeekArtForn")))
            seek(property("Tag").toString(), causalType, partyKind, article, QStringLiteral("0"), true);
    } else {
        SeekCF(QStringLiteral("F"), QStringLiteral("3020"));
    }
}

void frmDetRigBO::leave()
{
    leaveRowWindow(*this, ActiveBar1, DatMovv);
}

void frmDetRigBO::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from closing the window itself, so hiding is left to the code
    // below. With the caller code "0" the window is just hidden, without going through `leave`;
    // any other code, or none set, takes the same way out as "Uscita".
    event->ignore();
    if (property("Tag").toString() == QLatin1String("0"))
        hide();
    else
        leave();
}

void frmDetRigBO::setModalRunner(std::function<void(frmDetRigBO &)> runner)
{
    // The runner is kept per window type, not in an instance, so one call applies to every later
    // `showModal` of this class.
    RowWindowModal<frmDetRigBO>::runner() = std::move(runner);
}

void frmDetRigBO::showModal()
{
    RowWindowModal<frmDetRigBO>::show(*this);
}

// Opens the window on the host's current row and returns with the binding undone. Nothing is
// touched, not even the registry, when `rows` has no current row. `editable` governs the row's
// boxes and the supplier button; the order's side is never editable.
void ApriMovOF(frmDetRigBO &w, const QString &callerCode, ui::DataControl *rows, ui::DataControl *header, bool editable)
{
    Q_UNUSED(header);
    if (!rowWindowHasCurrentRow(rows))
        return;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        GWindows().Finestre.add(boKey, &w);
        w.setProperty("Tag", callerCode);
        w.setWindowTitle(DizionMsg(1377));
        ConnectionPtr connection;
        db::RecordsetPtr of;
        QString file = GCompanyFolder().PathDitta + QStringLiteral("MOVIMENT.mdf");
        // Gives `DatMov` an open recordset without rows, which replaces any order left from an
        // earlier opening before `DisMask` runs. If this fails the window is not shown, but the
        // clean-up after the lambda still takes place.
        if (ApriDBAdo(&w, w.DatMov, file, QStringLiteral("SELECT TOP(0) NUMERO_DOC FROM tbMovOF"), connection, of) != 0)
            return;
        // The recordset is shared, not copied: moving to another row here also moves the host's
        // current row.
        w.DatMovv->setRecordset(rows->Recordset());
        w.DatMovv->setCaption(rows->Caption());
        w.DatMovv->setTag(rows->Tag());
        // Set on each opening in both directions, because the same window can be opened first for
        // a locked row and then for an editable one. A new row box must be added to this list to
        // follow the flag.
        for (const char *f : {"POSIZIONE", "NOTE", "NOTE1", "VAR", "VAR1", "DATACONS", "RIFOF", "TIPP", "QTAARTLAV",
                              "CODICE_CF", "RIFSP"})
            w.box(QString::fromLatin1(f))->setEnabled(editable);
        w.CmdFornitore->setEnabled(editable);
        w.DisMask();
        ui::setMousePointerDefault();
        w.showModal();
    });
    // This stands outside the lambda so that its early return also passes here. Unbinding releases
    // the host's recordset, and removing the key ends the registration made above.
    w.DatMovv->setRecordset(nullptr);
    GWindows().Finestre.remove(boKey);
    ui::setMousePointerDefault();
}
