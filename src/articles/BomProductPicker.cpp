/*
 * Shows the article picker modally over the articles with DIST = 1 and copies the chosen row and
 * the typed quantity into the caller's map. The work runs in a lambda, while the window and the
 * result flag live outside it, so an early return still reaches the clean-up below. The text "999"
 * in `vrf` serves as the confirmation mark: it is set before the window is shown and compared
 * afterwards.
 */
#include "articles/BomProductPicker.h"

#include "articles/engine/PickerOpening.h"
#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalWindows.h"
#include "core/Messages.h"
#include "core/RoutineBoundary.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/DataControl.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

bool SeekDistinta(QWidget *caller, const QString &suffix, bool listLessDiscounts, QVariantMap &chosen)
{
    std::unique_ptr<frmSeekA> picker;
    bool confirmed = false;
    atRoutineExit(QString(), [&] {
        ui::setMousePointerHourglass();
        picker = std::make_unique<frmSeekA>(caller);
        frmSeekA &w = *picker;
        GWindows().Finestre.add(QStringLiteral("Cento"), &w);
        // Warehouse "1" is written as an empty suffix; another one, such as " 2 ", is only trimmed
        // to "2".
        const QString own = suffix.trimmed() == QLatin1String("1") ? QString() : suffix.trimmed();
        QString file = GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf");
        ConnectionPtr connection;
        db::RecordsetPtr rows;
        if (ApriDBAdo(&w, w.DatSeekA, file,
                      seekAAListStatement(own, QStringLiteral("DIST = 1"), ArticleListOptions::ofCompany()), connection,
                      rows) != 0)
            return;
        // the picker only hides on its OK
        w.vrf->setText(QStringLiteral("999"));
        w.vrf4->setText(QStringLiteral("D"));
        w.vrf8->setText(own);
        w.RicarScon = listLessDiscounts;
        w.Label2->setText(DizionMsg(listLessDiscounts ? 1114 : 1116));
        w.Label3->setText(DizionMsg(listLessDiscounts ? 1115 : 1117));
        w.MaskEdBox1->setEnabled(true);
        w.Cmd1->setEnabled(true);
        ui::setMousePointerDefault();
        w.showModal();
        // The row and the quantity are read from the window itself, so it must not be unloaded
        // before this point.
        const db::RecordsetPtr article = w.DatSeekA->Recordset();
        // A changed mark or a list without a current row leaves `chosen` untouched and the result
        // false.
        if (w.vrf->text().trimmed() != QLatin1String("999") || !article || !article->hasCurrentRecord())
            return;
        for (const char *field : {"NUMERO", "CODICE", "DESCRIZION"})
            chosen.insert(QString::fromLatin1(field), article->value(QString::fromLatin1(field)));
        // The quantity is handed over as trimmed text, not converted to a number.
        chosen.insert(QStringLiteral("QUANTITA"), w.MaskEdBox1->Text().trimmed());
        confirmed = true;
    });
    ui::setMousePointerDefault();
    GWindows().Finestre.remove(QStringLiteral("Cento"));
    if (picker)
        picker->Unload();
    return confirmed;
}
