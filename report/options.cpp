#include "options.h"

#include "inputs.h"
#include "messages.h"
#include "usage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace {

const char* const Help =
    "Reads members.txt, nodes.txt, loads.txt and supports.txt in DIR (default: the current\n"
    "folder), analyses the truss as planetruss does, and reports what planetruss does not\n"
    "write: displacements, reactions, an equilibrium check, the warnings, a mechanism's motion\n"
    "and whether MemberTensions.txt matches the inputs. The report goes to standard output;\n"
    "a picture of the forces and the deflected shape goes to DIR/report.svg. planetruss's own\n"
    "files are never written.\n"
    "\n"
    "  --json                the report as one JSON document (every number exact)\n"
    "  --units FORCE,LENGTH  the units of the input, e.g. kN,m or N,mm, for the headings and\n"
    "                        the picture (default: the input's own, unnamed)\n"
    "  --digits N            significant digits of the text report and the picture, 1 to 17\n"
    "                        (default 4)\n"
    "  --output PATH         write the picture to PATH (.svg added when missing; a relative\n"
    "                        PATH is taken from DIR; default DIR/report.svg)\n"
    "  --html FILE           also write the whole report, its pictures inline, as one HTML\n"
    "                        document for print (.html added when missing; a relative FILE\n"
    "                        is taken from DIR)\n"
    "  --magnify F           draw the deflected shape F times its displacements, 0 for none\n"
    "                        (default: the largest at about 10% of the truss's depth)\n"
    "  --case NAME=FILE      a load case: FILE (taken from DIR when relative) in loads.txt's\n"
    "                        format; loads.txt is the case \"loads\"; its picture NAME.svg\n"
    "                        beside report.svg\n"
    "  --combination NAME=EXPR\n"
    "                        a factored sum of cases, e.g. ULS=1.35*dead+1.5*snow; the\n"
    "                        envelope (envelope.svg) is over the combinations when there\n"
    "                        are any, otherwise over the cases\n"
    "  --influence PATH      influence lines of a unit load travelling along the nodes PATH,\n"
    "                        e.g. 0-6 or 0,1,2,3; drawn in influence.svg\n"
    "  --influence-direction D\n"
    "                        the unit load's direction: x, y (upwards), -x or -y (default)\n"
    "  --influence-members LIST\n"
    "                        the members influence.svg draws (default: the six of largest\n"
    "                        ordinate)\n"
    "  --train P1@0,P2@S2,...\n"
    "                        axle loads along the unit load and their distances behind the\n"
    "                        first axle, moved both ways along PATH; enters the envelope\n"
    "  --help                this text\n"
    "  --version             the version\n"
    "\n"
    "Exit status: 0 success, 3 results given but a warning says they cannot be trusted,\n"
    "1 bad input, a folder that is not there or a file that cannot be written, 2 bad usage.\n";

double Magnification(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 0)
        BadUsage(std::string("--magnify: \"") + text + "\" is not a number of 0 or more");
    return value;
}

// "kN,m": two short words, without spaces or control characters.
Units UnitNames(const char* text)
{
    const std::string value = text;
    const size_t comma = value.find(',');
    Units units{value.substr(0, comma), comma == std::string::npos ? "" : value.substr(comma + 1),
                true};
    const auto word = [](const std::string& w) {
        if (w.empty() || w.size() > 16)
            return false;
        for (const char c : w)
            if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == 0x7f)
                return false;
        return true;
    };
    if (!word(units.force) || !word(units.length))
        BadUsage(std::string("--units: \"") + text +
                 "\" is not two short words FORCE,LENGTH (e.g. kN,m)");
    return units;
}

int Digits(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 17)
        BadUsage(std::string("--digits: \"") + text + "\" is not a whole number from 1 to 17");
    return static_cast<int>(value);
}

namespace fs = std::filesystem;

// The entry a path names: its folder's real path and its own name. A link at the end is not
// followed: the picture replaces such a link and never writes through it.
fs::path Entry(const fs::path& path)
{
    std::error_code error;
    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const fs::path real = fs::canonical(parent, error);
    return (error ? parent : real) / path.filename();
}

// Whether `path` is the file `kept` (taken from the folder when relative), however either is
// spelled, or the file that `kept` links to.
bool Names(const fs::path& path, const std::string& folder, const std::string& kept)
{
    const fs::path file = fs::path(kept).is_absolute() ? fs::path(kept) : fs::path(folder) / kept;
    std::error_code error;
    return Entry(path) == Entry(file) || Entry(path) == fs::weakly_canonical(file, error);
}

// The path of the file that `option` names: `name` with `extension` added where it has none,
// taken from the folder when relative. It must lie in a folder that exists, and never be an
// input, a case's file or a file of planetruss.
std::string OutputPath(const char* option, const std::string& folder, std::string name,
                       const char* extension, const StudyOptions& study)
{
    if (name.empty() || name.back() == '/' || fs::path(name).filename() == "." ||
        fs::path(name).filename() == "..")
        BadUsage(std::string(option) + ": \"" + name + "\" is not a file name");
    if (!fs::path(name).has_extension())
        name += extension;
    const std::string said = std::string(option) + ": \"" + name + "\"";
    const fs::path path =
        fs::path(name).is_absolute() ? fs::path(name) : fs::path(InFolder(folder, name.c_str()));
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return path.string(); // the run stops at the folder, with its own message
    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(parent, error))
        BadUsage(said + ": the folder " + parent.string() + " does not exist");
    for (const char* kept : {"members.txt", "nodes.txt", "loads.txt", "supports.txt",
                             "MemberTensions.txt", "structure.dxf"})
        if (Names(path, folder, kept))
            BadUsage(said + " is " + kept + " of the truss, which the report never writes");
    for (const CaseOption& c : study.cases)
        if (Names(path, folder, c.file))
            BadUsage(said + " is the file of the case \"" + c.name +
                     "\", which the report never writes");
    return path.string();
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
    options.picture = "report";
    bool folderGiven = false, optionsEnded = false, htmlGiven = false;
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
            options.picture = Value(argc, argv, i, inline_value);
        } else if (arg == "--html") {
            options.html = Value(argc, argv, i, inline_value);
            htmlGiven = true;
        } else if (arg == "--units") {
            options.style.units = UnitNames(Value(argc, argv, i, inline_value));
        } else if (arg == "--digits") {
            options.style.digits = Digits(Value(argc, argv, i, inline_value));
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
    options.picture =
        OutputPath("--output", options.folder, options.picture, ".svg", options.study);
    if (htmlGiven) {
        // Every picture the report draws ends in .svg, in the picture's folder or beside it.
        if (fs::path(options.html).extension() == ".svg")
            BadUsage("--html: \"" + options.html + "\" is a picture's name; the document is HTML");
        options.html = OutputPath("--html", options.folder, options.html, ".html", options.study);
    }
    return options;
}
