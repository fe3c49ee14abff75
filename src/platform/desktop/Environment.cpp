/*
 * Reads a process environment variable, turning getenv's null into an empty string.
 */
#include "platform/desktop/Environment.h"

#include <cstdlib>

namespace plat {

std::string systemEnvironment(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

}  // namespace plat
