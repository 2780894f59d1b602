// The bank movements window's "Ricerca": the search dialog opened on the saved searches, and
// the list read again with its conditions.
#include "core/DataAccess.h"
#include "core/DateTexts.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalLocale.h"
#include "core/GlobalSession.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "core/windows/FieldChecks.h"
#include "platform/ui/MousePointer.h"
#include "platform/vb/Dates.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataCombo.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"
#include "treasury/MovementSearch.h"
#include "treasury/frmSqlTes.h"
#include "treasury/frmTesMov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace
{

// Reduces the box to the stored date form: "05/03/2024" becomes "05032024". A blank box gives no
// date, which the search takes as no limit.
std::optional<QDate> tesSearchDate(const ui::MaskEdBox *box)
{
    QString text = box->text().trimmed();
    text.remove(u'-').remove(u'/');
    if (text.isEmpty())
        return std::nullopt;
    return dateOfStoredText(text);
}

} // namespace

// Works in two guarded steps: the first fills and shows the dialog, the second reads its answers
// and runs the list. The dialog is a local object, so its controls can still be read after it has
// closed, until Unload at the end.
void frmTesMov::ApriSqlTes()
{
    ui::setMousePointerHourglass();
    ActiveBar21->setFocus();
    frmSqlTes dialog(this);
    // Turns true once the four data sources are open, and tells the code after the first step
    // whether the dialog was ready to be shown.
    bool opened = false;
    atRoutineBoundary(QString(), [&] {
        GWindows().Finestre.add(QStringLiteral("Duecento"), &dialog);
        // Doubles as the sign of confirmation: the search conditions are used only if the tag
        // still has this value when the dialog closes.
        dialog.setTag(QStringLiteral("Condizioni"));
        dialog.setWindowTitle(DizionMsg(1220));
        const QString contab = GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf");
        const QString settings = GCompanyFolder().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
        struct Binding {
            ui::DataControl *control;
            QString file;
            QString statement;
        };
        // The banks come from the settings database, the saved searches, causals and
        // classifications from the accounting one.
        for (const Binding &b :
             {Binding{dialog.DatSeek, contab, QStringLiteral("SELECT * FROM tbTSeek ORDER BY NUMERO")},
              Binding{dialog.DatRis, settings, QStringLiteral("SELECT RIFBANCA, NOMINATIVO, CC FROM tbBanche")},
              Binding{dialog.DatCau, contab, QStringLiteral("SELECT CAUSALE FROM tbTCaus")},
              Binding{dialog.DatCla, contab, QStringLiteral("SELECT CLASSIF FROM tbTClas")}}) {
            QString file = b.file;
            ConnectionPtr connection;
            db::RecordsetPtr rs;
            // Leaves the lambda, not the method; the unloading is done below, where opened is
            // still false.
            if (ApriDBAdo(&dialog, b.control, file, b.statement, connection, rs) != 0)
                return;
        }
        opened = true;
        ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
        // Disables the whole group of movement types unless ISA is checked; the second step looks
        // at the same state before it reads the group.
        if (!band.Tools(QStringLiteral("ISA")).Checked())
            dialog.OptSaldati->parentWidget()->setEnabled(false);
        // Proposes the period from the first of January of AnnoTab to the working date.
        dialog.MaskEdBox1->setText(QStringLiteral("0101") + GSession().AnnoTab);
        dialog.MaskEdBox2->setText(GSession().DataLavoro);
        ui::setMousePointerDefault();
        dialog.showModal();
    });
    // The list in the window stays as it was when a data source could not be opened.
    if (!opened) {
        dialog.Unload();
        ui::setMousePointerDefault();
        return;
    }
    ui::setMousePointerHourglass();
    atRoutineBoundary(QStringLiteral("Sect. ApriSqlTes()"), [&] {
        ui::Band &band = ActiveBar21->Bands(QStringLiteral("Principale"));
        MovementSearch search;
        // The table name takes two digits: "2024" reads tbTesor24.
        search.year = Combo1->currentText().right(2);
        // A combo box without a selection reports -1, which becomes 0, the value date.
        search.sortEntry = std::max(0, Combo2->currentIndex());
        search.month = Slider1->value();
        search.tickList = Tag().startsWith(QLatin1String("Spunta"));
        search.actualOnly = band.Tools(QStringLiteral("ISS")).Checked();
        search.budgetOnly = band.Tools(QStringLiteral("ISB")).Checked();
        // When the dialog was not confirmed the list is still read again, with the window's own
        // conditions alone.
        search.confirmed = dialog.Tag() == QLatin1String("Condizioni");
        if (search.confirmed) {
            const db::RecordsetPtr saved = dialog.DatSeek->Recordset();
            // The saved search contributes only its account number here, and only if it has a
            // current record; the other answers are read from the controls.
            const bool onSaved = saved && saved->hasCurrentRecord();
            // the window's bank prevails over the saved search's resource
            const db::RecordsetPtr banks = DatBanche->Recordset();
            // The account must come from the same source as the name, because the statement
            // prefers the number over the name. With no current bank record it stays empty and the
            // name filters.
            if (!DBCombo1->Text().isEmpty()) {
                search.resource = DBCombo1->Text();
                search.account =
                    banks && banks->hasCurrentRecord() ? banks->value(QStringLiteral("CC")).toString() : QString();
            } else {
                search.resource = dialog.DBCombo3->Text();
                search.account = onSaved ? saved->value(QStringLiteral("CC")).toString() : QString();
            }
            search.from = tesSearchDate(dialog.MaskEdBox1);
            search.to = tesSearchDate(dialog.MaskEdBox2);
            search.dueDate = dialog.OptScadenza->isChecked();
            search.extendable = dialog.OptProrogabile->isChecked() ? 1 : dialog.OptNonProrogabile->isChecked() ? 2 : 0;
            // A disabled group leaves the type at 0, so whatever option is still marked in it has
            // no effect.
            if (dialog.OptSaldati->parentWidget()->isEnabled())
                search.movementType = dialog.OptSaldati->isChecked() ? 1 : dialog.OptNonSaldati->isChecked() ? 2 : 0;
            search.operation = dialog.OptEntrate->isChecked() ? 1 : dialog.OptUscite->isChecked() ? 2 : 0;
            search.causal = dialog.DBCombo2->Text();
            search.classification = dialog.DBCombo4->Text();
            search.subject = dialog.Text1->text();
            search.supplier = dialog.OptFornitore->isChecked();
            // A blank box must leave the amount unset; a 0 would search for movements with an
            // amount of zero.
            if (!dialog.MaskEdBox9->text().trimmed().isEmpty())
                search.amount = readTypedNumber(dialog.MaskEdBox9->text());
            search.ticked = dialog.Check1->isChecked();
        }
        const MovementListStatement s = movementSearchStatement(StrAdo0, search, GLocale().StileDataSql);
        // The values travel with the text, since its placeholders have no meaning without them.
        QueryDB2(DatMov, QString(), s.text, QString(), s.params);
    });
    // Comes last because the step above still reads the dialog's controls and the current record
    // of its saved searches.
    dialog.Unload();
    ui::setMousePointerDefault();
    setFocus();
}
