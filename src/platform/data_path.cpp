/*
 * Joins dataPath and name without adding a separator, and checks name alone before returning the
 * path.
 */
#include "platform/data_path.h"

#include "os/files.h"
#include "platform/messages.h"

std::optional<std::u16string> DataListPath(std::u16string_view dataPath, std::u16string_view name) {
  std::u16string path(dataPath);
  path += name;
  if (!os::Files::StaysInside(name)) {
    ShowMissingFile(path);
    return std::nullopt;
  }
  return path;
}
