#pragma once
// The shared state of the locale: the country and date conventions of the installation and
// the message catalogue with its language column. Part of the one global object
// (core/Globals.h); members keep the names the system gives them.

#include <QString>

struct LocaleGlobals {
    QString Iso;
    int StileDataSql = 0;
    QString NomePaese;
    QString FmtData;
    QString FmtDataSep;
    QString Dizionario;
    QString LinguaCol = QStringLiteral("1");

    // Message catalogue.
    bool DizionAperto = false;
};

// The locale part of the program's one global object.
LocaleGlobals &GLocale();
