#pragma once

// What the station, the updater, the tool and every test program do before they make their
// application object, so that all of them run under the same conditions.
namespace application_setup {

void prepare();

} // namespace application_setup
