#pragma once
// Reading a server's /metrics around known calls: how much each series grew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <set>
#include <string>

namespace mac::testing {

// The value of one sample of the text ("name{labels}"), -1 when it is not there.
inline double MetricSample(const std::string& text, const std::string& series) {
  const auto at = ("\n" + text).find("\n" + series + " ");
  if (at == std::string::npos) return -1;
  return std::stod(text.substr(at + series.size() + 1));
}

struct MetricChange {
  std::string Series;
  double Added;
};

// Each series is there before and after, and grew by its Added between them.
inline void ExpectMetricChanges(const std::string& before, const std::string& after,
                                std::initializer_list<MetricChange> changes) {
  for (const MetricChange& c : changes) {
    SCOPED_TRACE(c.Series);
    ASSERT_GE(MetricSample(before, c.Series), 0) << before;
    ASSERT_GE(MetricSample(after, c.Series), 0) << after;
    EXPECT_EQ(MetricSample(after, c.Series) - MetricSample(before, c.Series), c.Added);
  }
}

// The names of the labels the text's samples carry.
inline std::set<std::string> MetricLabelNames(const std::string& text) {
  std::set<std::string> labels;
  const std::regex label(R"(([a-z_]+)=")");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), label); it != std::sregex_iterator(); ++it)
    labels.insert((*it)[1]);
  return labels;
}

struct PromtoolVerdict {
  int Status = -1;
  std::string Said;
};

// What `promtool check metrics` makes of the text: status 0 and nothing said when it is sound.
inline PromtoolVerdict CheckedByPromtool(const std::string& text) {
  const auto file = std::filesystem::temp_directory_path() / ("mac-metrics-" + std::to_string(getpid()) + ".txt");
  std::ofstream(file) << text;
  const std::string command = "promtool check metrics < " + file.string() + " 2>&1";
  PromtoolVerdict verdict;
  if (FILE* promtool = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, promtool)) verdict.Said += buffer;
    verdict.Status = pclose(promtool);
  }
  std::filesystem::remove(file);
  return verdict;
}

}  // namespace mac::testing
