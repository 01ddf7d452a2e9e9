// The scene and prefab loader's fuzz entry point, shared by the libFuzzer build (tools/fuzz.sh)
// and the corpus replay test. Each input is loaded twice, once as a scene file and once as a
// prefab that a scene instantiates and overrides, against a copy of the shipped prefabs; the load
// is then dropped unwoken, so only the loader runs (no behaviour's Awake).
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
