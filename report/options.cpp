/*
 * Turns the command line into the one Options value that main follows, stopping at bad usage
 * before main opens the inputs. ParseOptions walks the arguments once, handing each value to a
 * small converter or, for the options of load cases and moving loads, to the study's own parser.
 * Conditions between options and the output paths wait until the walk ends, because arguments come
 * in any order and a path depends on the folder and the cases. FilesRead lists the files that must
 * not be overwritten, and RefuseReadFile holds an output path against that list. The converters
 * rely on BadUsage not returning.
 */
#include "options.h"

#include "inputs.h"
#include "messages.h"
#include "usage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace {

// Printed after Usage by --help. Some facts here are repeated from code and must change with it:
// the range 1 to 17 is tested in Digits, the default of 4 is set in NumberStyle, and statuses 3
// and 4 are what main returns.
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
    "                        document for print on --page's paper (.html added when\n"
    "                        missing; a relative FILE is taken from DIR)\n"
    "  --magnify F           draw the deflected shape F times its displacements, 0 for none\n"
    "                        (default: the largest at about 10% of the truss's depth)\n"
    "  --page PAPER[,ORIENTATION]\n"
    "                        the paper the pictures fit within its margins: A4, A3 or\n"
    "                        letter, portrait or landscape (default A4,portrait)\n"
    "  --case NAME=FILE      a load case: FILE (taken from DIR when relative) in loads.txt's\n"
    "                        format; loads.txt is the case \"loads\"; its picture NAME.svg\n"
    "                        beside report.svg\n"
    "  --combination NAME=EXPR\n"
    "                        a factored sum of cases and moving loads, e.g.\n"
    "                        ULS=1.35*dead+1.5*snow or ULS=1.35*dead+1.35*lorry; with moving\n"
    "                        loads it gives each effect's range\n"
    "  --influence PATH      influence lines of a unit load travelling along the nodes PATH,\n"
    "                        e.g. 0-6 or 0,1,2,3; drawn in influence.svg\n"
    "  --influence-direction D\n"
    "                        the unit load's direction: x, y (upwards), -x or -y (default)\n"
    "  --influence-members LIST\n"
    "                        the members influence.svg draws (default: the chord, diagonal\n"
    "                        and vertical of largest ordinate, then the next largest, six)\n"
    "  --train [NAME=]P1@0,P2@S2,...\n"
    "                        a train (named train without NAME=): axle loads along the unit\n"
    "                        load and their distances behind the first axle, moved both ways\n"
    "                        along PATH\n"
    "  --lane NAME=W         a lane: W per unit length of PATH along the unit load, on the\n"
    "                        parts of each influence line that make the effect worse\n"
    "  --envelope NAME=A,B,...\n"
    "                        an envelope (NAME.svg) over the named combinations, cases and\n"
    "                        moving loads; without it, one, named envelope, over the\n"
    "                        combinations, or over the cases and moving loads without them\n"
    "  --design FILE         check every member in steel to EN 1993-1-1 or AISC 360 with the\n"
    "                        sections of FILE (taken from DIR when relative), and its\n"
    "                        deflection limits; the utilisations drawn in design.svg\n"
    "  --design-over A,B,... the cases, combinations or moving loads checked (default:\n"
    "                        every combination, or every case and moving load without\n"
    "                        them); a moving one at both ends of each range\n"
    "  --self-weight         add the case \"self\": each member's weight, half at each end\n"
    "                        (needs a density for every material of the design file)\n"
    "  --size CATALOGUE      choose for each group of the design file's size records the\n"
    "                        lightest section of CATALOGUE with which every member passes,\n"
    "                        solving again with the chosen sections' EA and weight until\n"
    "                        none changes (not with moving loads)\n"
    "  --sized DIR           write the sized members.txt and design.txt to DIR (not the\n"
    "                        input folder)\n"
    "  --stability           the elastic critical load factor alpha_cr of each combination\n"
    "                        (of each case when there are none; --design-over chooses), its\n"
    "                        buckling mode drawn in stability-NAME.svg; a warning below 10,\n"
    "                        and status 3 at 1 or less\n"
    "  --help                this text\n"
    "  --version             the version\n"
    "\n"
    "Exit status: 0 success, 3 results given but a warning says they cannot be trusted,\n"
    "4 results sound but a member fails or a deflection exceeds its limit, 1 bad input, a\n"
    "folder that is not there or a file that cannot be written, 2 bad usage.\n";

// The factor for the deflected shape. Negative numbers are refused because main takes a magnify
// below 0 to mean that no factor was given and then chooses one itself; 0 stays valid and means no
// deflected shape.
double Magnification(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod leaves end at text when it finds no number and short of the terminator when something
    // follows one, as in "10x". It also accepts "nan" and "inf", and gives infinity for 1e999, so
    // isfinite is needed as well.
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 0)
        BadUsage(std::string("--magnify: \"") + text + "\" is not a number of 0 or more");
    return value;
}

// "kN,m": two short words, without spaces or control characters.
Units UnitNames(const char* text)
{
    const std::string value = text;
    const size_t comma = value.find(',');
    // Without a comma, substr(0, npos) takes the whole text as the force and the length is left
    // empty, which word then refuses. With two commas, "kN,m,s" splits at the first and "m,s" is
    // refused for the comma left in it.
    Units units{value.substr(0, comma), comma == std::string::npos ? "" : value.substr(comma + 1),
                true};
    const auto word = [](const std::string& w) {
        if (w.empty() || w.size() > 16)
            return false;
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there, so they would count as control characters. The limit of 16 above is in bytes too,
        // not letters.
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

// The whole text must be a number, so "4.5" and "" are refused. A number too big for long comes
// back from strtol as the largest or smallest long, which the range test refuses without a look at
// errno.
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
    // A bare name such as "report.svg" has an empty parent, which canonical cannot resolve, so "."
    // stands for it. If the parent does not resolve, it is kept as spelled and the result may be
    // relative.
    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const fs::path real = fs::canonical(parent, error);
    return (error ? parent : real) / path.filename();
}

// `name`, the file that `option` names, with `extension` added where it has none.
std::string WithExtension(const char* option, std::string name, const char* extension)
{
    // The empty name must be tested first, since back() needs a character. A trailing slash or a
    // last part of "." or ".." names a folder, and adding an extension would turn it into some
    // other file.
    if (name.empty() || name.back() == '/' || fs::path(name).filename() == "." ||
        fs::path(name).filename() == "..")
        BadUsage(std::string(option) + ": \"" + name + "\" is not a file name");
    // "forces" becomes "forces.svg", but "forces.v2" already has the extension ".v2" and is left
    // alone, for the caller to accept or refuse. A leading dot does not start an extension, so
    // ".svg" becomes ".svg.svg".
    if (!fs::path(name).has_extension())
        name += extension;
    return name;
}

// The path of `name`, the file that `option` names, taken from the folder when relative. It
// must lie in a folder that exists, and never be an input, a case's file or a file of
// planetruss, however it is spelled, nor the file that one of them links to.
std::string OutputPath(const char* option, const std::string& folder,
                       const std::vector<ReadFile>& reads, const std::string& name)
{
    const fs::path path =
        fs::path(name).is_absolute() ? fs::path(name) : fs::path(InFolder(folder, name.c_str()));
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return path.string(); // the run stops at the folder, with its own message
    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string said = std::string(option) + ": \"" + name + "\"";
    // This comes before RefuseReadFile because Entry can resolve links and ".." only in a parent
    // that exists; otherwise two spellings of one file could fail to compare equal.
    if (!fs::is_directory(parent, error))
        BadUsage(said + ": the folder " + parent.string() + " does not exist");
    RefuseReadFile(reads, path.string(), said);
    return path.string();
}

// The picture's path: `name` with ".svg" added where it has no extension.
std::string PicturePath(const std::string& folder, const std::vector<ReadFile>& reads,
                        const std::string& given)
{
    const std::string name = WithExtension("--output", given, ".svg");
    if (fs::path(name).extension() != ".svg")
        BadUsage("--output: \"" + name +
                 "\": the picture is an SVG file, so its name ends in .svg");
    return OutputPath("--output", folder, reads, name);
}

// The HTML document's path: `name` with ".html" added where it has no extension; never a
// picture's, whose names all end in .svg.
std::string HtmlPath(const std::string& folder, const std::vector<ReadFile>& reads,
                     const std::string& given)
{
    const std::string name = WithExtension("--html", given, ".html");
    if (fs::path(name).extension() == ".svg")
        BadUsage("--html: \"" + name + "\" is a picture's name; the document is HTML");
    return OutputPath("--html", folder, reads, name);
}

// NAME,NAME,...: the cases or combinations the design checks.
std::vector<std::string> Names(const char* text)
{
    std::vector<std::string> names;
    const std::string list = text;
    // Each turn takes the text from at to the next comma or the end; at then moves onto that
    // comma, and the loop's at++ steps past it. For "a,b", at goes 0, 1, 2, 3 and the names are a
    // and b. For "a," the second turn starts at the end and finds an empty name, so a trailing
    // comma is refused, as is an empty list.
    for (size_t at = 0;; at++) {
        const size_t comma = std::min(list.find(',', at), list.size());
        names.push_back(list.substr(at, comma - at));
        if (names.back().empty())
            BadUsage(std::string("--design-over: \"") + text + "\" is not a list of names");
        at = comma;
        if (at == list.size())
            return names;
    }
}

// The value of an option, given as the next argument or after "=".
const char* Value(int argc, char** argv, int& i, const char* inline_value)
{
    // "--output=" gives an empty string here, not null, so emptiness is left for the option's own
    // check.
    if (inline_value != nullptr)
        return inline_value;
    if (i + 1 >= argc)
        BadUsage(std::string(argv[i]) + " needs a value");
    // Advancing the caller's i keeps ParseOptions from reading the value again as an argument. The
    // value is taken whatever it looks like: in "--output --json", "--json" is the file name.
    return argv[++i];
}

} // namespace

// Each file is recorded under two paths, the entry its name occupies and the target it leads to.
// If loads.txt links to ../shared/loads.txt, both are listed, so an output can replace neither the
// link nor the file behind it.
std::vector<ReadFile> FilesRead(const std::string& folder, const std::vector<CaseOption>& cases)
{
    std::vector<ReadFile> reads;
    // The four inputs and planetruss's files are in the folder, whose real path is found once.
    const fs::path folderEntry = Entry(fs::path(folder) / "members.txt").parent_path();
    const auto add = [&](const fs::path& file, const std::string& what, bool inFolder) {
        const fs::path entry = inFolder ? folderEntry / file.filename() : Entry(file);
        // A file leads to its own entry, unless it is a link or its folder does not resolve:
        // then the file system says where, walking the path once more.
        std::error_code error;
        const fs::path name = file.filename();
        // A file that does not exist yet is not a symlink, so it can still be its own target;
        // MemberTensions.txt is thus protected before it is first written. The error codes are
        // ignored because a failed query counts as false.
        const bool own = name != "." && name != ".." && !fs::is_symlink(file, error) &&
                         fs::is_directory(entry.parent_path(), error) &&
                         entry.parent_path().is_absolute();
        reads.push_back({entry.string(),
                         own ? entry.string() : fs::weakly_canonical(file, error).string(), what});
    };
    for (const char* kept : {"members.txt", "nodes.txt", "loads.txt", "supports.txt",
                             "MemberTensions.txt", "structure.dxf"})
        add(fs::path(folder) / kept,
            std::string(kept) + " of the truss, which the report never writes", true);
    for (const CaseOption& c : cases)
        add(fs::path(c.file).is_absolute() ? fs::path(c.file) : fs::path(folder) / c.file,
            "the file of case " + c.name + ", which the report reads", false);
    return reads;
}

// Ends the run with bad usage if the picture's entry equals a listed entry or target. The message
// joins the two texts: --html loads.txt gives "--html: "loads.txt" is loads.txt of the truss,
// which the report never writes".
void RefuseReadFile(const std::vector<ReadFile>& reads, const std::string& picture,
                    const std::string& what)
{
    const std::string entry = Entry(picture).string();
    for (const ReadFile& read : reads)
        if (entry == read.entry || entry == read.target)
            BadUsage(what + " is " + read.what);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    // The default goes through PicturePath like a given name, which makes it report.svg in the
    // folder and applies the same checks.
    options.picture = "report";
    bool folderGiven = false, optionsEnded = false, htmlGiven = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        const char* inline_value = nullptr;
        const size_t equals = arg.find('=');
        // The split is at the first "=", so "--case=dead=dead.txt" gives the option --case and the
        // value "dead=dead.txt". inline_value points into argv, not arg, so shortening arg leaves
        // it intact.
        if (!optionsEnded && arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inline_value = argv[i] + equals + 1;
            arg.resize(equals);
        }
        // An empty argument lands here as a folder name and is refused after the loop. A lone "-"
        // is a folder too, and after "--" so is a name that starts with a dash.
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
            // Flags test for a null inline_value so that "--json=no" is not taken as --json.
            options.json = true;
        } else if (arg == "--stability" && inline_value == nullptr) {
            options.stability = true;
        } else if (arg == "--output") {
            options.picture = Value(argc, argv, i, inline_value);
        } else if (arg == "--html") {
            options.html = Value(argc, argv, i, inline_value);
            // Kept apart from the text so that "--html=" still reaches HtmlPath and is refused; an
            // empty options.html alone tells main that no document was asked for.
            htmlGiven = true;
        } else if (arg == "--units") {
            options.style.units = UnitNames(Value(argc, argv, i, inline_value));
        } else if (arg == "--digits") {
            options.style.digits = Digits(Value(argc, argv, i, inline_value));
        } else if (arg == "--magnify") {
            options.magnify = Magnification(Value(argc, argv, i, inline_value));
        } else if (arg == "--page") {
            const char* const value = Value(argc, argv, i, inline_value);
            if (!ReadPage(value, options.page))
                BadUsage(std::string("--page: \"") + value +
                         "\" is not A4, A3 or letter, with ,portrait or ,landscape");
        } else if (arg == "--design") {
            options.design = Value(argc, argv, i, inline_value);
            // An empty name would look like no --design at all to the checks below, so it is
            // refused here.
            if (options.design.empty())
                BadUsage("--design: the file name is empty");
        } else if (arg == "--size" || arg == "--sized") {
            std::string& value = arg == "--size" ? options.size : options.sized;
            value = Value(argc, argv, i, inline_value);
            if (value.empty())
                BadUsage(arg + ": the " + (arg == "--size" ? "file" : "folder") + " name is empty");
        } else if (arg == "--design-over") {
            options.designOver = Names(Value(argc, argv, i, inline_value));
        } else if (arg == "--self-weight" && inline_value == nullptr) {
            options.study.selfWeight = true;
        } else if (IsStudyOption(arg)) {
            StudyOption(options.study, arg, Value(argc, argv, i, inline_value));
        } else {
            BadUsage("unknown option \"" + std::string(argv[i]) + "\"");
        }
    }
    if (options.folder.empty())
        BadUsage("the folder name is empty");
    CheckStudyOptions(options.study);
    if (!options.designOver.empty() && options.design.empty())
        BadUsage("--design-over: the member design needs a design file (--design FILE)");
    if (!options.size.empty() && options.design.empty())
        BadUsage("--size: sizing needs a design file with size records (--design FILE)");
    if (!options.sized.empty() && options.size.empty())
        BadUsage("--sized: only a sizing (--size CATALOGUE) writes a sized design");
    // The list needs the final folder and all the cases, and both output paths are checked against
    // it, so it is built first.
    options.reads = FilesRead(options.folder, options.study.cases);
    options.picture = PicturePath(options.folder, options.reads, options.picture);
    if (htmlGiven)
        options.html = HtmlPath(options.folder, options.reads, options.html);
    return options;
}
