#pragma once
// The version of the installation's catalogues against this program's, checked at start-up
// before anything reads them: catalogues an earlier program made need the installation's
// upgrade first (a missing column would otherwise fail in some window), catalogues a newer
// program upgraded need the newer program on this workstation.

#include <QString>

// The version of the catalogues' tables this program was built for.
int programCatalogueVersion();

// Empty when every catalogue of the installation the installation file names carries this
// program's version; else what the user is told: the catalogues, their version and this
// program's, and what to run. In the language of the installation's locale, since the message
// catalogue itself may be of another version.
QString catalogueVersionProblem();
