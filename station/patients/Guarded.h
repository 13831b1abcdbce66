#pragma once

#include "common/DbError.h"
#include "common/Dialogs.h"

// Runs a window's handler: a database error ends it at the failing step and shows the
// database's message in the error box; what was done before stays done.
template <typename Handler>
void guarded(Dialogs& dialogs, Handler&& handler)
{
    try {
        handler();
    } catch (const db::Error& e) {
        dialogs.error(e.message());
    }
}
