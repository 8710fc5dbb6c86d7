// This process's environment, set the same way on every system.
#pragma once

namespace quorvin::testing {

// Sets the variable `name`; a null `value` removes it.
void SetEnvironment(const char* name, const char* value);

// Sets the local time zone as the TZ variable names it ("CST-8": UTC+8, no daylight saving).
void SetTimeZone(const char* tz);

}  // namespace quorvin::testing
