/*
 * Opens the model's four input streams in a given folder and records an errno for each, so a file
 * that fails to open does not stop the others from being tried. The folder itself is tested
 * separately, and that test ends the run on failure. A further reader takes in an optional file up
 * to a size limit and reports what happened as a state.
 */
#include "inputs.h"

#include "messages.h"
#include "model.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The six streams of the model: the four inputs opened by OpenInputs, both outputs never.
std::ifstream mems, nods, lds, sup;
std::ofstream Picy, Tension;
int memsErrno, nodsErrno, ldsErrno, supErrno, PicyErrno, TensionErrno;

std::string InFolder(const std::string& folder, const char* name)
{
    // The current folder gives bare file names; "truss" and "truss/" both give "truss/nodes.txt".
    // The folder must not be empty, because its last character is read.
    if (folder == ".")
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

namespace {

void Open(std::ifstream& in, int& openerrno, const std::string& folder, const char* name)
{
    // Cleared first, so that an older error is not recorded as the reason this open failed.
    errno = 0;
    in.open(InFolder(folder, name));
    openerrno = in.is_open() ? 0 : errno;
}

} // namespace

void CheckFolder(const std::string& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        Fail(folder + (errno == ENOENT || errno == ENOTDIR
                           ? std::string(": no such folder")
                           : std::string(": cannot be read: ") + std::strerror(errno)));
    if (!S_ISDIR(status.st_mode))
        Fail(folder + ": not a folder");
}

void OpenInputs(const std::string& folder)
{
    Open(mems, memsErrno, folder, "members.txt");
    Open(nods, nodsErrno, folder, "nodes.txt");
    Open(lds, ldsErrno, folder, "loads.txt");
    Open(sup, supErrno, folder, "supports.txt");
}

void CountLimitFailed(const char* message)
{
    // The limit is recognised by the message's exact text, newline included; any other message is
    // reported as the node limit.
    if (std::string(message) == "Too many members\n")
        Fail("members.txt: Too many members: the last member index " + std::to_string(LastMember) +
             " is above " + std::to_string(MaxLastMember));
    Fail("nodes.txt: Too many Nodes: the last node index " + std::to_string(LastNode) +
         " is above " + std::to_string(MaxLastNode));
}

SmallFile ReadSmallFile(const std::string& path, size_t limit, std::string& text)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? SmallFile::Missing : SmallFile::Unreadable;
    if (!S_ISREG(status.st_mode))
        return SmallFile::NotRegular;
    // O_NONBLOCK: should the file be swapped for a FIFO after the check, opening it does not
    // wait for a writer; fstat then sees what was opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return SmallFile::Unreadable;
    SmallFile state = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? SmallFile::Read
                                                                         : SmallFile::NotRegular;
    // One byte more than the limit is asked for: with limit 100, getting 101 bytes proves the file
    // too large without reading further.
    text.assign(limit + 1, '\0');
    size_t got = 0;
    int error = 0;
    while (state == SmallFile::Read && got < text.size()) {
        const ssize_t n = read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            state = SmallFile::Unreadable;
            error = errno;
        }
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    // close may change errno, so the error saved from read is put back for the caller, or 0 when
    // read did not fail.
    errno = error;
    text.resize(got);
    return state == SmallFile::Read && got > limit ? SmallFile::TooLarge : state;
}
