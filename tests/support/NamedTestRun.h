// A child process a test starts names its one test with --gtest_filter: it runs that test
// whatever shard of the suite its parent runs, so the shard that ctest set for the parent
// (GoogleTest's environment variables, inherited) is dropped.
#pragma once

#include <QByteArray>
#include <QtGlobal>

inline void runTheNamedTestWhateverTheShard(int argc, char **argv)
{
    bool named = false;
    for (int i = 1; i < argc; ++i)
        named = named || QByteArray(argv[i]).startsWith("--gtest_filter=");
    if (named) {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
}
