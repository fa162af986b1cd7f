#pragma once
// The test framework reports the tests of a suite whose set-up failed as skipped, and
// CTest would count them so and pass the run; such a program stops failing instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

class TQxSuiteSetUpCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
    if (suite == nullptr || !suite->ad_hoc_test_result().Failed()) return;
    std::printf("[  FAILED  ] %s: the suite's set-up failed\n", info.test_suite_name());
    std::fflush(stdout);
    std::_Exit(1);
  }
};

inline void InstallQxTestChecks() {
  testing::UnitTest::GetInstance()->listeners().Append(new TQxSuiteSetUpCheck);
}
