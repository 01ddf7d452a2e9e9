// Replays the fuzz corpus through the loader's fuzz entry point: the shipped scenes and prefabs,
// the malformed seeds and every input a fuzzing run has saved as a finding. Under the sanitizer
// build this is the same check the fuzzer makes on each input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/SceneLoaderFuzz.h"

namespace fuzz_corpus_replay_test {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryInputLoadsOrIsRefusedWithoutACrash) {
  const fs::path source = TL_SOURCE_DIR;
  size_t replayed = 0, seeds = 0;
  for (const fs::path& dir : {source / "tests/fuzz/seeds", source / "tests/fuzz/findings", source / "assets/scenes",
                              source / "assets/prefabs"}) {
    if (!fs::is_directory(dir)) continue;
    for (auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
      ++replayed;
      if (dir.filename() == "seeds") ++seeds;
    }
  }
  // The seeds folder and the shipped assets are part of the source tree; a replay of nothing
  // would pass while checking nothing.
  EXPECT_GT(seeds, 10u);
  EXPECT_GT(replayed, seeds + 5);
}

}  // namespace fuzz_corpus_replay_test
