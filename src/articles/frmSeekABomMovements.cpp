// The picker's head of a produced article's stock movements, with the progress text of the
// window that runs it.
#include "articles/engine/BomMovementHeads.h"
#include "articles/frmSeekA.h"

#include <QPlainTextEdit>
#include <QTextEdit>

bool frmSeekA::EsegueDistMv(long codcaus, const QString &descaus, const QString &DataMv, const db::RecordsetPtr &MyrdM1,
                            const QVariant &Deposito, const QString &rifLotto, const QString &RifMv,
                            const QString &RifCL, QWidget *frmMn)
{
    QString progress;
    const bool failed =
        ::EsegueDistMv(codcaus, descaus, DataMv, MyrdM1, Deposito, rifLotto, RifMv, RifCL, frmMn ? &progress : nullptr);
    if (frmMn) {
        if (auto *rich = frmMn->findChild<QTextEdit *>(QStringLiteral("RichTextBox1")))
            rich->setPlainText(rich->toPlainText() + progress);
        else if (auto *plain = frmMn->findChild<QPlainTextEdit *>(QStringLiteral("RichTextBox1")))
            plain->setPlainText(plain->toPlainText() + progress);
    }
    return failed;
}
