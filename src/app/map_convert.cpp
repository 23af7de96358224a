/*
 * Runs one conversion in three steps: the whole input is read, converted in memory, and only then
 * is an output written, so a refusal in the first two leaves the target as it was. The shorter
 * run_map_conversion wraps the process's descriptors in streams and calls the longer one, which
 * works on whatever streams it is given. Names decide at both ends whether a file or a stream is
 * used.
 */
#include "app/map_convert.h"

#include <unistd.h>

#include <cerrno>
#include <istream>
#include <ostream>
#include <streambuf>

#include "app/input_file.h"
#include "files/utf8_map.h"
#include "platform/dos_files.h"

namespace pk {
namespace {

bool write_output(const std::string& name, const std::string& bytes, std::ostream& out,
                  std::ostream& err, DosFiles& files) {
  if (is_standard_stream(name)) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The buffer may still hold the last bytes, so a full disk or a closed pipe can show only at
    // this flush; the state is tested after it.
    out.flush();
    if (!out) {
      err << "plotkit: cannot write the standard output\n";
      return false;
    }
    return true;
  }
  SaveReport report;
  if (const int e = files.save_host_file(name, bytes, &report)) {
    err << "plotkit: cannot write " << name << ": " << save_error_text(e, report, files) << "\n";
    return false;
  }
  return true;
}

// A standard stream as a stream buffer of its file descriptor, read or
// written (one way each), unbuffered beyond its own buffer. The
// program's own std::cin and std::cout are left out: setting them up would
// cost every start of the editor, which needs neither.
class FdBuffer : public std::streambuf {
 public:
  explicit FdBuffer(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  ~FdBuffer() override { sync(); }

 protected:
  // Returns the first new byte without consuming it, as the stream buffer contract asks. A read
  // broken off by a signal is repeated.
  int_type underflow() override {
    ssize_t n;
    do n = ::read(fd_, buf_, sizeof buf_);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(buf_, buf_, buf_ + n);
    return traits_type::to_int_type(buf_[0]);
  }
  // Empties the buffer first, which makes room at pptr() for `ch`. Called with eof there is no
  // character to store, and not_eof turns the answer into a success.
  int_type overflow(int_type ch) override {
    if (!flush_out()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }
  int sync() override { return flush_out() ? 0 : -1; }

 private:
  // write may take only part: of 4096 bytes with 1000 taken, the loop goes on with the other 3096.
  // The area is reset only once all are out.
  bool flush_out() {
    for (char* p = pbase(); p < pptr();) {
      const ssize_t w = ::write(fd_, p, static_cast<size_t>(pptr() - p));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
    }
    setp(buf_, buf_ + sizeof buf_);
    return true;
  }

  int fd_;
  char buf_[4096];
};

}  // namespace

int run_map_conversion(MapConversion kind, const std::vector<std::string>& names,
                       DosFiles& files) {
  // The buffers come before the streams that use them, so they outlive them; their destructors
  // write what is left.
  FdBuffer in_buf(STDIN_FILENO), out_buf(STDOUT_FILENO), err_buf(STDERR_FILENO);
  std::istream in(&in_buf);
  std::ostream out(&out_buf), err(&err_buf);
  err.setf(std::ios::unitbuf);  // each message as it is made
  return run_map_conversion(kind, names, in, out, err, files);
}

int run_map_conversion(MapConversion kind, const std::vector<std::string>& names, std::istream& in,
                       std::ostream& out, std::ostream& err, DosFiles& files) {
  const bool exporting = kind == MapConversion::ExportUtf8;
  if (names.size() > 2) {
    err << "plotkit: " << (exporting ? "--export-utf8" : "--import-utf8")
        << " takes at most two file names\n";
    return 2;
  }
  // A missing name becomes the empty string, which is_standard_stream treats like "-".
  const std::string from = names.size() > 0 ? names[0] : "";
  const std::string to = names.size() > 1 ? names[1] : "";
  std::string text, why;
  if (!read_conversion_input(from, in, exporting ? InputKind::MapFile : InputKind::Utf8Text, &text,
                             &why)) {
    err << "plotkit: " << why << "\n";
    return 1;
  }
  if (exporting) return write_output(to, map_to_utf8(text), out, err, files) ? 0 : 1;

  const Utf8Import map = utf8_to_map(text);
  if (!map.ok) {
    // Gives the position as name:line:column, such as "town.txt:3:12: ".
    err << "plotkit: " << input_label(from) << ":" << map.line << ":" << map.column << ": "
        << map.reason << "; nothing written\n";
    return 1;
  }
  return write_output(to, map.map_bytes, out, err, files) ? 0 : 1;
}

}  // namespace pk
