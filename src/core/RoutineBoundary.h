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

// ---------------------------------------------------------------------------------------
// The boundary of a routine that answers only some errors: the box shows an error of one of
// `Errors` (a data error, db::DbException; an error the routine raised itself, PendingError;
// any other, std::exception) with the routine's section, and every other error passes on to
// the caller. `section` is the section text, or a callable that builds it once the body has
// failed (the statement or step the body had reached).
//
//     atRoutineBoundaryCatching<db::DbException>([&] { return QStringLiteral("Sect. QueryDB3() - ") + statement; },
//                                                [&] { ... });
//     return atRoutineBoundaryCatching<PendingError, std::exception>(QStringLiteral("Sect. EsegShellWait0()"),
//                                                                    short(0), [&] { ...; return short(-1); });

// The pending error of a caught error: an error the routine raised is already one.
inline PendingError routinePendingErrorOf(const PendingError &raised)
{
    return raised;
}
inline PendingError routinePendingErrorOf(const std::exception &e)
{
    return PendingError::from(e);
}

template <typename Section> QString routineSectionText(Section &&section)
{
    if constexpr (std::is_invocable_r_v<QString, Section>)
        return section();
    else
        return QString(section);
}

// Runs `body`; an error of one of `Errors` goes to `onError` (with its pending error), and
// what `onError` returns is the routine's result.
template <typename Error, typename... More, typename Body, typename OnError>
auto routineCatching(Body &&body, OnError &&onError) -> decltype(body())
{
    try {
        if constexpr (sizeof...(More) == 0)
            return body();
        else
            return routineCatching<More...>(body, onError);
    } catch (const Error &e) {
        return onError(routinePendingErrorOf(e));
    }
}

// True when `body` ended without an error, false once the box has shown it.
template <typename... Errors, typename Section, typename Body>
bool atRoutineBoundaryCatching(Section &&section, Body &&body)
{
    return routineCatching<Errors...>(
        [&] {
            body();
            return true;
        },
        [&](const PendingError &pending) {
            MsgErrore(pending, routineSectionText(section));
            return false;
        });
}

// The body's result, or `failed` once the box has shown the error.
template <typename... Errors, typename Section, typename Result, typename Body>
Result atRoutineBoundaryCatching(Section &&section, Result failed, Body &&body)
{
    return routineCatching<Errors...>([&]() -> Result { return body(); },
                                      [&](const PendingError &pending) -> Result {
                                          MsgErrore(pending, routineSectionText(section));
                                          return failed;
                                      });
}

// ---------------------------------------------------------------------------------------
// The boundary of a routine that passes over some errors in silence (a record another user
// deleted while the list was read again, a statement a tolerant caller expects to fail):
// when `body` raised an error, `passedOver` decides on its pending error; the box shows it
// with `section` (text, or a callable that builds it once the body has failed) only when
// `passedOver` says no. Either way the routine returns `failed`.
template <typename Section, typename Result, typename PassedOver, typename Body>
requires std::is_invocable_r_v<bool, PassedOver, const PendingError &>
    Result atRoutineBoundaryPassingOver(Section &&section, Result failed, PassedOver &&passedOver, Body &&body)
{
    try {
        return body();
    } catch (const std::exception &e) {
        const PendingError pending = PendingError::from(e);
        if (!passedOver(pending))
            MsgErrore(pending, routineSectionText(section));
        return failed;
    }
}

// The same for a routine without a result: true when the body ended without an error.
template <typename Section, typename PassedOver, typename Body>
requires std::is_invocable_r_v<bool, PassedOver, const PendingError &>
bool atRoutineBoundaryPassingOver(Section &&section, PassedOver &&passedOver, Body &&body)
{
    return atRoutineBoundaryPassingOver(section, false, passedOver, [&] {
        body();
        return true;
    });
}
