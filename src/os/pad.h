// Pad: the first game pad.
#pragma once

namespace os {

class Pad {
 public:
  virtual ~Pad() = default;
};

}  // namespace os
