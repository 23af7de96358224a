/*
 * Turns composed images into PNG bytes and back through libpng, with files on disk as one source
 * and target. Writing goes in two stages: the image is encoded whole into a string, and only then
 * does DosFiles save it, so an encoding failure touches no file. Both ways of reading, from a path
 * or from bytes in memory, end as a stdio stream handed to one shared decoder. libpng reports
 * errors by jumping back to a setjmp point, where the code cleans up and returns false with the
 * message that PngError carried out.
 */
#include "hosts/common/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos_files.h"

namespace pk {
namespace {

struct PngError {
  std::string message;
};

// libpng requires that an error handler not return. The text is therefore stored first, in the
// PngError given when the struct was created, and then control jumps to the setjmp of encode or
// read_png_stream.
void on_error(png_structp png, png_const_charp msg) {
  static_cast<PngError*>(png_get_error_ptr(png))->message = msg;
  png_longjmp(png, 1);
}

// Given so that warnings stay silent; with no handler libpng prints them to stderr.
void on_warning(png_structp, png_const_charp) {}

// The rows in the order libpng wants them, kept out of the setjmp frame.
std::vector<png_byte> rgb_bytes(const Image& image) {
  std::vector<png_byte> out(image.pixels.size() * 3);
  // Each pixel is 0xRRGGBB, so 0x123456 becomes the bytes 12, 34, 56 in hex.
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    out[i * 3] = static_cast<png_byte>(image.pixels[i] >> 16);
    out[i * 3 + 1] = static_cast<png_byte>(image.pixels[i] >> 8);
    out[i * 3 + 2] = static_cast<png_byte>(image.pixels[i]);
  }
  return out;
}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// Passing a null flush function instead would make libpng use its own, which treats the io pointer
// as a FILE*; here it is a std::string.
void no_flush(png_structp) {}

bool encode(const Image& image, const std::vector<png_byte>& bytes, std::string* out,
            PngError* err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, err, on_error, on_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Filled before setjmp, so the jump passes over no construction. With a width of 640, row 2
  // starts at byte 2 * 640 * 3 = 3840.
  std::vector<png_bytep> rows(static_cast<size_t>(image.height_px));
  for (int y = 0; y < image.height_px; ++y)
    rows[y] = const_cast<png_bytep>(bytes.data()) + static_cast<size_t>(y) * image.width_px * 3;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, append_bytes, no_flush);
  png_set_IHDR(png, info, image.width_px, image.height_px, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_png(const Image& image, std::string* bytes, std::string* error) {
  PngError err;
  // append_bytes only adds to the end, so old content must go first. After a failure the string
  // may hold part of a PNG.
  bytes->clear();
  if (encode(image, rgb_bytes(image), bytes, &err)) return true;
  *error = err.message.empty() ? "cannot encode the image" : err.message;
  return false;
}

bool write_png(DosFiles& files, const std::string& path, const Image& image, std::string* error) {
  std::string bytes, reason;
  if (!encode_png(image, &bytes, &reason)) {
    *error = "cannot write " + path + ": " + reason;
    return false;
  }
  SaveReport report;
  if (const int e = files.save_host_file(path, bytes, &report)) {
    *error = "cannot write " + path + ": " + save_error_text(e, report, files);
    return false;
  }
  return true;
}

bool write_png(const std::string& path, const Image& image, std::string* error) {
  DosFiles files;
  return write_png(files, path, image, error);
}

namespace {

// Reads the PNG in `f` (closed here); `name` is what a message calls it.
bool read_png_stream(std::FILE* f, const std::string& name, Image* image, std::string* error) {
  PngError err;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> bytes;
  std::vector<png_bytep> rows;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(f);
    *error = "cannot read " + name + ": " + (err.message.empty() ? "not a PNG" : err.message);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // These conversions bring palette, gray, 16-bit and alpha images to three bytes a pixel, which
  // the buffer size below counts on. They must be set before png_read_update_info, which applies
  // them to the row layout.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  bytes.resize(static_cast<size_t>(w) * h * 3);
  rows.resize(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = bytes.data() + static_cast<size_t>(y) * w * 3;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  // The caller's image changes only from here on, so a failed read leaves it as it was.
  image->width_px = w;
  image->height_px = h;
  image->pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < image->pixels.size(); ++i)
    image->pixels[i] = static_cast<uint32_t>(bytes[i * 3]) << 16 |
                       static_cast<uint32_t>(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
  return true;
}

}  // namespace

bool read_png(const std::string& path, Image* image, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  return read_png_stream(f, path, image, error);
}

bool decode_png(const std::string& bytes, Image* image, std::string* error) {
  if (bytes.empty()) {
    *error = "cannot read the PNG: it is empty";
    return false;
  }
  // The stream reads straight from the string's memory without changing it, and read_png_stream
  // closes it before returning.
  std::FILE* f = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!f) {
    *error = std::string("cannot read the PNG: ") + std::strerror(errno);
    return false;
  }
  return read_png_stream(f, "the PNG", image, error);
}

}  // namespace pk
