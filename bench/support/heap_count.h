// The bytes a benchmark holds through operator new, counted so that it can
// give the peak heap of one operation alone.
#pragma once

#include <cstddef>

namespace bench {

// Marks what is held now; Bytes() is the most held above that since.
class HeapPeak {
 public:
  HeapPeak();
  size_t Bytes() const;

 private:
  size_t start_;
};

}  // namespace bench
