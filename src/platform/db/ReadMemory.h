#pragma once
// The process's allocator set for the data layer's reads. A read builds its rows in memory
// (the server's result, then the row store's chunks) and frees them when its list closes; by
// default the allocator hands freed memory back to the system, so the next read of the same
// size lands on fresh pages and pays a page fault for each of them, which costs more than
// filling the rows. Called once at the start of the program (and of its benchmarks).

namespace db
{

// Keeps freed memory in the process for the next read (up to half a gigabyte at the heap's
// top) and serves blocks below 32 MiB from the heap rather than from pages mapped per block.
// Where the C library has no such settings, nothing changes.
void keepFreedMemoryForReads();

} // namespace db
