/*
 * Turns a bitmap into JPEG bytes and writes them to disk. The pixels are first unpacked into a
 * three-byte-per-pixel buffer, which libjpeg then compresses row by row into memory it allocates
 * itself. libjpeg reports a fatal error through a callback, which jumps back into the compressing
 * function; that returns false, and only its caller turns the stored message into an exception.
 */
#include "platform/graphics/JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/sys/Paths.h"

namespace {

// Manager must stay first: libjpeg hands back only a pointer to it, and the error callback casts
// that to the whole struct.
struct TJpegErrors {
  jpeg_error_mgr Manager;
  std::jmp_buf Escape;
  char Message[JMSG_LENGTH_MAX];
};

void EscapeOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
  errors->Manager.format_message(info, errors->Message);
  std::longjmp(errors->Escape, 1);
}

// Only plain data lives here, so leaving it by longjmp skips no destructor.
bool Compress(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
              unsigned long* size, TJpegErrors& errors) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = EscapeOnError;
  if (setjmp(errors.Escape)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space and overwrite quality and sampling, so they are
  // set after the former and before the latter two.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Full colour resolution: pages carry thin coloured lines and text that halved
  // chroma would smear.
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are packed without padding: at width 100, row 2 starts at byte 600.
    JSAMPROW row = const_cast<unsigned char*>(rgb) + static_cast<std::size_t>(info.next_scanline) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

std::vector<unsigned char> RgbOf(const TBitmap& bitmap) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 3);
  std::size_t i = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Red sits in the lowest byte, so 0x38220C is stored as 0x0C, 0x22, 0x38.
      auto c = static_cast<std::uint32_t>(bitmap.Pixel(x, y));
      rgb[i++] = static_cast<unsigned char>(c & 0xFF);
      rgb[i++] = static_cast<unsigned char>((c >> 8) & 0xFF);
      rgb[i++] = static_cast<unsigned char>((c >> 16) & 0xFF);
    }
  return rgb;
}

}  // namespace

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
  if (bitmap.Empty()) throw EInvalidGraphic("An empty bitmap has no JPEG form");
  if (bitmap.Width() > JPEG_MAX_DIMENSION || bitmap.Height() > JPEG_MAX_DIMENSION)
    throw EInvalidGraphic("The bitmap is too large for JPEG");
  std::vector<unsigned char> rgb = RgbOf(bitmap);
  // Given null and zero, jpeg_mem_dest allocates the buffer with malloc, which is why it is
  // released with free.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  TJpegErrors errors{};
  bool done = Compress(rgb.data(), bitmap.Width(), bitmap.Height(), quality < 1 ? 1 : quality > 100 ? 100 : quality,
                       &out, &size, errors);
  std::string data = done && out ? std::string(reinterpret_cast<char*>(out), size) : std::string();
  std::free(out);
  if (!done) throw EInvalidGraphic(std::string("JPEG encoding failed: ") + errors.Message);
  return data;
}

void SaveJpegFile(const TBitmap& bitmap, const std::string& fileName, int quality) {
  WriteFileAtomically(fileName, EncodeJpeg(bitmap, quality));
}
