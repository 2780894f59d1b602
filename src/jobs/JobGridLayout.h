#pragma once
// The company's grid personalisation applied to a jobs window (the job window, or the
// picking list with kind "L"): the list grid `GridMov` and the lines grid `GridMovv` take the
// captions, widths, number formats and alignments of the kind's rows (GJobs().PersGrid…,
// filled by PersGridCP1); the lines grid's columns that the rows do not name are hidden.

#include <QString>

class QWidget;

// Applies the rows of the kind ("C" and "L" the jobs' set, "P" the quotes') to the window's
// grids; nothing happens when the kind's set is empty. Errors go to the error box
// ("Sect. PersGridCP2()").
void PersGridCP2(const QString &kind, QWidget *window);
