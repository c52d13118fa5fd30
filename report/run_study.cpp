#include "run_study.h"

#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "output_file.h"
#include "picture.h"
#include "report.h"
#include "usage.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// NAME.svg beside the report's picture, or STEM-NAME.svg beside the one --output named.
std::string PictureFile(const Options& options, const std::string& name)
{
    const fs::path main(options.picture);
    const bool named = main != fs::path(InFolder(options.folder, "report.svg"));
    const std::string file = named ? main.stem().string() + "-" + name + ".svg" : name + ".svg";
    std::string path = (main.parent_path() / file).string();
    if (fs::path(path) == main)
        BadUsage("the picture of \"" + name + "\" would be " + path +
                 ", the report's own picture; choose another name or --output");
    return path;
}

std::string Caption(const LoadCase& c)
{
    if (c.file.empty())
        return "combination " + c.name + " = " + c.expression.substr(c.name.size() + 1);
    return "load case " + c.name + " (" + c.file + ")";
}

void CasePicture(Pictures& pictures, const Options& options, const LoadCase& c)
{
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{PictureFile(options, c.name),
                              chosen ? ChooseMagnification(c.results) : options.magnify,
                              chosen,
                              Caption(c),
                              {}};
    pictures.Add(picture.file, [&c, picture, &options](std::string& note) {
        return PictureSvg(c.results, picture, options.style, note);
    });
}

void EnvelopePicture(Pictures& pictures, const Study& study, const Options& options)
{
    const Envelope& e = study.envelope;
    PictureInfo picture{PictureFile(options, "envelope"), 0, false, "", {}};
    picture.caption = std::string("envelope (") + (e.overCombinations ? "combinations" : "cases") +
                      (study.hasTrain ? " + train)" : ")");
    for (const MemberEnvelope& m : e.members)
        picture.envelope.push_back({std::fmax(m.max.value, 0.0), std::fmin(m.min.value, 0.0)});
    const Results& shape = (e.overCombinations ? study.combinations : study.cases).front().results;
    pictures.Add(picture.file, [&shape, picture, &options](std::string& note) {
        return PictureSvg(shape, picture, options.style, note);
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
        files.push_back(PictureFile(options, "envelope"));
    }
    if (study.hasInfluence)
        files.push_back(PictureFile(options, "influence"));
    return files;
}

} // namespace

size_t Pictures::Add(const std::string& file, std::function<std::string(std::string&)> draw)
{
    documents_.push_back(std::make_unique<std::string>());
    files_.push_back(file);
    std::string* const document = documents_.back().get();
    drawing_.emplace_back([this, file, document, draw = std::move(draw)] {
        std::string note;
        *document = draw(note);
        std::unique_lock<std::mutex> lock(writing_);
        opened_.wait(lock, [this] { return open_; });
        if (!note.empty())
            Notice(note);
        ReplaceFile(file, *document);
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
    for (const auto& [file, place] : again_)
        ReplaceFile(file, *documents_[place]);
}

std::map<std::string, std::string_view> Pictures::Written() const
{
    std::map<std::string, std::string_view> written;
    for (size_t i = 0; i < documents_.size(); i++)
        written.emplace(files_[i], *documents_[i]);
    for (const auto& [file, place] : again_)
        written.emplace(file, *documents_[place]);
    return written;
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
    std::thread train;
    if (!o.pathNodes.empty()) {
        SolveInfluence(study, o);
        pictures.Add(PictureFile(options, "influence"), [&study, &options](std::string& /*note*/) {
            return InfluenceSvg(study.influence, options.folder, options.style.units);
        });
        if (!o.train.empty())
            train = std::thread([&study, &o] { MoveTrain(study, o); });
    }
    // The case loads is loads.txt, whose picture is the report's own.
    const size_t own = pictures.Add(picture.file, [&results, picture, &options](std::string& note) {
        return PictureSvg(results, picture, options.style, note);
    });
    const auto envelope = [&] {
        if (train.joinable())
            train.join();
        BuildEnvelope(study);
        EnvelopePicture(pictures, study, options);
    };
    const bool overCombinations = !o.combinations.empty();
    if (study.hasCases) {
        const auto solved = [&](const LoadCase& c) {
            if (c.name == LoadsCase)
                pictures.Again(PictureFile(options, c.name), own);
            else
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
    study.pictures = StudyPictures(options, study);
}
