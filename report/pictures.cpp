/*
 * The report's set of pictures is drawn, named and written here. DrawPictures builds a Drawn for
 * the main picture and for those the study, the stability results and the design call for, holding
 * their pages in memory; it then has RefuseSameFiles check the file names. WritePictures later
 * puts the pages on disk, and PageFiles tells which files belong to one picture. Page naming goes
 * through PageFile in all three places, so checked, listed and written names agree.
 */
#include "pictures.h"

#include "inputs.h"
#include "messages.h"
#include "output_file.h"
#include "picture.h"
#include "usage.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

// With the default report.svg, "wind" is drawn to wind.svg in the same folder. With a picture
// chosen as out/bridge.svg it goes to out/bridge-wind.svg, so that reports sharing a folder keep
// apart.
std::string PictureFile(const Options& options, const std::string& name)
{
    const fs::path main(options.picture);
    const bool named = main != fs::path(InFolder(options.folder, "report.svg"));
    const std::string file = named ? main.stem().string() + "-" + name + ".svg" : name + ".svg";
    std::string path = (main.parent_path() / file).string();
    // Under the default name, a case called "report" would land on report.svg itself. This
    // compares paths as spelled; RefuseSameFiles compares them again once resolved.
    if (fs::path(path) == main)
        BadUsage("the picture of \"" + name + "\" would be " + path +
                 ", the report's own picture; choose another name or --output");
    RefuseReadFile(options.reads, path, "the picture of \"" + name + "\", " + path + ",");
    return path;
}

std::string Caption(const LoadCase& c)
{
    // An empty file marks a combination. Its expression has to start with the name and one
    // separating character, which substr skips: "ULS=1.35*dead" becomes "combination ULS =
    // 1.35*dead". An expression shorter than the name would make substr throw.
    if (c.file.empty())
        return "combination " + c.name + " = " + c.expression.substr(c.name.size() + 1);
    return "load case " + c.name + " (" + c.file + ")";
}

namespace {

// Page k of a picture: NAME-k.svg beside NAME.svg.
std::string PageFile(const std::string& file, size_t k)
{
    // Used from page 2 on: wind.svg has wind-2.svg beside it, while the first page keeps the plain
    // name.
    const fs::path path(file);
    return (path.parent_path() /
            (path.stem().string() + "-" + std::to_string(k) + path.extension().string()))
        .string();
}

Drawn ForcePicture(const Results& r, const PictureInfo& picture, const Options& options)
{
    Drawn drawn{picture.file, {}, ""};
    // The note is passed along to be filled in with the pages and travels with them; WritePictures
    // shows it if it is not empty.
    drawn.pages = PictureSvgPages(r, picture, options.style, drawn.note);
    return drawn;
}

Drawn CasePicture(const Options& options, const LoadCase& c)
{
    // A negative magnification means that none was given: one is then chosen from this case's own
    // results, and the picture is told so.
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{PictureFile(options, c.name),
                              chosen ? ChooseMagnification(c.results) : options.magnify,
                              chosen,
                              Caption(c),
                              {},
                              options.page};
    return ForcePicture(c.results, picture, options);
}

// A combination with moving loads is drawn as an envelope of its ranges.
Drawn RangePicture(const Options& options, const LoadCase& c)
{
    // The magnification is 0 because an envelope has no single set of displacements to show.
    PictureInfo picture{PictureFile(options, c.name), 0,  false,
                        Caption(c) + ", its ranges",  {}, options.page};
    // A range is split at zero into its tension and compression parts: 10 to 30 gives 30 and 0,
    // -20 to 30 gives 30 and -20. ForcesOf looks entries up by member number, so they must be
    // added in member order. A filled envelope is also what makes the picture count as one.
    for (const CombinedRange& m : c.members)
        picture.envelope.push_back({std::fmax(m.max, 0.0), std::fmin(m.min, 0.0), "", ""});
    return ForcePicture(c.results, picture, options);
}

Drawn EnvelopePicture(const Study& study, const Envelope& e, const Options& options)
{
    PictureInfo picture{PictureFile(options, e.name), 0, false, "", {}, options.page};
    std::string over;
    for (const std::string& name : e.over)
        over += (over.empty() ? "" : ", ") + name;
    picture.caption = (e.named ? "envelope " + e.name : std::string("envelope")) + " over " + over;
    // As in RangePicture, but with the name of what causes each extreme. The name is blank where
    // the value was cut to zero, since nothing then puts the member in that state.
    for (const MemberEnvelope& m : e.members)
        picture.envelope.push_back({std::fmax(m.max.value, 0.0), std::fmin(m.min.value, 0.0),
                                    m.max.value > 0 ? m.max.by : "",
                                    m.min.value < 0 ? m.min.by : ""});
    // The members' forces come from picture.envelope, so these results serve for the shape.
    return ForcePicture(EnvelopeShape(study), picture, options);
}

// A path as the file system finds it, however it is spelled.
fs::path Resolved(const std::string& file)
{
    std::error_code error;
    // weakly_canonical also accepts files that do not exist yet, as most outputs may not, and
    // follows links in the part that does. If it fails, the path is only tidied by its spelling,
    // so that a comparison is still possible.
    const fs::path path = fs::weakly_canonical(fs::absolute(file), error);
    return error ? fs::absolute(file).lexically_normal() : path;
}

// The files the pictures will write, each page's, told apart before any is written: a page
// beyond the first may not replace a file the report reads, no picture the design file or the
// catalogue, and no two files may be one.
void RefuseSameFiles(const Options& options, const std::vector<Drawn>& drawn)
{
    std::vector<fs::path> read;
    // Relative names are taken from the report's folder, not the working directory, before they
    // are resolved. An empty name means the option was not given.
    for (const std::string& name : {options.design, options.size})
        if (!name.empty())
            read.push_back(Resolved(
                fs::path(name).is_absolute() ? name : InFolder(options.folder, name.c_str())));
    std::vector<fs::path> written;
    for (const Drawn& d : drawn)
        for (size_t k = 0; k < d.pages.size(); k++) {
            // k counts from 0 and page numbers from 1, as in WritePictures; the two must change
            // together.
            const std::string file = k == 0 ? d.file : PageFile(d.file, k + 1);
            if (k > 0)
                RefuseReadFile(options.reads, file,
                               "page " + std::to_string(k + 1) + " of the picture " + d.file +
                                   ", " + file + ",");
            const fs::path path = Resolved(file);
            for (const fs::path& input : read)
                if (input == path)
                    BadUsage(file + " is a file the report reads (--design or --size); choose "
                                    "other names or --output");
            // Each page is compared with those before it, across pictures too: a picture named
            // "wind-2" collides with the second page of "wind".
            for (size_t i = 0; i < written.size(); i++)
                if (written[i] == path)
                    BadUsage(file + " would be written twice, by two pictures; choose other "
                                    "names or --output");
            written.push_back(path);
        }
}

} // namespace

std::vector<Drawn> DrawPictures(const Options& options, const Results& results,
                                const PictureInfo& picture, const Study& study,
                                const std::vector<CriticalLoad>& stability,
                                const DesignReport& design)
{
    // The report's own picture must be first: the loads case below takes its pages from
    // drawn.front().
    std::vector<Drawn> drawn{ForcePicture(results, picture, options)};
    if (study.hasInfluence)
        drawn.push_back(
            {PictureFile(options, "influence"),
             InfluencePages(study.influence, options.folder, options.style.units, options.page),
             ""});
    // The copy for the loads case carries an empty note, so that a notice about the report's own
    // picture is not given twice.
    if (study.hasCases) {
        // The case loads is loads.txt, whose picture is the report's own.
        for (const LoadCase& c : study.cases)
            if (c.name == LoadsCase)
                drawn.push_back({PictureFile(options, c.name), drawn.front().pages, ""});
            else
                drawn.push_back(CasePicture(options, c));
        // Moving loads give a combination a range of forces for each member instead of one value,
        // hence the other kind of picture.
        for (const LoadCase& c : study.combinations)
            drawn.push_back(c.movingFactors.empty() ? CasePicture(options, c)
                                                    : RangePicture(options, c));
        for (const Envelope& e : study.envelopes)
            drawn.push_back(EnvelopePicture(study, e, options));
    }
    for (const CriticalLoad& c : stability)
        drawn.push_back({PictureFile(options, "stability-" + c.name),
                         {StabilitySvg(results, c, options.style, options.page)},
                         ""});
    if (design.asked)
        drawn.push_back({design.picture, {DesignSvg(design, options.folder)}, ""});
    // This has to wait until everything is drawn, since the number of pages, and so the file
    // names, are not known before.
    RefuseSameFiles(options, drawn);
    return drawn;
}

std::vector<std::string> PageFiles(const std::vector<Drawn>& drawn, const std::string& file)
{
    // The first page is listed even if no picture has this name, so the result is never empty.
    // `file` must be spelled as in Drawn, because the names are compared as text.
    std::vector<std::string> files{file};
    for (const Drawn& d : drawn)
        if (d.file == file)
            for (size_t k = 2; k <= d.pages.size(); k++)
                files.push_back(PageFile(file, k));
    return files;
}

void WritePictures(const std::vector<Drawn>& drawn)
{
    // Pictures are written in the order they were drawn, each one's notice before its files. The
    // names are taken as they stand, so DrawPictures must have checked them first.
    for (const Drawn& d : drawn) {
        if (!d.note.empty())
            Notice(d.note);
        for (size_t k = 0; k < d.pages.size(); k++)
            ReplaceFile(k == 0 ? d.file : PageFile(d.file, k + 1), d.pages[k]);
    }
}
