#pragma once
// What the installer asks of the database server before it makes anything: that the
// database named by the server line answers, to the role libpq logs in with, that the role
// may create the catalogues' schemas in it, and whether the database already holds an
// installation.

#include <QString>

struct ServerCheck {
    QString problem;                // empty when the server is ready; else what is wrong and what to do
    QString role;                   // the role the program logs in with
    bool holdsInstallation = false; // the shared catalogue of users and companies is there
};

// For a server line "pg:…"; an empty line (the embedded engine) is always ready.
ServerCheck checkServer(const QString &serverLine);
