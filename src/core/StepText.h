#pragma once
// The start-up step text: one text that always names the step in progress, so that the
// error trap of the start-up (and of the option loader, which writes its own steps into the
// same text) can say where a failure happened. Tests follow it through an observer.

#include <QString>
#include <functional>

// Sets the step text and tells the observer, if any.
void setStepText(QString &stepText, const QString &text);
// Installs (or, with an empty function, removes) the observer of every step text set.
void setStepObserver(std::function<void(const QString &)> observer);
