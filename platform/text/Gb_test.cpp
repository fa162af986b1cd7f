/*
 * Checks that UTF-8 literals become code page 936 bytes and that equal text yields one lasting
 * reference, whichever buffer or thread it comes from.
 */
#include "platform/text/Gb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Gb, ConvertsUtf8LiteralsTo936) {
  EXPECT_EQ("叫修报价单"_gb, "\xBD\xD0\xD0\xDE\xB1\xA8\xBC\xDB\xB5\xA5");
  EXPECT_EQ("确定"_gb, "\xC8\xB7\xB6\xA8");
  EXPECT_EQ("OK"_gb, "OK");
  EXPECT_EQ(""_gb, "");
  EXPECT_EQ(Gb("取消"), "取消"_gb);
}

TEST(Gb, ReturnsTheSameCachedReference) {
  const std::string& a = "是(&Y)"_gb;
  const std::string& b = Gb(std::string("是(&Y)"));  // another buffer with the same text
  EXPECT_EQ(&a, &b);
  // Many other entries later, the first reference is still valid and unchanged.
  for (int i = 0; i < 2000; ++i) Gb("条目" + std::to_string(i));
  EXPECT_EQ(a, "\xCA\xC7(&Y)");
  EXPECT_EQ(&a, &"是(&Y)"_gb);
}

TEST(Gb, ThreadSafe) {
  std::vector<std::thread> threads;
  std::vector<const std::string*> seen(16, nullptr);
  for (int t = 0; t < 16; ++t) {
    // Each thread writes its own slot of seen, and the slots are read only after the joins, so the
    // vector needs no lock. The i % 50 makes the threads meet on the same 50 keys.
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < 200; ++i) Gb("线程" + std::to_string(i % 50));
      seen[t] = &"全部(&A)"_gb;
    });
  }
  for (auto& th : threads) th.join();
  std::set<const std::string*> distinct(seen.begin(), seen.end());
  EXPECT_EQ(distinct.size(), 1u);
  EXPECT_EQ(*seen[0], "\xC8\xAB\xB2\xBF(&A)");
}

}  // namespace
