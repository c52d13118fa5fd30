#include "study.h"

#include "influence_picture.h"
#include "options.h"
#include "picture.h"
#include "report.h"

#include <filesystem>

namespace {

// NAME.svg beside the report's picture, or STEM-NAME.svg when --output named it.
std::string PictureFile(const Options& options, const PictureInfo& picture, const std::string& name)
{
    const std::filesystem::path main(picture.file);
    const std::string stem = main.stem().string();
    const std::string file =
        options.picture == "report" ? name + ".svg" : stem + "-" + name + ".svg";
    const std::string path = (main.parent_path() / file).string();
    if (path == picture.file)
        BadUsage("the picture of \"" + name + "\" would be " + path +
                 ", the report's own picture; choose another name or --output");
    return path;
}

void CasePicture(Study& study, const Options& options, const PictureInfo& main, const LoadCase& c)
{
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{PictureFile(options, main, c.name),
                              chosen ? ChooseMagnification(c.results) : options.magnify, chosen};
    WritePicture(c.results, picture);
    study.pictures.push_back(picture.file);
}

} // namespace

Study RunStudy(const Options& options, const Results& results, const PictureInfo& picture)
{
    Study study;
    const StudyOptions& o = options.study;
    study.hasCases = HasCases(o);
    if (study.hasCases)
        for (const CaseOption& c : o.cases)
            PictureFile(options, picture, c.name);
    if (study.hasCases)
        SolveCases(study, o, options.folder, results.warnings);
    if (!o.pathNodes.empty())
        SolveInfluence(study, o);
    if (!o.train.empty())
        MoveTrain(study, o);
    if (study.hasCases)
        BuildEnvelope(study);
    for (const LoadCase& c : study.cases)
        CasePicture(study, options, picture, c);
    for (const LoadCase& c : study.combinations)
        CasePicture(study, options, picture, c);
    if (study.hasInfluence) {
        const std::string file = PictureFile(options, picture, "influence");
        WriteInfluencePicture(study.influence, options.folder, file);
        study.pictures.push_back(file);
    }
    return study;
}
