// The jobs window's "Totali": the totals window of the job on the card.
#include "jobs/frmComm.h"
#include "jobs/frmComm0.h"

#include "core/DataAccess.h"
#include "core/DatabaseServices.h"
#include "core/ErrorBox.h"
#include "core/GlobalCompanyFolder.h"
#include "core/Messages.h"
#include "core/RecordLocks.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "platform/ui/MousePointer.h"
#include "platform/vb/Format.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Shows the totals window for the job or quote on the card and takes the card back to its normal
// state afterwards. It refreshes pending totals, lends the card's recordsets to the window, binds
// the job's notes row, sets which controls can be used and then runs the window. A change made
// there ticks "Ricalcolo Mov.to" on the jobs window. The steps after the lambda also run when the
// preparation stops early.
void frmComm::VisTotali(bool editable)
{
    const db::RecordsetPtr header = DatMov->Recordset();
    if (!header || header->State() != db::adStateOpen || !header->hasCurrentRecord())
        return;
    ui::setMousePointerHourglass();
    ui::Tool &pending = ActiveBar22->Bands(QStringLiteral("Principale")).Tools(QStringLiteral("Ricalcolo Mov.to"));
    auto *w = new frmComm0(this);
    const bool job = vrf->text() == QLatin1String("3000");
    // Becomes true just before the window is run, so a preparation that stopped early is not asked
    // for changes.
    bool shown = false;
    atRoutineBoundary(QStringLiteral("Sect. VisTotali()"), [&] {
        w->setWindowTitle(windowTitle());
        w->vrf->setText(vrf->text());
        const QVariant number = header->value(QStringLiteral("NUMERO_DOC"));
        w->Frame1->setTitle(w->Frame1->title() + QStringLiteral(" ") + DizionMsg(11210) + number.toString() +
                            QStringLiteral(" - ") +
                            vb::Format(header->value(QStringLiteral("DATA")).toString().trimmed().toDouble(),
                                       QStringLiteral("0#-##-##")) +
                            QStringLiteral("] "));
        for (ui::MaskEdBox *box : {w->MaskEdBox39, w->MaskEdBox1, w->MaskEdBox14, w->MaskEdBox66}) {
            QString pattern;
            GestNumDecD(*box, pattern);
        }
        // Copied after the loop because MaskEdBox14 gets its format there.
        w->MaskEdBox11->setFormat(w->MaskEdBox14->Format());

        // A card opened just for reading is not recomputed, even if its totals are pending.
        if (editable && pending.Checked())
            CalcTot();
        // the totals count every line, whatever kind the card shows
        ElabVis(QStringLiteral("%"));
        // Bound after CalcTot and ElabVis, so the window gets the recordsets as those two leave
        // them.
        w->DatMov->setRecordset(DatMov->Recordset());
        w->DatMovv->setRecordset(DatMovv->Recordset());

        if (!job) {
            w->ActiveBar31->Bands(QStringLiteral("Principale")).Tools(2).setVisible(false);
        } else {
            // the job's preventive row, created when it has none
            QString file = GCompanyFolder().PathDitta + QStringLiteral("COMMESSE.mdf");
            ConnectionPtr connection;
            db::RecordsetPtr row;
            // The table may hold several rows for one job; the one wanted here has a null or blank
            // TIPO.
            if (ApriDBAdo(w, w->DatLista, file,
                          QStringLiteral("SELECT * FROM tbListaNote") + TBCom.right(2) +
                              QStringLiteral(" WHERE NUMERO_DOC = ? AND (TIPO IS NULL OR RTrim(TIPO) = '')"),
                          connection, row, {number}) != 0)
                return;
            if (row->RecordCount() <= 0) {
                short noLock = 0;
                // If the append is refused the window is not shown. Otherwise the job number is
                // stored before Update, so that the same query can find the row at the next
                // opening.
                if (BlockDBAdo(BlockAppend, row, QString(), noLock) != 0)
                    return;
                (*row)[QStringLiteral("NUMERO_DOC")].setValue(number);
                row->Update();
                w->DatLista->setRecordset(row);
            }
        }

        // the window edits with the card
        // (the toolbar with its tools and the data controls stay as they are)
        for (QWidget *control : w->findChildren<QWidget *>()) {
            const QString name = control->objectName();
            // Widgets without an object name are skipped too, which leaves the inner parts of
            // composite controls to follow their parent.
            if (name.isEmpty() || w->ActiveBar31->isAncestorOf(control) || qobject_cast<ui::DataControl *>(control) ||
                name.startsWith(QLatin1String("Label")) || name == QLatin1String("ActiveBar31") ||
                name == QLatin1String("Frame4") || name == QLatin1String("Shape1") ||
                name == QLatin1String("MaskEdBox2") || name == QLatin1String("MaskEdBox11"))
                continue;
            control->setEnabled(editable);
        }
        // From here on single controls are switched off again; this has to follow the loop, which
        // would otherwise enable them on an editable card.
        const bool final = header->value(QStringLiteral("PREVCONS")).toInt() != 0;
        w->Opt1->setChecked(!final);
        w->Opt2->setChecked(final);
        if (final)
            w->Check1->setEnabled(false);
        if (!job)
            w->Opt2->setEnabled(false);
        if (!RicarScon)
            w->MaskEdBox1->setEnabled(false);
        for (auto [image, picture] : {std::pair{w->Image1, "Icon52.gif"}, std::pair{w->Image2, "Icon5.jpg"}}) {
            QString folder = QStringLiteral("#");
            QString fileName = QString::fromLatin1(picture);
            VerifUDF(image, folder, fileName);
        }

        // Computed once the recordsets are bound and the options set, just before the window
        // appears.
        w->CalcTotDoc();
        shown = true;
        ui::setMousePointerDefault();
        w->showModal();
    });
    ui::setMousePointerDefault();
    if (shown && w->changed())
        pending.setChecked(true);
    // Done after changed() has been read, as the window is gone from here on.
    w->unload();
    delete w;
    if (!editable && header->State() == db::adStateOpen && header->EditMode() != db::adEditNone)
        header->CancelUpdate(); // a card read alone keeps the job as stored
    // The card was switched to all kinds of line for the totals, so its view is rebuilt before the
    // header is bound again.
    ElabVis(QString());
    DatMov->setRecordset(header);
}
