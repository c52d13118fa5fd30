#include "pictures.h"

#include "inputs.h"
#include "messages.h"
#include "output_file.h"
#include "picture.h"
#include "usage.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

std::string PictureFile(const Options& options, const std::string& name)
{
    const fs::path main(options.picture);
    const bool named = main != fs::path(InFolder(options.folder, "report.svg"));
    const std::string file = named ? main.stem().string() + "-" + name + ".svg" : name + ".svg";
    std::string path = (main.parent_path() / file).string();
    if (fs::path(path) == main)
        BadUsage("the picture of \"" + name + "\" would be " + path +
                 ", the report's own picture; choose another name or --output");
    RefuseReadFile(options.folder, options.study.cases, path,
                   "the picture of \"" + name + "\", " + path + ",");
    return path;
}

// Page k of a picture: NAME-k.svg beside NAME.svg.
std::string PageFile(const std::string& file, size_t k)
{
    const fs::path path(file);
    return (path.parent_path() /
            (path.stem().string() + "-" + std::to_string(k) + path.extension().string()))
        .string();
}

std::string Caption(const LoadCase& c)
{
    if (c.file.empty())
        return "combination " + c.name + " = " + c.expression.substr(c.name.size() + 1);
    return "load case " + c.name + " (" + c.file + ")";
}

namespace {

// Page k of a picture: NAME-k.svg beside NAME.svg.
std::string PageFile(const std::string& file, size_t k)
{
    const fs::path path(file);
    return (path.parent_path() /
            (path.stem().string() + "-" + std::to_string(k) + path.extension().string()))
        .string();
}

// One page of the picture `file` written, at `page`, and kept where a document is to show it.
void Put(WrittenPictures* kept, const std::string& file, const std::string& page,
         const std::string& document)
{
    ReplaceFile(page, document);
    if (kept != nullptr)
        kept->push_back({file, page, document});
}

// One picture written, and what standard error is to say of it.
void Write(WrittenPictures* kept, const std::string& file, const std::string& document,
           const std::string& note)
{
    if (!note.empty())
        Notice(note);
    Put(kept, file, file, document);
}

void ForcePicture(WrittenPictures* kept, const std::string& file, const Results& r,
                  const PictureInfo& picture, const Options& options)
{
    std::string note;
    const std::string document = PictureSvg(r, picture, options.style, note);
    Write(kept, file, document, note);
}

void CasePicture(WrittenPictures* kept, const Options& options, const LoadCase& c)
{
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{PictureFile(options, c.name),
                              chosen ? ChooseMagnification(c.results) : options.magnify,
                              chosen,
                              Caption(c),
                              {},
                              options.page};
    ForcePicture(kept, picture.file, c.results, picture, options);
}

// A combination with moving loads is drawn as an envelope of its ranges.
void RangePicture(WrittenPictures* kept, const Options& options, const LoadCase& c)
{
    PictureInfo picture{PictureFile(options, c.name), 0,  false,
                        Caption(c) + ", its ranges",  {}, options.page};
    for (const CombinedRange& m : c.members)
        picture.envelope.push_back({std::fmax(m.max, 0.0), std::fmin(m.min, 0.0), "", ""});
    ForcePicture(kept, picture.file, c.results, picture, options);
}

void EnvelopePicture(WrittenPictures* kept, const Study& study, const Envelope& e,
                     const Options& options)
{
    PictureInfo picture{PictureFile(options, e.name), 0, false, "", {}, options.page};
    std::string over;
    for (const std::string& name : e.over)
        over += (over.empty() ? "" : ", ") + name;
    picture.caption = (e.named ? "envelope " + e.name : std::string("envelope")) + " over " + over;
    for (const MemberEnvelope& m : e.members)
        picture.envelope.push_back({std::fmax(m.max.value, 0.0), std::fmin(m.min.value, 0.0),
                                    m.max.value > 0 ? m.max.by : "",
                                    m.min.value < 0 ? m.min.by : ""});
    ForcePicture(kept, picture.file, EnvelopeShape(study), picture, options);
}

void InfluencePicture(WrittenPictures* kept, const Study& study, const Options& options)
{
    const std::string file = PictureFile(options, "influence");
    const std::vector<std::string> pages =
        InfluencePages(study.influence, options.folder, options.style.units, options.page);
    for (size_t k = 0; k < pages.size(); k++)
        Put(kept, file, k == 0 ? file : PageFile(file, k + 1), pages[k]);
}

} // namespace

void WritePictures(const Options& options, const Results& results, const PictureInfo& picture,
                   const Study& study, const std::vector<CriticalLoad>& stability,
                   const DesignReport& design, WrittenPictures* kept)
{
    // The case loads is loads.txt, whose picture is the report's own.
    std::string note;
    const std::string own = PictureSvg(results, picture, options.style, note);
    Write(kept, picture.file, own, note);
    if (study.hasInfluence)
        InfluencePicture(kept, study, options);
    if (study.hasCases) {
        for (const LoadCase& c : study.cases)
            if (c.name == LoadsCase) {
                const std::string file = PictureFile(options, c.name);
                Put(kept, file, file, own);
            } else {
                CasePicture(kept, options, c);
            }
        for (const LoadCase& c : study.combinations)
            if (c.movingFactors.empty())
                CasePicture(kept, options, c);
            else
                RangePicture(kept, options, c);
        for (const Envelope& e : study.envelopes)
            EnvelopePicture(kept, study, e, options);
    }
    for (const CriticalLoad& c : stability) {
        const std::string file = PictureFile(options, "stability-" + c.name);
        Put(kept, file, file, StabilitySvg(results, c, options.style));
    }
    if (design.asked)
        Put(kept, design.picture, design.picture, DesignSvg(design, options.folder));
}
