/*
 * Runs the studies the options ask for and draws an SVG picture of each case, each combination,
 * the envelope and the influence lines. RunStudy solves the cases first, then the influence lines,
 * then the moved train, and only after these builds the envelope and draws, so that later steps
 * read what earlier ones left in the one Study passed between them. Each picture's path joins the
 * Study's list once it is written, in drawing order.
 */
#include "study.h"

#include "influence_picture.h"
#include "inputs.h"
#include "options.h"
#include "picture.h"
#include "report.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// NAME.svg beside the report's picture, or STEM-NAME.svg beside the one --output named.
std::string PictureFile(const Options& options, const std::string& name)
{
    const fs::path main(options.picture);
    const bool named = main != fs::path(InFolder(options.folder, "report.svg"));
    const std::string file = named ? main.stem().string() + "-" + name + ".svg" : name + ".svg";
    const std::string path = (main.parent_path() / file).string();
    // This can hold only beside the default picture, for the name "report": a picture named by
    // --output gives its stem plus a dash and the name, which never equals itself.
    if (fs::path(path) == main)
        BadUsage("the picture of \"" + name + "\" would be " + path +
                 ", the report's own picture; choose another name or --output");
    return path;
}

std::string Caption(const LoadCase& c)
{
    // A combination is known by having no file. Its expression must start with its name and one
    // more character: for ULS, "ULS=1.35*dead" is captioned with "1.35*dead".
    if (c.file.empty())
        return "combination " + c.name + " = " + c.expression.substr(c.name.size() + 1);
    return "load case " + c.name + " (" + c.file + ")";
}

void CasePicture(Study& study, const Options& options, const LoadCase& c)
{
    // A negative magnify means a scale chosen from each case's own results; zero or more is used
    // as given.
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{PictureFile(options, c.name),
                              chosen ? ChooseMagnification(c.results) : options.magnify,
                              chosen,
                              Caption(c),
                              {}};
    WritePicture(c.results, picture, options.style);
    study.pictures.push_back(picture.file);
}

void EnvelopePicture(Study& study, const Options& options)
{
    const Envelope& e = study.envelope;
    PictureInfo picture{PictureFile(options, "envelope"), 0, false, "", {}};
    picture.caption = std::string("envelope over the ") +
                      (e.overCombinations ? "combinations" : "cases") +
                      (study.hasTrain ? " and the train" : "");
    // Each range is stretched to include zero: 3 to 8 becomes 8 and 0, and -5 to -2 becomes 0 and
    // -5.
    for (const MemberEnvelope& m : e.members)
        picture.envelope.push_back({std::fmax(m.max.value, 0.0), std::fmin(m.min.value, 0.0)});
    const std::vector<LoadCase>& over = e.overCombinations ? study.combinations : study.cases;
    WritePicture(over.front().results, picture, options.style);
    study.pictures.push_back(picture.file);
}

} // namespace

Study RunStudy(const Options& options, const Results& results)
{
    Study study;
    const StudyOptions& o = options.study;
    study.hasCases = HasCases(o);
    if (study.hasCases) {
        // Called for its check alone, so that a clashing name is met before anything is solved.
        for (const CaseOption& c : o.cases)
            PictureFile(options, c.name);
        for (const CombinationOption& c : o.combinations)
            PictureFile(options, c.name);
        SolveCases(study, o, options.folder, results);
    }
    if (!o.pathNodes.empty())
        SolveInfluence(study, o);
    if (!o.train.empty())
        MoveTrain(study, o);
    if (study.hasCases) {
        BuildEnvelope(study);
        for (const LoadCase& c : study.cases)
            CasePicture(study, options, c);
        for (const LoadCase& c : study.combinations)
            CasePicture(study, options, c);
        EnvelopePicture(study, options);
    }
    if (study.hasInfluence) {
        const std::string file = PictureFile(options, "influence");
        WriteInfluencePicture(study.influence, options.folder, file);
        study.pictures.push_back(file);
    }
    return study;
}
