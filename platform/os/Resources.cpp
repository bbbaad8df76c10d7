// Lookup of embedded resources.
#include "platform/os/Resources.h"

#include <strings.h>

namespace plat {
namespace {
bool SameName(const char* psz, std::string_view s) {
  return psz != nullptr && std::string_view(psz).size() == s.size() && (s.empty() || strncasecmp(psz, s.data(), s.size()) == 0);
}
}  // namespace

// Replaced by the table that kiv_embed_resources generates for an executable.
__attribute__((weak)) std::span<const EmbeddedResource> GetEmbeddedResourceTable() { return {}; }

std::optional<std::span<const unsigned char>> FindEmbeddedResource(std::string_view sName, std::string_view sType) {
  for (const EmbeddedResource& res : GetEmbeddedResourceTable()) {
    if (SameName(res.pszName, sName) && SameName(res.pszType, sType))
      return res.data;
  }
  return std::nullopt;
}

}  // namespace plat
