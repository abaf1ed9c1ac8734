#pragma once

namespace zuvori {

// What the process tells Qt about itself once the application object exists; the tool
// and the tests that open its window on a display server share it.
void setUpApplication();

} // namespace zuvori
