// The table of imaging back ends, preferred first, and the process's chosen codec.
#include "platform/Backend.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/codecs/CodecsImageCodec.h"
#include "platform/image/null/NullImageCodec.h"

namespace plat {
namespace {
const BackendEntry<ImageCodec> kBackends[] = {
    {"codecs", &CodecsImageCodec::Create},
    {"null", &NullImageCodec::Create},
};

std::unique_ptr<ImageCodec>& ProcessCodec() {
  static std::unique_ptr<ImageCodec> s_pCodec;
  return s_pCodec;
}
}  // namespace

std::unique_ptr<ImageCodec> CreateImageCodec(const char* pszName) {
  return CreateBackend<ImageCodec>(kBackends, pszName, kImageBackendEnv);
}

ImageCodec& GetImageCodec() {
  std::unique_ptr<ImageCodec>& pCodec = ProcessCodec();
  if (!pCodec)
    pCodec = CreateImageCodec(nullptr);
  if (!pCodec)  // a misspelt environment choice must not leave the program without a decoder
    pCodec = CreateImageCodec(kBackends[0].pszName);
  return *pCodec;
}

bool ProbeImage(int nFormat, const uint8_t* pData, size_t nSize, size_t nFileSize, ImageShape& shape) {
  return GetImageCodec().Probe(nFormat, pData, nSize, nFileSize, shape);
}

bool SelectImageCodec(const char* pszName) {
  std::unique_ptr<ImageCodec> pCodec = CreateImageCodec(pszName);
  if (!pCodec)
    return false;
  ProcessCodec() = std::move(pCodec);
  return true;
}

}  // namespace plat
