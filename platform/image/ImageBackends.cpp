// The table of imaging back ends, preferred first.
#include "platform/Backend.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/null/NullImageCodec.h"

namespace plat {
namespace {
const BackendEntry<ImageCodec> kBackends[] = {
    {"null", &NullImageCodec::Create},
};
}

std::unique_ptr<ImageCodec> CreateImageCodec(const char* pszName) {
  return CreateBackend<ImageCodec>(kBackends, pszName, kImageBackendEnv);
}

}  // namespace plat
