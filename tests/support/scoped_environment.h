// Sets and removes environment variables for as long as it lives, then puts back what was there.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "tests/support/environment.h"

namespace quorvin::testing {

class ScopedEnvironment {
public:
    // A value sets the variable, nothing removes it.
    using Changes = std::map<std::string, std::optional<std::string>>;

    explicit ScopedEnvironment(const Changes& changes) {
        for (const auto& [name, value] : changes) {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Apply(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            Apply(name, value);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        SetEnvironment(name.c_str(), value ? value->c_str() : nullptr);
    }

    Changes m_saved;
};

}  // namespace quorvin::testing
