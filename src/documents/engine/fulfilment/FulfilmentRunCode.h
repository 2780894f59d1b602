#pragma once
// The run code of a fulfilment, which steers its stock effects and row rules, and the
// warehouse causal of the movement it makes. A job (head "P", no party kind) fulfilled into a
// sales document (causal 5, "S", "C") gives -2; a quote (head "P", "P") gives -5, or -55 into
// a customer order (causal 25).

#include <QString>

struct FulfilmentHeads {
    int mode = 0;          // the mode the run was called with
    long sourceCausal = 0; // the source head's CODICE_CAUS
    QString sourceType;    // its TIPO_CAUS
    QString sourceParty;   // its CLFR_CAUS
    long targetCausal = 0; // the target head's CODICE_CAUS
    QString targetType;    // its TIPO_CAUS
    QString targetParty;   // its CLFR_CAUS
};

struct FulfilmentRunCode {
    int code = 0;
    int mode = 0; // modes 4 and 41 run as 2 when the source head has no causal
};

FulfilmentRunCode fulfilmentRunCode(const FulfilmentHeads &heads);

// The warehouse causal of the run's movement: 0 for none. `described` is false for the run
// codes that use no causal row (-5, -4, -11, -9, -89: type "P", no party kind, no description).
long fulfilmentMovementCausal(int runCode, long targetCausal, bool *described = nullptr);
