#pragma once
// The shared state of the folders: drives and folders of the installation and of the program
// (the working company's folder is core/GlobalCompanyFolder.h). Part of the one global object
// (core/Globals.h); members keep the names the system gives them.

#include <QString>

struct FolderGlobals {
    QString UnitaDati; // one drive letter
    QString UnitaProg; // program drive letter
    QString CartellaCondivisa;
    QString CartellaStampe;
    QString PathAllegati1;
    QString PathAllegati2;
    QString PathAllegati3;

    QString PathZavro;
    QString PathAltro;
    QString PathImmagini;
};

// The folder part of the program's one global object.
FolderGlobals &GFolders();
