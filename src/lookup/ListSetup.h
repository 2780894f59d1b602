#pragma once
// The set-up table of the list catalogue: for each list kind of the coded-table lookup the
// window's title, the database file the list is read from, the statement and whether a
// chosen row edits the caller's current record or is added as a new record. Kinds are
// tested in a fixed order and the first that matches decides; families are matched by
// their first characters ("Agenti…", "Varianti…").

#include "platform/db/Recordset.h"

#include <QString>

struct ListSetup {
    bool known = false;         // a row of the table matched the kind
    int titleMessage = 0;       // catalogue message of the title; 0: titleText
    QString titleText;          // a title that is no catalogue message ("Co.Na.I.", the kind)
    bool companyFolder = false; // the file is in the company folder PathDitta, else PathAltro
    QString file = QStringLiteral("VARIE.mdf");
    QString statement = QStringLiteral(" ORDER BY XXX"); // the default order, alone when unknown
    bool newRow = false;                                 // the chosen row is added to the caller's recordset
    bool takesExtra = false;                             // the statement holds the caller's extra condition

    // The title in the user's language.
    QString title() const;
    // The stored path of the database file (folder and file name).
    QString filePath() const;
};

// The set-up of the list kind. `where` is the caller's extra condition already preceded by
// " WHERE " (empty when there is none); it is used by the kinds whose statement takes it.
// `callerRecord` is the caller's recordset: "Soggetto di Tesoreria" lists suppliers when its
// current record's DAREAVERE is "U", customers otherwise.
ListSetup listSetupOf(const QString &kind, const QString &where, const db::RecordsetPtr &callerRecord);
