#include "options.h"

#include "messages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

const char* const Usage =
    "usage: planetruss-report [--json] [--output NAME] [--magnify F] [--case NAME=FILE]...\n"
    "                         [--combination NAME=EXPR]... [--influence PATH]\n"
    "                         [--influence-direction x|y|-x|-y] [--influence-members LIST]\n"
    "                         [--train P1@0,P2@S2,...] [DIR]\n";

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
    "  --case NAME=FILE\n"
    "                 a load case: FILE in loads.txt's format; loads.txt is the case loads\n"
    "  --combination NAME=EXPR\n"
    "                 a factored sum of cases, e.g. ULS=1.35*dead+1.5*snow; the envelope is\n"
    "                 over the combinations when there are any, otherwise over the cases\n"
    "  --influence PATH\n"
    "                 influence lines of a unit load travelling along the nodes PATH, e.g.\n"
    "                 0-6 or 0,1,2,3; written to DIR/influence.svg as well\n"
    "  --influence-direction D\n"
    "                 the unit load's direction: x, y (upwards), -x or -y (the default)\n"
    "  --influence-members LIST\n"
    "                 the members drawn in influence.svg (default: at most six, largest first)\n"
    "  --train P1@0,P2@S2,...\n"
    "                 axle loads along the unit load's direction and their distances behind\n"
    "                 the first axle, moved along PATH both ways; enters the envelope\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status: 0 success, 1 bad input or a file that cannot be written, 2 bad usage.\n";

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

void BadUsage(const std::string& what)
{
    std::cerr << ProgramName << ": " << what << '\n' << Usage;
    std::exit(2);
}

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
        } else if (IsStudyOption(arg)) {
            StudyOption(options.study, arg, Value(argc, argv, i, inline_value));
        } else {
            BadUsage("unknown option \"" + std::string(argv[i]) + "\"");
        }
    }
    if (options.folder.empty())
        BadUsage("the folder name is empty");
    CheckStudyOptions(options.study);
    return options;
}
