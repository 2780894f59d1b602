// The picker's questions about the batch of a load row when its quantity is left: a batch of
// the article already on order from the supplier (242), the batch code the row gets (the
// variant boxes opened, or a new code of the working date and time), and the supplier's
// invoice as batch code (243).
#include "articles/frmSeekALotQuestions.h"
#include "documents/engine/DocumentFieldCopies.h"

#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/widgets/MaskEdBox.h"

#include <QLineEdit>
#include <QTime>

namespace
{

bool askYes(int message)
{
    return ui::MsgBox(DizionMsg(message), ui::vbYesNo | ui::vbQuestion, zavroTitle) == ui::vbYes;
}

// The warehouse suffix as a table-name part: digits only (the picker's openers set it).
QString warehouseSuffix(const frmSeekA &picker)
{
    QString suffix = picker.vrf8->text().trimmed();
    for (const QChar c : suffix)
        if (!c.isDigit())
            return QString();
    return suffix;
}

void openVariantBox(QLineEdit *box)
{
    box->setReadOnly(false);
    box->setEnabled(true);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setStyleSheet(QStringLiteral("background-color: #ffffc0"));
    box->clear();
}

} // namespace

bool batchQuestionsPassed(frmSeekA &picker, const db::RecordsetPtr &header, const QVariant &article,
                          const QString &causal, const QString &partyKind)
{
    const QString code = picker.vrf->text().trimmed();
    // a batch of the article already on order from this supplier
    if (causal == QLatin1String("X") && partyKind == QLatin1String("F")) {
        db::Recordset ordered;
        ordered.Open(QStringLiteral("SELECT TOP(1) NUMERO FROM tbSituaz") + warehouseSuffix(picker) +
                         QStringLiteral(" WHERE NUMERO = ? AND ORDINATO > 0 AND CODICE_CF = ?"),
                     connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")),
                     db::adOpenForwardOnly, db::adLockReadOnly,
                     {article, currentOptionalField(header, QStringLiteral("CODICE_CF")).toLongLong()});
        const bool onOrder = !ordered.Eof();
        ordered.Close();
        if (onOrder && !askYes(242)) {
            picker.MaskEdBox1->setFocus();
            return false;
        }
    }
    // the batch code of the row: the variant boxes open, or a new code of the working date and
    // the seconds since midnight
    const short varSet = GOptions().VarSet;
    if (varSet > 3 || (varSet == 3 && (causal == QLatin1String("C") || causal == QLatin1String("X"))) ||
        (varSet > 1 && code == QLatin1String("2"))) {
        openVariantBox(picker.Text1);
        openVariantBox(picker.Text4);
        if (GOptions().AutoLotto)
            picker.Text1->setText(GSession().DataLavoro +
                                  QString::number(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    }
    if (code == QLatin1String("402") || code == QLatin1String("403"))
        return false;
    // the supplier's invoice as batch code
    if (varSet == 2 && (code == QLatin1String("8") || code == QLatin1String("11"))) {
        const QString invoice = currentOptionalField(header, QStringLiteral("FATTFORN")).toString().trimmed();
        if (invoice.isEmpty()) {
            if (!askYes(243)) {
                picker.MaskEdBox1->setFocus();
                return false;
            }
        } else {
            const QString letter = code == QLatin1String("8") ? QStringLiteral("D") : QStringLiteral("F");
            picker.Text1->setText(invoice.startsWith(letter) ? invoice : letter + invoice);
            picker.Text1->setReadOnly(false);
            picker.Text1->setEnabled(true);
        }
    }
    return true;
}
