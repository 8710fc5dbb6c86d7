/*
 * Changes the environment through the C library; after setting TZ, tzset makes the local time
 * functions take it up.
 */
#include "tests/support/environment.h"

#include <cstdlib>
#include <ctime>

namespace quorvin::testing {

void SetEnvironment(const char* name, const char* value) {
    if (value == nullptr) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value, 1);
    }
}

void SetTimeZone(const char* tz) {
    SetEnvironment("TZ", tz);
    ::tzset();
}

}  // namespace quorvin::testing
