/*
 * Shows the rows of tbXCdC as a searchable list on one tab and the current row as a form on the
 * other. Six boxes are bound to DatCdC, while the centre type, the activity and the long notes are
 * not. detailEntered() loads those three; Opt12() writes the type at the click, and
 * takeUnboundFields() copies the other two back when the detail is left or the window unloads. An
 * unbound control added to the form needs both halves, or its edits are lost.
 */
#include "analytics/frmCdC.h"

#include "core/ErrorBox.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/TabGuard.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

frmCdC::frmCdC(QWidget *parent)
    : MasterDataWindow(QStringLiteral("frmCdC"), QStringLiteral("Centri di Costo/Ricavo"), parent)
{
    ActiveBar21 = addToolbar(QStringLiteral("ActiveBar21"), {QStringLiteral("Crea"), QStringLiteral("Cancella"),
                                                             QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    ActiveBar21->Bands(QStringLiteral("Principale"))
        .Tools(QStringLiteral("Crea"))
        .setToolTipText(QStringLiteral("Crea"));
    ActiveBar21->Bands(QStringLiteral("Principale"))
        .Tools(QStringLiteral("Cancella"))
        .setToolTipText(QStringLiteral("Cancella"));
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    setPage(SSTab1, 0);
    MaskEdBox11 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox11"));
    MaskEdBox11->setMask(QStringLiteral(">") + QString(30, u'&'));
    MaskEdBox11->setToolTipText(QStringLiteral("Ricerca per ..."));
    DatCdC = addDataControl(QStringLiteral("DatCdC"));
    GridCdC = addGrid(QStringLiteral("GridCdC"), DatCdC,
                      {{QStringLiteral("NUMERO"), QStringLiteral("Cod.")},
                       {QStringLiteral("CENTRO"), QStringLiteral("Centro")},
                       {QStringLiteral("TIPOATTIV"), QStringLiteral("Tipo di Attivita'")}});
    setPage(SSTab1, 1);
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"), QStringLiteral("Codice"));
    Text1->setReadOnly(true);
    MaskEdBox2 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"), QStringLiteral("Descrizione"));
    MaskEdBox2->setMask(QStringLiteral(">") + QString(30, u'&'));
    Frame1 = addControl<QGroupBox>(QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral(" Tipo di Centro "));
    Option1 = addOption(Frame1, QStringLiteral("Option1"), QStringLiteral("Reale"));
    Option2 = addOption(Frame1, QStringLiteral("Option2"), QStringLiteral("Fittizio"));
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Resp. Centro"));
    MaskEdBox3->setMaxLength(30);
    Combo1 = addLabelledControl<QComboBox>(QStringLiteral("Combo1"), QStringLiteral("Tipo di Attività svolta"));
    // Editable, so the four entries are suggestions and other text can be typed;
    // takeUnboundFields() cuts it to 30 characters.
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("PRODUZIONE"), QStringLiteral("AUSILIARIO"), QStringLiteral("SERVIZIO"),
                      QStringLiteral("FUNZIONALE")});
    MaskEdBox4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QStringLiteral("Mq. Superficie"));
    MaskEdBox5 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"), QStringLiteral("Dipendenti"));
    MaskEdBox6 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox6"), QStringLiteral("Gruppo"));
    MaskEdBox6->setMask(QStringLiteral(">") + QString(12, u'&'));
    Text2 = addControl<QPlainTextEdit>(QStringLiteral("Text2"));
    setPage(nullptr, 0);

    // Combo1 and Text2 are missing from these pairs, which is why they need takeUnboundFields().
    const QList<QPair<ui::MaskEdBox *, QString>> bound = {
        {Text1, QStringLiteral("NUMERO")},          {MaskEdBox2, QStringLiteral("CENTRO")},
        {MaskEdBox3, QStringLiteral("RESPCENTRO")}, {MaskEdBox4, QStringLiteral("MQSUP")},
        {MaskEdBox5, QStringLiteral("DIPEND")},     {MaskEdBox6, QStringLiteral("GRUPPO")}};
    for (const auto &[box, field] : bound) {
        box->setDataSource(DatCdC);
        box->setDataField(field);
        // The lambda needs a plain variable to capture, since structured bindings cannot be
        // captured before C++20.
        ui::MaskEdBox *b = box;
        connect(b, &ui::MaskEdBox::LostFocus, this, [this, b] { VrfSSTab0(2, *SSTab1, b); });
    }
    setUpList(DatCdC, GridCdC, QStringLiteral("NUMERO"), QStringLiteral("SELECT * FROM tbXCdC WHERE NUMERO = ?"));
    connect(Option1, &QRadioButton::clicked, this, [this] { Opt12(1); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Opt12(2); });
    // RicTab chooses between two ways of searching: when it is off the list follows each change of
    // the text, when it is on the search waits until the box loses the focus. The two handlers
    // test it in opposite senses, so one text is not searched twice.
    connect(MaskEdBox11, &ui::MaskEdBox::Change, this, [this] {
        if (!GOptions().RicTab && SSTab1->currentIndex() == 0) {
            // The prefix ends inside an open quote, so the pattern and the closing quote have to
            // come from ElaboraRicerca.
            QString prefix = QStringLiteral("CENTRO LIKE '");
            ElaboraRicerca(DatCdC->Recordset(), MaskEdBox11, prefix);
        }
    });
    connect(MaskEdBox11, &ui::MaskEdBox::LostFocus, this, [this] {
        // Leaving the box blank starts no search here, whereas the handler above also runs when
        // the text is emptied.
        if (GOptions().RicTab && SSTab1->currentIndex() == 0 && !MaskEdBox11->text().trimmed().isEmpty()) {
            QString prefix = QStringLiteral("CENTRO LIKE '");
            ElaboraRicerca(DatCdC->Recordset(), MaskEdBox11, prefix);
        }
    });
    setToolsToEnable({{QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Centri di Costo/Ricavo")},
                      {QStringLiteral("zToolbarC"), QStringLiteral("Centri di Costo/Ricavo")}});
}

void frmCdC::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineExit(QString(), [&] {
        if (name == QLatin1String("Crea"))
            CreaCdC();
        else if (name == QLatin1String("Cancella"))
            CancCdC();
        else if (name == QLatin1String("Stampa"))
            printListOrWindow(this, SSTab1, QStringLiteral("CentriCR.rpt"));
        else
            WorkWindow::onToolClick(tool);
    });
}

// Called with false by detailEntered() and with true by listShown(), so rows are created and
// deleted from the list.
void frmCdC::setListTools(bool enabled)
{
    ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Crea")).setEnabled(enabled);
    band.Tools(QStringLiteral("Cancella")).setEnabled(enabled);
}

void frmCdC::detailEntered()
{
    setListTools(false);
    const db::RecordsetPtr rs = rows();
    // Just 1 counts as Option1; 2, 0 and a null type all show as Option2. Loading the buttons does
    // not trigger Opt12(), because setChecked() emits no clicked signal.
    const bool real = rs->value(QStringLiteral("TIPOCENTRO")).toInt() == 1;
    Option1->setChecked(real);
    Option2->setChecked(!real);
    // Sets the text rather than an index, so an activity outside the four entries is shown too.
    Combo1->setEditText(rs->value(QStringLiteral("TIPOATTIV")).toString().trimmed());
    Text2->setPlainText(rs->value(QStringLiteral("NOTE")).toString());
}

// Copies the activity and the notes from their controls to the current row, and writes a field
// just when it differs, so looking at a centre does not mark its row as changed.
void frmCdC::takeUnboundFields()
{
    if (!onRow())
        return;
    const db::RecordsetPtr rs = rows();
    // Both sides are compared trimmed, so a stored value padded with blanks equals the same text
    // in the combo and is not rewritten.
    const QString activity = Combo1->currentText().trimmed().left(30);
    if (rs->value(QStringLiteral("TIPOATTIV")).toString().trimmed() != activity)
        (*rs)[QStringLiteral("TIPOATTIV")].setValue(activity);
    // Notes are compared untrimmed, so a change in blanks or line breaks is kept. A null reads as
    // an empty string and stays null while the box is empty.
    if (rs->value(QStringLiteral("NOTE")).toString() != Text2->toPlainText())
        (*rs)[QStringLiteral("NOTE")].setValue(Text2->toPlainText());
}

bool frmCdC::detailCanBeLeft()
{
    // Leaving is never refused; the hook serves to take over the two fields while the row is still
    // current.
    takeUnboundFields();
    return true;
}

void frmCdC::beforeUnloadSave()
{
    // Closing the window from the detail needs the same copy before the save, or the last edits of
    // activity and notes would be missing from it.
    takeUnboundFields();
}

void frmCdC::listShown()
{
    setListTools(true);
}

// Stores 1 or 2 in TIPOCENTRO of the current row, without an Update here. Clicks outside the
// detail tab or without a row are ignored.
void frmCdC::Opt12(short tipoCentro)
{
    atRoutineBoundary(QStringLiteral("Sect. Opt12()"), [&] {
        if (SSTab1->currentIndex() != 1 || !onRow())
            return;
        (*rows())[QStringLiteral("TIPOCENTRO")].setValue(tipoCentro);
    });
}

void frmCdC::CreaCdC()
{
    const db::RecordsetPtr rs = rows();
    if (!rs)
        return;
    // AggRecAdo makes the row and names it in one call; a non-zero result stops before the detail
    // is opened on a row that was not created.
    if (AggRecAdo(2, rs, QStringLiteral("CENTRO"), GOptions().AutoCda) != 0)
        return;
    openNewRow(MaskEdBox2);
}

void frmCdC::CancCdC()
{
    if (!onRow()) {
        informUser(DizionMsg(5));
        return;
    }
    const QVariant number = rows()->value(QStringLiteral("NUMERO"));
    // A centre that an account in tbXPConti still names is refused, since deleting it would leave
    // that account pointing to nothing. One match is enough, hence TOP(1).
    if (rowFound(DatCdC->ConnectionString(), QStringLiteral("SELECT TOP(1) SQZ FROM tbXPConti WHERE CODCENTROC = ?"),
                 {number})) {
        informUser(DizionMsg(47));
        return;
    }
    // The question follows the checks, so it is put just for a centre that can go.
    if (!confirmOperation())
        return;
    deleteCurrentRow();
}
