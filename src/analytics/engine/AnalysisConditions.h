#pragma once
// The conditions of the analytic analyses ("Analisi"), built twice in parallel from the
// window's choices: F, the selection formula of the movement reports (report language,
// fields `{tbMovv.…}`, `{tbMov.…}`, `{tbXPConti.…}`), and W, the fragment the balance and
// budget statements append to their WHERE clause (plain columns, values bound).
//
// Each condition joins the text built so far with " AND ". The specific cost classes are an
// OR group, opened on a text only when that text already holds a condition (all five classes
// ticked then add nothing); on an empty text the classes are joined with " OR " without a
// group. F and W decide this each on its own text: the causal narrows F alone, so a causal
// with classes opens F's group while W, still empty, takes the classes alone.
// For the text analyses W is empty or starts with " AND ".

#include <QString>
#include <QVariantList>
#include <array>

struct AnalysisChoice {
    QString accountFrom;           // "Voce Spesa/Ricavo" from, trimmed
    QString accountTo;             // … to, trimmed
    double centre = 0;             // "Centro di Costo" (Val of the box)
    double causal = 0;             // "Causale Analitica" (Val of the box)
    short accountKind = 0;         // 1 "Costo", 2 "Ricavo", 0 "Entrambi"
    bool direct = false;           // "Diretto", TIPOCOSTO 1
    bool indirect = false;         // "Indiretto", TIPOCOSTO 2
    std::array<bool, 5> classes{}; // SPECIFCOSTO 1 to 5
};

struct AnalysisFilter {
    QString formula;     // F
    QString condition;   // W, a "?" for each bound value
    QVariantList values; // W's values, in order
};

// `textMode`: the balance and budget analyses, whose W is wrapped as " AND (…)".
AnalysisFilter analysisConditions(const AnalysisChoice &choice, bool textMode);

// A text value as a literal of the report language: in apostrophes, or in double quotes when
// it holds an apostrophe. Throws std::invalid_argument for a text that holds both.
QString reportTextLiteral(const QString &text);

// The two-figure date F's period formulas name: "Date(2026,1,31)".
class QDate;
QString reportDateFormula(const QDate &date);
