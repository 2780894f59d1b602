/*
 * Forwards the two journal operations to the free functions of the same name. While a document is
 * open, each call goes through one shared DocumentPostingTransaction, which supplies the adapted
 * options, takes the result and tells whether an earlier step failed. A call whose options already
 * carry a journal bypasses it, open document or not.
 */
#include "accounting/frmCtFV.h"

frmCtFV::frmCtFV(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCtFV"));
    setWindowTitle(QStringLiteral("form di appoggio, senza utilità grafica"));
}

frmCtFV::~frmCtFV() = default;

void frmCtFV::beginDocument()
{
    document_ = std::make_unique<DocumentPostingTransaction>();
}

int frmCtFV::endDocument()
{
    // Ending with no document begun counts as success.
    if (!document_)
        return 0;
    const int result = document_->end();
    // Dropping the transaction puts the host back to direct posting until the next
    // beginDocument().
    document_.reset();
    return result;
}

int frmCtFV::GestPNota(short apX, qint32 ap0, const QString &ap00, const QString &ap01, short &ap2, qint32 codcf,
                       qint32 codpag, double &totxxx, const QVariant &Abbuono, const QString &cntrlPC,
                       const QString &Notee, bool Rettif, const db::RecordsetPtr &MyrdO, const QString &DtloginAnn0,
                       const GestPNotaOptions &options)
{
    // The leading :: selects the free function; the bare name would find this member and call
    // itself.
    if (!document_ || options.journal)
        return ::GestPNota(apX, ap0, ap00, ap01, ap2, codcf, codpag, totxxx, Abbuono, cntrlPC, Notee, Rettif, MyrdO,
                           DtloginAnn0, options);
    if (document_->failed())
        return -1;
    return document_->step(::GestPNota(apX, ap0, ap00, ap01, ap2, codcf, codpag, totxxx, Abbuono, cntrlPC, Notee,
                                       Rettif, MyrdO, DtloginAnn0, document_->posting(options)));
}

int frmCtFV::GestPNota1(qint32 ap0, const QString &ap00, short &ap2, qint32 codcf, const QString &Nomcf, qint32 codpag,
                        double &totxxx, double &totiva, const db::RecordsetPtr &MyrdO, const db::RecordsetPtr &MyrdOO,
                        short apAnaTes, const QString &DtloginAnn0, const GestPNota1Options &options)
{
    if (!document_ || options.journal)
        return ::GestPNota1(ap0, ap00, ap2, codcf, Nomcf, codpag, totxxx, totiva, MyrdO, MyrdOO, apAnaTes, DtloginAnn0,
                            options);
    if (document_->failed())
        return -1;
    return document_->step(::GestPNota1(ap0, ap00, ap2, codcf, Nomcf, codpag, totxxx, totiva, MyrdO, MyrdOO, apAnaTes,
                                        DtloginAnn0, document_->completion(options)));
}
