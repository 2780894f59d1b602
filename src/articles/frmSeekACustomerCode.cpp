/*
 * Finds the customer's code for the picked article in tbCodAlt and puts it, trimmed, in the
 * picker's box, which stays empty when nothing is found.
 */
#include "articles/frmSeekACustomerCode.h"

#include "articles/frmSeekA.h"
#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"

#include <QLineEdit>
#include <QStringList>

void customerArticleCode(frmSeekA &picker, const db::RecordsetPtr &header, const db::RecordsetPtr &article)
{
    // Cleared before the first return, so the previous article's code cannot stay beside the new
    // one.
    picker.vrf3->clear();
    static const QStringList callers{QStringLiteral("2"),  QStringLiteral("5"),  QStringLiteral("6"),
                                     QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13"),
                                     QStringLiteral("16"), QStringLiteral("33"), QStringLiteral("602")};
    if (!callers.contains(picker.vrf->text().trimmed()))
        return;
    const auto current = [](const db::RecordsetPtr &rs) {
        return rs && rs->State() == db::adStateOpen && !rs->Eof() && !rs->Bof();
    };
    // The query needs both key values, so a missing or closed recordset, or one without a current
    // row, ends here.
    if (!current(header) || !current(article) || header->fields().indexOf(QStringLiteral("CODICE_CF")) < 0)
        return;
    db::Recordset code;
    code.Open(QStringLiteral("SELECT CODALT FROM tbCodAlt WHERE NUMERO = ? AND CODICE_CF = ?"),
              connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("ARTICOLI.mdf")), db::adOpenForwardOnly,
              db::adLockReadOnly,
              {article->value(QStringLiteral("NUMERO")), header->value(QStringLiteral("CODICE_CF")).toLongLong()});
    // If several rows match, the first one read is used.
    if (!code.Eof() && !code.value(QStringLiteral("CODALT")).isNull())
        picker.vrf3->setText(code.value(QStringLiteral("CODALT")).toString().trimmed());
}
