// The exit statuses of the commands, for scripts and cron. The interactive
// program keeps its own: 0 after Q, a DOS run-time error code, 255 after a
// break.
#pragma once

namespace vak::exit_status {

inline constexpr int kSuccess = 0;
// The job found or refused something: findings, a claim or the lock held.
inline constexpr int kFound = 1;
// An unknown option or command, a missing or unreadable door directory.
inline constexpr int kUsage = 2;
// An operation failed (an I/O error); nothing was lost.
inline constexpr int kFailed = 3;

}  // namespace vak::exit_status
