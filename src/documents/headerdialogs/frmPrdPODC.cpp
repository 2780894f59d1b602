/*
 * Shows the accounting data of a document or party master in a modal dialog and lets the edits
 * land in the host's current header record. SettaDatiCont() drives a session: it enables and binds
 * the controls for a caller code, fills the VAT and causal lists, attaches the recordsets, loads
 * the controls and shows the dialog. Masked boxes are bound through DatMov, while check boxes and
 * combos are read by refresh() and written by writeField(). Bindings and lists have to be ready
 * before refresh(), which looks values up in them. A " +++" suffix on the caption carries the need
 * to recompute and becomes the result.
 */
#include "documents/headerdialogs/frmPrdPODC.h"

#include "documents/headerdialogs/frmPrdPOBK.h"

#include "core/DataAccess.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalLocale.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/ToolbarPictures.h"
#include "core/windows/WindowImagePrint.h"
#include "lookup/DedicatedLists.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

std::function<void(frmPrdPODC &)> &podcRunner()
{
    // Being local to the function, the runner exists from the first call on, whatever the
    // initialisation order of other globals. The returned reference lets setModalRunner() replace
    // it in place.
    static std::function<void(frmPrdPODC &)> r;
    return r;
}

bool podcOnRow(const db::RecordsetPtr &rs)
{
    // The order of the tests matters: a null pointer stops before State(), and a closed recordset
    // stops before the row is asked for.
    return rs && rs->State() == db::adStateOpen && rs->hasCurrentRecord();
}

QVariant podcField(const db::RecordsetPtr &rs, const QString &field)
{
    // With no current row or an unknown field the result is an invalid QVariant, whose toInt() is
    // 0. Flag tests of the form "!= 0" therefore read a missing field as not set, and callers need
    // no check of their own.
    return podcOnRow(rs) && rs->fields().indexOf(field) >= 0 ? rs->value(field) : QVariant();
}

bool podcIn(int caller, std::initializer_list<int> codes)
{
    for (int code : codes)
        if (caller == code)
            return true;
    return false;
}

// The rules of the family's document windows and party masters (the job window, 3000, has its
// own above): which flags, boxes and lists each binds, captions and enables.
void applyOtherCallersRules(frmPrdPODC &w, int c, const db::RecordsetPtr &rs, int rowCount, bool editable)
{
    if (c == 3000)
        return;
    // Hands back a reference into the dialog's flag list, so assigning to it rebinds the box for
    // both refresh() and the click handler. The static string only gives the reference something
    // to point at when the box is not in the list.
    auto flagField = [&](QCheckBox *box) -> QString & {
        for (auto &f : w.flags())
            if (f.first == box)
                return f.second;
        static QString none;
        return none;
    };
    const auto bindFlag = [&](QCheckBox *box, const QString &field, bool enabled) {
        flagField(box) = field;
        // A box without a field can't be enabled, even when the caller asks for it: a click on it
        // would have nowhere to be stored.
        box->setEnabled(enabled && !field.isEmpty());
    };
    const auto bindBox = [&](const char *name, const char *field, bool enabled) {
        w.box(QString::fromLatin1(name))->setDataField(QString::fromLatin1(field));
        // An empty field name unbinds the box and disables it, whatever the enabled argument says.
        w.box(QString::fromLatin1(name))->setEnabled(enabled && field[0] != 0);
    };
    const bool service = GSession().UtenteService;
    // The mark is shown for both codes, but changing it takes a service user as well as an
    // editable document.
    if (podcIn(c, {10, 11}))
        bindFlag(w.Check2, QStringLiteral("FATTRIEP"), editable && service);
    if (podcIn(c, {22, 60})) {
        // Besides locking the VAT choice, this makes the bank dialog read-only for code 22,
        // because the "Banca" tool passes on this combo's enabled state.
        w.DBCombo4->setEnabled(false);
        for (const char *n : {"Text1", "Text2", "Text3"})
            bindBox(n, "", false);
        // This clearing has to come before the block for code 60 below, which gives Check7 a new
        // field. In the opposite order that binding would be lost.
        for (QCheckBox *x : {w.Check5, w.Check1, w.Check4, w.Check7})
            bindFlag(x, QString(), false);
        if (c == 22)
            bindBox("MaskEdBox25", "", false);
        // For this code three boxes are reused for other fields, so caption and field must change
        // together.
        if (c == 60) {
            bindFlag(w.Check13, QString(), false);
            w.Check2->setText(DizionMsg(1176));
            bindFlag(w.Check2, QStringLiteral("STAMPATO"), editable);
            w.Check6->setText(DizionMsg(1585));
            bindFlag(w.Check6, QStringLiteral("PAGAMELET"), editable);
            w.Check7->setText(DizionMsg(1177));
            bindFlag(w.Check7, QStringLiteral("RUN"), editable);
        }
    }
    if (c == 4000) {
        w.Check6->setText(DizionMsg(972));
        bindFlag(w.Check6, QStringLiteral("INSVALART"), editable);
    }
    if (podcIn(c, {50, 51})) {
        bindBox("Text24", "DICHESEN", editable);
        bindBox("MaskEdBox1", "DATADICHESEN", editable);
        bindBox("MaskEdBox351", "", false);
        // Code 50 keeps the ESENCONAI field bound and opens it only when the record's SOGGCONAI is
        // set; code 51 has the box unbound.
        if (c == 50)
            w.box(QStringLiteral("MaskEdBox38"))
                ->setEnabled(editable && podcField(rs, QStringLiteral("SOGGCONAI")).toInt() != 0);
        else
            bindBox("MaskEdBox38", "", false);
        // The constructor disables these two boxes and the general enabling in SettaDatiCont()
        // passes over them, so they are opened here for the two master codes.
        w.Check1->setEnabled(editable);
        w.Check4->setEnabled(editable);
    }
    if (podcIn(c, {11, 38, 50, 51})) {
        // Code 38 shows the stored AUTOFATT mark but can't change it. The other three codes can,
        // provided the option is on and the data is editable.
        const bool selfInvoices = editable && GOptions().AutoFatt && c != 38;
        w.Check6->setText(DizionMsg(1598));
        bindFlag(w.Check6, QStringLiteral("AUTOFATT"), selfInvoices);
        // Check9 starts hidden. Its visibility is also what the click handler on Check6 tests
        // before it updates the invoice window.
        if (c == 11)
            w.Check9->setVisible(selfInvoices);
    }
    if (c == 2) {
        w.Check6->setText(DizionMsg(1581));
        // Without the option the box gets its caption but no field, and stays disabled as the
        // constructor left it.
        if (GOptions().FiscMg)
            bindFlag(w.Check6, QStringLiteral("STMPMGFS"), editable);
    }
    // The exemption percentage is locked once the document has rows, except for a service user.
    // With SOGGCONAI set and 3 rows, an ordinary user finds it disabled; with 0 rows it is open.
    if (podcIn(c, {5, 6, 10, 12, 13, 14, 33, 36, 37}))
        w.box(QStringLiteral("MaskEdBox38"))
            ->setEnabled(editable && podcField(rs, QStringLiteral("SOGGCONAI")).toInt() != 0 &&
                         (rowCount == 0 || service));
    // SettaDatiCont() has just switched the counterpart off for this code, so the exception works
    // only because these rules run afterwards.
    if (c == 16 && podcField(rs, QStringLiteral("CORRISPETT")).toInt() != 0) {
        w.box(QStringLiteral("MaskEdBox25"))->setEnabled(editable);
        w.Command2->setEnabled(editable);
    }
    // Binding Text5 here is what gives ElabCausCont() a number to look up. The button beside it is
    // stricter: the document must be editable, without rows and without a customer or supplier
    // code, and six of the listed codes never enable it.
    if (podcIn(c, {2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 33, 38, 60, 4000, 4001})) {
        w.box(QStringLiteral("Text5"))->setDataField(QStringLiteral("NUMCAUS"));
        w.Command3->setEnabled(!podcIn(c, {2, 5, 6, 7, 4000, 4001}) && rowCount == 0 &&
                               podcField(rs, QStringLiteral("CODICE_CF")).toInt() == 0 && editable);
    }
    if (podcIn(c, {50, 51})) {
        // Only the field names are assigned. The enabled state of both boxes is left as
        // SettaDatiCont() set it just before.
        flagField(w.Check8) = QStringLiteral("VIRT_CHECK");
        flagField(w.Check15) = QStringLiteral("RBCUMUL");
    }
    // These amounts keep their fields, so the values are still displayed while typing is blocked.
    if (podcIn(c, {22, 60}))
        for (const char *n : {"MaskEdBox26", "MaskEdBox31", "MaskEdBox32"})
            w.box(QString::fromLatin1(n))->setEnabled(false);
    if (c == 60)
        w.ActiveBar31->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Banca")).setVisible(false);
}

} // namespace

frmPrdPODC::frmPrdPODC(QWidget *parent) : QDialog(parent)
{
    // The object name is also the key handed to DizionForm() below, so it has to be set before the
    // texts are loaded.
    setObjectName(QStringLiteral("frmPrdPODC"));
    setWindowTitle(QStringLiteral("Dati Contabili"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    ActiveBar31 = new ui::CommandBar(this);
    ActiveBar31->setObjectName(QStringLiteral("ActiveBar31"));
    ui::Band &band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandType::Toolbar);
    band.addTool(QStringLiteral("Banca"));
    band.addTool(QStringLiteral("Stampa"));
    band.addTool(QStringLiteral("Uscita")).setToolTipText(QStringLiteral("Uscita (Esc)"));
    outer->addWidget(ActiveBar31);
    vrf = new QLineEdit(this);
    vrf->setObjectName(QStringLiteral("vrf"));
    vrf->hide();
    // The data controls are created before the boxes because addBox() passes DatMov to each of
    // them as its data source. They stay hidden and serve only as carriers of recordsets.
    DatMov = new ui::DataControl(this);
    DatMov->setObjectName(QStringLiteral("DatMov"));
    DatMov->hide();
    DatMovv = new ui::DataControl(this);
    DatMovv->setObjectName(QStringLiteral("DatMovv"));
    DatMovv->hide();
    DatCaus = new ui::DataControl(this);
    DatCaus->setObjectName(QStringLiteral("DatCaus"));
    DatCaus->hide();

    auto *g = new QGridLayout;
    outer->addLayout(g);
    // a label is named after the box it stands for ("LabelText5"), so that the window texts reach it
    auto label = [&](QGridLayout *grid, const char *box, const char *text, int row, int column) {
        auto *caption = new QLabel(QString::fromUtf8(text));
        caption->setObjectName(QStringLiteral("Label") + QLatin1String(box));
        grid->addWidget(caption, row, column);
    };
    // Registers the box under its design name, the key by which box() finds it again. A name that
    // differs between here and the set-up rules would give a null pointer there. An empty field
    // leaves the box unbound until the set-up supplies one.
    auto addBox = [&](QGridLayout *grid, QWidget *parentWidget, const char *name, const char *field,
                      const QString &mask, int row, int column) {
        auto *b = new ui::MaskEdBox(parentWidget);
        b->setObjectName(QString::fromLatin1(name));
        if (!mask.isEmpty())
            b->setMask(mask);
        b->setDataSource(DatMov);
        b->setDataField(QString::fromLatin1(field));
        boxes_.insert(b->objectName(), b);
        grid->addWidget(b, row, column);
        return b;
    };
    // Each check box enters flags_ with its field, possibly empty. Creating one outside this
    // helper would leave it out of refresh(), the click handling and the rebinding by caller code.
    auto check = [&](const char *name, const char *text, const char *field, int row, int column) {
        auto *c = new QCheckBox(QString::fromUtf8(text));
        c->setObjectName(QString::fromLatin1(name));
        g->addWidget(c, row, column);
        flags_.append({c, QString::fromLatin1(field)});
        return c;
    };
    int r = 0;
    label(g, "DBCombo4", "Aliquota IVA", r, 0);
    DBCombo4 = new QComboBox;
    DBCombo4->setObjectName(QStringLiteral("DBCombo4"));
    g->addWidget(DBCombo4, r, 1);
    // The three boxes show the same fields that DBCombo4_Click() writes, so a choice in the list
    // and these figures describe one record.
    addBox(g, this, "Text1", "ALIQCOD", QString(), r, 2);
    addBox(g, this, "Text2", "PERC_IVA", QString(), r, 3);
    addBox(g, this, "Text3", "PERC_IND", QString(), r, 4);
    ++r;
    Check13 = check("Check13", "Forza Aliquota Doc.ti", "FORZALIQ", r, 1);
    Check13->setToolTip(QStringLiteral("Se Attivo, utilizza sempre aliquota dell'anagrafica (e non dell'articolo)"));
    ++r;
    label(g, "Text5", "Causale Contabile", r, 0);
    addBox(g, this, "Text5", "", QString(), r, 1);
    // Read-only because the text is not stored: ElabCausCont() derives it from the number in
    // Text5.
    addBox(g, this, "Text6", "", QString(), r, 2)->setReadOnly(true);
    Command3 = new QPushButton(QStringLiteral("..."));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Inserisce Causale Contabile"));
    g->addWidget(Command3, r, 3);
    ++r;
    auto *intraLabel = new QLabel(QStringLiteral("Causale Intra"));
    intraLabel->setObjectName(QStringLiteral("Label6"));
    g->addWidget(intraLabel, r, 0);
    DBCombo6 = new QComboBox;
    DBCombo6->setObjectName(QStringLiteral("DBCombo6"));
    g->addWidget(DBCombo6, r, 1, 1, 3);
    ++r;
    label(g, "MaskEdBox25", "Contropartita", r, 0);
    addBox(g, this, "MaskEdBox25", "PCPART", QStringLiteral("######"), r, 1);
    Command2 = new QPushButton(QStringLiteral("..."));
    Command2->setObjectName(QStringLiteral("Command2"));
    g->addWidget(Command2, r, 2);
    ++r;
    label(g, "MaskEdBox350", "Valuta", r, 0);
    addBox(g, this, "MaskEdBox350", "VALUTA", QString(), r, 1)->setMaxLength(30);
    Command1 = new QPushButton(QStringLiteral("..."));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Seleziona la valuta utilizzata (se diversa da quella corrente)"));
    g->addWidget(Command1, r, 2);
    label(g, "MaskEdBox351", "Cambio", r, 3);
    addBox(g, this, "MaskEdBox351", "CAMBIO", QString(), r, 4)->setFormat(QStringLiteral("#,###.######0"));
    box(QStringLiteral("MaskEdBox351"))->setToolTipText(QStringLiteral("Valore di cambio corrente"));
    ++r;
    auto *levyLabel = new QLabel(QStringLiteral("% Esen. Co.Na.I."));
    levyLabel->setObjectName(QStringLiteral("Label3"));
    g->addWidget(levyLabel, r, 0);
    addBox(g, this, "MaskEdBox38", "ESENCONAI", QString(), r, 1)->setFormat(QStringLiteral("#,###.#0"));
    label(g, "Text24", "Dichiarazione di Esenzione e data", r, 2);
    addBox(g, this, "Text24", "", QString(), r, 3);
    addBox(g, this, "MaskEdBox1", "", QStringLiteral("##-##-##"), r, 4);
    ++r;
    Check1 = check("Check1", "Estero", "ESTERO", r, 0);
    Check7 = check("Check7", "CEE", "CEE", r, 1);
    Check5 = check("Check5", "Soggetto Ritenuta", "RITENUTA", r, 2);
    Check4 = check("Check4", "Gestione Partite", "GESTPART", r, 3);
    ++r;
    Check69 = check("Check69", "Non Movimenta Magazzino", "NOMOVMAG", r, 0);
    Check3 = check("Check3", "Ratei/Risconti", "", r, 1);
    Check2 = check("Check2", "creato da DDT", "", r, 2);
    Check6 = check("Check6", ".....", "", r, 3);
    ++r;
    Check8 = check("Check8", "Escludi Bollo Virtuale", "", r, 0);
    Check15 = check("Check15", "Solo 1^ Fatt. mese", "", r, 1);
    Check15->setToolTip(QStringLiteral("Inserisce Spese Incasso solo nella 1° Fattura del mese"));
    Check9 = check("Check9", "Testo", "", r, 2);
    Check9->hide();
    ++r;
    Frame1 = new QGroupBox;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *fg = new QGridLayout(Frame1);
    // Design name, field and caption of each amount. The five without a field are bound by
    // SettaDatiCont(), and only for the callers that have those fields.
    const char *const amounts[][3] = {{"MaskEdBox26", "BOLLI", "Bolli"}, {"MaskEdBox31", "INCASSO", "Incasso"},
                                      {"MaskEdBox32", "VARIE", "Varie"}, {"MaskEdBox3", "", "Spedizione"},
                                      {"MaskEdBox34", "", "Imballo"},    {"MaskEdBox35", "", "Acconto"},
                                      {"MaskEdBox36", "", "Abbuono"},    {"MaskEdBox4", "", "Caparra"}};
    for (int i = 0; i < 8; ++i) {
        // Four amounts to a line, each caption one grid row above its box. For i = 5, "Acconto", i
        // / 4 * 2 is 2 and i % 4 is 1: caption in row 2, box in row 3, column 1. The integer
        // division must come first.
        label(fg, amounts[i][0], amounts[i][2], i / 4 * 2, i % 4);
        addBox(fg, Frame1, amounts[i][0], amounts[i][1], QString(), i / 4 * 2 + 1, i % 4)
            ->setFormat(QStringLiteral("#,###.#0"));
    }
    // Rows 0 to 3 are taken by the two lines of amounts, hence 4 and 5.
    label(fg, "MaskEdBox5", "Data Caparra", 4, 0);
    addBox(fg, Frame1, "MaskEdBox5", "", QStringLiteral("##-##-##"), 5, 0);
    g->addWidget(Frame1, r, 0, 1, 5);

    // initial states
    for (QWidget *w : std::initializer_list<QWidget *>{Check1, Check2, Check3, Check4, Check5, Check6, Check7, Check8,
                                                       Check15, Command2, Command3})
        w->setEnabled(false);

    // Leaving goes through hide(), which ends the modal loop; closeEvent() refuses a close, so
    // calling close() here would have no effect.
    connect(ActiveBar31, &ui::CommandBar::ToolClick, this, [this](ui::Tool *t) {
        if (t->Name() == QLatin1String("Stampa"))
            askAndPrintWindowImage(this);
        else if (t->Name() == QLatin1String("Uscita"))
            hide();
        else if (t->Name() == QLatin1String("Banca")) {
            // editable as the VAT list is
            frmPrdPOBK bank(this);
            SettaDatiBanc(bank, this, vrf->text().toInt(), DatMov, DBCombo4->isEnabled());
        }
    });
    // Both combos use activated, which is emitted for a user's choice and not when refresh() sets
    // the index, so loading a record doesn't write it back.
    connect(DBCombo4, &QComboBox::activated, this, [this](int index) { DBCombo4_Click(index); });
    connect(DBCombo6, &QComboBox::activated, this,
            [this](int) { writeField(QStringLiteral("CODCAUSINT"), DBCombo6->currentData()); });
    // a self-invoice mark changed on an invoice whose text box is shown: the invoice follows
    connect(Check6, &QCheckBox::clicked, this, [this] {
        if (Check9->isVisibleTo(this) &&
            Check6->isChecked() != (podcField(DatMov->Recordset(), QStringLiteral("AUTOFATT")).toInt() != 0))
            Check9_Click();
    });
    connect(Check9, &QCheckBox::clicked, this, [this] { Check9_Click(); });
    // Covers every box created by check(), bound or not, because the set-up may bind a box after
    // the constructor has finished.
    for (const auto &flag : flags_) {
        QCheckBox *box = flag.first;
        // the field the set-up bound the box to, read at the click
        connect(box, &QCheckBox::clicked, this, [this, box] {
            QString f;
            for (const auto &[c, field] : flags_)
                if (c == box)
                    f = field;
            if (f.isEmpty())
                return;
            // Shown only on the step from 0 to 1. It informs and does not ask, so the mark is
            // written below in any case.
            if (box == Check13 && box->isChecked() && podcField(DatMov->Recordset(), f).toInt() == 0)
                ui::MsgBox(DizionMsg(1007) + QStringLiteral("!"), ui::vbInformation, zavroTitle);
            // a party master's pro-forma mark goes with the open items' management
            if (box == Check4 && box->isChecked() &&
                (vrf->text() == QLatin1String("50") || vrf->text() == QLatin1String("51")) &&
                podcField(DatMov->Recordset(), QStringLiteral("PREFATTURA")).toInt() != 0) {
                // PREFATTURA is cleared first, then the common write at the end stores the box's
                // own mark.
                ui::MsgBox(DizionMsg(157), ui::vbInformation, zavroTitle);
                writeField(QStringLiteral("PREFATTURA"), 0);
            }
            writeField(f, box->isChecked() ? 1 : 0);
        });
    }
    for (const char *n : {"MaskEdBox26", "MaskEdBox31", "MaskEdBox32", "MaskEdBox3", "MaskEdBox34", "MaskEdBox35",
                          "MaskEdBox36", "MaskEdBox4"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(n));
        // The amounts of the frame are the boxes whose edits set the change marker. Validation of
        // an amount that wasn't touched returns early, so passing through the frame doesn't make
        // the host recompute.
        connect(b, &ui::MaskEdBox::Validate, this, [this, b](bool &cancel) {
            if (!b->DataChanged())
                return;
            if (VerifNumMask(*b, QStringLiteral("0")) != 0)
                cancel = true;
            markChanged();
        });
    }
    for (const char *n : {"MaskEdBox351", "MaskEdBox38"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(n));
        // Same numeric check as for the amounts, but without the change marker: an edited exchange
        // rate or exemption percentage does not by itself ask the host to recompute.
        connect(b, &ui::MaskEdBox::Validate, this, [b](bool &cancel) {
            if (b->DataChanged() && VerifNumMask(*b, QStringLiteral("0")) != 0)
                cancel = true;
        });
    }
    for (const char *n : {"MaskEdBox5", "MaskEdBox1"}) {
        ui::MaskEdBox *b = box(QString::fromLatin1(n));
        // The date check leaves the cancel argument alone, so unlike the numeric boxes these never
        // hold the user in the field.
        connect(b, &ui::MaskEdBox::Validate, this, [b](bool &) {
            if (b->DataChanged())
                VerifData(*b, 0, 1, 0);
        });
    }
    connect(box(QStringLiteral("MaskEdBox25")), &ui::MaskEdBox::Validate, this, [this](bool &) {
        ui::MaskEdBox *b = box(QStringLiteral("MaskEdBox25"));
        // ClipText() gives the typed characters without the mask, so an emptied box counts as
        // empty and starts no lookup.
        if (b->DataChanged() && !b->ClipText().trimmed().isEmpty()) {
            QString cls = QStringLiteral("*");
            QString field = QStringLiteral("CODICE");
            SeekPConti(b, cls, field);
        }
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        QString cls = QStringLiteral("*");
        QString field = QStringLiteral("CODICE");
        SeekPConti(box(QStringLiteral("MaskEdBox25")), cls, field);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { SeekValute(this, vrf->text()); });
    for (ui::DataControl *d : {DatMov, DatMovv, DatCaus})
        connect(d, &ui::DataControl::Error, this, [](long number, const QString &, bool &cancelDisplay) {
            // Only error 383 is kept from being displayed; for other numbers the argument is left
            // as the control set it.
            if (number == 383)
                cancelDisplay = true;
        });

    // Runs last because texts and icons are applied to widgets and tools that must already exist
    // under their names.
    atRoutineBoundary(QStringLiteral("Sect. Form_Initialize"), [&] {
        DizionForm(0, objectName(), this);
        IconList icons{QStringLiteral("Banca,Bank"), QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")};
        ActBarIco(ActiveBar31, QString(), icons, 0);
        if (GOptions().NoPrezVen)
            Frame1->hide();
        // The captions of these two fields are held in local variables so that they can be hidden
        // together with their controls.
        if (GLocale().Iso == QLatin1String("US")) {
            levyLabel->hide();
            box(QStringLiteral("MaskEdBox38"))->hide();
            intraLabel->hide();
            DBCombo6->hide();
            Check3->hide();
        }
    });
}

// Shows the name belonging to the causal number in Text5. The old name is cleared first, so an
// empty, zero or non-numeric entry, which toLongLong() turns into 0, leaves the box blank, as does
// a number not found in tbCaus. DatCaus needs its connection, which SettaDatiCont() sets before
// calling this.
void frmPrdPODC::ElabCausCont()
{
    ui::MaskEdBox *name = box(QStringLiteral("Text6"));
    name->setText(QString());
    const qlonglong number = box(QStringLiteral("Text5"))->Text().trimmed().toLongLong();
    if (number == 0)
        return;
    atRoutineBoundary(QString(), [&] {
        QueryDB2(DatCaus, QString(), QStringLiteral("SELECT CAUSALE FROM tbCaus WHERE NUMERO = ?"), QString(),
                 {number});
        const db::RecordsetPtr found = DatCaus->Recordset();
        if (found && !found->Eof() && !found->Bof())
            name->setText(found->value(QStringLiteral("CAUSALE")).toString().trimmed());
    });
}

// Recomputes Auto_Fattura on the invoice window registered as "Undici"; other callers and a window
// that isn't there are ignored. The property is reset first and becomes true only with at least
// one row in the window's own DatMovv and Check6 ticked. The click on Check6 ends up here too, so
// both ways give the same result.
void frmPrdPODC::Check9_Click()
{
    if (vrf->text() != QLatin1String("11"))
        return;
    QWidget *invoice = GWindows().Finestre.item(QStringLiteral("Undici"));
    if (!invoice)
        return;
    invoice->setProperty("Auto_Fattura", false);
    const auto *rows = invoice->findChild<ui::DataControl *>(QStringLiteral("DatMovv"));
    const db::RecordsetPtr rs = rows ? rows->Recordset() : db::RecordsetPtr();
    if (rs && rs->State() == db::adStateOpen && rs->RecordCount() > 0 && Check6->isChecked())
        invoice->setProperty("Auto_Fattura", true);
}

// The caption is the only store of this state. Setting a new window title while the dialog is in
// use would lose the marker and with it the host's recomputation.
bool frmPrdPODC::changed() const
{
    return windowTitle().endsWith(QLatin1String("+++"));
}

void frmPrdPODC::markChanged()
{
    // The test keeps the suffix single: "X" becomes "X +++", and later calls leave it so.
    if (!changed())
        setWindowTitle(windowTitle() + QStringLiteral(" +++"));
}

// The common way for flags and combos to reach the header record. Without a current row, or when
// the recordset lacks the field, nothing happens, which lets one dialog serve headers with
// different columns. It doesn't set the change marker; callers decide that themselves.
void frmPrdPODC::writeField(const QString &field, const QVariant &value)
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    if (podcOnRow(rs) && rs->fields().indexOf(field) >= 0)
        AggRecAdo(11, rs, field, value);
}

// Loads the flags and both combos from the header record; the masked boxes get theirs through
// DatMov. Unbound flags are skipped and keep their state. Signals are blocked so that loading
// isn't taken for an edit. A code missing from a list gives index -1, which leaves that combo
// without a selection.
void frmPrdPODC::refresh()
{
    const db::RecordsetPtr rs = DatMov->Recordset();
    for (const auto &[c, field] : flags_) {
        if (field.isEmpty())
            continue;
        const QSignalBlocker quiet(c);
        c->setChecked(podcField(rs, field).toInt() != 0);
    }
    const QSignalBlocker q4(DBCombo4), q6(DBCombo6);
    DBCombo4->setCurrentIndex(DBCombo4->findData(podcField(rs, QStringLiteral("ALIQCOD"))));
    DBCombo6->setCurrentIndex(DBCombo6->findData(podcField(rs, QStringLiteral("CODCAUSINT"))));
}

// Writes the chosen VAT code, its text and both percentages to the header, then offers to carry
// them to the rows. An item holding the pair 10 and 40 stores PERC_IVA 10 and PERC_IND 40. Party
// masters, documents without rows and callers without a rewrite function stop after the header.
// Answering no keeps the header's new code and leaves the rows untouched.
void frmPrdPODC::DBCombo4_Click(int index)
{
    atRoutineBoundary(QStringLiteral("Sect. DBCombo4_Click()"), [&] {
        const db::RecordsetPtr rs = DatMov->Recordset();
        if (!podcOnRow(rs) || index < 0)
            return;
        // The second data role holds the pair in the order SettaDatiCont() stores it: rate first,
        // non-deductible part second. A missing entry reads as 0.
        const QVariantList code = DBCombo4->itemData(index, Qt::UserRole + 1).toList();
        const QVariant number = DBCombo4->itemData(index);
        const double rate = code.value(0).toDouble(), nonDeductible = code.value(1).toDouble();
        writeField(QStringLiteral("ALIQCOD"), number);
        writeField(QStringLiteral("ALIQIVA"), DBCombo4->itemText(index));
        writeField(QStringLiteral("PERC_IVA"), rate);
        writeField(QStringLiteral("PERC_IND"), nonDeductible);
        const int caller = vrf->text().toInt();
        if (caller == 50 || caller == 51 || rowCount <= 0 || !rewriteRows)
            return;
        if (ui::MsgBox(DizionMsg(1007) + QStringLiteral("?"), ui::vbYesNo | ui::vbQuestion, zavroTitle) != ui::vbYes)
            return;
        ui::setMousePointerHourglass();
        // every row takes the code, or, with a row held elsewhere, none does and no marker is set
        if (rewriteRows(number, rate, nonDeductible))
            markChanged();
        ui::setMousePointerDefault();
    });
}

void frmPrdPODC::closeEvent(QCloseEvent *event)
{
    // the close box does not close the dialog
    event->ignore();
}

void frmPrdPODC::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves the same way as the "Uscita" tool; other keys keep QDialog's handling.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPrdPODC::setModalRunner(std::function<void(frmPrdPODC &)> runner)
{
    // The runner applies to every later dialog of this class in the process. Passing an empty
    // function brings back the ordinary exec().
    podcRunner() = std::move(runner);
}

void frmPrdPODC::showModal()
{
    // With a runner installed the dialog is shown without a modal loop, the runner works on it,
    // and it is hidden again on return. Either way the caller gets control back only when the
    // session is over.
    if (const auto &r = podcRunner()) {
        show();
        r(*this);
        hide();
        return;
    }
    exec();
}

// Returns true only if the dialog was shown and the change marker was set. A null header or one
// without a current record returns false before the dialog is touched. Bindings come first, then
// lists, then recordsets, then loading and showing. List entries are appended, so it expects a
// dialog not yet set up.
bool SettaDatiCont(frmPrdPODC &w, QWidget *host, int callerCode, ui::DataControl *header, ui::DataControl *rows,
                   int rowCount, bool editable, const RowsVatRewrite &rewriteRows)
{
    const db::RecordsetPtr rs = header ? header->Recordset() : db::RecordsetPtr();
    if (!podcOnRow(rs))
        return false;
    // Set just before the dialog opens. A list that fails to open returns from the lambda only, so
    // the clean-up below still runs and the result is false.
    bool shown = false;
    atRoutineBoundary(QString(), [&] {
        ui::setMousePointerHourglass();
        // A fresh caption also removes any change marker, which changed() reads from it.
        w.setWindowTitle(DizionMsg(1432));
        w.rowCount = rowCount;
        w.rewriteRows = rewriteRows;
        const int c = callerCode;
        // every control as the editable flag says, but those that keep their design state
        const QList<QWidget *> keep = {w.Command2,
                                       w.Command3,
                                       w.box(QStringLiteral("MaskEdBox25")),
                                       w.box(QStringLiteral("MaskEdBox38")),
                                       w.box(QStringLiteral("Text24")),
                                       w.box(QStringLiteral("MaskEdBox1")),
                                       w.Check1,
                                       w.Check2,
                                       w.Check3,
                                       w.Check4,
                                       w.Check5,
                                       w.Check6,
                                       w.Check7,
                                       w.Check9};
        // The search goes through all levels, so boxes inside the frame are reached too. Frame1
        // itself is skipped because a disabled parent would disable its children whatever their
        // own state, and the toolbar is skipped so that printing and leaving still work on
        // read-only data.
        for (QWidget *x : w.findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(x) || x == w.ActiveBar31 || w.ActiveBar31->isAncestorOf(x) || keep.contains(x) ||
                x == w.Frame1 || x == w.DatMov || x == w.DatMovv || w.DatMov->isAncestorOf(x) ||
                w.DatMovv->isAncestorOf(x))
                continue;
            x->setEnabled(editable);
        }
        const auto unbind = [&](const char *name) {
            w.box(QString::fromLatin1(name))->setDataField(QString());
            w.box(QString::fromLatin1(name))->setEnabled(false);
        };
        const auto bind = [&](const char *name, const char *field) {
            w.box(QString::fromLatin1(name))->setDataField(QString::fromLatin1(field));
            w.box(QString::fromLatin1(name))->setEnabled(editable);
        };
        auto flagField = [&](QCheckBox *box) -> QString & {
            for (auto &f : w.flags())
                if (f.first == box)
                    return f.second;
            static QString none;
            return none;
        };
        if (c == 3000)
            w.Check3->setEnabled(false);
        // For these callers the box loses its field as well, so refresh() and the click handler
        // pass over it.
        if (c == 5 || c == 22 || c == 50 || c == 51 || c == 3000 || c == 4000) {
            flagField(w.Check69).clear();
            w.Check69->setEnabled(false);
        }
        // Off for everyone, then on for the listed callers. The rules applied further down can
        // still change this for single codes, so they must follow.
        w.box(QStringLiteral("MaskEdBox25"))->setEnabled(false);
        w.Command2->setEnabled(false);
        if (c == 5 || c == 6 || c == 7 || c == 50 || c == 51 || c == 3000 || c == 4000) {
            w.box(QStringLiteral("MaskEdBox25"))->setEnabled(editable);
            w.Command2->setEnabled(editable);
        }
        // Keeps the caller code as text in a hidden box, from which the click handlers,
        // Check9_Click() and DBCombo4_Click() read it later.
        w.vrf->setText(QString::number(c));
        // Takes back what the general enabling above gave these two boxes.
        w.Check8->setEnabled(false);
        w.Check15->setEnabled(false);
        applyOtherCallersRules(w, c, rs, rowCount, editable);
        // The general enabling has switched these boxes on as well. They are unbound and disabled
        // first, so the four callers excluded below don't get open boxes without a field.
        for (const char *n : {"MaskEdBox3", "MaskEdBox34", "MaskEdBox35", "MaskEdBox36", "MaskEdBox4", "MaskEdBox5"})
            unbind(n);
        if (c != 22 && c != 50 && c != 51 && c != 60) {
            bind("MaskEdBox3", "SPEDIZ");
            bind("MaskEdBox34", "IMBALLO");
            bind("MaskEdBox35", "ACCONTO");
            bind("MaskEdBox36", "ABBUONO");
            bind("MaskEdBox4", "CAPARRA");
            bind("MaskEdBox5", "DATACAP");
        }
        // the lists
        ConnectionPtr connection;
        db::RecordsetPtr list;
        QString varie = GFolders().PathAltro + QStringLiteral("VARIE.mdf");
        // A nonzero result means the list couldn't be opened, and the dialog is then not shown at
        // all.
        if (ApriDBAdo(&w, nullptr, varie, QStringLiteral("SELECT CODICE_IVA, TIPO, PERC_IVA, PERC_IND FROM tbAlqIva"),
                      connection, list) != 0)
            return;
        for (; list && !list->Eof(); list->MoveNext()) {
            w.DBCombo4->addItem(list->value(QStringLiteral("TIPO")).toString().trimmed(),
                                list->value(QStringLiteral("CODICE_IVA")));
            // The percentages travel with the item, so DBCombo4_Click() can write them without
            // another query.
            w.DBCombo4->setItemData(
                w.DBCombo4->count() - 1,
                QVariantList{list->value(QStringLiteral("PERC_IVA")), list->value(QStringLiteral("PERC_IND"))},
                Qt::UserRole + 1);
        }
        QString anni = GCompanyFolder().PathDitta + QStringLiteral("ANNI.mdf");
        ConnectionPtr anniConnection;
        if (ApriDBAdo(&w, nullptr, anni, QStringLiteral("SELECT CODICE, XXX FROM tbItCausali"), anniConnection, list) !=
            0)
            return;
        for (; list && !list->Eof(); list->MoveNext())
            w.DBCombo6->addItem(list->value(QStringLiteral("XXX")).toString().trimmed(),
                                list->value(QStringLiteral("CODICE")));
        QString contab = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        ConnectionPtr causals;
        // TOP(0) fetches no rows: the query serves to open the connection, whose string DatCaus
        // then keeps for the lookups of ElabCausCont().
        if (ApriDBAdo(&w, w.DatCaus, contab, QStringLiteral("SELECT TOP(0) NUMERO FROM tbCaus"), causals, list) != 0)
            return;
        w.DatCaus->setConnectionString(w.DatCaus->Recordset()->ActiveConnectionString());
        // Attached only now, when the fields are final for this caller, so the boxes load with the
        // right bindings.
        w.DatMov->setRecordset(rs);
        if (c != 22 && c != 50 && c != 51 && rows)
            w.DatMovv->setRecordset(rows->Recordset());
        // Needs the filled lists, to find the record's codes in them, and the recordset just
        // attached. ElabCausCont() follows because it reads the number that Text5 takes from that
        // record.
        w.refresh();
        w.ElabCausCont();
        // the Intrastat causal only for an EU document
        w.DBCombo6->setEnabled(c != 22 && c != 50 && c != 51 && c != 60 && editable &&
                               podcField(rs, QStringLiteral("CEE")).toInt() != 0);
        // Restored before showModal(), which doesn't return until the user has finished.
        ui::setMousePointerDefault();
        shown = true;
        w.showModal();
    });
    // Detaches the host's recordsets from the dialog's controls however the lambda was left, so
    // the dialog no longer follows the host's records.
    w.DatMovv->setRecordset(nullptr);
    w.DatMov->setRecordset(nullptr);
    w.DatCaus->setRecordset(nullptr);
    // Covers the early returns above, which leave the hourglass on.
    ui::setMousePointerDefault();
    // the change marker (" +++" on the caption), and only it, asks the host to recompute: a
    // document host ticks its own box; a job (3000) recomputes itself from the result
    const bool changedData = shown && w.changed();
    // The host may be null, and a host without such a box is passed over. Callers 50 and 51, like
    // 3000, learn of the change from the return value alone.
    if (changedData && host && callerCode != 3000 && callerCode != 50 && callerCode != 51)
        if (auto *tick = host->findChild<QCheckBox *>(QStringLiteral("Check2")))
            tick->setChecked(true);
    return changedData;
}
