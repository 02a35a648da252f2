#pragma once
// Environment variables a test sets for its own run: each gets its earlier value back (or is
// removed again) when the object goes or Restore is called.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() { Restore(); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value)
    {
        if (!saved_.count(name)) {
            const char* before = std::getenv(name.c_str());
            saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }

    void Restore()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        saved_.clear();
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};
