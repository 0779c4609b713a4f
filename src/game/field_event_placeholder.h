// CEvent001: the story's event logic, run once per field frame. (Placeholder until the story
// events land: delete this file and field_event_placeholder.cpp then.)
#pragma once
#include <cstdint>

class CEvent001 {
 public:
  CEvent001() = default;
  virtual ~CEvent001() = default;
  // 1, or 0 when a map load failed.
  int32_t Update();
};
