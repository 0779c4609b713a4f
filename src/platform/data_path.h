// The full path of a file that a data list names.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The data folder followed by `name`. A name that is absolute or climbs out of the data folder
// is refused: the missing-file message for the joined path, and nullopt.
std::optional<std::u16string> DataListPath(std::u16string_view dataPath, std::u16string_view name);
