// AudioDevice: the sound engine, its mastering voice and source voices.
#pragma once

namespace os {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
};

}  // namespace os
