// CReSur: the texture set loader. (Placeholder until the loader lands.)
#pragma once

class CReSur {
 public:
  CReSur() = default;
  virtual ~CReSur() = default;
  bool LoadTextures(int /*mode*/) { return true; }
};
