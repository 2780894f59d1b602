#pragma once
// The next coded-table lookup (frmSeekXXX) a test's window opens confirms the row that matches
// a criterion, as the user who finds it and double-clicks it.

#include "lookup/frmSeekXXX.h"
#include "platform/widgets/DataControl.h"

#include <gtest/gtest.h>

inline void chooseInNextLookup(const QString &criterion)
{
    frmSeekXXX::setModalRunner([criterion](frmSeekXXX &lookup) {
        db::RecordsetPtr rs = lookup.DatXXX->Recordset();
        rs->MoveFirst();
        rs->Find(criterion);
        ASSERT_FALSE(rs->Eof()) << criterion.toStdString();
        lookup.ConfermaXXX();
    });
}
