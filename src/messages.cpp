#include "messages.h"

#include <cstdlib>
#include <iostream>

void (*WarningSeen)(const std::string& what) = nullptr;

void Fail(const std::string& what)
{
    std::cerr << ProgramName << ": " << what << '\n';
    std::exit(1);
}

void Warn(const std::string& what)
{
    std::cerr << ProgramName << ": warning: " << what << '\n';
    if (WarningSeen != nullptr)
        WarningSeen(what);
}
