/*
 * Writes the parts in order to a temporary file beside the target, since rename cannot cross file
 * systems, then sets its mode, closes it and renames it into place. A failure after creation
 * removes the temporary file before the saved error is reported.
 */
#include "output_file.h"

#include "messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of `content` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view content)
{
    for (size_t done = 0; done < content.size();) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0) {
            // A signal that came before any byte was written is no failure: the same bytes are
            // tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked; the loop resumes after them.
        done += static_cast<size_t>(written);
    }
    return true;
}

// mkstemp makes the file for its owner alone; the picture gets the mode any new file would.
bool UsualMode(int fd)
{
    // The mask can only be read by setting it, so it is put back at once; 022 gives mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0;
}

} // namespace

void ReplaceFile(const std::string& path, const std::string& content)
{
    ReplaceFile(path, std::vector<std::string_view>{content});
}

void ReplaceFile(const std::string& path, const std::vector<std::string_view>& parts)
{
    const std::filesystem::path file(path);
    std::string temporary =
        (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        Fail(path + ": cannot be created: " + std::strerror(errno));
    bool written = true;
    for (const std::string_view part : parts)
        written = written && WriteAll(fd, part);
    written = written && UsualMode(fd);
    // close may change errno, so the write's error is kept first.
    const int writeerrno = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeerrno;
        unlink(temporary.c_str());
        Fail(path + ": cannot be written: " + std::strerror(error));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        Fail(path + ": cannot be created: " + std::strerror(error));
    }
}
