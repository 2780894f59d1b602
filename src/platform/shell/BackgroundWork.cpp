/*
 * Hands the work to a thread and runs a nested event loop until a 10 ms timer sees the done flag.
 */
#include "platform/shell/BackgroundWork.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace shell
{

void runInBackground(const std::function<void()> &work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The work must not throw: an exception that leaves a thread's function ends the program.
        work();
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(10);
    if (!done)
        loop.exec();
    worker.join();
}

} // namespace shell
