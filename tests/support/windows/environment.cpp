#include "tests/support/environment.h"

#include <cstdlib>
#include <ctime>

namespace quorvin::testing {

// An empty value removes a variable from the C runtime's environment.
void SetEnvironment(const char* name, const char* value) {
    ::_putenv_s(name, value == nullptr ? "" : value);
}

void SetTimeZone(const char* tz) {
    SetEnvironment("TZ", tz);
    ::_tzset();
}

}  // namespace quorvin::testing
