// The streaming buffers of mesh copies, particles and ribbons start small and grow in a frame that
// needs more: whatever the count, the buffer drawn from holds every record written, in order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsDevice.h"

namespace tl {
namespace gpu_stream_ring_test {

class GpuStreamRing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = GraphicsDevice::Create(GraphicsOptions::Offscreen(64, 64), error);
    if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;
    gpu = device->gpu();
  }

  // Reads `count` records of the buffer bound to GL_ARRAY_BUFFER.
  template <typename T>
  static std::vector<T> ReadBound(size_t count) {
    std::vector<T> out(count);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(T)), out.data());
    return out;
  }

  std::unique_ptr<GraphicsDevice> device;
  GpuResources* gpu = nullptr;
};

// Record counts from one to well past the starting size of every ring, and back down (a grown
// buffer keeps serving small frames); each count is written to all three buffers of a ring.
const size_t kCounts[] = {1, 200, 1024, 1025, 2048, 2049, 9000, 3};

TEST_F(GpuStreamRing, ParticlesAndRibbonsAndMeshCopiesArriveWholeAtAnyCount) {
  for (size_t count : kCounts) {
    SCOPED_TRACE(std::to_string(count) + " records");
    for (int frame = 0; frame < 3; ++frame) {
      std::vector<GpuResources::ParticleInstance> particles(count);
      std::vector<GpuResources::RibbonVertex> ribbons(count);
      std::vector<GpuResources::MeshInstance> copies(count);
      for (size_t i = 0; i < count; ++i) {
        const float v = float(i) + 0.25f * float(frame);
        particles[i].posSize = Vec4(v, -v, 2 * v, 1);
        ribbons[i].position = Vec3(v, 1, -v);
        copies[i].model[3] = Vec4(v, 0, 1, -v);
      }
      gpu->UploadParticles(particles.data(), count);
      glBindVertexArray(gpu->particleVao());  // as the particle pass draws
      gpu->BindParticleRange(0);
      const auto readParticles = ReadBound<GpuResources::ParticleInstance>(count);
      gpu->UploadRibbons(ribbons.data(), count);  // leaves the ribbon buffer bound
      const auto readRibbons = ReadBound<GpuResources::RibbonVertex>(count);
      gpu->UploadMeshInstances(copies.data(), count);
      gpu->BindMeshInstances(gpu->MeshFor(PrimitiveMesh::Box), 0);
      const auto readCopies = ReadBound<GpuResources::MeshInstance>(count);
      glBindVertexArray(0);
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(readParticles[i].posSize, particles[i].posSize) << "particle " << i << ", frame " << frame;
        ASSERT_EQ(readRibbons[i].position, ribbons[i].position) << "ribbon vertex " << i << ", frame " << frame;
        ASSERT_EQ(readCopies[i].model[3], copies[i].model[3]) << "mesh copy " << i << ", frame " << frame;
      }
    }
  }
}

}  // namespace gpu_stream_ring_test
}  // namespace tl
