#pragma once
// Work that waits on the network (a mail sent, a file fetched) runs on a thread of its own,
// while the window messages keep running: the program stays responsive and repaints.

#include <functional>

namespace shell
{

// Runs `work` on a thread of its own and returns once it is done, running the window
// messages meanwhile.
void runInBackground(const std::function<void()> &work);

} // namespace shell
