#pragma once
// The shared state of the currency and VAT defaults of the working company. Part of the one
// global object (core/Globals.h); members keep the names the system gives them.

#include <QString>

struct CurrencyGlobals {
    int ValutaCod = 0;
    QString ValutaDes;
    short NumDec = 2;
    QString CodIvaDef;
    double PercIvaDef = 0;
    QString TipoIvaDef;   // default VAT code: type (30 characters, blank-padded)
    float PercIndDef = 0; // ... and its non-deductible percentage
};

// The currency and VAT part of the program's one global object.
CurrencyGlobals &GCurrency();
