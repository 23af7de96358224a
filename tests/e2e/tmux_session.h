// The real plotkit in a detached tmux session: start it, send it bytes as a
// terminal would (keys, SGR mouse reports), and read the screen tmux shows.
// Every wait polls capture-pane with a bounded timeout.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pk::e2e {

inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a command and returns its standard output.
inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

inline bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// The plotkit binary beside the test binary's folder (build/plotkit), or $PLOTKIT_BIN.
inline std::string plotkit_binary() {
  if (const char* bin = std::getenv("PLOTKIT_BIN"); bin && *bin) return bin;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "plotkit").string();
}

class TmuxSession {
 public:
  TmuxSession() {
    static int counter = 0;
    home_ = std::filesystem::temp_directory_path() /
            ("plotkit-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(home_);
    // The server's socket goes in the session's own folder, which goes
    // with the session, not in tmux's shared one (/tmp/tmux-UID), where
    // the socket of every run stayed behind.
    socket_ = (home_ / "tmux").string();
  }
  ~TmuxSession() {
    tmux("kill-server");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts plotkit with `args` under a bash that keeps job control (so
  // Ctrl+Z and fg work as in a user's shell) and reports afterwards whether
  // the terminal modes came back and the exit status.
  // `env`: assignments put before the command, e.g. "COLORTERM=truecolor";
  // one of PLOTKIT_HOME takes the place of the session's own.
  void start(const std::string& args, int cols = 80, int rows = 25, const std::string& env = "") {
    // One command a line: bash drops the rest of a line whose job Ctrl+C ended.
    const std::string script =
        "set -m\ntrap : INT\ncd " + shell_quote(home_.string()) + "\na=$(stty -g)\n" + env +
        (env.empty() ? "" : " ") +
        (env.find("PLOTKIT_HOME=") == std::string::npos
             ? "PLOTKIT_HOME=" + shell_quote((home_ / "home").string()) + " "
             : std::string()) +
        shell_quote(plotkit_binary()) + " " + args +
        "\ns=$?\nwhile [ $s -eq 148 ]; do echo STOPPED; read -r _; fg >/dev/null; s=$?; done\n"
        "[ \"$a\" = \"$(stty -g)\" ] && echo TTY-RESTORED\necho EXIT=$s\nexec sleep 600\n";
    // A script file: bash ends a -c string whose job Ctrl+C ended.
    const auto path = home_ / "session.sh";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f) {
      std::fputs(script.c_str(), f);
      std::fclose(f);
    }
    tmux("-f /dev/null new-session -d -s e2e -x " + std::to_string(cols) + " -y " +
         std::to_string(rows) + " " +
         shell_quote("bash --norc --noprofile " + shell_quote(path.string())));
  }

  void send_bytes(const std::string& bytes) {
    std::string hex;
    char buf[4];
    for (unsigned char c : bytes) {
      std::snprintf(buf, sizeof buf, "%02x ", c);
      hex += buf;
    }
    tmux("send-keys -t e2e -H " + hex);
  }
  void send_key(const std::string& name) { tmux("send-keys -t e2e " + name); }
  // Closes the terminal the session runs in, as closing its window does.
  void close_terminal() {
    tmux("kill-session -t e2e");
    wait_for([&] { return display("#{session_name}").empty(); });
  }
  // Sends a signal to the plotkit of this session only.
  void signal_program(int sig) {
    if (const int pid = std::atoi(plotkit_pid().c_str()); pid > 0) ::kill(pid, sig);
  }
  // An SGR mouse report at screen (row, col), counted from 0.
  static std::string report(int row, int col, int code, bool press) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col + 1) + ";" +
           std::to_string(row + 1) + (press ? "M" : "m");
  }
  void mouse(int row, int col, int code, bool press) { send_bytes(report(row, col, code, press)); }
  void move(int row, int col) { mouse(row, col, 35, true); }
  // Press and release in one write: sent one by one, a busy machine can put
  // more than a main-loop pass between them, and an arrow held that long
  // scrolls twice.
  void click(int row, int col) {
    send_bytes(report(row, col, 0, true) + report(row, col, 0, false));
  }

  void right_click(int row, int col) {
    send_bytes(report(row, col, 2, true) + report(row, col, 2, false));
  }

  // The rows as text: the graphics that blank cells show (braille) read as
  // blanks, so a row compares with the machine's text screen.
  std::vector<std::string> rows() { return split_rows(text_only(tmux("capture-pane -p -t e2e"))); }
  // The rows with the graphics' braille kept.
  std::vector<std::string> graphics_rows() { return split_rows(tmux("capture-pane -p -t e2e")); }
  // The pane with its colours, as SGR escapes (capture-pane -e).
  std::string capture_with_colours() { return tmux("capture-pane -e -p -t e2e"); }

  static std::string text_only(std::string text) {
    // U+2800..U+28FF is E2 A0..A3 xx in UTF-8.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b == 0xE2 && i + 2 < text.size() &&
          (static_cast<unsigned char>(text[i + 1]) & 0xFC) == 0xA0) {
        out += ' ';
        i += 2;
      } else {
        out += text[i];
      }
    }
    return out;
  }

  static std::vector<std::string> split_rows(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
      size_t nl = text.find('\n', start);
      if (nl == std::string::npos) nl = text.size();
      std::string line = text.substr(start, nl - start);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out.push_back(line);
      start = nl + 1;
    }
    return out;
  }
  std::string screen() {
    std::string all;
    for (const auto& r : rows()) all += r + "\n";
    return all;
  }
  std::string row(int r) {
    auto all = rows();
    return r < static_cast<int>(all.size()) ? all[r] : std::string();
  }

  // Polls until `ready` holds for the screen, for at most `timeout_ms`.
  bool wait_for(const std::function<bool()>& ready, int timeout_ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
  }
  bool wait_for_text(const std::string& text, int timeout_ms = 10000) {
    return wait_for([&] { return screen().find(text) != std::string::npos; }, timeout_ms);
  }
  // Polls until screen row `r` shows `text`, or until it no longer does.
  bool row_has(int r, const std::string& text) {
    return wait_for([&] { return row(r).find(text) != std::string::npos; });
  }
  bool row_lacks(int r, const std::string& text) {
    return wait_for([&] { return row(r).find(text) == std::string::npos; });
  }

  std::string display(const std::string& format) {
    std::string s = tmux("display-message -p -t e2e " + shell_quote(format));
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }
  // The plotkit process: the child of the pane's shell.
  std::string plotkit_pid() {
    std::string s = run("pgrep -P " + display("#{pane_pid}") + " -x plotkit");
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void resize(int cols, int rows) {
    tmux("resize-window -t e2e -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  const std::filesystem::path& dir() const { return home_; }

  // Input sent at a steady pace: one control-mode client takes each
  // send-keys at once, without a process started for every key.
  class Stream {
   public:
    explicit Stream(const std::string& socket)
        : client_(::popen(
              ("tmux -S " + shell_quote(socket) + " -C attach -t e2e >/dev/null 2>&1").c_str(),
              "w")) {}
    ~Stream() {
      if (client_) ::pclose(client_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    void send_bytes(const std::string& bytes) {
      if (!client_) return;
      std::string line = "send-keys -t e2e -H";
      char buf[4];
      for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, " %02x", c);
        line += buf;
      }
      std::fputs((line + "\n").c_str(), client_);
      std::fflush(client_);
    }

   private:
    std::FILE* client_;
  };
  Stream stream() const { return Stream(socket_); }
  // Any tmux command on this session's server (set-option, paste-buffer ...).
  std::string command(const std::string& args) { return tmux(args); }

 private:
  std::string tmux(const std::string& args) {
    return run("tmux -S " + shell_quote(socket_) + " " + args + " 2>/dev/null");
  }

  std::filesystem::path home_;
  std::string socket_;  // the server's socket, in home_
};

}  // namespace pk::e2e
