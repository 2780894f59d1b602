#pragma once
// The boundary of a routine: runs its body and, when the body raised an error, ends in the
// error box with the routine's section text ("Sect. CancRecMov()"), as every routine with
// an error exit does. Errors never cross the boundary.
//
//     void SettCursA(...)
//     {
//         atRoutineBoundary(QStringLiteral("Sect. SettCursA()"), [&] { ... });
//     }
//     int AggRecAdo(...)
//     {
//         return atRoutineBoundary(QStringLiteral("Sect. AggRecAdo()"), -1, [&] { ...; return 0; });
//     }

#include "core/ErrorBox.h"

#include <QString>
#include <concepts>
#include <exception>
#include <type_traits>

// Runs `body`; true when it ended without an error, else false once the error box has shown
// the error with `section`.
template <typename Body> bool atRoutineBoundary(const QString &section, Body &&body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section);
        return false;
    }
}

// Runs `body` and returns its result; when it raised an error, the error box shows it with
// `section` and the routine returns `failed`.
template <typename Result, typename Body> Result atRoutineBoundary(const QString &section, Result failed, Body &&body)
{
    try {
        return body();
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section);
        return failed;
    }
}

// The same boundaries for a section text that names what the body was doing when it failed
// ("Sect. CreaTBAdo() " + step): `section` is called only once the body raised an error, so
// the text shows the step the body had reached.
template <typename Section, typename Body>
requires std::is_invocable_r_v<QString, Section>
bool atRoutineBoundary(Section &&section, Body &&body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section());
        return false;
    }
}

template <typename Section, typename Result, typename Body>
requires std::is_invocable_r_v<QString, Section> Result atRoutineBoundary(Section &&section, Result failed, Body &&body)
{
    try {
        return body();
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section());
        return failed;
    }
}

// The boundary of a routine that always leaves through its error exit, as the routines that
// end in the box whether or not an error is pending: the mouse pointer goes back to the arrow
// in any case, and when `body` raised an error the box shows it with `section` (empty: the
// box without a section text). True when the body ended without an error.
template <typename Body> bool atRoutineExit(const QString &section, Body &&body)
{
    PendingError pending;
    try {
        body();
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    MsgErrore(pending, section);
    return !pending.isSet();
}

// The boundary of a routine whose error exit first puts the window's state back (a flag
// cleared, the rows shown again from the database): when `body` raised an error, `reset`
// runs and then the box shows the error with `section`. True when the body ended without
// an error.
template <typename Reset, typename Body>
bool atRoutineBoundaryResetting(const QString &section, Reset &&reset, Body &&body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        const PendingError pending = PendingError::from(e);
        reset();
        MsgErrore(pending, section);
        return false;
    }
}

// ---- Routines that settle their window between the body and the box ----

// The boundary of a routine that always leaves through its error exit after putting its
// window in order (a tool enabled again, a dialog unloaded, the focus given back): `settle`
// runs whether or not `body` raised an error, and only then does the box show the error, if
// any, with `section` (empty: without a section text); the mouse pointer goes back to the
// arrow in any case. True when the body ended without an error.
template <typename Settle, typename Body>
bool atRoutineExitSettling(const QString &section, Settle &&settle, Body &&body)
{
    PendingError pending;
    try {
        body();
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    settle();
    MsgErrore(pending, section);
    return !pending.isSet();
}

// The same exit for a routine whose body may also return early, before the exit (nothing to
// do, a message already shown): `body` returns true to go on to the exit and false to leave
// the routine at once, when neither `settle` nor the box runs and the mouse pointer stays as
// it is. At the exit `settle` runs, then the box shows the error, if any, with `section`.
// True when the body ended without an error, early or not.
template <typename Settle, typename Body>
requires std::is_invocable_r_v<bool, Body>
bool atRoutineExitOrEarlyReturn(const QString &section, Settle &&settle, Body &&body)
{
    PendingError pending;
    try {
        if (!body())
            return true;
    } catch (const std::exception &e) {
        pending = PendingError::from(e);
    }
    settle();
    MsgErrore(pending, section);
    return !pending.isSet();
}

template <typename Body>
requires std::is_invocable_r_v<bool, Body>
bool atRoutineExitOrEarlyReturn(const QString &section, Body &&body)
{
    return atRoutineExitOrEarlyReturn(
        section, [] {}, body);
}

// ---- Routines that always leave through their exit, naming the step they reached ----

// The boundary of a routine that always leaves through its error exit (as atRoutineExit) and
// whose section text names the step the body had reached ("Sect. SeekSEDI() [" + step + "]"):
// `section` is called only once the body raised an error, so the box shows the step reached;
// the mouse pointer goes back to the arrow in any case. True when the body ended without an
// error.
template <typename Section, typename Body>
requires std::is_invocable_r_v<QString, Section>
bool atRoutineExitNamingStep(Section &&section, Body &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        MsgErrore(PendingError::from(e), section());
        return false;
    }
    MsgErrore0(PendingError());
    return true;
}
