// The vector registers this processor has, asked once: each kernel takes
// the widest routine it has for them (every routine gives the same bits).
#pragma once

namespace dorvak {

struct ProcessorVectors {
  bool avx = false;
  bool avx2 = false;
  bool avx512f = false;
};

// All false where the kernels are built without vector routines.
const ProcessorVectors& ThisProcessor();

}  // namespace dorvak
