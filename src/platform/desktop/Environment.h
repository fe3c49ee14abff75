#pragma once
#include <functional>
#include <string>

namespace plat {

// Reads an environment variable; empty when unset. Tests hand in their own.
using Environment = std::function<std::string(const std::string& name)>;

std::string systemEnvironment(const std::string& name);

}  // namespace plat
