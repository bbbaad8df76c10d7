// Encoders and bare library decoders for test fixtures, fuzz seeds and decoder benchmarks.
#include "platform/image/ImageFixtures.h"

#include <gif_lib.h>
#include <openjpeg.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <jpeglib.h>

#include "platform/image/codecs/OpenJpegMemoryStream.h"

namespace plat {

namespace {

// Pick the bytes of a 0xAARRGGBB pixel.
uint8_t Red(uint32_t n) {
  return static_cast<uint8_t>(n >> 16);
}
uint8_t Green(uint32_t n) {
  return static_cast<uint8_t>(n >> 8);
}
uint8_t Blue(uint32_t n) {
  return static_cast<uint8_t>(n);
}
uint8_t Alpha(uint32_t n) {
  return static_cast<uint8_t>(n >> 24);
}

// libjpeg hands error_exit a pointer to base only; base comes first so that pointer can be cast
// back to the whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Replaces libjpeg's default exit with a jump back to the setjmp in the running job, which then
// destroys the codec state and fails.
[[noreturn]] void OnJpegError(j_common_ptr pInfo) {
  std::longjmp(reinterpret_cast<JpegError*>(pInfo->err)->jump, 1);
}

// Warnings and traces are dropped so fixtures build quietly.
void QuietJpeg(j_common_ptr, int) {}
void QuietOpenJpeg(const char*, void*) {}

// Keeps the libjpeg state out of the frame that calls setjmp (see the kit's JPEG decoder).
struct JpegEncodeJob {
  jpeg_compress_struct cinfo;
  JpegError error;
  // Set by jpeg_mem_dest to a buffer libjpeg allocates with malloc; the caller frees it.
  unsigned char* pOut;
  unsigned long nOutSize;
};

bool RunJpegEncode(JpegEncodeJob& job, const std::vector<uint8_t>& samples, int nWidth, int nHeight, int nQuality,
                   bool bGray) {
  job.cinfo.err = jpeg_std_error(&job.error.base);
  job.error.base.error_exit = OnJpegError;
  job.error.base.emit_message = QuietJpeg;
  // setjmp returns nonzero only on the jump from OnJpegError.
  if (setjmp(job.error.jump)) {
    jpeg_destroy_compress(&job.cinfo);
    return false;
  }
  jpeg_create_compress(&job.cinfo);
  jpeg_mem_dest(&job.cinfo, &job.pOut, &job.nOutSize);
  job.cinfo.image_width = static_cast<JDIMENSION>(nWidth);
  job.cinfo.image_height = static_cast<JDIMENSION>(nHeight);
  job.cinfo.input_components = bGray ? 1 : 3;
  job.cinfo.in_color_space = bGray ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must come after the colour space is set.
  jpeg_set_defaults(&job.cinfo);
  jpeg_set_quality(&job.cinfo, nQuality, TRUE);
  jpeg_start_compress(&job.cinfo, TRUE);
  const size_t nRowBytes = static_cast<size_t>(nWidth) * (bGray ? 1 : 3);
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    // samples holds nWidth × nHeight × components bytes, row after row; libjpeg's row type is not
    // const, hence the cast.
    JSAMPROW pRow = const_cast<uint8_t*>(samples.data()) + job.cinfo.next_scanline * nRowBytes;
    jpeg_write_scanlines(&job.cinfo, &pRow, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  jpeg_destroy_compress(&job.cinfo);
  return true;
}

struct JpegDecodeJob {
  jpeg_decompress_struct cinfo;
  JpegError error;
  std::vector<uint8_t>* pRgb;
};

bool RunJpegDecode(JpegDecodeJob& job, const uint8_t* pData, size_t nSize) {
  job.cinfo.err = jpeg_std_error(&job.error.base);
  job.error.base.error_exit = OnJpegError;
  job.error.base.emit_message = QuietJpeg;
  if (setjmp(job.error.jump)) {
    jpeg_destroy_decompress(&job.cinfo);
    return false;
  }
  jpeg_create_decompress(&job.cinfo);
  jpeg_mem_src(&job.cinfo, pData, static_cast<unsigned long>(nSize));
  jpeg_read_header(&job.cinfo, TRUE);
  // Every JPEG comes out as three bytes a pixel, grey ones included.
  job.cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&job.cinfo);
  const size_t nRowBytes = static_cast<size_t>(job.cinfo.output_width) * 3;
  // The output size is known only after jpeg_start_decompress.
  job.pRgb->resize(nRowBytes * job.cinfo.output_height);
  while (job.cinfo.output_scanline < job.cinfo.output_height) {
    JSAMPROW pRow = job.pRgb->data() + job.cinfo.output_scanline * nRowBytes;
    jpeg_read_scanlines(&job.cinfo, &pRow, 1);
  }
  jpeg_finish_decompress(&job.cinfo);
  jpeg_destroy_decompress(&job.cinfo);
  return true;
}

// An OpenJPEG output stream that grows a byte vector; JP2 writing seeks back to fill box lengths.
struct MemoryOutput {
  std::vector<uint8_t>* pBytes;
  // The write position; after a seek back it lies inside the bytes already written, which later
  // writes then overwrite.
  size_t nPos;
};

OPJ_SIZE_T WriteOutput(void* pBuffer, OPJ_SIZE_T nBytes, void* pUser) {
  auto* pOutput = static_cast<MemoryOutput*>(pUser);
  // Grows only when the write runs past the end.
  if (pOutput->pBytes->size() < pOutput->nPos + nBytes)
    pOutput->pBytes->resize(pOutput->nPos + nBytes);
  std::memcpy(pOutput->pBytes->data() + pOutput->nPos, pBuffer, nBytes);
  pOutput->nPos += nBytes;
  return nBytes;
}

OPJ_OFF_T SkipOutput(OPJ_OFF_T nBytes, void* pUser) {
  auto* pOutput = static_cast<MemoryOutput*>(pUser);
  // Skipped bytes past the end are zero-filled by the resize.
  pOutput->nPos += static_cast<size_t>(nBytes);
  if (pOutput->pBytes->size() < pOutput->nPos)
    pOutput->pBytes->resize(pOutput->nPos);
  return nBytes;
}

OPJ_BOOL SeekOutput(OPJ_OFF_T nPos, void* pUser) {
  auto* pOutput = static_cast<MemoryOutput*>(pUser);
  // A seek forward past the end zero-fills the gap, as a skip does.
  pOutput->nPos = static_cast<size_t>(nPos);
  if (pOutput->pBytes->size() < pOutput->nPos)
    pOutput->pBytes->resize(pOutput->nPos);
  return OPJ_TRUE;
}

int WriteGif(GifFileType* pGif, const GifByteType* pData, int nBytes) {
  // UserData is the byte vector handed to EGifOpen.
  auto* pBytes = static_cast<std::vector<uint8_t>*>(pGif->UserData);
  pBytes->insert(pBytes->end(), pData, pData + nBytes);
  return nBytes;
}

}  // namespace

std::vector<uint8_t> EncodePngFixture(const FixturePicture& picture, PngFixtureKind kind) {
  png_image image;
  // libpng's simplified API needs the struct zeroed and its version set before use.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.nWidth);
  image.height = static_cast<png_uint_32>(picture.nHeight);
  std::vector<uint8_t> samples;
  std::vector<uint8_t> colormap;
  switch (kind) {
    case PngFixtureKind::Rgb:
      image.format = PNG_FORMAT_RGB;
      // Alpha is dropped.
      for (uint32_t n : picture.pixels)
        samples.insert(samples.end(), {Red(n), Green(n), Blue(n)});
      break;
    case PngFixtureKind::Rgba:
      // Written in place: the content generator encodes thousands of these in the sanitized builds.
      image.format = PNG_FORMAT_RGBA;
      samples.resize(picture.pixels.size() * 4);
      for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t n = picture.pixels[i];
        samples[i * 4] = Red(n);
        samples[i * 4 + 1] = Green(n);
        samples[i * 4 + 2] = Blue(n);
        samples[i * 4 + 3] = Alpha(n);
      }
      break;
    case PngFixtureKind::GrayAlpha:
      image.format = PNG_FORMAT_GA;
      // The green byte stands for grey.
      for (uint32_t n : picture.pixels)
        samples.insert(samples.end(), {Green(n), Alpha(n)});
      break;
    case PngFixtureKind::PaletteWithTrns: {
      image.format = PNG_FORMAT_RGBA_COLORMAP;
      std::map<uint32_t, uint8_t> indices;
      for (uint32_t n : picture.pixels) {
        // Indices follow first appearance; past 256 colours the cast wraps, but the check below
        // then refuses the fixture.
        auto [it, bNew] = indices.emplace(n, static_cast<uint8_t>(indices.size()));
        if (bNew)
          colormap.insert(colormap.end(), {Red(n), Green(n), Blue(n), Alpha(n)});
        samples.push_back(it->second);
      }
      if (indices.size() > 256)
        return {};
      image.colormap_entries = static_cast<png_uint_32>(indices.size());
      break;
    }
  }
  // Only the palette kind has a colormap.
  const void* pColormap = colormap.empty() ? nullptr : colormap.data();
  // Room for the worst case, so the picture is compressed once rather than once to size it and again to write.
  png_alloc_size_t nBytes = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<uint8_t> bytes(nBytes);
  // A row stride of 0 means packed rows; on success nBytes holds the real size, and the buffer is
  // cut to it.
  if (!png_image_write_to_memory(&image, bytes.data(), &nBytes, 0, samples.data(), 0, pColormap))
    return {};
  bytes.resize(nBytes);
  return bytes;
}

std::vector<uint8_t> EncodeJpegFixture(const FixturePicture& picture, int nQuality, bool bGray) {
  std::vector<uint8_t> samples;
  // Grey JPEGs take the green byte, as the grey PNG does.
  for (uint32_t n : picture.pixels) {
    if (bGray)
      samples.push_back(Green(n));
    else
      samples.insert(samples.end(), {Red(n), Green(n), Blue(n)});
  }
  // Zeroed so pOut starts null and libjpeg allocates the output; free runs on both paths, and free
  // of null does nothing.
  JpegEncodeJob job{};
  std::vector<uint8_t> bytes;
  if (RunJpegEncode(job, samples, picture.nWidth, picture.nHeight, nQuality, bGray))
    bytes.assign(job.pOut, job.pOut + job.nOutSize);
  std::free(job.pOut);
  return bytes;
}

std::vector<uint8_t> EncodeJpeg2000Fixture(const FixturePicture& picture, bool bWithAlpha, bool bJp2) {
  const int nComps = bWithAlpha ? 4 : 3;
  opj_image_cmptparm_t aParams[4];
  std::memset(aParams, 0, sizeof(aParams));
  for (int i = 0; i < nComps; ++i) {
    // Each component is 8-bit and full size, not subsampled.
    aParams[i].dx = aParams[i].dy = 1;
    aParams[i].w = static_cast<OPJ_UINT32>(picture.nWidth);
    aParams[i].h = static_cast<OPJ_UINT32>(picture.nHeight);
    aParams[i].prec = 8;
  }
  opj_image_t* pImage = opj_image_create(static_cast<OPJ_UINT32>(nComps), aParams, OPJ_CLRSPC_SRGB);
  if (!pImage)
    return {};
  // The image area ends at the picture's size.
  pImage->x1 = static_cast<OPJ_UINT32>(picture.nWidth);
  pImage->y1 = static_cast<OPJ_UINT32>(picture.nHeight);
  if (bWithAlpha)
    pImage->comps[3].alpha = 1;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint32_t n = picture.pixels[i];
    pImage->comps[0].data[i] = Red(n);
    pImage->comps[1].data[i] = Green(n);
    pImage->comps[2].data[i] = Blue(n);
    if (bWithAlpha)
      pImage->comps[3].data[i] = Alpha(n);
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;  // lossless
  parameters.cp_disto_alloc = 1;
  // Each resolution level halves the picture; tiny fixtures allow only a few.
  int nLevels = 1;
  // Stops at 6 levels or when the next power of two passes the shorter side: a 4×4 fixture gets 3
  // levels, from 2 ≤ 4 and 4 ≤ 4 but 8 > 4.
  while (nLevels < 6 && (1 << nLevels) <= std::min(picture.nWidth, picture.nHeight))
    ++nLevels;
  parameters.numresolution = nLevels;

  std::vector<uint8_t> bytes;
  MemoryOutput output{&bytes, 0};
  // JP2 wraps the codestream in a container; J2K writes the bare codestream.
  opj_codec_t* pCodec = opj_create_compress(bJp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  // OPJ_FALSE makes an output stream.
  opj_stream_t* pStream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  bool bOk = false;
  if (pCodec && pStream) {
    opj_set_error_handler(pCodec, QuietOpenJpeg, nullptr);
    opj_set_warning_handler(pCodec, QuietOpenJpeg, nullptr);
    opj_set_info_handler(pCodec, QuietOpenJpeg, nullptr);
    // No free function: output lives on this stack frame.
    opj_stream_set_user_data(pStream, &output, nullptr);
    opj_stream_set_write_function(pStream, WriteOutput);
    opj_stream_set_skip_function(pStream, SkipOutput);
    opj_stream_set_seek_function(pStream, SeekOutput);
    // Stops at the first failing step.
    bOk = opj_setup_encoder(pCodec, &parameters, pImage) && opj_start_compress(pCodec, pImage, pStream) &&
          opj_encode(pCodec, pStream) && opj_end_compress(pCodec, pStream);
  }
  // Stream, codec and image are released whether or not encoding worked.
  if (pStream)
    opj_stream_destroy(pStream);
  if (pCodec)
    opj_destroy_codec(pCodec);
  opj_image_destroy(pImage);
  if (!bOk)
    return {};
  return bytes;
}

std::vector<uint8_t> EncodeGifFixture(const FixturePicture& picture, bool bTransparency, bool bInterlaced) {
  std::map<uint32_t, int> indices;
  std::vector<GifColorType> colors;
  std::vector<GifPixelType> pixels;
  for (uint32_t n : picture.pixels) {
    if (bTransparency && Alpha(n) < 128) {
      pixels.push_back(0);  // fixed up below, once the transparent index is known
      continue;
    }
    // Colours are keyed by RGB alone, so pixels differing only in alpha share an index.
    auto [it, bNew] = indices.emplace(n & 0xFFFFFFu, static_cast<int>(colors.size()));
    if (bNew)
      colors.push_back({Red(n), Green(n), Blue(n)});
    pixels.push_back(static_cast<GifPixelType>(it->second));
  }
  // The transparent entry goes after every opaque colour: with three opaque colours it is index 3.
  const int nTransparent = static_cast<int>(colors.size());
  if (bTransparency) {
    colors.push_back({0, 0, 0});
    for (size_t i = 0; i < pixels.size(); ++i) {
      if (Alpha(picture.pixels[i]) < 128)
        pixels[i] = static_cast<GifPixelType>(nTransparent);
    }
  }
  // Counted after the transparent entry, so 256 opaque colours plus transparency are refused.
  if (colors.size() > 256)
    return {};
  // The GIF colour table is padded with black to a power of two of at least 1 bit: 5 colours need
  // 3 bits and get 8 entries.
  const int nBits = std::max(1, GifBitSize(static_cast<int>(colors.size())));
  colors.resize(static_cast<size_t>(1) << nBits, GifColorType{0, 0, 0});

  std::vector<uint8_t> bytes;
  int nError = 0;
  GifFileType* pGif = EGifOpen(&bytes, WriteGif, &nError);
  if (!pGif)
    return {};
  ColorMapObject* pMap = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
  // Asks for GIF89a, whose extension blocks carry transparency.
  EGifSetGifVersion(pGif, true);
  bool bOk = pMap && EGifPutScreenDesc(pGif, picture.nWidth, picture.nHeight, nBits, 0, pMap) == GIF_OK;
  if (bOk && bTransparency) {
    // A four-byte graphics control block whose last byte names the transparent index.
    const GifByteType aControl[4] = {0x01, 0, 0, static_cast<GifByteType>(nTransparent)};
    bOk = EGifPutExtension(pGif, GRAPHICS_EXT_FUNC_CODE, 4, aControl) == GIF_OK;
  }
  bOk = bOk && EGifPutImageDesc(pGif, 0, 0, picture.nWidth, picture.nHeight, bInterlaced, nullptr) == GIF_OK;
  const int aOffsets[] = {0, 4, 2, 1};
  const int aSteps[] = {8, 8, 4, 2};
  // Interlaced pictures are written in four passes over the rows; with 8 rows the order is 0, 4,
  // 2, 6, 1, 3, 5, 7.
  for (int nPass = 0; bOk && nPass < (bInterlaced ? 4 : 1); ++nPass) {
    for (int y = bInterlaced ? aOffsets[nPass] : 0; bOk && y < picture.nHeight; y += bInterlaced ? aSteps[nPass] : 1)
      bOk = EGifPutLine(pGif, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.nWidth),
                        picture.nWidth) == GIF_OK;
  }
  if (pMap)
    GifFreeMapObject(pMap);
  // Closing writes the trailer and frees pGif; a failure there fails the fixture too.
  if (EGifCloseFile(pGif, &nError) != GIF_OK)
    bOk = false;
  return bOk ? bytes : std::vector<uint8_t>{};
}

bool BareDecodePng(const uint8_t* pData, size_t nSize, std::vector<uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  // Reads the header only; size and format come from it.
  if (!png_image_begin_read_from_memory(&image, pData, nSize))
    return false;
  // Asks libpng to convert any PNG to 8-bit RGBA, sized by PNG_IMAGE_SIZE from the header's
  // dimensions.
  image.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(image));
  // No background, so alpha is kept; row stride 0 means packed rows.
  return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

bool BareDecodeJpeg(const uint8_t* pData, size_t nSize, std::vector<uint8_t>& rgb) {
  JpegDecodeJob job{};
  job.pRgb = &rgb;
  // rgb is resized by the decode to width × height × 3.
  return RunJpegDecode(job, pData, nSize);
}

// Decodes fully only to report the component count; the pixels are thrown away.
bool BareDecodeJpeg2000(const uint8_t* pData, size_t nSize, int& nComponents) {
  // The first four bytes tell a JP2 container from a bare codestream.
  const bool bJp2 = nSize >= 4 && pData[0] == 0 && pData[1] == 0 && pData[2] == 0 && pData[3] == 0x0C;
  OpenJpegMemoryInput input{pData, nSize, 0};
  opj_stream_t* pStream = CreateOpenJpegMemoryStream(&input);
  opj_codec_t* pCodec = opj_create_decompress(bJp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_image_t* pImage = nullptr;
  bool bOk = false;
  if (pStream && pCodec) {
    opj_set_error_handler(pCodec, QuietOpenJpeg, nullptr);
    opj_set_warning_handler(pCodec, QuietOpenJpeg, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    bOk = opj_setup_decoder(pCodec, &parameters) && opj_read_header(pStream, pCodec, &pImage) &&
          opj_decode(pCodec, pStream, pImage) && opj_end_decompress(pCodec, pStream);
    // nComponents is written only when the stream and codec were made; it is 0 when decoding
    // failed.
    nComponents = (bOk && pImage) ? static_cast<int>(pImage->numcomps) : 0;
  }
  // Released in every case, image first.
  if (pImage)
    opj_image_destroy(pImage);
  if (pCodec)
    opj_destroy_codec(pCodec);
  if (pStream)
    opj_stream_destroy(pStream);
  return bOk;
}

}  // namespace plat
