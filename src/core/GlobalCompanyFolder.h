#pragma once
// The shared state of the working company's folder, where its catalogues lie: set at login
// and on a change of company. Part of the one global object (core/Globals.h); the member
// keeps the name the system gives it.

#include <QString>

struct CompanyFolderGlobals {
    QString PathDitta;
};

// The company-folder part of the program's one global object.
CompanyFolderGlobals &GCompanyFolder();
