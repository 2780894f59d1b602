#pragma once
// The posting host: a window that is never shown and has no controls. The job fulfilment
// creates a fresh one and calls its operations by name: GestPNota posts a document into the
// general journal (or removes its entry), GestPNota1 completes the entry of an invoice.
//
// Between beginDocument() and endDocument() the host's operations run in one transaction
// (accounting/engine/DocumentPostingTransaction.h): the entry of a new document is posted and
// completed together, and a refused completion leaves nothing behind. After a failed
// operation the later ones of that document do nothing and fail.

#include "accounting/engine/DocumentPostingTransaction.h"
#include "accounting/engine/GestPNota.h"
#include "accounting/engine/GestPNota1.h"

#include <QWidget>
#include <memory>

class frmCtFV : public QWidget
{
    Q_OBJECT
public:
    explicit frmCtFV(QWidget *parent = nullptr);
    ~frmCtFV() override;

    // The journal posting of a document (see GestPNota.h).
    int GestPNota(short apX, qint32 ap0, const QString &ap00, const QString &ap01, short &ap2, qint32 codcf,
                  qint32 codpag, double &totxxx, const QVariant &Abbuono, const QString &cntrlPC, const QString &Notee,
                  bool Rettif, const db::RecordsetPtr &MyrdO, const QString &DtloginAnn0,
                  const GestPNotaOptions &options = {});
    // The completion of an invoice's entry (see GestPNota1.h).
    int GestPNota1(qint32 ap0, const QString &ap00, short &ap2, qint32 codcf, const QString &Nomcf, qint32 codpag,
                   double &totxxx, double &totiva, const db::RecordsetPtr &MyrdO, const db::RecordsetPtr &MyrdOO,
                   short apAnaTes, const QString &DtloginAnn0, const GestPNota1Options &options = {});

    // One document's operations as one transaction: begun here, committed (or rolled back
    // when an operation failed, the failure told) by endDocument(), which gives 0 or -1.
    void beginDocument();
    int endDocument();

private:
    std::unique_ptr<DocumentPostingTransaction> document_;
};
