/*
 * Prints errors and warnings on standard error and plain lines on standard output, through hooks
 * that change nothing while null.
 */
#include "messages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

void (*WarningSeen)(const std::string& what) = nullptr;
void (*CountLimitSeen)(const char* message) = nullptr;
bool (*WarningIsNew)(const std::string& what) = nullptr;

void Fail(const std::string& what, int status)
{
    Notice(what);
    std::exit(status);
}

void Notice(const std::string& what) { std::cerr << ProgramName << ": " << what << '\n'; }

void Warn(const std::string& what)
{
    if (WarningIsNew == nullptr || WarningIsNew(what))
        std::cerr << ProgramName << ": warning: " << what << '\n';
    // Outside the filter's test, so a warning kept from printing still arrives here.
    if (WarningSeen != nullptr)
        WarningSeen(what);
}

void Say(const char* line)
{
    // Without the flush, a failed write could stay unnoticed until after the check below.
    std::cout << line << std::flush;
    if (!std::cout)
        Fail(std::string("standard output: cannot be written: ") + std::strerror(errno));
}
