// What is left of the screen for world canvases once views drawn over the main one are taken out:
// every point of the screen outside the views lies in exactly one piece, and no point inside one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UncoveredArea.h"

namespace tl {
namespace ui_uncovered_area_test {

struct AreaCase {
  const char* name;
  std::vector<Rect> covers;
  int pieces;  // how many rectangles what is left takes
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class UncoveredAreaCases : public ::testing::TestWithParam<AreaCase> {};

TEST_P(UncoveredAreaCases, EveryPointOutsideTheCoversLiesInExactlyOnePiece) {
  const AreaCase& c = GetParam();
  const Rect screen{0, 0, 64, 36};
  UncoveredArea area;
  area.Reset(screen);
  for (const Rect& cover : c.covers) area.TakeOut(cover);
  EXPECT_EQ(area.count(), c.pieces);
  EXPECT_EQ(area.whole(), area.count() == 1 && area.piece(0) == screen) << "whole only when nothing was cut";
  // Points at the middle of each unit cell, so that none lies on an edge.
  for (float y = 0.5f; y < screen.height; y += 1)
    for (float x = 0.5f; x < screen.width; x += 1) {
      bool covered = false;
      for (const Rect& cover : c.covers) covered = covered || cover.Contains({x, y});
      int in = 0;
      for (int i = 0; i < area.count(); ++i) in += area.piece(i).Contains({x, y}) ? 1 : 0;
      ASSERT_EQ(in, covered ? 0 : 1) << "at " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Covers, UncoveredAreaCases,
    ::testing::Values(AreaCase{"nothing", {}, 1},
                      AreaCase{"a minimap in the top right corner", {{48, 20, 16, 16}}, 2},
                      AreaCase{"a view in the middle", {{20, 10, 10, 10}}, 4},
                      AreaCase{"a view off the screen", {{70, 40, 10, 10}}, 1},
                      AreaCase{"a view that reaches past the edge", {{56, -5, 20, 10}}, 2},
                      AreaCase{"a view over all of it", {{-1, -1, 70, 40}}, 0},
                      AreaCase{"two overlapping views", {{10, 10, 10, 10}, {15, 15, 10, 10}}, 7},
                      AreaCase{"a view of no size", {{10, 10, 0, 5}}, 1}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A screen cut by more views than the pieces have room for keeps the last cuts' pieces whole
// rather than losing any of what is left: drawn over, never missing.
TEST(UncoveredArea, OutOfRoomItLeavesPiecesWholeAndLosesNothing) {
  UncoveredArea area;
  area.Reset({0, 0, 400, 400});
  std::vector<Rect> covers;
  for (int k = 0; k < 12; ++k) covers.push_back({20.f + 30.f * float(k), 20.f + 30.f * float(k), 10, 10});
  for (const Rect& cover : covers) area.TakeOut(cover);
  EXPECT_LE(area.count(), UncoveredArea::kMaxPieces);
  for (float y = 0.5f; y < 400; y += 3)
    for (float x = 0.5f; x < 400; x += 3) {
      int in = 0;
      for (int i = 0; i < area.count(); ++i) in += area.piece(i).Contains({x, y}) ? 1 : 0;
      bool covered = false;
      for (const Rect& cover : covers) covered = covered || cover.Contains({x, y});
      if (!covered) ASSERT_EQ(in, 1) << "at " << x << ", " << y;
      else ASSERT_LE(in, 1) << "at " << x << ", " << y;
    }
}

}  // namespace ui_uncovered_area_test
}  // namespace tl
