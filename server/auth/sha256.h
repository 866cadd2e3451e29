// SHA-256 of a text, as 64 lower-case hex digits. The server keeps only these digests of
// session tokens and device or platform ids, so its database holds no login secret.
#pragma once

#include <string>
#include <string_view>

namespace server {

std::string Sha256Hex(std::string_view data);

}  // namespace server
