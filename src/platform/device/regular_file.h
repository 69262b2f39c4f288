#pragma once
// Opening the game's own files without ever blocking: a FIFO or a device put where a file
// belongs would hang an ordinary open or read forever, so such a path is refused instead.

#include <filesystem>
#include <string>

namespace plat {

// open(2) with `flags` (O_NONBLOCK and O_CLOEXEC added), kept only when it is a regular file;
// the descriptor is then left blocking. -1 on failure, with the reason in `why` ("not a
// regular file" for a FIFO, a device, a folder or a socket) and errno set.
int open_regular_file(const std::filesystem::path& file, int flags, std::string* why = nullptr,
                      unsigned mode = 0600);

// True when nothing is at `file` or it is a regular file (or a link to one); otherwise false,
// with what is there in `why` ("a folder", "a FIFO", ...).
bool regular_or_absent(const std::filesystem::path& file, std::string* why = nullptr);

}  // namespace plat
