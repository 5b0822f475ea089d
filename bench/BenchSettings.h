#pragma once
// A benchmark run's settings from the environment, and the cores they name.
#include <sched.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace mac::bench {

// A setting of the run from the environment, or its default.
inline std::string Setting(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

// "0-3,6" as the set of cores it names.
inline cpu_set_t CpuSet(const std::string& list) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::istringstream in(list);
  for (std::string range; std::getline(in, range, ',');) {
    const auto dash = range.find('-');
    const int first = std::atoi(range.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(range.c_str() + dash + 1);
    for (int c = first; c <= last; ++c) CPU_SET(c, &set);
  }
  return set;
}

}  // namespace mac::bench
