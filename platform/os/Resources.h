// Files compiled into the executable (see kiv_embed_resources in cmake/), found by name and type.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace plat {

struct EmbeddedResource {
  const char* pszName;
  const char* pszType;
  std::span<const unsigned char> data;  // followed in memory by one NUL byte
};

// The executable's table; an executable without embedded files has an empty one.
std::span<const EmbeddedResource> GetEmbeddedResourceTable();

// Name and type compare ignoring case, as resource names do.
std::optional<std::span<const unsigned char>> FindEmbeddedResource(std::string_view sName, std::string_view sType);

}  // namespace plat
