#pragma once
// The process-wide vote-running flag: 1 from the receiver's start of a vote until voting mode
// ends. UI thread.

inline int g_bVoteRunning = 0;
