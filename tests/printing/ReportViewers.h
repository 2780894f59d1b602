#pragma once
// The report viewers the runner left open, and closing them, for the printing tests.

#include "printing/frmSttpV.h"

#include <QApplication>
#include <QList>

inline QList<frmSttpV *> openViewers()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<frmSttpV *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<frmSttpV *>(w); v && v->isVisible())
            out << v;
    return out;
}

inline void closeViewers()
{
    for (frmSttpV *v : openViewers())
        v->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
