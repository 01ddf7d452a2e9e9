// A fresh data directory per test, named after the test and removed afterwards; the log is kept
// off stderr so that tests of failures stay quiet.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace tl {

class DataDirTest : public ::testing::Test {
 protected:
  explicit DataDirTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix_ + std::to_string(::getpid()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    log.echoToStderr = false;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  Log log;

 private:
  std::string prefix_;
};

}  // namespace tl
