#pragma once

#include <functional>

namespace db {

// The thread that runs every statement of the local database. The embedded server finds the
// stack bounds of the calling thread at each statement; for the process's main thread the C
// library reads them from /proc/self/maps, which took a tenth of a test's run. On a thread of its
// own the bounds are known without reading anything. Work is handed over and waited for, so
// callers see statements run in their order, and an exception of the work reaches the caller.
namespace statement_thread {

void call(const std::function<void()>& work);

} // namespace statement_thread

} // namespace db
