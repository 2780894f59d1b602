#pragma once
// Window requests: what a library asks of windows it may not include. An engine, below every
// window, opens the window of what it has just written (the journal posting shows the bank
// movements it posted); a window of one subsystem opens a window or runs a window tool of
// another subsystem. Each asks by key; the subsystem that owns the window declares the request
// once, in its folder's `…WindowRequests.cpp`. A key that nobody declared (a program or test
// built without that subsystem's windows) gives no request, and the caller goes on without it.
//
//     // in treasury/TreasuryWindowRequests.cpp
//     ZAVRO_WINDOW_REQUESTS(zavro_treasury)
//     {
//         declareWindowRequest<void(int)>(QStringLiteral("Settemila"), [](int numReg) { ... });
//     }
//     // in the engine
//     if (const auto show = windowRequest<void(int)>(QStringLiteral("Settemila")))
//         show(numReg);
//
// The key names the signature: asking with another one throws std::logic_error naming the key.

#include <QString>
#include <any>
#include <functional>
#include <stdexcept>

namespace window_requests
{
void declare(const QString &key, std::any request);
// The request declared under the key, null when none is.
const std::any *find(const QString &key);
} // namespace window_requests

// Declares (or replaces) the request of a key.
template <typename Signature> void declareWindowRequest(const QString &key, std::function<Signature> request)
{
    window_requests::declare(key, std::any(std::move(request)));
}

// The request declared under the key; empty when none is.
template <typename Signature> std::function<Signature> windowRequest(const QString &key)
{
    const std::any *found = window_requests::find(key);
    if (!found)
        return {};
    if (const auto *request = std::any_cast<std::function<Signature>>(found))
        return *request;
    throw std::logic_error("The window request " + key.toStdString() + " is declared with another signature");
}

// The declarations of a library, run when the program starts: the build keeps the file that
// holds them in every program linked with the library (by the symbol `<library>_window_requests`,
// see cmake/ZavroModule.cmake), though nothing in the program names it.
#define ZAVRO_WINDOW_REQUESTS(library)                                                                                 \
    static void library##_declare_window_requests();                                                                   \
    extern "C" const bool library##_window_requests;                                                                   \
    const bool library##_window_requests = (library##_declare_window_requests(), true);                                \
    static void library##_declare_window_requests()
