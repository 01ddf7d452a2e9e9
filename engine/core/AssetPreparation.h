// Work a device can do ahead of need, one piece at a time: what a scene would otherwise make on
// first use (a texture, a synthesised sound) is made between the frames of a loading screen
// instead, so that the first frame comes up at once and play never waits for it.
#pragma once

namespace tl {

class AssetPreparation {
 public:
  virtual int PiecesLeft() const = 0;
  // Makes the next piece; nothing when none is left.
  virtual void PrepareNextPiece() = 0;

 protected:
  ~AssetPreparation() = default;
};

}  // namespace tl
