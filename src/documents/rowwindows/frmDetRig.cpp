/*
 * Builds and runs the modal detail window of one document row: boxes bound through DatMovv, ticks
 * and a state list written straight into the row, and a calculated margin. Leaving a changed
 * number box runs in two steps: validation notes a recalculation mode, then the loss of focus
 * starts CalcTot, which locks the row, has the totals worked out, writes them back and refreshes
 * the margin. Whether the row was changed is kept as a "+" at the end of the window title, and
 * CalcTot does nothing without it. SettaDetRig must set columns, flags and caller code before the
 * window is shown, and reads the mark once it is hidden.
 */
#include "documents/rowwindows/frmDetRig.h"

#include "core/ErrorBox.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/WindowRequests.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "documents/engine/RowDetailPrices.h"
#include "documents/rowwindows/CalcQtaLst.h"
#include "lookup/DedicatedLists.h"
#include "lookup/SeekXXX.h"
#include "platform/db/FieldType.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueText.h"
#include "platform/vb/Format.h"
#include "platform/vb/Numbers.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{

// SettaDetRig spells out the same band name to reach the Accounting tool, so a new name has to be
// given in both places.
const QString detRigBand = QStringLiteral("Principale");
// Window widths in twips, 1440 to the inch: compact shows the left block alone, full adds
// RightBlock.
constexpr double detRigCompact = 8100;
constexpr double detRigFull = 15000;

// A label of the grid, named after the box it stands for ("LabelQUANTITA"), so that the
// dictionary's window texts reach it.
QLabel *detRigLabel(QGridLayout *grid, const char *field, const QString &text, int row, int column = 0)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("Label") + QLatin1String(field));
    grid->addWidget(label, row, column);
    return label;
}

QPushButton *detRigButton(const QString &name, const QString &tip)
{
    auto *b = new QPushButton(QStringLiteral("..."));
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setFixedWidth(ui::twipsToPixels(360));
    return b;
}

QCheckBox *detRigCheck(const QString &name, const QString &text, const QString &tip = QString())
{
    auto *c = new QCheckBox(text);
    c->setObjectName(name);
    c->setToolTip(tip);
    return c;
}

// The margin's pattern by the price decimals.
QString detRigMarginFormat()
{
    // Settings 3 to 6 give that many places after the point, 4 for example "#,###.###0". Other
    // values, such as 0, 2 or 7, fall back to two places.
    switch (GOptions().NumDecPrz) {
    case 3:
        return QStringLiteral("#,###.##0");
    case 4:
        return QStringLiteral("#,###.###0");
    case 5:
        return QStringLiteral("#,###.####0");
    case 6:
        return QStringLiteral("#,###.#####0");
    default:
        return QStringLiteral("#,###.#0");
    }
}

} // namespace

// Creates the controls, connects them and applies the start settings. DatMovv has to exist before
// the first addBox, which binds the new box to it, and box() can find a field only after its
// addBox. Columns and enabled states set here are defaults that SettaDetRig adapts to the caller.
frmDetRig::frmDetRig(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetRig"));
    setWindowTitle(QStringLiteral("Dettaglio riga"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);

    ActiveBarPrc = new ui::CommandBar(this);
    ActiveBarPrc->setObjectName(QStringLiteral("ActiveBarPrc"));
    ui::Band &band = ActiveBarPrc->addBand(detRigBand, ui::BandType::Toolbar);
    // ActiveBarPrc_ToolClick tells the tools apart by these names, not by caption or position.
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Accounting")).setToolTipText(QStringLiteral("Dati contabili e prezzi"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    connect(ActiveBarPrc, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) { ActiveBarPrc_ToolClick(t); });
    outer->addWidget(ActiveBarPrc);

    // The two hidden edits carry the caller code and an extra mark from SettaDetRig to the
    // handlers; CalcTot1, CmdConto_Click and closeEvent are among those that read them.
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    vrf1 = new QLineEdit(this);
    vrf1->setObjectName(QStringLiteral("vrf1"));
    vrf1->hide();
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));

    Label1 = new QLabel(QStringLiteral("Codice ..."));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Descrizione ..."));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    outer->addWidget(Label1);
    outer->addWidget(Label2);

    auto *blocks = new QHBoxLayout;
    outer->addLayout(blocks, 1);
    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("LeftBlock"));
    // The block is 400 twips narrower than the compact window, 7700 against 8100, which leaves
    // room for the margins.
    left->setFixedWidth(ui::twipsToPixels(detRigCompact - 400));
    auto *lg = new QGridLayout(left);
    blocks->addWidget(left);
    RightBlock = new QWidget;
    RightBlock->setObjectName(QStringLiteral("RightBlock"));
    auto *rg = new QGridLayout(RightBlock);
    blocks->addWidget(RightBlock, 1);

    // ---- the row fields
    int r = 0;
    detRigLabel(lg, "UNITA_MIS1", QStringLiteral("U.M."), r);
    lg->addWidget(addBox(left, QStringLiteral("UNITA_MIS1"), QStringLiteral(">&&&&")), r, 1);
    detRigLabel(lg, "QUANTITA", QStringLiteral("Quantità"), r, 2);
    auto *qty = new QHBoxLayout;
    qty->addWidget(addBox(left, QStringLiteral("QUANTITA")));
    HScroll1 = new QScrollBar(Qt::Horizontal);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The bar serves as a switch with three positions: 0 is rest, -1 asks for the quantity and 1
    // for the price.
    HScroll1->setRange(-1, 1);
    HScroll1->setValue(0);
    HScroll1->setFixedWidth(ui::twipsToPixels(500));
    HScroll1->setToolTip(QStringLiteral("Calcolo Quantità (sinistra) o Prezzo (destra)"));
    qty->addWidget(HScroll1);
    lg->addLayout(qty, r, 3);
    ++r;
    detRigLabel(lg, "COLLPES", QStringLiteral("Colli/Peso"), r);
    lg->addWidget(addBox(left, QStringLiteral("COLLPES")), r, 1);
    detRigLabel(lg, "DATACONS", QStringLiteral("Data Consegna"), r, 2);
    lg->addWidget(addBox(left, QStringLiteral("DATACONS"), QStringLiteral("##-##-##")), r, 3);
    ++r;
    // Kept in a member because SettaDetRig changes its text when the factor boxes show weights.
    LabelFattori = detRigLabel(lg, "FATMLT1", QStringLiteral("Fattore moltiplicativo 1-2-3"), r);
    auto *factors = new QHBoxLayout;
    for (const char *f : {"FATMLT1", "FATMLT2", "FATMLT3"})
        factors->addWidget(addBox(left, QString::fromLatin1(f)));
    lg->addLayout(factors, r, 1, 1, 3);
    ++r;
    detRigLabel(lg, "ACTN", QStringLiteral("Stato"), r);
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The position in the list is the number stored in the row: 0, 1 and 2 in this order. Moving
    // an entry would change the meaning of values already saved.
    Combo1->addItems({QStringLiteral("Added"), QStringLiteral("Changed"), QStringLiteral("Cancelled")});
    lg->addWidget(Combo1, r, 1);
    LabelPadre = detRigLabel(lg, "CODICE1", QStringLiteral("Codice Padre"), r, 2);
    lg->addWidget(addBox(left, QStringLiteral("CODICE1")), r, 3);
    ++r;
    detRigLabel(lg, "CODICE_CF", QStringLiteral("Fornitore"), r);
    auto *supplier = new QHBoxLayout;
    supplier->addWidget(addBox(left, QStringLiteral("CODICE_CF")));
    CmdFornitore = detRigButton(QStringLiteral("CmdFornitore"), QStringLiteral("Fornitori dell'articolo"));
    supplier->addWidget(CmdFornitore);
    lg->addLayout(supplier, r, 1);
    detRigLabel(lg, "NOTE1", QStringLiteral("Rif. Offerta (Numero, Bis)"), r, 2);
    auto *offer = new QHBoxLayout;
    offer->addWidget(addBox(left, QStringLiteral("NOTE1")));
    offer->addWidget(addBox(left, QStringLiteral("NOTE2")));
    lg->addLayout(offer, r, 3);
    ++r;
    detRigLabel(lg, "RIFOCF", QStringLiteral("Rif. Ord. / Rif. Evas."), r);
    lg->addWidget(addBox(left, QStringLiteral("RIFOCF")), r, 1);
    lg->addWidget(addBox(left, QStringLiteral("SQZART"), QStringLiteral("########")), r, 3);
    box(QStringLiteral("SQZART"))->setToolTipText(QStringLiteral("Solo per ordini cliente, ordini fornitore (SQZART)"));
    ++r;
    LabelDisegno = detRigLabel(lg, "CODDS", QStringLiteral("Codice Disegno, Speciale, Variante"), r);
    auto *drawing = new QHBoxLayout;
    // In mask notation ">" turns what follows into capitals and each "&" stands for one character,
    // so this box takes up to fifteen.
    drawing->addWidget(addBox(left, QStringLiteral("CODDS"), QStringLiteral(">") + QString(15, u'&')));
    drawing->addWidget(addBox(left, QStringLiteral("CODDSSP"), QStringLiteral(">&&&&&")));
    drawing->addWidget(addBox(left, QStringLiteral("CODDSVR"), QStringLiteral(">&&&&&")));
    lg->addLayout(drawing, r, 1, 1, 3);
    ++r;
    detRigLabel(lg, "RMA", QStringLiteral("R.M.N"), r);
    lg->addWidget(addBox(left, QStringLiteral("RMA"), QStringLiteral(">") + QString(15, u'&')), r, 1);
    box(QStringLiteral("RMA"))->setToolTipText(QStringLiteral("(RMA)"));
    detRigLabel(lg, "NOTE", QStringLiteral("Note"), r, 2);
    lg->addWidget(addBox(left, QStringLiteral("NOTE")), r, 3);
    box(QStringLiteral("NOTE"))->setMaxLength(25);
    ++r;
    detRigLabel(lg, "VAR", QStringLiteral("Variante 1-2, S/N, ..."), r);
    auto *variants = new QHBoxLayout;
    variants->addWidget(addBox(left, QStringLiteral("VAR")));
    CmdVar1 = detRigButton(QStringLiteral("CmdVar1"), QStringLiteral("Varianti Distinta"));
    variants->addWidget(CmdVar1);
    variants->addWidget(addBox(left, QStringLiteral("VAR1")));
    CmdVar2 = detRigButton(QStringLiteral("CmdVar2"), QStringLiteral("Varianti Distinta 2"));
    variants->addWidget(CmdVar2);
    lg->addLayout(variants, r, 1, 1, 3);
    for (const char *f : {"VAR", "VAR1", "CODICE1"})
        box(QString::fromLatin1(f))->setMaxLength(15);
    ++r;
    CheckEscl = detRigCheck(QStringLiteral("CheckEscl"), QStringLiteral("Escluso"),
                            QStringLiteral("Riga esclusa dal calcolo ..."));
    CheckNoProv = detRigCheck(QStringLiteral("CheckNoProv"), QStringLiteral("No Provvigione"));
    CheckOmag = detRigCheck(QStringLiteral("CheckOmag"), QStringLiteral("Omaggio"));
    CheckNoFatt = detRigCheck(QStringLiteral("CheckNoFatt"), QStringLiteral("No Evasione"));
    CheckCarico = detRigCheck(QStringLiteral("CheckCarico"), QStringLiteral("Carico Produzione"));
    CheckSendd = detRigCheck(QStringLiteral("CheckSendd"), QStringLiteral("Inviato sul server"));
    auto *ticks = new QGridLayout;
    ticks->addWidget(CheckEscl, 0, 0);
    ticks->addWidget(CheckNoProv, 0, 1);
    ticks->addWidget(CheckOmag, 0, 2);
    ticks->addWidget(CheckNoFatt, 1, 0);
    ticks->addWidget(CheckCarico, 1, 1);
    ticks->addWidget(CheckSendd, 1, 2);
    lg->addLayout(ticks, r, 0, 1, 4);
    // Both ticks stay hidden unless SettaDetRig shows them for a caller that has a column for
    // them.
    CheckCarico->hide();
    CheckSendd->hide();
    lg->setRowStretch(r + 1, 1);

    // ---- VAT, accounts and prices
    r = 0;
    detRigLabel(rg, "ALIQCOD", QStringLiteral("Aliquota / % / Indetr.%"), r);
    auto *vat = new QHBoxLayout;
    for (const char *f : {"ALIQCOD", "CODICE_IVA", "PERC_IND"})
        vat->addWidget(addBox(RightBlock, QString::fromLatin1(f)));
    rg->addLayout(vat, r, 1);
    ++r;
    detRigLabel(rg, "PCPART", QStringLiteral("Contropartita"), r);
    auto *account = new QHBoxLayout;
    account->addWidget(addBox(RightBlock, QStringLiteral("PCPART"), QStringLiteral("######")));
    CmdConto = detRigButton(QStringLiteral("CmdConto"), QStringLiteral("Piano dei Conti"));
    account->addWidget(CmdConto);
    rg->addLayout(account, r, 1);
    ++r;
    detRigLabel(rg, "NOMENCL", QStringLiteral("Nomenclatura"), r);
    rg->addWidget(addBox(RightBlock, QStringLiteral("NOMENCL"), QString(15, u'#')), r, 1);
    box(QStringLiteral("NOMENCL"))->setToolTipText(QStringLiteral("Codice di Nomenclatura prodotto (per Intrastat)"));
    ++r;
    detRigLabel(rg, "CODICE_CAT", QStringLiteral("Categoria"), r);
    auto *category = new QHBoxLayout;
    category->addWidget(addBox(RightBlock, QStringLiteral("CODICE_CAT")));
    CmdCategoria = detRigButton(QStringLiteral("CmdCategoria"), QStringLiteral("Categorie"));
    category->addWidget(CmdCategoria);
    rg->addLayout(category, r, 1);
    ++r;
    detRigLabel(rg, "VALUTA", QStringLiteral("Valuta"), r);
    rg->addWidget(addBox(RightBlock, QStringLiteral("VALUTA")), r, 1);
    ++r;
    detRigLabel(rg, "LISTT", QStringLiteral("Listino / Flag Stampa"), r);
    auto *list = new QHBoxLayout;
    list->addWidget(addBox(RightBlock, QStringLiteral("LISTT")));
    list->addWidget(addBox(RightBlock, QStringLiteral("TIPP")));
    box(QStringLiteral("TIPP"))->setMaxLength(1);
    rg->addLayout(list, r, 1);
    ++r;
    FrameConai = new QGroupBox(QStringLiteral("Co.Na.I."));
    FrameConai->setObjectName(QStringLiteral("FrameConai"));
    auto *cg = new QGridLayout(FrameConai);
    const char *const conai[][2] = {
        {"QUANTITACONAI", "Q.tà Co.Na.I."}, {"CONTRIBCONAI", "Contrib. Co.Na.I."}, {"PREZZ_CONAI", "Totale Co.Na.I."}};
    for (int i = 0; i < 3; ++i) {
        // The captions are read as UTF-8 because one holds an accented letter; the field names are
        // plain Latin letters.
        auto *label = new QLabel(QString::fromUtf8(conai[i][1]));
        label->setObjectName(QStringLiteral("Label") + QLatin1String(conai[i][0]));
        cg->addWidget(label, 0, i);
        cg->addWidget(addBox(FrameConai, QString::fromLatin1(conai[i][0])), 1, i);
    }
    rg->addWidget(FrameConai, r, 0, 1, 2);
    ++r;
    LabelPrezzo = detRigLabel(rg, "PREZZ_SCONT", QStringLiteral("Totale Unit. Scontato"), r);
    rg->addWidget(addBox(RightBlock, QStringLiteral("PREZZ_SCONT")), r, 1);
    ++r;
    detRigLabel(rg, "PREZZ_VEND", QStringLiteral("Totale"), r);
    rg->addWidget(addBox(RightBlock, QStringLiteral("PREZZ_VEND")), r, 1);
    ++r;
    detRigLabel(rg, "PREZZ_IVATO", QStringLiteral("Totale Ivato"), r);
    rg->addWidget(addBox(RightBlock, QStringLiteral("PREZZ_IVATO")), r, 1);
    ++r;
    LabelAggio = detRigLabel(rg, "PREZZ_SCRC", QStringLiteral("Aggio"), r);
    rg->addWidget(addBox(RightBlock, QStringLiteral("PREZZ_SCRC")), r, 1);
    ++r;
    detRigLabel(rg, "PREZZ_ORIG", QStringLiteral("Acquisto Unit."), r);
    rg->addWidget(addBox(RightBlock, QStringLiteral("PREZZ_ORIG")), r, 1);
    ++r;
    detRigLabel(rg, "Margine", QStringLiteral("Margine, Margine %"), r);
    auto *margin = new QHBoxLayout;
    // Plain edits instead of bound boxes: the margin is calculated by CalcTot1 and has no column
    // in the row.
    TextMargine = new QLineEdit;
    TextMargine->setObjectName(QStringLiteral("TextMargine"));
    TextMarginePerc = new QLineEdit;
    TextMarginePerc->setObjectName(QStringLiteral("TextMarginePerc"));
    for (QLineEdit *e : {TextMargine, TextMarginePerc}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        margin->addWidget(e);
    }
    rg->addLayout(margin, r, 1);
    rg->setRowStretch(r + 1, 1);
    outer->addWidget(DatMovv);

    // ---- validations: number boxes with their fallback and recalculation mode (-1: none)
    const struct {
        // The field is the key for box(), which stays the same when SettaDetRig binds the box to
        // another column.
        const char *field;
        // Handed to VerifNumMask when the box is checked. The empty text of CODICE_IVA stands for
        // the default VAT rate, which is looked up at that moment.
        const char *fallback;
        // Passed on to CalcTot after the box is left. With -1 the box is checked and the totals
        // stay as they are.
        int mode;
        // Whether a change in this box puts the "+" on the window title.
        bool marks;
    } numbers[] = {{"QUANTITA", "1", 5, true},      {"COLLPES", "1", -1, true},     {"FATMLT1", "1", 2, true},
                   {"FATMLT2", "1", 2, true},       {"FATMLT3", "1", 2, true},      {"VALUTA", "1", 3, true},
                   {"CODICE_IVA", "", 1, true},     {"PERC_IND", "0", -1, true},    {"PREZZ_SCONT", "0", 4, true},
                   {"PREZZ_VEND", "0", -1, true},   {"PREZZ_IVATO", "0", -1, true}, {"PREZZ_SCRC", "0", -1, true},
                   {"PREZZ_ORIG", "0", -1, false},  {"LISTT", "0", -1, false},      {"QUANTITACONAI", "0", -1, true},
                   {"CONTRIBCONAI", "0", -1, true}, {"PREZZ_CONAI", "0", -1, true}};
    for (const auto &n : numbers) {
        // The lambda below outlives this local table, so the values are copied out of it; a
        // captured reference to the entry would dangle.
        ui::MaskEdBox *b = box(QString::fromLatin1(n.field));
        const QString fallback = QString::fromLatin1(n.fallback);
        const int mode = n.mode;
        const bool marks = n.marks;
        connect(b, &ui::MaskEdBox::Validate, this, [this, b, fallback, mode, marks](bool &cancel) {
            numberLeft(b, fallback.isEmpty() ? vb::CStr(GCurrency().PercIvaDef, ui::displayLocale()) : fallback, mode,
                       marks, cancel);
        });
        // Second half of the pair: Validate notes the mode, and the calculation starts only when
        // the focus has gone.
        connect(b, &ui::MaskEdBox::LostFocus, this, [this, b] { afterLeave(b); });
    }
    // the acquisition price refreshes the margin only
    connect(box(QStringLiteral("PREZZ_ORIG")), &ui::MaskEdBox::LostFocus, this, [this] { CalcTot1(); });
    // Setting cancel keeps the user in the box until VerifData accepts the date. An unchanged date
    // is not checked, so an old value in the row does not trap the focus.
    connect(box(QStringLiteral("DATACONS")), &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        if (box(QStringLiteral("DATACONS"))->DataChanged() && VerifData(*box(QStringLiteral("DATACONS")), 0, 0, 0) == 0)
            cancel = true;
    });
    for (const char *f : {"CODICE1", "VAR", "VAR1"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(f));
        connect(b, &ui::MaskEdBox::Validate, this, [b](bool &) { b->setText(b->text().toUpper()); });
    }
    // Looks the account up only after a change to a non-empty code, so tabbing through the box
    // opens no search.
    connect(box(QStringLiteral("PCPART")), &ui::MaskEdBox::LostFocus, this, [this] {
        ui::MaskEdBox *b = box(QStringLiteral("PCPART"));
        if (!b->DataChanged() || b->ClipText().trimmed().isEmpty())
            return;
        markChanged();
        QString cls = QStringLiteral("*");
        QString field = QStringLiteral("CODICE");
        SeekPConti(b, cls, field);
    });
    connect(box(QStringLiteral("NOMENCL")), &ui::MaskEdBox::LostFocus, this, [this] { nomenclatureLeft(); });
    connect(CmdFornitore, &QPushButton::clicked, this, [this] { CmdFornitore_Click(); });
    connect(CmdConto, &QPushButton::clicked, this, [this] { CmdConto_Click(); });
    connect(CmdVar1, &QPushButton::clicked, this,
            [this] { SeekXXX(QStringLiteral("Varianti Distinta"), this, DatMovv->Recordset(), QString()); });
    connect(CmdVar2, &QPushButton::clicked, this,
            [this] { SeekXXX(QStringLiteral("Varianti Distinta 2"), this, DatMovv->Recordset(), QString()); });
    connect(CmdCategoria, &QPushButton::clicked, this, [this] { SeekSettori(3, this, QStringLiteral("CODICE_CAT")); });
    connect(CheckOmag, &QCheckBox::clicked, this, [this] { CheckOmag_Click(); });
    // clicked comes from the user and not from setChecked, so showing another row's flags does not
    // write them back.
    for (QCheckBox *c : {CheckEscl, CheckNoProv, CheckNoFatt, CheckCarico, CheckSendd})
        connect(c, &QCheckBox::clicked, this, [this, c] {
            // The list is searched at the time of the click because SettaDetRig fills it after
            // construction and picks the columns by caller.
            for (const RowFlagBinding &f : flags_)
                if (f.box == c)
                    writeRowFlag(f, DatMovv->Recordset());
            // Of these five ticks only CheckEscl marks the window as changed; the others just go
            // into the row.
            if (c == CheckEscl)
                markChanged();
        });
    // activated is sent for a choice by the user, not for the setCurrentIndex in refreshRow. The
    // index is stored as the number of the state, and only if the caller has given the list a
    // column.
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        if (rowWindowOnRow(DatMovv->Recordset()) && Combo1->property("field").isValid())
            AggRecAdo(11, DatMovv->Recordset(), Combo1->property("field").toString(), index);
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { HScroll1_Change(v); });
    // After a move to another row the values that are not bound, such as flags, state, former
    // currency factor and margin, have to be loaded again.
    connect(DatMovv, &ui::DataControl::MoveComplete, this, [this](int reason) {
        AdoNumRec(DatMovv, reason);
        refreshRow();
    });
    connect(DatMovv, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
        if (number == 383)
            cancelDisplay = true;
    });

    // ---- window start
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize()"), [&] {
        // The dictionary comes before the lines below, so that the text from DrawingCodes is what
        // LabelDisegno finally shows.
        DizionForm(0, objectName(), this);
        if (const QString codes = GOptions().DrawingCodes; !codes.isEmpty()) {
            // The last two characters are a suffix and are cut from the label:
            // "Disegno,Speciale,2" shows "Disegno,Speciale", and its final 2 hides the CODDSVR
            // box.
            LabelDisegno->setText(codes.left(codes.size() - 2));
            if (codes.endsWith(u'2'))
                box(QStringLiteral("CODDSVR"))->hide();
        }
        IconList icons{QStringLiteral("Stampa,Print"), QStringLiteral("Accounting,Data"),
                       QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBarPrc, QString(), icons, 0);
        DizionCmbBx(7, 1, Combo1);
        QString text;
        for (const char *f : {"QUANTITA", "FATMLT1", "FATMLT2", "FATMLT3", "VALUTA", "PREZZ_SCONT", "PREZZ_VEND",
                              "PREZZ_IVATO", "PREZZ_SCRC", "PREZZ_ORIG"})
            GestNumDecD(*box(QString::fromLatin1(f)), text);
        // COLLPES is not in the list above: it has two fixed places and does not go through
        // GestNumDecD.
        box(QStringLiteral("COLLPES"))->setFormat(QStringLiteral("#,###.#0"));
        // Outside Italy the window starts compact with Accounting unchecked; in Italy the width
        // follows the state of that tool.
        SettaDim(GLocale().Iso != QLatin1String("IT"));
    });
}

// Creates a box, binds it and registers it under its design name. That key stays when the column
// is changed later: box("FATMLT1") still finds the box while it shows PESONETTO. A second box with
// the same field would take the first one's place in boxes_.
ui::MaskEdBox *frmDetRig::addBox(QWidget *parent, const QString &field, const QString &mask)
{
    auto *b = new ui::MaskEdBox(parent);
    b->setObjectName(QStringLiteral("Mask") + field);
    if (!mask.isEmpty())
        b->setMask(mask);
    b->setDataSource(DatMovv);
    b->setDataField(field);
    boxes_.insert(field, b);
    return b;
}

QList<ui::MaskEdBox *> frmDetRig::factorBoxes() const
{
    return {box(QStringLiteral("FATMLT1")), box(QStringLiteral("FATMLT2")), box(QStringLiteral("FATMLT3"))};
}

QList<ui::MaskEdBox *> frmDetRig::conaiBoxes() const
{
    return {box(QStringLiteral("QUANTITACONAI")), box(QStringLiteral("CONTRIBCONAI")),
            box(QStringLiteral("PREZZ_CONAI"))};
}

// The title itself is the state, there is no separate variable. Setting a new title drops the
// mark, which is how SettaDetRig starts a fresh row; a title text ending in "+" would count as
// changed.
bool frmDetRig::changed() const
{
    return windowTitle().endsWith(u'+');
}

void frmDetRig::markChanged()
{
    // Without this test each further change would add another "+".
    if (!changed())
        setWindowTitle(windowTitle() + QStringLiteral("+"));
}

// First step after a number box is edited: checks the text, sets the mark and notes the mode for
// afterLeave. The cancel argument is not used, so a number never holds the focus back.
void frmDetRig::numberLeft(ui::MaskEdBox *b, const QString &fallback, int mode, bool marks, bool &)
{
    // A box that was merely passed through must not mark the row or start a calculation.
    if (!b->DataChanged())
        return;
    VerifNumMask(*b, fallback);
    // Done before the calculation is due, because CalcTot returns at once while the title has no
    // mark.
    if (marks)
        markChanged();
    // Stored by box, so one box has at most one calculation waiting and a later mode replaces the
    // earlier.
    if (mode >= 0)
        pendingMode_.insert(b, mode);
}

// Second step: runs the calculation that numberLeft noted for this box, and does nothing if there
// is none.
void frmDetRig::afterLeave(ui::MaskEdBox *b)
{
    const auto it = pendingMode_.find(b);
    if (it == pendingMode_.end())
        return;
    const int mode = it.value();
    // Removed before the call, so a further loss of focus during CalcTot cannot run the same
    // calculation again.
    pendingMode_.erase(it);
    CalcTot(mode);
    // Comes after CalcTot and is not tied to its success, so the rate is put into its stored form
    // even when the totals were skipped.
    if (b == box(QStringLiteral("CODICE_IVA")))
        keepVatRate();
}

// A line's CODICE_IVA is a text that holds its VAT percentage as the lines keep it ("7.5"),
// whatever the installation's number form: the engines that total, fulfil and import lines
// read it so. The box shows and reads the rate in the installation's form ("7,5" in Italy),
// which is not what the line keeps.
void frmDetRig::keepVatRate()
{
    atRoutineBoundary(QStringLiteral("Sect. keepVatRate()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        ui::MaskEdBox *rateBox = box(QStringLiteral("CODICE_IVA"));
        if (!rowWindowOnRow(rs))
            return;
        db::Field field = rs->fields().Item(QStringLiteral("CODICE_IVA"));
        // Only a text column depends on how the number is written; a numeric one is left alone.
        if (!db::isTextType(field.Type()))
            return;
        const std::optional<double> rate = rowWindowNumber(rateBox);
        // An unreadable or empty box leaves the row's rate as it is.
        if (!rate)
            return;
        // QString::number ignores the locale and writes a point: 7.5 becomes "7.5" and 22 becomes
        // "22".
        const QVariant kept = QString::number(*rate);
        // An equal value is not written again, which spares the row a needless edit.
        if (field.Value() != kept)
            field.setValue(kept);
        // Set after the field, so that the box ends up in the installation's form whatever the
        // write has put into it.
        rateBox->setText(vb::CStr(*rate, ui::displayLocale()));
    });
}

// Recalculates the row: the boxes supply the numbers, rowDetailTotals works out the results, and
// these go into the recordset, not into the boxes. The mode tells which value was changed: 5 for
// the quantity, 2 a factor, 3 the currency, 1 the VAT rate, 4 the unit price, 0 the calculator.
void frmDetRig::CalcTot(int mode)
{
    // Stops a nested call, a row without the change mark and a blank unit price, which would
    // otherwise be taken as 0 and written into the totals.
    if (calculating_ || !changed() || box(QStringLiteral("PREZZ_SCONT"))->text().trimmed().isEmpty())
        return;
    // The returns inside the lambda leave only the lambda, so the reset at the end of the method
    // is still reached.
    calculating_ = true;
    atRoutineBoundary(QStringLiteral("Sect. CalcTot()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (!rowWindowOnRow(rs))
            return;
        short noLock = 0;
        // If the row cannot be locked for writing, nothing is calculated and the row keeps its
        // former totals.
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return;
        RowDetailInput in;
        in.mode = mode;
        in.noFatMlt = GOptions().NoFatMlt;
        in.factorsEnabled = box(QStringLiteral("FATMLT1"))->isEnabled();
        // The factors are passed on as optional values, so the calculation can tell a blank one
        // from 0. Quantity, price and VAT rate count as 0 when blank, the currency factor as 1.
        in.factor1 = rowWindowNumber(box(QStringLiteral("FATMLT1")));
        in.factor2 = rowWindowNumber(box(QStringLiteral("FATMLT2")));
        in.factor3 = rowWindowNumber(box(QStringLiteral("FATMLT3")));
        in.quantity = rowWindowNumber(box(QStringLiteral("QUANTITA"))).value_or(0);
        in.unitPrice = rowWindowNumber(box(QStringLiteral("PREZZ_SCONT"))).value_or(0);
        // Taken from the row and not from the PREZZ_VEND box, unlike the other amounts.
        in.amount = rowWindowField(rs, QStringLiteral("PREZZ_VEND"));
        in.currencyFactor = rowWindowNumber(box(QStringLiteral("VALUTA"))).value_or(1);
        // The factor in force before this change. After a step from 1 to 1.25 the calculation gets
        // 1 here and 1.25 as the current factor.
        in.formerCurrencyFactor = currencyBefore_;
        in.vatRate = rowWindowNumber(box(QStringLiteral("CODICE_IVA"))).value_or(0);
        in.decimals = GOptions().NumDecPrz;
        const RowDetailResult out = rowDetailTotals(in);
        auto set = [&](const char *field, const QVariant &v) { (*rs)[QLatin1String(field)].setValue(v); };
        // Purchase price and quantity are written only if the calculation returned them; unit
        // price, amount and VAT-inclusive total are written each time.
        if (out.purchasePrice)
            set("PREZZ_ACQU", *out.purchasePrice);
        if (out.clearDiscounts)
            for (const char *f : {"SCON_RICAR", "SCONTO1", "SCONTO2", "PREZZ_SCRC"})
                set(f, 0.0);
        if (out.quantity)
            set("QUANTITA", *out.quantity);
        set("PREZZ_SCONT", out.unitPrice);
        set("PREZZ_VEND", out.amount);
        set("PREZZ_IVATO", out.vatInclusive);
        rs->Update();
        // Moves on only after the update, so the next calculation starts from the factor the saved
        // amounts are based on.
        currencyBefore_ = in.currencyFactor;
        markChanged();
        CalcTot1();
    });
    calculating_ = false;
}

// Refreshes what is shown but not stored: the tooltip with NUMERO, the weight sum and the margin.
// It reads the row and not the boxes, so CalcTot calls it after its update.
void frmDetRig::CalcTot1()
{
    atRoutineBoundary(QStringLiteral("Sect. CalcTot1()"), [&] {
        const db::RecordsetPtr rs = DatMovv->Recordset();
        if (!rowWindowOnRow(rs))
            return;
        Label1->setToolTip(QStringLiteral("(") + rs->value(QStringLiteral("NUMERO")).toString() + QStringLiteral(")"));
        // In this setting FATMLT3 has no column and shows a sum: 10.5 and a TARA of 0.5 give 11. A
        // missing column or a null counts as nothing.
        if (GOptions().NoFatMlt == 0) {
            double gross = 0;
            for (const QString &f :
                 {vrf->text() == QLatin1String("3002") ? QStringLiteral("PESOSP") : QStringLiteral("PESONETTO"),
                  QStringLiteral("TARA")})
                if (rs->fields().indexOf(f) >= 0 && !rs->value(f).isNull())
                    gross += rs->value(f).toDouble();
            box(QStringLiteral("FATMLT3"))->setText(ui::displayText(gross));
        }
        // Cleared first, so that a row without a purchase price does not keep the margin of the
        // row shown before.
        TextMargine->clear();
        TextMarginePerc->clear();
        const QVariant orig = rs->value(QStringLiteral("PREZZ_ORIG"));
        if (!orig.isNull() && vrf->text() != QLatin1String("3002")) {
            const QVariant scont = rs->value(QStringLiteral("PREZZ_SCONT"));
            const double price = scont.toDouble();
            // Price less purchase price: 12.50 against 10 gives 2.50.
            TextMargine->setText(ui::displayText(price - orig.toDouble(), detRigMarginFormat()));
            // The percentage refers to the selling price, 100 * (1 - 10 / 12.50) = 20, so a price
            // of 0 has to be kept out of the division.
            if (!scont.isNull() && price != 0)
                TextMarginePerc->setText(
                    ui::displayText(100 * (1 - orig.toDouble() / price), QStringLiteral("#,###.#0")));
        }
    });
}

// Brings the unbound parts of the window in line with the current row. It runs before the window
// is shown, after each move and after the supplier search.
void frmDetRig::refreshRow()
{
    showRowFlags(flags_, DatMovv->Recordset());
    currencyBefore_ = rowWindowField(DatMovv->Recordset(), QStringLiteral("VALUTA"));
    // A factor of 0 is treated as 1, the same default CalcTot uses for a blank currency box.
    if (currencyBefore_ == 0)
        currencyBefore_ = 1;
    // Needs a column named by SettaDetRig, a current row and the column in the recordset;
    // otherwise the list keeps its last entry.
    if (const QVariant field = Combo1->property("field"); field.isValid() && rowWindowOnRow(DatMovv->Recordset()) &&
                                                          DatMovv->Recordset()->fields().indexOf(field.toString()) >= 0)
        Combo1->setCurrentIndex(DatMovv->Recordset()->value(field.toString()).toInt());
    CalcTot1();
}

// Sets the width and shows or hides RightBlock. FrzFrm true forces the compact form; false lets
// the Accounting tool decide. The force is not remembered: a later click on the tool, if it is
// enabled, calls this with false and can open the full width.
void frmDetRig::SettaDim(bool FrzFrm)
{
    atRoutineBoundary(QStringLiteral("Sect. SettaDim()"), [&] {
        ui::Tool &accounting = ActiveBarPrc->Bands(detRigBand).Tools(QStringLiteral("Accounting"));
        const bool full = accounting.Checked() && !FrzFrm;
        // Unchecks the tool as well, so that its state agrees with the hidden block and the next
        // click opens it.
        if (FrzFrm)
            accounting.setChecked(false);
        RightBlock->setVisible(full);
        const int width = ui::twipsToPixels(full ? detRigFull : detRigCompact);
        setFixedWidth(width);
        // Centres the window sideways and leaves its height on the screen alone: a width of 1000
        // on a screen of 1920 gives 460.
        if (const QScreen *screen = QApplication::primaryScreen())
            move((screen->geometry().width() - width) / 2, y());
    });
}

void frmDetRig::ActiveBarPrc_ToolClick(ui::Tool *tool)
{
    if (tool->Name() == QLatin1String("Stampa")) {
        askAndPrintWindowImage(this);
    } else if (tool->Name() == QLatin1String("Accounting")) {
        // The check is toggled here first, because SettaDim reads it to choose the width.
        tool->setChecked(!tool->Checked());
        SettaDim(false);
    } else if (tool->Name() == QLatin1String("Uscita")) {
        ui::setMousePointerDefault();
        leave();
    }
}

void frmDetRig::CmdFornitore_Click()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (!rowWindowOnRow(rs))
        return;
    const QVariant article = rs->value(QStringLiteral("NUMERO"));
    // A null or non-numeric NUMERO also reads as 0 and ends here with the message.
    if (article.toInt() == 0) {
        ui::MsgBox(DizionMsg(77), ui::vbInformation, zavroTitle);
        return;
    }
    // Both texts stay empty when the host has no header row, and the search is still started.
    QString causalType, partyKind;
    if (const db::RecordsetPtr &head = hostHeader; rowWindowOnRow(head)) {
        causalType = head->value(QStringLiteral("TIPO_CAUS")).toString();
        partyKind = head->value(QStringLiteral("CLFR_CAUS")).toString();
    }
    // The search window is looked up by name and not called directly. If nothing answers to that
    // name, the click only refreshes the row.
    if (const auto seek = windowRequest<void(const QString &, const QString &, const QString &, const QVariant &,
                                             const QVariant &, bool)>(QStringLiteral("SeekArtForn")))
        seek(vrf->text(), causalType, partyKind, article, QStringLiteral("0"), true);
    refreshRow();
}

// Chooses the account class for the search, where the last rule that applies wins. Caller "7" with
// an empty box searches "9"; with 410001 already typed it searches "*"; with RITENUTA in vrf1 it
// is "**" in either case.
void frmDetRig::CmdConto_Click()
{
    ui::MaskEdBox *b = box(QStringLiteral("PCPART"));
    const QString caller = vrf->text();
    QString cls = QStringLiteral("8");
    if (caller == QLatin1String("11") || caller == QLatin1String("7") || vrf1->text() == QLatin1String("C"))
        cls = QStringLiteral("9");
    if (const QString code = b->ClipText().trimmed();
        !code.isEmpty() && !code.startsWith(u'8') && !code.startsWith(u'9'))
        cls = QStringLiteral("*");
    if (vrf1->text() == QLatin1String("RITENUTA"))
        cls = QStringLiteral("**");
    QString field = QStringLiteral("CODICE");
    SeekPConti(b, cls, field);
    // Gives a code that came from the search the same edited state as a typed one.
    b->setDataChanged(true);
    markChanged();
}

// Offers the codes that begin with what was typed, after a change to a non-empty code only.
void frmDetRig::nomenclatureLeft()
{
    ui::MaskEdBox *b = box(QStringLiteral("NOMENCL"));
    if (!b->DataChanged() || b->ClipText().trimmed().isEmpty())
        return;
    markChanged();
    QString pattern = b->ClipText().trimmed();
    // Typed wildcards are put in brackets to count as plain characters: "84_1" becomes "84[_]1",
    // and with the "%" added below it finds codes starting with 84_1.
    pattern.replace(u'%', QStringLiteral("[%]")).replace(u'_', QStringLiteral("[_]"));
    SeekXXX(QStringLiteral("Nomenclature"), this, DatMovv->Recordset(), QStringLiteral("CODICE LIKE ?"),
            {pattern + QStringLiteral("%")});
}

void frmDetRig::CheckOmag_Click()
{
    const db::RecordsetPtr rs = DatMovv->Recordset();
    if (!rowWindowOnRow(rs))
        return;
    // Asks only when the tick goes on while the row's OMAG is still 0; taking it off needs no
    // answer. On a refusal setChecked does not send clicked, so this handler is not entered again.
    if (CheckOmag->isChecked() && rowWindowField(rs, QStringLiteral("OMAG")) == 0 &&
        ui::MsgBox(DizionMsg(3), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes) {
        CheckOmag->setChecked(false);
        return;
    }
    AggRecAdo(11, rs, QStringLiteral("OMAG"), CheckOmag->isChecked() ? 1 : 0);
    // NOTE is overwritten both ways: with the first 15 characters of the message when ticked, with
    // an empty text when unticked. A note typed before is replaced.
    AggRecAdo(11, rs, QStringLiteral("NOTE"), CheckOmag->isChecked() ? DizionMsg(967).left(15) : QString());
    markChanged();
}

void frmDetRig::HScroll1_Change(int value)
{
    // The return to rest also arrives as a change of value and must not open the calculator again.
    if (value == 0)
        return;
    CalcQtaLst(HScroll1, box(QStringLiteral("QUANTITA")), box(QStringLiteral("PREZZ_SCONT")), nullptr, nullptr);
    // Has to come before CalcTot, which does nothing on a row without the mark.
    markChanged();
    // the calculator's result, written into the box, goes into the row before the recalculation
    for (ui::MaskEdBox *b : {box(QStringLiteral("QUANTITA")), box(QStringLiteral("PREZZ_SCONT"))})
        if (b->DataChanged() && rowWindowOnRow(DatMovv->Recordset()))
            AggRecAdo(11, DatMovv->Recordset(), b->DataField(), readTypedNumber(b->text()).value_or(0));
    CalcTot(0);
}

// The regular way out: finishes the box in hand, saves a pending edit and hides the window, which
// ends the modal show. If the save fails the window stays open.
void frmDetRig::leave()
{
    // the box being edited is taken as if the user left it
    if (auto *b = qobject_cast<ui::MaskEdBox *>(QApplication::focusWidget()); b && isAncestorOf(b))
        ActiveBarPrc->setFocus(Qt::TabFocusReason);
    // Lets the work set off by the focus change run first, so that the edit mode tested below
    // includes the last box.
    QApplication::processEvents();
    const db::RecordsetPtr rs = DatMovv->Recordset();
    // Only a row with a pending edit needs the lock; an untouched row is left without it.
    if (rowWindowOnRow(rs) && rs->EditMode() != db::adEditNone) {
        short noLock = 0;
        if (BlockDBAdo(BlockWrite, rs, QString(), noLock) != 0)
            return; // the error box said why; the window stays with the edit
    }
    hide();
}

void frmDetRig::closeEvent(QCloseEvent *event)
{
    // the close box only hides the window: SettaDetRig unloads it
    event->ignore();
    // With no caller code, or for "3030", the window closes directly, without the save that
    // leave() makes.
    if (vrf->text().isEmpty() || vrf->text() == QLatin1String("3030")) {
        hide();
        return;
    }
    leave();
}

void frmDetRig::keyPressEvent(QKeyEvent *event)
{
    // F2 and Esc leave; every other function key ends here
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F2) {
        leave();
        return;
    }
    // Both keys act like pushing the bar to the right, the price side. If the bar already stands
    // at 1 nothing happens, since Qt reports only a change of value.
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F6) {
        HScroll1->setValue(1);
        return;
    }
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12)
        return;
    QDialog::keyPressEvent(event);
}

// Replaces the way the window is run modally. The runner belongs to the window type, not to one
// object, so it also applies to windows created later.
void frmDetRig::setModalRunner(std::function<void(frmDetRig &)> runner)
{
    RowWindowModal<frmDetRig>::runner() = std::move(runner);
}

void frmDetRig::showModal()
{
    RowWindowModal<frmDetRig>::show(*this);
}
