/*
 * Holds the option summary and ends a run with a bad command line by passing the complaint,
 * followed by that summary, to Fail with status 2.
 */
#include "usage.h"

#include "messages.h"

#include <cstring>

const char* const Usage =
    "usage: planetruss-report [--json] [--units FORCE,LENGTH] [--digits N] [--output PATH]\n"
    "                         [--html FILE] [--magnify F] [--page PAPER[,portrait|landscape]]\n"
    "                         [--case NAME=FILE]... [--combination NAME=EXPR]...\n"
    "                         [--influence PATH] [--influence-direction x|y|-x|-y]\n"
    "                         [--influence-members LIST] [--train [NAME=]P1@0,P2@S2,...]...\n"
    "                         [--lane NAME=W]... [--envelope NAME=A,B,...]...\n"
    "                         [--design FILE] [--design-over A,B,...] [--self-weight]\n"
    "                         [--size CATALOGUE] [--sized DIR] [--stability] [DIR]\n";

void BadUsage(const std::string& what)
{
    // The - 1 drops the final line end, so Usage must keep ending in one or a visible character
    // would be lost.
    Fail(what + '\n' + std::string(Usage, std::strlen(Usage) - 1), 2);
}
