#pragma once
// A disk that fails on cue, for any user: an SQLite file system of ours that passes every call
// to the platform's own and, once told, breaks from the Nth write, sync or open on (a disk that
// fills up, goes read-only or reports I/O errors) until it is healed, or kills the process at
// the Nth write (a player's phone losing the game mid-step). Every connection opened after
// Install() goes through it.
#include <sqlite3.h>

namespace ls::test {

enum class DiskFault { Full, IoError, ReadOnly };
enum class DiskCall { Write, Sync, Open };

class FaultyVfs {
  public:
    // Makes this file system SQLite's default (once per process) and heals it.
    static FaultyVfs& Install();

    // The disk breaks at the `nth` call of that kind from now (1: the next one; 0: at once) and
    // stays broken for every call the fault touches until Heal().
    void Break(DiskFault fault, DiskCall at = DiskCall::Write, int nth = 0);
    // Sends SIGKILL to this process just before its `nth` write from now.
    void KillAtWrite(int nth);
    void Heal();
    // Writes passed on since the last Heal(), Break() or KillAtWrite().
    int writes() const { return writes_; }
    bool broken() const { return broken_; }

    // Called by the file system's hooks: the error that call gets, or SQLITE_OK.
    int Check(DiskCall call);
    // The error for a call that grows the shared-memory index, or SQLITE_OK.
    int CheckGrowth() const;
    int lastErrno() const { return lastErrno_; }
    DiskFault fault() const { return fault_; }

  private:
    FaultyVfs() = default;
    int ErrorFor(DiskCall call);

    DiskFault fault_ = DiskFault::Full;
    DiskCall at_ = DiskCall::Write;
    int countdown_ = 0;  // calls of kind at_ left before the disk breaks; 0: no fault planned
    int killCountdown_ = 0;
    bool broken_ = false;
    int writes_ = 0;
    int lastErrno_ = 0;
};

}  // namespace ls::test
