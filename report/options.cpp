#include "options.h"

#include "messages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

const char* const Usage = "usage: planetruss-report [--json] [--output NAME] [--magnify F] [DIR]\n";

const char* const Help =
    "Reads members.txt, nodes.txt, loads.txt and supports.txt in DIR (default: the current\n"
    "folder), analyses the truss as planetruss does, and reports what planetruss does not\n"
    "write: displacements, reactions, an equilibrium check, the warnings, a mechanism's motion\n"
    "and whether MemberTensions.txt matches the inputs. The report goes to standard output;\n"
    "a picture of the forces and the deflected shape goes to DIR/report.svg. planetruss's own\n"
    "files are never written.\n"
    "\n"
    "  --json         the report as one JSON document\n"
    "  --output NAME  write the picture to DIR/NAME.svg\n"
    "  --magnify F    draw displacements F times their size (default: the largest at 1/15\n"
    "                 of the truss's size)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status: 0 success, 3 results given but a warning says they cannot be trusted,\n"
    "1 bad input or a file that cannot be written, 2 bad usage.\n";

// The fault, then the usage line, with status 2.
[[noreturn]] void BadUsage(const std::string& what)
{
    Fail(what + '\n' + std::string(Usage, std::strlen(Usage) - 1), 2);
}

double Magnification(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 0)
        BadUsage(std::string("--magnify: \"") + text + "\" is not a number of 0 or more");
    return value;
}

std::string PictureName(std::string name)
{
    const std::string suffix = ".svg";
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    if (name.empty() || name.find('/') != std::string::npos)
        BadUsage("--output: \"" + name + "\" is not a file name (no folder, not empty)");
    return name;
}

// The value of an option, given as the next argument or after "=".
const char* Value(int argc, char** argv, int& i, const char* inline_value)
{
    if (inline_value != nullptr)
        return inline_value;
    if (i + 1 >= argc)
        BadUsage(std::string(argv[i]) + " needs a value");
    return argv[++i];
}

} // namespace

Options ParseOptions(int argc, char** argv)
{
    Options options;
    bool folderGiven = false, optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const char* inline_value = nullptr;
        const size_t equals = arg.find('=');
        if (!optionsEnded && arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inline_value = argv[i] + equals + 1;
            arg.resize(equals);
        }
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (folderGiven)
                BadUsage("only one folder can be given: \"" + options.folder + "\" and \"" + arg +
                         "\"");
            options.folder = argv[i];
            folderGiven = true;
        } else if (arg == "--" && inline_value == nullptr) {
            optionsEnded = true;
        } else if (arg == "--help" && inline_value == nullptr) {
            std::cout << Usage << '\n' << Help;
            std::exit(0);
        } else if (arg == "--version" && inline_value == nullptr) {
            std::cout << "planetruss-report " << PLANETRUSS_VERSION << '\n';
            std::exit(0);
        } else if (arg == "--json" && inline_value == nullptr) {
            options.json = true;
        } else if (arg == "--output") {
            options.picture = PictureName(Value(argc, argv, i, inline_value));
        } else if (arg == "--magnify") {
            options.magnify = Magnification(Value(argc, argv, i, inline_value));
        } else {
            BadUsage("unknown option \"" + std::string(argv[i]) + "\"");
        }
    }
    if (options.folder.empty())
        BadUsage("the folder name is empty");
    return options;
}
