// Keyboard: key state by the game's virtual-key numbers.
#pragma once

namespace os {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
};

}  // namespace os
