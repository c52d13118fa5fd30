#include "usage.h"

#include "messages.h"

#include <cstring>

const char* const Usage =
    "usage: planetruss-report [--json] [--units FORCE,LENGTH] [--digits N] [--output PATH]\n"
    "                         [--html FILE] [--magnify F] [--case NAME=FILE]...\n"
    "                         [--combination NAME=EXPR]...\n"
    "                         [--influence PATH] [--influence-direction x|y|-x|-y]\n"
    "                         [--influence-members LIST] [--train P1@0,P2@S2,...] [DIR]\n";

void BadUsage(const std::string& what)
{
    Fail(what + '\n' + std::string(Usage, std::strlen(Usage) - 1), 2);
}
