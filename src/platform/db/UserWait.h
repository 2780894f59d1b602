#pragma once
// Before the program waits on its user.

namespace db
{

// The thread is about to wait on its user (a question, a text, a file to choose): the
// transactions of its connections that hold an engine's writer give it up first, so that no
// other connection waits on the user (the embedded engine's engine transactions become edit
// transactions).
void beforeWaitingOnUser();

} // namespace db
