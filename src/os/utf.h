// UTF-16 <-> UTF-8 conversion for the host layer and for messages on standard error.
#pragma once
#include <string>
#include <string_view>

namespace os {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace os
