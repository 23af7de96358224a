// Copies of unsaved edits, so that a crash, a signal or a terminal that goes
// away loses nothing. The editor hands the machine its sheet as a map file
// whenever what is unsaved changes; the keeper stands in front of the host,
// takes each hand-over as the host pumps, and keeps it as an ordinary map
// file in recovery/ of the state folder (the program directory where
// PLOTKIT_HOME puts everything in one):
//   - 2 s after the last change, and never more than 30 s after a change
//     while changes go on;
//   - at once on every signal that would end the program (SIGHUP, SIGTERM,
//     SIGINT, SIGUSR1 ..., ending_signals.h; a closed terminal arrives as
//     SIGHUP), on a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and on
//     an exception out of the editor or the host;
//   - removed as soon as the sheet is saved (or back to what was saved), and
//     when plotkit ends normally.
// Each run writes a file of its own name and never one that is there
// already, so no copy is written over a map, not even an older copy opened.
// A run takes its lock file, its signals and its ticker at the first edit:
// until then it has nothing to keep, and the first screen comes sooner.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"

namespace pk {

class DosFiles;
class Machine;

class RecoveryKeeper : public Host {
 public:
  using Clock = std::function<int64_t()>;
  static constexpr int64_t kQuietMs = 2000;
  static constexpr int64_t kLongestMs = 30000;
  static constexpr const char* kFolder = "recovery";

  // Stands in front of the host attached to `m` until destroyed.
  RecoveryKeeper(Machine& m, const std::string& program_dir, Clock now_ms);
  ~RecoveryKeeper() override;
  RecoveryKeeper(const RecoveryKeeper&) = delete;
  RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

  void pump(Machine& m, bool wants_input) override;
  void present(Machine& m) override;
  void wait(Machine& m, int ms) override;
  int wait_unless_moved(Machine& m, int ms) override;

  // Writes the copy if one is due.
  void tick();
  // Writes the copy at once, if the sheet holds unsaved edits.
  void keep_now();
  // A normal end: the copy goes.
  void finish();
  // For a real host, from the first edit on: the signals above write the
  // copy at once, then do what they did before (one keeper a process), and
  // a thread ticks while the host sleeps.
  void keep_on_signals_once_edited();
  // The host path of the copy on disk, empty when there is none.
  std::string path() const;

 private:
  void take(Machine& m);
  void write_locked(std::unique_lock<std::mutex>& lock);
  void remove_locked();
  std::string name_for(const std::string& map_name) const;
  void publish_for_signals();
  // The run's stamp and lock file, and for a real host its signals and
  // ticker: taken when the first edit arrives.
  void begin_keeping();
  void keep_on_signals();
  void start_ticker();

  Machine& machine_;
  Host* inner_;
  Clock now_;
  std::string dir_;
  std::time_t started_;
  std::string stamp_;  // the run's start time and process, in every name
  std::unique_ptr<DosFiles> files_;  // the keeper's own, used from its thread too

  mutable std::mutex mu_;
  uint64_t seen_generation_ = 0;
  bool unsaved_ = false;
  std::string bytes_;
  std::string name_;                 // the file name the copy gets
  uint64_t generation_ = 0;          // of the bytes above
  uint64_t written_generation_ = 0;  // on disk
  int64_t last_change_ms_ = 0;
  int64_t first_unwritten_ms_ = -1;
  std::string on_disk_;                   // file name of the copy written, empty if none
  std::vector<std::string> taken_names_;  // names found taken by other files

  std::thread ticker_;
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  bool signals_ = false;
  bool real_host_ = false;
  bool begun_ = false;
  int live_fd_ = -1;  // locked while this run lasts
};

// Writes the copy at once, with only the calls a signal handler may make,
// for an end that no signal brings (a display that is gone); true when one
// was written. Needs a keeper that keeps copies on signals.
bool keep_recovery_copy_at_once();

// The copies other runs left behind (their runs have ended), as host paths.
// Copies are 0600 in a 0700 folder.
std::vector<std::string> kept_recovery_copies(const std::string& program_dir);
// The line that names a kept copy and how to open it (the path quoted for
// the shell where it needs it).
std::string recovery_notice(const std::string& copy_path);
// How many copies the start names one by one; more are counted.
inline constexpr size_t kNoticeCopies = 3;
// What the start has to say, in a box over the editor's screen and again
// on standard error after the end: a recovery folder that cannot be
// written, then the copies left behind, the first few by name and the rest
// as a count and the folder; then the same for the copies in backup/; then
// both again in `old_dir`, where an earlier version kept them.
std::vector<std::string> recovery_start_notice(const std::string& program_dir,
                                               const std::string& old_dir = {});
// The copies of old map content that broken-off in-place saves left in
// backup/ (none a running save holds), as host paths.
std::vector<std::string> kept_backup_copies(const std::string& program_dir);

// Runs `body` (the editor) with a keeper in front of the machine's host:
// a normal end removes the copy, an exception keeps it and goes on out.
// `real_host`: tick from a thread and keep the copy on signals.
int run_keeping_recovery(Machine& m, const std::string& program_dir, RecoveryKeeper::Clock clock,
                         bool real_host, const std::function<int()>& body);

}  // namespace pk
