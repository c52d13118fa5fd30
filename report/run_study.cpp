#include "run_study.h"

#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "output_file.h"
#include "picture.h"
#include "report.h"
#include "usage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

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

void CasePicture(Pictures& pictures, const Options& options, const LoadCase& c)
{
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{PictureFile(options, c.name),
                              chosen ? ChooseMagnification(c.results) : options.magnify,
                              chosen,
                              Caption(c),
                              {},
                              options.page};
    pictures.AddPages(picture.file, [&c, picture, &options](std::string& note) {
        return PicturePages(c.results, picture, options.style, note);
    });
}

// A combination with moving loads is drawn as an envelope of its ranges, once they are known.
void RangePicture(Pictures& pictures, const Options& options, const LoadCase& c)
{
    PictureInfo picture{PictureFile(options, c.name), 0,  false,
                        Caption(c) + ", its ranges",  {}, options.page};
    for (const CombinedRange& m : c.members)
        picture.envelope.push_back({std::fmax(m.max, 0.0), std::fmin(m.min, 0.0), "", ""});
    pictures.AddPages(picture.file, [&c, picture, &options](std::string& note) {
        return PicturePages(c.results, picture, options.style, note);
    });
}

void EnvelopePicture(Pictures& pictures, const Study& study, const Envelope& e,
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
    const Results& shape = EnvelopeShape(study);
    pictures.AddPages(picture.file, [&shape, picture, &options](std::string& note) {
        return PicturePages(shape, picture, options.style, note);
    });
}

// The files RunStudy adds beside the report's picture.
std::vector<std::string> StudyPictures(const Options& options, const Study& study)
{
    std::vector<std::string> files;
    if (study.hasCases) {
        for (const LoadCase& c : study.cases)
            files.push_back(PictureFile(options, c.name));
        for (const LoadCase& c : study.combinations)
            files.push_back(PictureFile(options, c.name));
        for (const Envelope& e : study.envelopes)
            files.push_back(PictureFile(options, e.name));
    }
    if (study.hasInfluence)
        files.push_back(PictureFile(options, "influence"));
    return files;
}

} // namespace

size_t Pictures::Add(const std::string& file, std::function<std::string(std::string&)> draw)
{
    return AddPages(file, [draw = std::move(draw)](std::string& note) {
        return std::vector<std::string>{draw(note)};
    });
}

size_t Pictures::AddPages(const std::string& file,
                          std::function<std::vector<std::string>(std::string&)> draw)
{
    documents_.push_back(std::make_unique<std::vector<std::string>>());
    files_.push_back(file);
    std::vector<std::string>* const pages = documents_.back().get();
    drawing_.emplace_back([this, file, pages, draw = std::move(draw)] {
        std::string note;
        *pages = draw(note);
        std::unique_lock<std::mutex> lock(writing_);
        opened_.wait(lock, [this] { return open_; });
        if (!note.empty())
            Notice(note);
        for (size_t k = 0; k < pages->size(); k++)
            ReplaceFile(k == 0 ? file : PageFile(file, k + 1), (*pages)[k]);
    });
    return documents_.size() - 1;
}

void Pictures::Again(const std::string& file, size_t place) { again_.emplace_back(file, place); }

void Pictures::Open()
{
    {
        const std::lock_guard<std::mutex> lock(writing_);
        open_ = true;
    }
    opened_.notify_all();
}

void Pictures::Write()
{
    Open();
    for (std::thread& t : drawing_)
        t.join();
    drawing_.clear();
    for (const auto& [file, place] : again_) {
        const std::vector<std::string>& pages = *documents_[place];
        for (size_t k = 0; k < pages.size(); k++)
            ReplaceFile(k == 0 ? file : PageFile(file, k + 1), pages[k]);
    }
}

std::vector<std::string> Pictures::Pages(const std::string& file) const
{
    std::vector<std::string> files{file};
    for (size_t i = 0; i < files_.size(); i++)
        if (files_[i] == file)
            for (size_t k = 2; k <= documents_[i]->size(); k++)
                files.push_back(PageFile(file, k));
    return files;
}

Pictures::~Pictures()
{
    Open();
    for (std::thread& t : drawing_)
        t.join();
}

// Each picture is drawn as soon as what it shows is known, while the rest is worked out: the
// influence lines first, whose picture and train then need nothing of the model, which the
// cases' reading rewrites; each case's and combination's once it is solved; the envelope once
// what it is over is solved and the train has moved. The drawings read nothing that a bad case
// file's ending of the run destroys, and no picture is written before the cases are all read.
void RunStudy(const Options& options, const Results& results, const PictureInfo& picture,
              Study& study, Pictures& pictures)
{
    const StudyOptions& o = options.study;
    study.hasCases = HasCases(o);
    for (const CaseOption& c : o.cases)
        PictureFile(options, c.name);
    for (const CombinationOption& c : o.combinations)
        PictureFile(options, c.name);
    for (const EnvelopeOption& e : o.envelopes)
        PictureFile(options, e.name);
    std::thread train;
    if (!o.pathNodes.empty()) {
        SolveInfluence(study, o);
        pictures.AddPages(PictureFile(options, "influence"), [&study, &options](std::string&) {
            return InfluencePages(study.influence, options.folder, options.style.units,
                                  options.page);
        });
        if (!o.moving.empty())
            train = std::thread([&study, &o] { MoveLoads(study, o); });
    }
    // The case loads is loads.txt, whose picture is the report's own.
    const size_t own = pictures.AddPages(picture.file, [&results, picture, &options](std::string& note) {
        return PicturePages(results, picture, options.style, note);
    });
    const auto envelope = [&] {
        if (train.joinable())
            train.join();
        CombineMoving(study);
        for (const LoadCase& c : study.combinations)
            if (!c.movingFactors.empty())
                RangePicture(pictures, options, c);
        BuildEnvelopes(study, o);
        for (const Envelope& e : study.envelopes)
            EnvelopePicture(pictures, study, e, options);
    };
    // An envelope over the cases waits for them; one over the combinations, for them alone.
    bool overCombinations = !o.combinations.empty();
    for (const EnvelopeOption& e : o.envelopes)
        for (const Term& t : e.over)
            overCombinations =
                overCombinations &&
                std::none_of(o.cases.begin(), o.cases.end(),
                             [&t](const CaseOption& c) { return c.name == t.name; }) &&
                t.name != LoadsCase;
    if (study.hasCases) {
        const auto solved = [&](const LoadCase& c) {
            if (c.name == LoadsCase)
                pictures.Again(PictureFile(options, c.name), own);
            else if (c.movingFactors.empty())
                CasePicture(pictures, options, c);
        };
        SolveCases(study, o, options.folder, results, solved, [&] {
            if (overCombinations)
                envelope();
        });
        if (!overCombinations)
            envelope();
    }
    if (train.joinable())
        train.join();
    if (study.hasCases)
        HoldDownNotes(study);
    study.pictures = StudyPictures(options, study);
}
