/*
 * Keeps the operators of `tbOperat` in a list and a card, and looks after the photo file a row can
 * name. The constructor builds both pages and binds the plain boxes to `DatOper`; the tick, the
 * notes and the picture have no such binding, so they are filled when the card is entered, and the
 * tick and notes are copied back when it is left. A chosen photo goes into the row at once, while
 * the row is locked. Deleting keeps a fixed order: the row, then its photo file, then a fresh
 * reading of the list.
 */
#include "production/frmOper.h"

#include "core/ErrorBox.h"
#include "core/FileDialog.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalFolders.h"
#include "core/GlobalOptions.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/BoundData.h"
#include "core/windows/FieldChecks.h"
#include "core/windows/TabGuard.h"
#include "platform/db/HostPaths.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MaskEdBox.h"
#include "printing/ListPrint.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace
{

// Twips per pixel of the screen's logical inch (1440 twips to 96 pixels).
constexpr int operatorTwipsPerPixel = 15;

} // namespace

// The last four characters of the company path bring their own backslash: a path ending in `001\`
// gives `DITTA001\IMMAGINI\`. Nothing is put between the shared folder and `DITTA`, so the shared
// folder has to end in a separator already.
QString operatorPictureFolder()
{
    return GFolders().CartellaCondivisa + QStringLiteral("DITTA") + GCompanyFolder().PathDitta.right(4) +
           QStringLiteral("IMMAGINI\\");
}

// The operator's row must be gone before this is called: while it is there, the first query finds
// that very row and the file stays.
bool deleteOperatorPhoto(const QString &connectionString, const QString &storedPath)
{
    const QString stored = storedPath.trimmed();
    if (stored.isEmpty())
        return false;
    const QFileInfo file(db::hostPath(stored));
    const QFileInfo folder(db::hostPath(operatorPictureFolder()));
    // `canonicalFilePath` gives an empty string for a file or folder that does not exist, so a
    // stored path that leads nowhere ends at the next test.
    const QString resolved = file.canonicalFilePath();
    const QString root = folder.canonicalFilePath();
    // The added slash keeps out neighbours whose name merely begins alike, such as `IMMAGINI2`.
    // The test for an empty root is needed too: without it the prefix would be a bare `/`, with
    // which many absolute paths begin.
    if (resolved.isEmpty() || root.isEmpty() || !resolved.startsWith(root + QLatin1Char('/')))
        return false;
    // another operator or a work centre still shows it
    if (rowFound(connectionString, QStringLiteral("SELECT TOP(1) CODICE FROM tbOperat WHERE PATHH = ?"), {stored}) ||
        rowFound(connectionString, QStringLiteral("SELECT TOP(1) CODICE FROM tbCC WHERE PATHH = ?"), {stored}))
        return false;
    return QFile::remove(resolved);
}

frmOper::frmOper(QWidget *parent) : MasterDataWindow(QStringLiteral("frmOper"), QStringLiteral("Operatori"), parent)
{
    ActiveBarPrc = addToolbar(QStringLiteral("ActiveBarPrc"),
                              {QStringLiteral("Crea"), QStringLiteral("Cancella"), QStringLiteral("Foto"),
                               QStringLiteral("Stampa"), QStringLiteral("Uscita")});
    SSTab1 = addTabs(QStringLiteral("SSTab1"), {QStringLiteral("Elenco"), QStringLiteral("Scheda")});
    // Controls go on the page set last, so the order of the calls below decides what stands on the
    // list and what on the card.
    setPage(SSTab1, 0);
    MaskEdBox2 = addControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox2"));
    MaskEdBox2->setToolTipText(QStringLiteral("Ricerca per ..."));
    MaskEdBox2->setMask(QStringLiteral(">") + QString(40, u'&'));
    DatOper = addDataControl(QStringLiteral("DatOper"));
    GridOper = addGrid(QStringLiteral("GridOper"), DatOper,
                       {{QStringLiteral("CODICE"), QStringLiteral("Codice")},
                        {QStringLiteral("NOMINATIVO"), QStringLiteral("Nominativo")}});
    setPage(SSTab1, 1);
    Text1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("Text1"), QStringLiteral("Codice"));
    Text1->setReadOnly(true);
    MaskEdBox3 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox3"), QStringLiteral("Nominativo"));
    MaskEdBox3->setMask(QStringLiteral(">") + QString(40, u'&'));
    MaskEdBox4 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox4"), QStringLiteral("Reparto"));
    MaskEdBox4->setMask(QStringLiteral(">") + QString(20, u'&'));
    MaskEdBox5 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox5"), QStringLiteral("Qualifica"));
    MaskEdBox5->setMask(QStringLiteral(">") + QString(20, u'&'));
    MaskEdBox1 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox1"), QStringLiteral("Costo/Unità lavoro"));
    MaskEdBox1->setFormat(QStringLiteral("#,###.#0"));
    MaskEdBox6 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox6"),
                                                   QStringLiteral("Codice Risorsa e Matricola (@/Zavro KQ)"));
    MaskEdBox6->setMask(QStringLiteral("###"));
    MaskEdBox7 = addLabelledControl<ui::MaskEdBox>(QStringLiteral("MaskEdBox7"), QStringLiteral("Matricola"));
    MaskEdBox7->setMask(QStringLiteral(">&&&&&"));
    Check1 = addControl<QCheckBox>(QStringLiteral("Check1"));
    Check1->setText(QStringLiteral("Mandati Attività"));
    Text2 = addControl<QPlainTextEdit>(QStringLiteral("Text2"));
    // a notes box keeps its tool tip out of the window texts: the catalogue gives it
    Text2->setToolTip(DizionMsg(12250));
    Picture1 = addControl<QLabel>(QStringLiteral("Picture1"));
    Picture1->setToolTip(QStringLiteral("Foto per stampa badge ..."));
    // 1800 / 15 and 2220 / 15 twips make a box of 120 by 148 pixels.
    Picture1->setFixedSize(operatorPhotoWidthTwips / operatorTwipsPerPixel,
                           operatorPhotoHeightTwips / operatorTwipsPerPixel);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPage(nullptr, 0);

    // `MANDATT`, `NOTE` and `PATHH` are absent here because their controls are filled by hand in
    // `detailEntered`; a new bound box needs just a line in this table.
    const QList<QPair<ui::MaskEdBox *, QString>> bound = {
        {Text1, QStringLiteral("CODICE")},        {MaskEdBox3, QStringLiteral("NOMINATIVO")},
        {MaskEdBox4, QStringLiteral("REPARTO")},  {MaskEdBox5, QStringLiteral("QUALIFICA")},
        {MaskEdBox1, QStringLiteral("COSTUNIT")}, {MaskEdBox6, QStringLiteral("CODICERIS")},
        {MaskEdBox7, QStringLiteral("MATRICOLA")}};
    for (const auto &[box, field] : bound) {
        box->setDataSource(DatOper);
        box->setDataField(field);
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy
        // of the pointer.
        ui::MaskEdBox *b = box;
        connect(b, &ui::MaskEdBox::LostFocus, this, [this, b] { VrfSSTab0(2, *SSTab1, b); });
    }
    // names: the typographic apostrophe, no leading quote
    for (ui::MaskEdBox *box : {MaskEdBox3, MaskEdBox4, MaskEdBox5})
        connect(box, &ui::MaskEdBox::Validate, this, [box](bool &) {
            // The apostrophes are replaced first so that a straight one at the front is stripped
            // too: `'L'ALA` becomes `’L’ALA` and then `L’ALA`. The box is marked as changed
            // because the new text comes from code and not from typing.
            QString text = box->text();
            text.replace(u'\'', QChar(0x2019));
            while (text.startsWith(u'"') || text.startsWith(QChar(0x2019)))
                text.remove(0, 1);
            if (text != box->text()) {
                box->setText(text);
                box->setDataChanged(true);
            }
        });
    connect(MaskEdBox1, &ui::MaskEdBox::Validate, this, [this](bool &cancel) {
        // An untouched cost is not checked, so a value stored earlier cannot hold the user in the
        // box.
        if (MaskEdBox1->DataChanged() && VerifNumMask(*MaskEdBox1, QStringLiteral("0")) != 0)
            cancel = true;
    });
    setUpList(DatOper, GridOper, QStringLiteral("CODICE"), QStringLiteral("SELECT * FROM tbOperat WHERE Codice = ?"));
    connect(MaskEdBox2, &ui::MaskEdBox::Change, this, [this] {
        // `RicTab` chooses when the search runs: off, at each change of the text, an emptied box
        // included; on, when the box is left with something in it.
        if (!GOptions().RicTab && SSTab1->currentIndex() == 0) {
            QString prefix = QStringLiteral("NOMINATIVO LIKE '");
            ElaboraRicerca(DatOper->Recordset(), MaskEdBox2, prefix);
        }
    });
    connect(MaskEdBox2, &ui::MaskEdBox::LostFocus, this, [this] {
        if (GOptions().RicTab && SSTab1->currentIndex() == 0 && !MaskEdBox2->text().trimmed().isEmpty()) {
            QString prefix = QStringLiteral("NOMINATIVO LIKE '");
            ElaboraRicerca(DatOper->Recordset(), MaskEdBox2, prefix);
        }
    });
    // The window starts on the list, where no operator is locked; `setListTools` turns this tool
    // on when the card is entered.
    ActiveBarPrc->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Foto")).setEnabled(false);
    setToolsToEnable({{QStringLiteral("Zavro Contabilità Analitica"), QStringLiteral("Operatori")}});
}

void frmOper::onToolClick(ui::Tool *tool)
{
    const QString name = tool->Name();
    atRoutineExit(QString(), [&] {
        if (name == QLatin1String("Crea"))
            CreaOper();
        else if (name == QLatin1String("Cancella"))
            CancOper();
        else if (name == QLatin1String("Foto"))
            Foto();
        else if (name == QLatin1String("Stampa"))
            printListOrWindow(this, SSTab1, QStringLiteral("Operator.rpt"));
        else
            WorkWindow::onToolClick(tool);
    });
}

// "Foto" is the opposite of the other two: it needs the card's locked row, while creating and
// deleting belong to the list.
void frmOper::setListTools(bool enabled)
{
    ui::Band &band = ActiveBarPrc->Bands(QStringLiteral("Principale"));
    band.Tools(QStringLiteral("Crea")).setEnabled(enabled);
    band.Tools(QStringLiteral("Cancella")).setEnabled(enabled);
    band.Tools(QStringLiteral("Foto")).setEnabled(!enabled);
}

// The box is cleared first, so a failed reading leaves it empty. A blank path counts as success,
// since an operator may have no photo. In both cases `oversized` is left unwritten and the caller
// must give it a starting value.
bool frmOper::showPhoto(const QString &storedPath, bool *oversized)
{
    Picture1->clear();
    if (storedPath.trimmed().isEmpty())
        return true;
    QImageReader reader(db::hostPath(storedPath.trimmed()));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // The picture's pixels are turned into twips for the comparison: 120 pixels wide gives 1800
    // and fits, 121 gives 1815 and is too large.
    if (oversized)
        *oversized = image.width() * operatorTwipsPerPixel > operatorPhotoWidthTwips ||
                     image.height() * operatorTwipsPerPixel > operatorPhotoHeightTwips;
    // the box keeps its size: a larger picture is shown cut
    Picture1->setPixmap(QPixmap::fromImage(image));
    return true;
}

void frmOper::detailEntered()
{
    setListTools(false);
    const db::RecordsetPtr rs = rows();
    // A null `MANDATT` reads as 0 and leaves the box unticked; other numbers than 0 tick it.
    Check1->setChecked(rs->value(QStringLiteral("MANDATT")).toInt() != 0);
    Text2->setPlainText(rs->value(QStringLiteral("NOTE")).toString());
    showPhoto(rs->value(QStringLiteral("PATHH")).toString());
}

// Fields are set just where they differ, so opening and leaving a card unchanged does not mark the
// row as edited. Null compares as 0 or as empty text, so an unticked box and empty notes leave
// nulls as they are.
void frmOper::takeUnboundFields()
{
    if (!onRow())
        return;
    const db::RecordsetPtr rs = rows();
    const int mandates = Check1->isChecked() ? 1 : 0;
    if (rs->value(QStringLiteral("MANDATT")).toInt() != mandates)
        (*rs)[QStringLiteral("MANDATT")].setValue(mandates);
    if (rs->value(QStringLiteral("NOTE")).toString() != Text2->toPlainText())
        (*rs)[QStringLiteral("NOTE")].setValue(Text2->toPlainText());
}

bool frmOper::detailCanBeLeft()
{
    // The copy has to be made while the recordset still stands on the card's operator; leaving is
    // not refused here.
    takeUnboundFields();
    return true;
}

void frmOper::beforeUnloadSave()
{
    takeUnboundFields();
}

void frmOper::listShown()
{
    setListTools(true);
    // Otherwise the photo of the last card would still be in the box when the next one is entered.
    Picture1->clear();
}

void frmOper::Foto()
{
    // The choice ends in a write to `PATHH`, so it needs the card and the row's lock.
    if (SSTab1->currentIndex() != 1 || !rowLocked())
        return;
    QString filter;
    QString title = QStringLiteral("Open Image ...");
    QString start = operatorPictureFolder();
    const QString chosen = DocApriFile(QStringLiteral("O"), filter, title, start, this);
    // a cancelled dialog keeps the photo the operator has
    if (chosen.trimmed().isEmpty())
        return;
    ui::setMousePointerHourglass();
    bool oversized = false;
    // The picture is tried before the path is stored. When it cannot be read, the operator's
    // former photo is put back and the error leaves the row unchanged.
    if (!showPhoto(chosen, &oversized)) {
        showPhoto(rows()->value(QStringLiteral("PATHH")).toString());
        throw db::DbException(db::adErrGeneralFailure, QStringLiteral("Invalid picture: ") + chosen);
    }
    (*rows())[QStringLiteral("PATHH")].setValue(chosen);
    ui::setMousePointerDefault();
    if (oversized)
        informUser(DizionMsg(563));
}

void frmOper::CreaOper()
{
    const db::RecordsetPtr rs = rows();
    if (!rs)
        return;
    // The new row gets the company's standard text as its name; a result other than 0 means that
    // no row was added.
    if (AggRecAdo(2, rs, QStringLiteral("NOMINATIVO"), GOptions().AutoCda) != 0)
        return;
    if (openNewRow(MaskEdBox3))
        MaskEdBox3->setSelection(0, 40);
}

void frmOper::CancOper()
{
    if (!onRow()) {
        informUser(DizionMsg(5));
        return;
    }
    if (!confirmOperation())
        return;
    ui::setMousePointerHourglass();
    const db::RecordsetPtr rs = rows();
    // The path is read now because the row can no longer be asked for it after the delete.
    const QString photo = rs->value(QStringLiteral("PATHH")).toString();
    short flag = 0;
    // A failed delete stops here, before the photo is touched, so a row that stays keeps its file.
    if (BlockDBAdo(BlockDelete, rs, QString(), flag) != 0)
        return;
    // the row is gone: its photo goes too when nobody else shows it
    deleteOperatorPhoto(DatOper->ConnectionString(), photo);
    // The rows are rebuilt, so a bookmark taken before is dropped with them. `MoveLast` needs at
    // least one row, and `FastExe` leaves the move out.
    rs->Requery();
    forgetBookmark();
    if (rs->RecordCount() > 0 && !GOptions().FastExe)
        rs->MoveLast();
    DatOper->setRecordset(rs);
}
